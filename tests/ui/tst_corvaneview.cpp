// The lesson view over the facade, as a host shows it, against the sample school's class: a
// link to a playing lesson, the lesson a quick second click asks for, what a failure shows,
// the eye-guard tint, the right bar's states and what the link's secrets reach.
#include "corvane.h"
#include "corvaneview.h"
#include "corvanewidget.h"
#include "keeptokenlive.h"
#include "lessonlistwidget.h"
#include "lessonplayer.h"
#include "lessonschool.h"
#include "loadingwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::Corvane;
using qcorvane::CorvaneView;
using qcorvane::CorvaneWidget;
using qcorvane::LessonPlayer;

namespace {

// The paths are looked for with contains, so a prefix before them in the request path does not
// matter.
const QByteArray kLessonInfoPath = "/v1/lessonplay/play";
const QByteArray kTokenPath = "/v1/authorization/oem/access_token";
const QString kFailedText
    = QStringLiteral("Sorry, can't open the lesson. Please try to open the lesson.");

} // namespace

// Each test, and each data row, gets a new facade and widget from init, and cleanup takes them
// down. The school with its lessons, its server and the recorded requests is shared by all of
// them, so a test that counts requests clears them first.
class CorvaneViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkOpensTheLesson();
    void invalidLinks_data();
    void invalidLinks();
    void failuresShowTheStatusText_data();
    void failuresShowTheStatusText();
    void secondClickOpensTheSecondLesson();
    void offlineLessonDropsTheQuestionTab();
    void kindAndReviewDecideTheToolStrip_data();
    void kindAndReviewDecideTheToolStrip();
    void panelButtonsOpenTheBar();
    void toolStripFollowsThePlayer();
    void eyeGuardMaskFollowsTheEnvironment_data();
    void eyeGuardMaskFollowsTheEnvironment();
    void layoutAtCommonScreens_data();
    void layoutAtCommonScreens();

private:
    QString status() const { return m_view->findChild<QLabel *>(QStringLiteral("status"))->text(); }
    bool loadingShown() const;
    // Waits for the lesson player to report the open.
    bool opened(QSignalSpy &spy) const;
    // Gives null when no child has the name, and callers use the result unchecked, so the names
    // must match the view's object names.
    QWidget *child(const char *name) const
    {
        return m_view->findChild<QWidget *>(QLatin1String(name));
    }

    LessonSchool m_school;
    // Declared before the widget, which is given a pointer to it. Members are destroyed in reverse
    // order, so the widget goes first here as in cleanup.
    std::unique_ptr<Corvane> m_corvane;
    std::unique_ptr<CorvaneWidget> m_widget;
    // Belongs to m_widget and is looked up again by init for each test.
    CorvaneView *m_view = nullptr;
    QStringList m_log;
    int m_classId = 0;
    int m_secondLessonId = 0;
};

void CorvaneViewTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    m_classId = m_school.lessons.schoolClass().classId;
    // The class needs at least two lessons, since the quick second click asks for this one.
    m_secondLessonId = m_school.lessons.schoolClass().lessons.at(1).lessonId;
    // A lesson of the older courseware kind and a review lesson, beside the class's own.
    localschool::LessonServices::Lesson older;
    // The ids 5901 and 5902 are repeated in the rows of the tool strip test and must change
    // together with them.
    older.lessonId = 5901;
    older.lessonName = "Older kind";
    older.unitId = 2;
    older.unitName = "Unit two";
    older.coursewareId = "sample-lesson";
    older.kivVersion = 4;
    m_school.lessons.addLesson(older);
    // Starts as a copy, so the review lesson shares the unit and courseware and differs in id,
    // name, version and the review flag.
    localschool::LessonServices::Lesson review = older;
    review.lessonId = 5902;
    review.lessonName = "Review";
    review.kivVersion = 6;
    review.isReview = true;
    m_school.lessons.addLesson(review);
}

