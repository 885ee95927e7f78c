// The question page of the sample school in the lesson's question panel, on a lesson of the
// real player: what the page gets back through the bridge, what it cannot make the client do,
// and the page coming back after its renderer died.
#include "lessonplayer.h"
#include "lessonschool.h"
#include "logstream.h"
#include "questionwidget.h"
#include "webbridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::QuestionWidget;

namespace {

// Loads the question page from a local school server into the real web view and makes calls from
// inside the page. ask() runs the page's own function, the client answers through the bridge, and
// the page posts what it got back to the server, where posted() reads it. The school lives for the
// whole run, while window, player and question widget are new for each test row. Counts on the
// server therefore have to be taken from a starting point: m_answersBefore for answers, a
// difference or a clearing for requests. What gives no answer is followed through m_log.
const QByteArray kPagePath = "/educate/oemquestion";

// text as a JavaScript string literal.
QString literal(const QString &text)
{
    // The text is put into a JSON array of one and the brackets are cut off: a"b becomes ["a\"b"]
    // and then "a\"b", with its quotes. JSON does the escaping.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

class QuestionWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void escapesForSingleQuotes_data();
    void escapesForSingleQuotes();
    void callbackIdsStayStrings_data();
    void callbackIdsStayStrings();
    void otherOriginIsNotServed();
    void tokenCookieOnLessonPagesOnly();
    void comesBackAfterRendererCrash();

private:
    QWebEngineView *view() const { return m_widget->findChild<QWebEngineView *>(); }
    bool loadPage();
    // Runs the page's own call of the client.
    void ask(const QString &method, const QString &data, const QString &callbackId);
    // The answers the page posted back since the test began.
    QList<QJsonObject> posted() const
    {
        return m_school.lessons.pageAnswers().mid(m_answersBefore);
    }
    int pageLoads() const;
    QVariant evaluate(const QString &script);

    LessonSchool m_school;
    std::unique_ptr<QWidget> m_window;
    qcorvane::LessonPlayer *m_lessonPlayer = nullptr;
    QuestionWidget *m_widget = nullptr;
    // The number of answers on the server when this test row began; posted() skips that many.
    int m_answersBefore = 0;
    QStringList m_log;
};

void QuestionWidgetTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    // Only messages of level 0 are kept. They are how a test learns of a dropped call or of a page
    // that is given up, neither of which reaches the page.
    qcorvane::installLogHandler({ [this](int level, const QString &text) {
                                     if (level == 0)
                                         m_log << text;
                                 },
                                  this });
}

void QuestionWidgetTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    auto *layout = new QHBoxLayout(m_window.get());
    m_lessonPlayer
        = new qcorvane::LessonPlayer(&m_school.user, &m_school.client, nullptr, m_window.get());
    m_widget = new QuestionWidget(&m_school.user, m_lessonPlayer, m_window.get());
    layout->addWidget(m_lessonPlayer->view(), 3);
    layout->addWidget(m_widget, 1);
    m_window->show();
    // Taken before the page is loaded, so that no answer of this row can be counted as an old one.
    m_answersBefore = m_school.lessons.pageAnswers().size();
    m_log.clear();
}

void QuestionWidgetTest::cleanup()
{
    // The lesson is closed while the player is still there; the window goes after it, and the next
    // init sets the pointers anew.
    m_lessonPlayer->closeLesson();
    m_window.reset();
}

bool QuestionWidgetTest::loadPage()
{
    // The spy is set up before the lesson, so the end of the load cannot be missed. The result is
    // false both on a timeout and when the view reports a failed load.
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    m_widget->setLesson(m_school.lessons.schoolClass().classId, m_school.firstLessonId);
    return loaded.wait(kWaitMs) && loaded.first().at(0).toBool();
}

// data goes in as a JavaScript expression, so "{}" and "[]" reach the page as an object and an
// array, while method and callbackId are quoted. The three values are given to one arg() call, so
// a "%1" inside one of them is not filled in by the next.
void QuestionWidgetTest::ask(const QString &method, const QString &data, const QString &callbackId)
{
    view()->page()->runJavaScript(
        QStringLiteral("ask(%1, %2, %3)").arg(literal(method), data, literal(callbackId)));
}