void CorvaneViewTest::init()
{
    m_school.lessons.setTamper({});
    const QString token = m_school.lessons.token();
    m_corvane = std::make_unique<Corvane>();
    const auto &lessonClass = m_school.lessons.schoolClass();
    m_corvane->setUserToken(lessonClass.userId, lessonClass.userName, token);
    m_corvane->notifyNetworkState(true);
    // Cleared and connected only after the token is set, so a test's log starts with the building
    // of its widget.
    m_log.clear();
    // Player lines come on their own threads: the log is kept on this one.
    connect(m_corvane.get(), &Corvane::logRequested, this,
            [this](int, const QString &text) { m_log << text; });
    m_widget = std::make_unique<CorvaneWidget>(m_corvane.get());
    m_widget->resize(1024, 700);
    m_widget->show();
    m_view = m_widget->findChild<CorvaneView *>();
    QVERIFY(m_view);
    // The tests check visibility and geometry, which mean little until the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

void CorvaneViewTest::cleanup()
{
    // Runs after a failed test too. The reply hook may refer to local variables of the test that
    // has just returned, so it goes before anything else can send a request.
    m_school.lessons.setTamper({});
    m_widget.reset();
    m_corvane.reset();
}

bool CorvaneViewTest::loadingShown() const
{
    const auto *loading = m_view->findChild<qcorvane::LoadingWidget *>();
    // A missing loading widget counts as not shown, and so does one whose parent is hidden.
    return loading && loading->isVisible();
}

bool CorvaneViewTest::opened(QSignalSpy &spy) const
{
    // An open may be reported before this call, and wait() would miss it, so the spy is checked
    // first. Only the first report is judged, with 0 as success, so a spy used for a second open
    // must be cleared in between.
    if (spy.isEmpty() && !spy.wait(3 * kWaitMs))
        return false;
    return spy.first().at(0).toInt() == 0;
}

void CorvaneViewTest::linkOpensTheLesson()
{
    QSignalSpy finished(m_view->lessonPlayer(), &LessonPlayer::openFinished);
    m_corvane->openLesson(m_school.lessons.lessonLink(m_school.firstLessonId));
    // The spinner must be up as soon as the call returns, before the event loop has run.
    QVERIFY(loadingShown());
    QVERIFY(opened(finished));
    QCOMPARE(m_view->lessonPlayer()->lesson().lessonId, m_school.firstLessonId);
    // Playing may begin a little after the open is reported, so it is polled rather than checked
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(m_corvane->isPlaying(), kWaitMs);
    QVERIFY(!loadingShown());
    QVERIFY(status().isEmpty());
    // The link's sign-in is kept alive while its lesson plays, and no longer.
    auto *keepAlive = m_view->findChild<qcorvane::KeepTokenLive *>();
    // The keep-alive has a timer as its child only while it runs, so finding one or none tells its
    // state. None may be left as soon as closeLesson returns.
    QVERIFY(keepAlive->findChild<QTimer *>());
    m_corvane->closeLesson();
    QVERIFY(!keepAlive->findChild<QTimer *>());

    // The link's secrets stay out of the log.
    const auto &lessonClass = m_school.lessons.schoolClass();
    // An empty log would let the loop below pass without checking a line.
    QVERIFY(!m_log.isEmpty());
    for (const QString &line : qAsConst(m_log)) {
        QVERIFY2(!line.contains(lessonClass.ticket) && !line.contains(lessonClass.sign),
                 qPrintable(line));
    }
}

void CorvaneViewTest::invalidLinks_data()
{
    QTest::addColumn<QString>("link");

    QTest::newRow("empty") << QString();
    QTest::newRow("not a link") << QStringLiteral("::no link::");
    // This row has the right scheme and a class id, so it shows that those alone do not make a
    // lesson link.
    QTest::newRow("another host") << QStringLiteral("varnukcorvane://sendmsg?classId=3101");
}

void CorvaneViewTest::invalidLinks()
{
    QFETCH(QString, link);

    // Drops the requests of earlier tests and of init, so whatever is found below belongs to this
    // link.
    m_school.server.clearRequests();
    m_corvane->openLesson(link);
    QCOMPARE(status(), QStringLiteral("Invalid lesson url."));
    QVERIFY(!loadingShown());
    QVERIFY(m_school.server.requests().isEmpty());
}

void CorvaneViewTest::failuresShowTheStatusText_data()
{
    QTest::addColumn<QByteArray>("refusedPath");

    QTest::newRow("token exchange") << kTokenPath;
    QTest::newRow("lesson information") << kLessonInfoPath;
}

void CorvaneViewTest::failuresShowTheStatusText()
{
    QFETCH(QByteArray, refusedPath);

    bool refused = false;
    // Replies to other paths pass unchanged, so only the chosen step fails. The flag proves that
    // the step was reached and refused, as the same text could come from another failure.
    m_school.lessons.setTamper([&](const RecordedRequest &request, ScriptedReply reply) {
        if (!request.path.contains(refusedPath))
            return reply;
        refused = true;
        return ScriptedReply::json(R"({"status":500,"message":"down"})", 500);
    });
    m_corvane->openLesson(m_school.lessons.lessonLink(m_school.firstLessonId));
    QTRY_COMPARE_WITH_TIMEOUT(status(), kFailedText, kWaitMs);
    QVERIFY(refused);
    QVERIFY(!loadingShown());
    // The right text in a hidden label would not help the student, so visibility is checked as
    // well.
    QVERIFY(m_view->findChild<QLabel *>(QStringLiteral("status"))->isVisible());
}

// Two quick clicks in the navigation list: the answer for the first lesson comes first, and
// must not open it.
void CorvaneViewTest::secondClickOpensTheSecondLesson()
{
    // Holding back the second lesson's answer by 300 ms makes the first one's arrive earlier,
    // which is the order under test. Without it the replies could come either way round.
    m_school.lessons.setTamper([this](const RecordedRequest &request, ScriptedReply reply) {
        if (request.path.contains(kLessonInfoPath)
            && request.query.queryItemValue("lessonId").toInt() == m_secondLessonId)
            reply.delayMs = 300;
        return reply;
    });
    QSignalSpy finished(m_view->lessonPlayer(), &LessonPlayer::openFinished);
    m_view->openLesson(m_classId, m_school.firstLessonId);
    m_view->openLesson(m_classId, m_secondLessonId);
    QVERIFY(opened(finished));
    QCOMPARE(m_view->lessonPlayer()->lesson().lessonId, m_secondLessonId);
    // One report for two opens: the overtaken lesson is dropped without reporting success or
    // failure.
    QCOMPARE(finished.size(), 1);
}

void CorvaneViewTest::offlineLessonDropsTheQuestionTab()
{
    auto *rightBar = m_view->findChild<QTabWidget *>(QStringLiteral("right_bar"));
    QCOMPARE(rightBar->count(), 2);
    QString error;
    const qcorvane::LessonInfo lesson = m_school.lessonInfo(m_school.firstLessonId);
    // Offline opening needs the courseware on disk, so it is downloaded before the lesson is
    // opened.
    QVERIFY2(m_school.download(lesson.coursewareId, &error), qPrintable(error));
    QSignalSpy finished(m_view->lessonPlayer(), &LessonPlayer::openFinished);
    m_corvane->openOfflineLesson(lesson);
    QVERIFY(opened(finished));
    QCOMPARE(rightBar->count(), 1);
    QVERIFY(!child("question_button")->isVisible());
    QVERIFY(!child("right_expand_frame")->isVisible());

    // A link of a class with the question switch on brings it back, second.
    finished.clear();
    m_corvane->openLesson(m_school.lessons.lessonLink(m_school.firstLessonId));
    QVERIFY(opened(finished));
    QCOMPARE(rightBar->count(), 2);
    QCOMPARE(rightBar->tabToolTip(1), QStringLiteral("Question"));
    QVERIFY(child("question_button")->isVisible());
}

void CorvaneViewTest::kindAndReviewDecideTheToolStrip_data()
{
    QTest::addColumn<int>("lessonId");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("listLocked");

    // The first id is one of the class's own lessons, and the other two are added in initTestCase.
    QTest::newRow("interactive") << 5101 << true << false;
    QTest::newRow("older kind") << 5901 << false << false;
    QTest::newRow("review") << 5902 << false << true;
}

void CorvaneViewTest::kindAndReviewDecideTheToolStrip()
{
    QFETCH(int, lessonId);
    QFETCH(bool, strip);
    QFETCH(bool, listLocked);

    const qcorvane::LessonInfo info = m_school.lessonInfo(lessonId);
    m_view->openLesson(info);
    // Checked straight after the call, so the strip must follow from the lesson information and
    // not wait for the page.
    QCOMPARE(child("right_expand_frame")->isVisible(), strip);
    // The older kind is not waited for.
    if (info.coursewareKind == 3)
        QVERIFY(!loadingShown());
    auto *head = m_view->findChild<qcorvane::LessonListWidget *>();
    // The check box may get its state after openLesson has returned, so it is polled. Only the
    // review lesson leaves it disabled.
    QTRY_COMPARE_WITH_TIMEOUT(head->findChild<QCheckBox *>()->isEnabled(), !listLocked, kWaitMs);
}

void CorvaneViewTest::panelButtonsOpenTheBar()
{
    m_view->openLesson(m_school.lessonInfo(m_school.firstLessonId));
    auto *rightBar = m_view->findChild<QTabWidget *>(QStringLiteral("right_bar"));
    auto *expand = m_view->findChild<QPushButton *>(QStringLiteral("expand"));
    auto *note = m_view->findChild<QPushButton *>(QStringLiteral("note_button"));
    // The closed state: the strip offers the note button, and expand stays hidden until the bar is
    // open.
    QVERIFY(!rightBar->isVisible() && note->isVisible() && !expand->isVisible());
    note->click();
    QVERIFY(rightBar->isVisible());
    QCOMPARE(rightBar->currentIndex(), 0);
    QVERIFY(expand->isVisible() && expand->isChecked());
    QVERIFY(!note->isVisible() && !child("question_button")->isVisible());
    // Unchecking expand closes the bar and brings the panel buttons back, the reverse of the note
    // click above.
    expand->setChecked(false);
    QVERIFY(!rightBar->isVisible() && note->isVisible() && child("question_button")->isVisible());
    QVERIFY(!expand->isVisible());

    // Text the player offers for a note opens the bar on the note tab.
    rightBar->setCurrentIndex(1);
    // The bar is closed and on tab 1 at this point, so the checks show both that it opens and that
    // it changes tab.
    emit m_view->lessonPlayer()->addNoteRequested(QStringLiteral("a word"));
    QVERIFY(rightBar->isVisible());
    QCOMPARE(rightBar->currentIndex(), 0);
}

void CorvaneViewTest::toolStripFollowsThePlayer()
{
    QWidget *strip = child("right_expand_frame");
    const int width = strip->width();
    // 900 wide where the control bar lets the player be that narrow.
    QWidget *player = m_view->lessonPlayer()->view();
    // Qt does not make a widget narrower than its minimum: with a minimum of 950 the player would
    // be 950 wide, and a fixed 900 would put the expected strip 50 pixels off.
    const int playerWidth = qMax(900, player->minimumWidth());
    player->setGeometry(0, 40, playerWidth, 600);
    // The strip keeps its width, ends at the player's right edge and starts at its top. For a
    // player 900 wide and a strip of 40 that means x = 860. Its height of 548 is 52 less than the
    // player's 600.
    QCOMPARE(strip->geometry(), QRect(playerWidth - width, 40, width, 548));
}

void CorvaneViewTest::eyeGuardMaskFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("style");
    QTest::addColumn<bool>("shown");

    // The last two rows differ only in alpha, so a mask that is set but fully transparent has to
    // stay hidden.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("tinted") << QByteArray("background-color:rgba(200, 180, 40, 0.3);") << true;
    QTest::newRow("transparent") << QByteArray("background-color:rgba(200, 180, 40, 0);") << false;
}

void CorvaneViewTest::eyeGuardMaskFollowsTheEnvironment()
{
    QFETCH(QByteArray, style);
    QFETCH(bool, shown);

    if (style.isEmpty())
        qunsetenv("GLOABLE_MASK_STYLE");
    else
        qputenv("GLOABLE_MASK_STYLE", style);
    // A widget of its own, because the one from init was built before the variable was set.
    CorvaneWidget widget(m_corvane.get());
    widget.resize(800, 600);
    widget.show();
    QWidget *mask = widget.findChild<QWidget *>(QStringLiteral("eye_guard_mask"));
    // Unset before the first check, since a failing check returns at once and would leave the tint
    // to the tests after it.
    qunsetenv("GLOABLE_MASK_STYLE");
    QCOMPARE(mask->isVisible(), shown);
    if (shown) {
        QCOMPARE(mask->styleSheet(), QString::fromLatin1(style));
        // The mask lies over the whole widget, so it must let mouse events through or nothing
        // beneath could be clicked.
        QCOMPARE(mask->geometry(), widget.rect());
        QVERIFY(mask->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

void CorvaneViewTest::layoutAtCommonScreens_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("barOpen");

    // Two sizes with the bar closed and open give four rows, named like "1280x800, right bar
    // open". The narrow one is added apart, with the bar open only.
    for (const QSize &size : { QSize(1280, 800), QSize(1366, 768) }) {
        for (bool open : { false, true }) {
            QTest::addRow("%dx%d, right bar %s", size.width(), size.height(),
                          open ? "open" : "closed")
                << size << open;
        }
    }
    // Too narrow for the player's buttons beside the bar: the window widens.
    QTest::newRow("1024x700, right bar open") << QSize(1024, 700) << true;
}

// The head at its own height, the player and the right bar sharing the rest, the page in the
// courseware's proportions, and room for every control bar button.
void CorvaneViewTest::layoutAtCommonScreens()
{
    QFETCH(QSize, window);
    QFETCH(bool, barOpen);

    m_widget->resize(window);
    QSignalSpy finished(m_view->lessonPlayer(), &LessonPlayer::openFinished);
    m_view->openLesson(m_school.lessonInfo(m_school.firstLessonId));
    QVERIFY(opened(finished));
    // A new widget starts with the bar closed, so only the open rows need a click.
    if (barOpen)
        static_cast<QPushButton *>(child("note_button"))->click();
    QWidget *head = m_view->findChild<qcorvane::LessonListWidget *>();
    QWidget *player = m_view->lessonPlayer()->view();
    QWidget *rightBar = child("right_bar");
    // A lambda, because the bar's x changes while the layout settles and QTRY_COMPARE evaluates it
    // again on each try.
    const auto playerRight = [&] { return barOpen ? rightBar->x() : m_view->width(); };
    // QRect::right() is the last pixel inside, so a player 1280 wide at x = 0 has right() 1279,
    // and one is added to get the edge.
    QTRY_COMPARE(player->geometry().right() + 1, playerRight());

    QCOMPARE(head->height(), head->sizeHint().height());
    // The head may take at most 12 percent of the height, which is 96 pixels of 800. Multiplying
    // both sides avoids rounding.
    QVERIFY2(head->height() * 100 <= m_view->height() * 12,
             qPrintable(QString::number(head->height())));
    const QRect below(0, head->height(), m_view->width(), m_view->height() - head->height());
    // With the bar closed the adjustment is 0 and the player has the full width. With the bar at x
    // = 920 in a view 1280 wide it is -360, which leaves the player 920 and the bar the other 360.
    QCOMPARE(player->geometry(), below.adjusted(0, 0, playerRight() - m_view->width(), 0));
    if (barOpen)
        QCOMPARE(rightBar->geometry(), below.adjusted(playerRight(), 0, 0, 0));
    QCOMPARE(m_view->height(), window.height());
    // Only the width may exceed what was asked for, as in the 1024 row, so the checks above use
    // the view's real width.
    QVERIFY(m_view->width() >= window.width());

    // The page in the courseware's 1280 x 720, as large as the stage allows.
    QWidget *page = nullptr;
    for (QWidget *widget : player->findChildren<QWidget *>()) {
        // Matched by class name through the meta-object, so the player library's own header is not
        // needed.
        if (widget->inherits("kivqplayer::PageView"))
            page = widget;
    }
    QVERIFY(page);
    const QRect stage = page->parentWidget()->rect();
    // Compares the proportions by cross-multiplying, with one pixel of height as tolerance. A page
    // 1000 wide would be 562.5 high: at 562 the difference is 720000 - 719360 = 640, within 1280.
    QVERIFY(qAbs(page->width() * 720 - page->height() * 1280) <= 1280);
    QVERIFY(stage.contains(page->geometry()));
    // Filling one side while staying inside the stage means the page could not be larger without
    // changing its proportions.
    QVERIFY(page->width() == stage.width() || page->height() == stage.height());

    // Every button the bar shows, whole and apart from the others and from the clock.
    QWidget *bar = player->findChild<QWidget *>(QStringLiteral("control_bar"));
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->width(), player->width());
    QList<QRect> taken;
    for (QWidget *part : bar->findChildren<QWidget *>()) {
        // isVisibleTo leaves out buttons the bar hides on purpose. The clock is a label and is
        // picked by name, whether or not it is shown, so a hidden clock fails the check below.
        const bool shown = qobject_cast<QPushButton *>(part) ? part->isVisibleTo(bar)
                                                             : part->objectName() == "time_label";
        if (!shown)
            continue;
        const QByteArray name = part->objectName().toLatin1();
        QVERIFY2(part->isVisible(), name);
        const QRect rect(part->mapTo(bar, QPoint()), part->size());
        // Goes up from the part's parent to the bar itself, as Qt clips a child to each of its
        // ancestors. A button can lie within the bar and still be cut off by a container in
        // between.
        for (QWidget *outer = part->parentWidget(); outer != bar->parentWidget();
             outer = outer->parentWidget())
            QVERIFY2(QRect(outer->mapTo(bar, QPoint()), outer->size()).contains(rect), name);
        // Compared only with the parts before it, which covers each pair once. Rectangles that
        // merely touch do not intersect.
        for (const QRect &other : qAsConst(taken))
            QVERIFY2(!other.intersects(rect), name);
        taken << rect;
    }
}

QTEST_MAIN(CorvaneViewTest)
#include "tst_corvaneview.moc"