// Counts since the requests were last cleared, not since the test began, so compare two readings.
int QuestionWidgetTest::pageLoads() const
{
    int count = 0;
    for (const RecordedRequest &request : m_school.server.requests())
        count += request.path == kPagePath ? 1 : 0;
    return count;
}

QVariant QuestionWidgetTest::evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    // runJavaScript only starts the script; its result comes through the event loop, which
    // qWaitFor keeps running until the callback has set done. On a timeout the result stays an
    // invalid QVariant.
    view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        qWarning() << "no result of" << script;
    return result;
}

void QuestionWidgetTest::answers_data()
{
    QTest::addColumn<qint64>("atMs");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("thenAtMs");
    // An invalid size, as QSize() gives, means that no preview is expected. QSize(0, 100) is valid
    // and does expect one.
    QTest::addColumn<QSize>("preview");

    const QString moved = R"({"data":{},"status":0})";
    const QString refused = R"({"message":"invalid parameters","status":1})";
    // The part of a second is cut off, not rounded: 2900 ms gives 2, and 500 ms gives 0. The
    // number is sent as a text.
    QTest::newRow("position, whole seconds")
        << qint64(2900) << "kiv.GetPlayPosition"
        << "{}"
        << R"({"data":{"position":"2"},"status":0})" << qint64(2900) << QSize();
    QTest::newRow("position under a second")
        << qint64(500) << "kiv.GetPlayPosition"
        << "[]"
        << R"({"data":{"position":"0"},"status":0})" << qint64(500) << QSize();
    // The page counts in seconds and the player in milliseconds, so 20 becomes 20000.
    QTest::newRow("go to a number") << qint64(500) << "kiv.GotoPlayPosition"
                                    << R"({"position":20})" << moved << qint64(20000) << QSize();
    // A text is refused even if it reads as a number; so are -1 and a missing position, and the
    // player stays where it was.
    QTest::newRow("go to a text") << qint64(500) << "kiv.GotoPlayPosition"
                                  << R"({"position":"20"})" << refused << qint64(500) << QSize();
    QTest::newRow("go to -1") << qint64(500) << "kiv.GotoPlayPosition"
                              << R"({"position":-1})" << refused << qint64(500) << QSize();
    QTest::newRow("go nowhere") << qint64(500) << "kiv.GotoPlayPosition"
                                << "{}" << refused << qint64(500) << QSize();
    QTest::newRow("picture, default size")
        << qint64(500) << "kiv.showImage"
        << R"({"imgUrl":"http://127.0.0.1/a.png"})" << moved << qint64(500) << QSize(509, 286);
    // A width given as text counts as 0 and does not fall back to the default, while the height
    // beside it is still used.
    QTest::newRow("picture, width as text")
        << qint64(500) << "kiv.showImage"
        << R"({"imgUrl":"http://127.0.0.1/a.png","imgWidth":"300","imgHeight":100})" << moved
        << qint64(500) << QSize(0, 100);
    // The page is told of success although there is nothing to show; only the missing signal tells
    // the difference.
    QTest::newRow("picture without address") << qint64(500) << "kiv.showImage"
                                             << "{}" << moved << qint64(500) << QSize();
}

void QuestionWidgetTest::answers()
{
    QFETCH(qint64, atMs);
    QFETCH(QString, method);
    QFETCH(QString, data);
    QFETCH(QString, answer);
    QFETCH(qint64, thenAtMs);
    QFETCH(QSize, preview);

    QSignalSpy opened(m_lessonPlayer, &qcorvane::LessonPlayer::openFinished);
    m_lessonPlayer->openLesson(m_school.lessonInfo(m_school.firstLessonId), false);
    QVERIFY(opened.wait(3 * kWaitMs));
    // Playback has to be under way before the pause, and paused before the seek; otherwise the
    // position would run on and never be compared exactly.
    QTRY_VERIFY_WITH_TIMEOUT(m_lessonPlayer->currentPosition() > 0, kWaitMs);
    m_lessonPlayer->pause();
    QTRY_VERIFY_WITH_TIMEOUT(!m_lessonPlayer->isPlaying(), kWaitMs);
    m_lessonPlayer->setCurrentPosition(atMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_lessonPlayer->currentPosition(), atMs, kWaitMs);
    QVERIFY(loadPage());
    // Loading the page alone must not move the player.
    QCOMPARE(m_lessonPlayer->currentPosition(), atMs);

    QSignalSpy previews(m_widget, &QuestionWidget::previewImageRequested);
    ask(method, data, QStringLiteral("cb7"));
    QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWaitMs);
    QCOMPARE(posted().first().value("callbackId").toString(), QStringLiteral("cb7"));
    QCOMPARE(posted().first().value("result").toString(), answer);
    // Compared without waiting: by the time the page has posted its answer, the seek already shows
    // in the position.
    QCOMPARE(m_lessonPlayer->currentPosition(), thenAtMs);
    QCOMPARE(previews.count(), preview.isValid() ? 1 : 0);
    if (preview.isValid())
        QCOMPARE(previews.first().at(1).toSize(), preview);
}

void QuestionWidgetTest::escapesForSingleQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // Double quotes stay as they are, since the text goes between single ones.
    QTest::newRow("an ordinary answer") << R"({"data":{"position":"12"},"status":0})"
                                        << R"({"data":{"position":"12"},"status":0})";
    // The backslash is doubled and the quote gets one of its own, so \' turns into \\\' and reads
    // back as the same two characters.
    QTest::newRow("quote and backslash") << R"(x\');evil();//)"
                                         << R"(x\\\');evil();//)";
    // U+2028 and U+2029 are line ends too in older JavaScript and would break a string literal.
    // The expected text is a raw string, so it holds the escapes spelled out.
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\u2028\u2029")
                                 << QStringLiteral(R"(a\nb\r\u2028\u2029)");
    // A slash is escaped only after "<", where it could close a script element; the one in 1/2 is
    // left alone.
    QTest::newRow("a closing tag") << "</script>1/2"
                                   << R"(<\/script>1/2)";
}

void QuestionWidgetTest::escapesForSingleQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(qcorvane::WebBridge::escapeForSingleQuotes(text), escaped);
}

void QuestionWidgetTest::callbackIdsStayStrings_data()
{
    QTest::addColumn<QString>("callbackId");
    QTest::newRow("ends its string") << QStringLiteral("x');evil();//");
    // The id holds a single backslash before the quote. Escaping the quote alone would give \\',
    // an escaped backslash followed by a quote that ends the string.
    QTest::newRow("backslash before a quote") << QStringLiteral("x\\');evil();//");
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\u2028\u2029c");
}

void QuestionWidgetTest::callbackIdsStayStrings()
{
    QFETCH(QString, callbackId);

    QVERIFY(loadPage());
    ask(QStringLiteral("kiv.GetPlayPosition"), QStringLiteral("{}"), callbackId);
    QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWaitMs);
    // The id has to come back character for character, so escaping must neither lose nor add any.
    QCOMPARE(posted().first().value("callbackId").toString(), callbackId);
    // Comparing with true gives false also where the variable was never set.
    QCOMPARE(evaluate(QStringLiteral("window.evilRan === true")).toBool(), false);
}

void QuestionWidgetTest::otherOriginIsNotServed()
{
    // The same page from another port of the same host: another origin.
    localschool::SchoolServer other;
    QVERIFY(other.listen());
    const QByteArray html = m_school.page(QStringLiteral("question.html"));
    // The handler holds its own copy of the page, as it runs later, from the event loop.
    other.route(kPagePath, [html](const RecordedRequest &) {
        ScriptedReply reply;
        reply.body = html;
        return reply.withHeader("Content-Type", "text/html; charset=utf-8");
    });
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    // Loaded straight into the view, past setLesson, so the widget's own lesson address plays no
    // part.
    view()->load(other.url(QString::fromLatin1(kPagePath)));
    QVERIFY(loaded.wait(kWaitMs));

    ask(QStringLiteral("kiv.GotoPlayPosition"), QStringLiteral(R"({"position":20})"),
        QStringLiteral("cb1"));
    // A dropped call gives the page no answer to wait for, so the log line is awaited instead.
    // indexOf wants the whole line to match, hence the ".*" at the end.
    QTRY_VERIFY_WITH_TIMEOUT(m_log.indexOf(QRegularExpression("js invoke dropped.*")) >= 0,
                             kWaitMs);
    // An answer would have run before this script.
    QCOMPARE(evaluate(QStringLiteral("window.answers.length")).toInt(), 0);
    // The line of a call that was let through must be absent as well.
    QCOMPARE(m_log.indexOf(QRegularExpression("js invoke: .*")), -1);
}

void QuestionWidgetTest::tokenCookieOnLessonPagesOnly()
{
    // Clears what earlier pages left in the profile, so a token seen below was set by this test.
    view()->page()->profile()->cookieStore()->deleteAllCookies();
    // "localhost" names the same server, but no lesson page lives there.
    qcorvane::TokenCookie cookie = m_school.user.tokenCookie;
    // Both hosts are on the cookie's own list, so the list is not what keeps the token from
    // "localhost".
    cookie.cookieDomains
        = QStringList { QStringLiteral("localhost"), m_school.lessons.origin().host() };
    m_school.user.tokenCookie = cookie;
    m_widget->updateCookie();
    // From here on the server sees two loads of the page, first the lesson's and then the one
    // under the other host name.
    m_school.server.clearRequests();
    QVERIFY(loadPage());
    QUrl elsewhere = m_school.server.url(QString::fromLatin1(kPagePath));
    elsewhere.setHost(QStringLiteral("localhost"));
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    view()->load(elsewhere);
    QVERIFY(loaded.wait(kWaitMs));

    QList<QByteArray> sent;
    for (const RecordedRequest &request : m_school.server.requests()) {
        if (request.path == kPagePath)
            sent << request.header("Cookie");
    }
    QCOMPARE(sent.size(), 2);
    const QByteArray token = "club_auth=" + cookie.cookieValue.toUtf8();
    QVERIFY2(sent.first().contains(token), sent.first());
    QVERIFY2(!sent.last().contains(token), sent.last());
}

void QuestionWidgetTest::comesBackAfterRendererCrash()
{
    QVERIFY(loadPage());
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    auto crash = [this] {
        // The check for a positive pid matters: kill with 0 would signal the test's own process
        // group.
        const qint64 pid = view()->page()->renderProcessPid();
        return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
    };
    auto loadedWell = [&] {
        // Only loads that succeeded count, as the signal may also come with false. The spy is
        // never cleared, so the expected number grows with each reload.
        return std::count_if(loaded.begin(), loaded.end(), [](const QList<QVariant> &arguments) {
            return arguments.first().toBool();
        });
    };
    // Three reloads within the minute, then none until the next lesson.
    for (int reload = 1; reload <= 3; ++reload) {
        QVERIFY(crash());
        QTRY_COMPARE_WITH_TIMEOUT(loadedWell(), reload, kWaitMs);
    }
    // Read before the fourth crash. Once the log says the page is given up, the number of requests
    // must be unchanged.
    const int loadsBefore = pageLoads();
    QVERIFY(crash());
    QTRY_VERIFY_WITH_TIMEOUT(m_log.indexOf(QRegularExpression(".*keeps crashing.*")) >= 0, kWaitMs);
    QCOMPARE(pageLoads(), loadsBefore);

    // Setting a lesson lifts the stop: the page loads and its calls are answered again.
    QVERIFY(loadPage());
    ask(QStringLiteral("kiv.GetPlayPosition"), QStringLiteral("{}"), QStringLiteral("cb2"));
    QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWaitMs);
}

QTEST_MAIN(QuestionWidgetTest)
#include "tst_questionwidget.moc"
