// The player view over the real player on small coursewares: time and page mode, the video
// rules, the keys, play at the end, rewind, the loading mask, the failure widget and its retry,
// the countdown bar, full screen and its hover strip, the bar on web-widget pages, the slider
// on a courseware of several stories and the view's reports. The story clock is frozen and
// stepped by the test; the countdown reads the player's clock, which the test sets.
#include "librarytest.h"
#include "schoolfixture.h"

#include "frozentime.h"

#include "bidata.h"
#include "contextmenu.h"
#include "controlbar.h"
#include "coursewarestorage.h"
#include "enginelinemediaplayer.h"
#include "playersettings.h"
#include "playerview.h"
#include "progressslider.h"
#include "retrywidget.h"
#include "serviceanswer.h"
#include "stage/loadingwidget.h"
#include "toastlabel.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/page.h"
#include "runtime/storyplayer.h"
#include "stage/coursewareview.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::BIData;
using kivqplayer::ControlBar;
using kivqplayer::Player;
using kivqplayer::PlayerPrivate;
using kivqplayer::PlayerView;
using kivqplayer::PlayerWidget;

namespace {

const QString kUser = QStringLiteral("u7");
constexpr int kWidth = 900;
constexpr int kHeight = 600;
// Page i covers the half-open span from i * 60000 to (i + 1) * 60000 ms, so position 70000 lies on
// page index 1 and three pages last 180000 ms. Most expected positions below follow from this.
constexpr qint64 kPageMs = 60000;

// One story of pages kPageMs long, with or without a medium; elements.value(i) goes into
// page i's base layer and extras.value(i) after its layers (its timers).
QString lessonXml(int pages, bool medium, const QStringList &elements = {},
                  const QStringList &extras = {}, const QString &resources = {},
                  const QString &points = {})
{
    // A page without an entry in elements or extras gets an empty string, because
    // QStringList::value returns a default beyond the end of the list. The story refers to each
    // page by its id, 10 + i, and repeats its span, so both loops' texts are built from the same
    // i.
    QString pageXml;
    QString refs;
    for (int i = 0; i < pages; ++i) {
        const QString span = QStringLiteral("startTime=\"%1\" endTime=\"%2\"")
                                 .arg(xmlTime(i * kPageMs), xmlTime((i + 1) * kPageMs));
        // The single arg calls each fill the lowest placeholder left, so their order counts. The
        // last call fills %4 and %5 together, so a percent sign followed by a digit inside the
        // caller's elements is not taken for a placeholder.
        pageXml += QStringLiteral("<normalPage id=\"%1\" %2 number=\"%3\"><slideLayers><slideLayer "
                                  "id=\"%1\" isBaseLayer=\"true\" visible=\"true\"><elements>%4"
                                  "</elements></slideLayer></slideLayers>%5</normalPage>")
                       .arg(10 + i)
                       .arg(span)
                       .arg(i + 1)
                       .arg(elements.value(i), extras.value(i));
        refs += QStringLiteral("<page ref=\"%1\" %2/>").arg(10 + i).arg(span);
    }
    // The medium ends where the last page ends, so the media covers the whole story. It is named
    // in two places, here and in the story's res attribute below, and both are left out together
    // when medium is false.
    const QString primary = medium
        ? QStringLiteral("<primary><res id=\"vid-1\" extension=\"wav\" url=\"media-1.wav\" "
                         "type=\"media\" startTime=\"00:00.000\" endTime=\"%1\"/></primary>")
              .arg(xmlTime(pages * kPageMs))
        : QString();
    return QStringLiteral("<kiv><courseware versionName=\"1.6\"><style width=\"1280\" "
                          "height=\"720\"/><resources>%1</resources>%2<chapters><chapter><pages>"
                          "%3</pages></chapter></chapters>%4<stories><story id=\"1\"%5>%6</story>"
                          "</stories></courseware></kiv>")
        .arg(resources, points, pageXml, primary, medium ? " res=\"vid-1\"" : "", refs);
}

QString widget(const QString &userData)
{
    // The JSON holds double quotes, which would end the attribute early. Escaped, {"type":"ppt"}
    // becomes {&quot;type&quot;:&quot;ppt&quot;}, and the XML reader turns it back.
    QString escaped = userData.toHtmlEscaped();
    return QStringLiteral("<widget id=\"201\" key=\"quiz\" user_data=\"%1\"><style/></widget>")
        .arg(escaped);
}

// A picture of the page served by the file service: the page waits for it.
constexpr const char *kPictureResource = "<res id=\"p1\" extension=\"png\" url=\"p1.png\"/>";
// The image refers to the resource by its id p1, so a courseware with this element must also be
// given kPictureResource as its resources.
constexpr const char *kPicture
    = "<image id=\"301\" res=\"p1\"><style alpha=\"100\" x=\"0\" y=\"0\" width=\"40\" "
      "height=\"40\"/></image>";

// Encodes the picture in memory, so the test server can answer with a real PNG without a file on
// disk. The buffer writes into bytes, which is returned once the image is saved.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every event of the filtered kinds that reaches it.
class Probe : public QWidget
{
public:
    QStringList seen;

protected:
    // Records the event by its enum name and then hands it on to QWidget, so the probe changes
    // nothing in the normal handling. Kinds outside the list are passed on unrecorded, which keeps
    // the comparison in the test free of show, paint or polish events.
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate:
            seen << QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }
};

// The view's reports as "key json".
QStringList sentReports(const QSignalSpy &spy)
{
    // Joining both arguments of a report into one string lets a test compare keys, payloads, order
    // and number of reports in a single QCOMPARE.
    QStringList out;
    for (const QList<QVariant> &report : spy)
        out << report.at(0).toString() + ' ' + report.at(1).toString();
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each row
// starts with a new window, player, school server and clock, and no position or full screen state
// leaks from one row to the next.
class PlayerViewTest : public LibraryTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void keys_data();
    void keys();
    void spaceBeforeAnyOpen();
    void playAtTheEndRestarts();
    void playRefusedOnARestrictedEnd();
    void loadingMaskOverALoad();
    void closingALoadEndsTheMask();
    void loadingMaskOverAPageAndBuffering();
    void failureAndRetry();
    void countdown_data();
    void countdown();
    void countdownEndsWhenHidden();
    void fullScreenAndHoverStrip();
    void controlBarOnWebWidgetPages_data();
    void controlBarOnWebWidgetPages();
    void mediaLinkWithoutControls();
    void sliderFollowsTheCurrentStory();
    void dragPausesAndSeeks();
    void reports_data();
    void reports();
    void evaluateButton();
    void applicationFilterConsumesNothing();
    void topWidgetForwards();

private:
    // Opens the XML from the content given to openContent; the clock is frozen, not playing.
    bool openContent(const QString &xml);
    // Opens it online, with that courseware type (-1: none) from that line's content service.
    // With a medium, the story's playlist is its address in the file service.
    bool openOnline(const QString &xml, int type, int line = 0, const QString &medium = {});
    void serve(const QString &id, const QString &xml, int type, int line,
               const QString &medium = {});
    // Reaches behind the public player to its private parts, which the tests need for the clock,
    // the media player and the courseware player. The pointers are fetched anew on each call.
    PlayerPrivate *parts() const { return PlayerPrivate::get(m_player); }
    kivqplayer::CoursewarePlayer *clockPlayer() const { return parts()->coursewarePlayer; }
    ControlBar *bar() const { return m_view->controlBar(); }
    // A mouse move of the application at a point of the view.
    void moveTo(const QPoint &at);

    // These are raw pointers made in init(). cleanup() deletes the window, the time and the
    // school; the player was constructed with the window and the view is found beneath the
    // player's widget, so neither is deleted by name.
    SchoolFixture *m_school = nullptr;
    QWidget *m_window = nullptr;
    Player *m_player = nullptr;
    PlayerView *m_view = nullptr;
    FrozenTime *m_time = nullptr;
    // The time in milliseconds that the player's clock returns. A test moves that clock by
    // assigning here; it is separate from the story clock, which moves through m_time->step().
    qint64 m_now = 0;
};

// Builds the player on the school's directory and sets the user and the authentication before a
// test can open anything. The user id also matters later: evaluateButton() stores a record under a
// key ending in it.
void PlayerViewTest::init()
{
    m_school = new SchoolFixture;
    m_window = new QWidget;
    m_window->resize(kWidth, kHeight);
    m_player = new Player(m_school->root.path(), QString(), m_window);
    m_player->settings()->setUserId(kUser);
    m_player->setAuthentication(SchoolFixture::kTenant, SchoolFixture::kSign, "token");
    m_player->view()->setGeometry(0, 0, kWidth, kHeight);
    m_view = m_player->view()->findChild<PlayerView *>();
    QVERIFY(m_view);
    // Takes hold of the story timeline before any courseware is opened, so from the first play()
    // on the story advances only when a test steps it, and positions can be compared exactly.
    m_time = new FrozenTime(*clockPlayer()->storyPlayer()->timeline());
    m_now = 0;
    // The lambda captures this, not the value, so later assignments to m_now are seen by the
    // player at its next reading.
    parts()->now = [this] { return m_now; };
    // The window has to be shown because isVisible() is true only when all ancestors are visible
    // too. On a hidden window each such check in the tests would fail.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void PlayerViewTest::cleanup()
{
    // The window goes first and the school last, since the school holds the root directory and the
    // server that the player was set up with and may be using until it is gone.
    delete m_window;
    delete m_time;
    delete m_school;
}

bool PlayerViewTest::openContent(const QString &xml)
{
    // Loading from given content finishes inside the call, so the spy must exist beforehand and no
    // waiting is needed. Success means exactly one loadFinished whose first argument is 0.
    QSignalSpy loaded(m_player, &Player::loadFinished);
    return m_player->openContent("c1", "Lesson", xml, 0, 0) && loaded.count() == 1
        && loaded.first().at(0).toInt() == 0;
}

void PlayerViewTest::serve(const QString &id, const QString &xml, int type, int line,
                           const QString &medium)
{
    // An empty medium gives an empty address, not the address of the directory, so the content
    // then carries no playlist for the story.
    const QString url
        = medium.isEmpty() ? QString() : m_school->server.url("/files0/" + medium).toString();
    QJsonObject body
        = QJsonDocument::fromJson(SchoolFixture::contentJson(id, xml, kUser, url)).object();
    // A type of -1 leaves the key out of the answer altogether, which is a different case from
    // sending some number.
    if (type >= 0)
        body.insert("coursewareType", type);
    localschool::ContentService::Courseware courseware;
    courseware.text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    m_school->lines[line]->addCourseware(id, courseware);
}

bool PlayerViewTest::openOnline(const QString &xml, int type, int line, const QString &medium)
{
    serve("c1", xml, type, line, medium);
    // The result may come during open() or later. The spy is looked at first, because wait() only
    // reacts to a new signal and would run into its timeout if the load were already over.
    QSignalSpy loaded(m_player, &Player::loadFinished);
    if (!m_player->open("c1", 0, 0))
        return false;
    return (!loaded.isEmpty() || loaded.wait(SchoolFixture::kWaitMs))
        && loaded.first().at(0).toInt() == 0;
}

void PlayerViewTest::moveTo(const QPoint &at)
{
    // The event is sent straight to the view instead of moving the real cursor. sendEvent returns
    // after the event has been handled, so a test can check the bar on the next line. No button is
    // pressed, as in plain hovering.
    const QPoint global = m_view->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &move);
}

void PlayerViewTest::modes_data()
{
    // Each row names how the courseware is opened and what the view must make of it. The labels
    // column joins the position and total labels with a space, and stageMode is what
    // coursewareView()->mode() must return: 1 for pure video and for type 7, otherwise 0.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("pureVideo");
    QTest::addColumn<int>("stageMode");
    QTest::addColumn<bool>("nextPage");
    QTest::addColumn<bool>("transport");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("knowledgePoints");

    const QString points
        = QStringLiteral("<knowledgePoints><point name=\"Intro\" pos=\"00:10.000\"/>"
                         "</knowledgePoints>");
    // "content": from XML content, which counts as offline; "online" without a playlist;
    // "playlist": online with the story's medium given as its playlist. Type -1: none.
    QTest::newRow("one empty page with its playlist: pure video")
        << "playlist" << lessonXml(1, true) << -1 << true << 1 << false << true
        << "00:00:00 00:01:00" << true << false;
    // Differs from the row before only in the text element. One element on the page is enough to
    // turn pure video off and to bring the stage mode from 1 to 0.
    QTest::newRow("one page with an element: time mode")
        << "playlist" << lessonXml(1, true, { "<text id=\"5\"><style/></text>" }) << -1 << false
        << 0 << false << true << "00:00:00 00:01:00" << true << false;
    // The only row with knowledge points, hence the only one that shows their button. Its download
    // button is off because the courseware comes from content; the online rows have it on.
    QTest::newRow("pages with a medium: time mode")
        << "content" << lessonXml(3, true, {}, {}, {}, points) << -1 << false << 0 << true << true
        << "00:00:00 00:03:00" << false << true;
    // Without a medium there is nothing to play, so play, back and forward are off and the labels
    // hold C1Y and T3Y in place of clock times. Turning pages still works.
    QTest::newRow("pages without a medium: page mode")
        << "online" << lessonXml(3, false) << -1 << false << 0 << true << false << "C1Y T3Y" << true
        << false;
    // Type 5 makes it pure video although it has three pages and no playlist. The next page button
    // is therefore off even with pages left.
    QTest::newRow("a video courseware's pages")
        << "online" << lessonXml(3, true) << 5 << true << 1 << false << true << "00:00:00 00:03:00"
        << true << false;
    // Type 7 shares stage mode 1 with pure video but does not count as one, so its pages can still
    // be turned. These two rows keep the stage mode and the pure video flag apart.
    QTest::newRow("a slide video") << "online" << lessonXml(3, true) << 7 << false << 1 << true
                                   << true << "00:00:00 00:03:00" << true << false;
}

void PlayerViewTest::modes()
{
    QFETCH(QString, source);
    QFETCH(QString, xml);
    QFETCH(int, type);
    QFETCH(bool, pureVideo);
    QFETCH(int, stageMode);
    QFETCH(bool, nextPage);
    QFETCH(bool, transport);
    QFETCH(QString, labels);
    QFETCH(bool, download);
    QFETCH(bool, knowledgePoints);

    if (source == "content") {
        QVERIFY(openContent(xml));
    } else {
        // The tone is put on the server for both online sources, but its name is passed on only
        // for "playlist", so the "online" rows are served without any medium address.
        QVERIFY(m_school->addTone("tone.wav", 1.0));
        QVERIFY(openOnline(xml, type, 0, source == "playlist" ? "tone.wav" : QString()));
    }
    QCOMPARE(m_view->isCoursewarePureVideo(), pureVideo);
    QCOMPARE(m_view->isCoursewarePPTVideo(), type == 7);
    QCOMPARE(m_view->coursewareView()->mode(), stageMode);
    // Every row opens on the first page, so going back a page is never possible here, whatever the
    // mode.
    QVERIFY(!bar()->prevPageButton()->isEnabled());
    QCOMPARE(bar()->nextPageButton()->isEnabled(), nextPage);
    QCOMPARE(bar()->playButton()->isEnabled(), transport);
    QCOMPARE(bar()->backButton()->isEnabled(), transport);
    QCOMPARE(bar()->forwardButton()->isEnabled(), transport);
    QCOMPARE(bar()->positionLabel()->text() + ' ' + bar()->totalLabel()->text(), labels);
    QCOMPARE(bar()->downloadButton()->isEnabled(), download);
    QCOMPARE(bar()->knowledgePointButton()->isVisible(), knowledgePoints);
    QVERIFY(m_view->slider()->isEnabled());
    // The slider counts in int and the player in qint64, so one side is widened for the
    // comparison. The range equals the duration in page mode as well.
    QCOMPARE(qint64(m_view->slider()->maxValue()), m_player->duration());

    // A closed courseware leaves the bar in its empty state.
    m_player->close();
    // The refresh is asked for explicitly, so the checks below do not depend on whether or when
    // close() updates the bar itself.
    m_view->updateControlBar();
    QVERIFY(!bar()->playButton()->isEnabled());
    QVERIFY(!bar()->downloadButton()->isEnabled());
    QVERIFY(bar()->knowledgePointButton()->isHidden());
    QCOMPARE(bar()->positionLabel()->text(), QString("00:00:00"));
}

void PlayerViewTest::keys_data()
{
    // Each row starts at from, sends one key and expects the position to. An empty reportKeys
    // means that the key must not be reported, even where it moves the position.
    QTest::addColumn<qint64>("from");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<bool>("playingAfter");
    QTest::addColumn<QStringList>("reportKeys");

    // Three pages of a minute with a medium.
    QTest::newRow("Space plays") << qint64(10000) << false << false << int(Qt::Key_Space)
                                 << qint64(10000) << true << QStringList { BIData::kOnclickPlay };
    QTest::newRow("Space pauses") << qint64(10000) << true << false << int(Qt::Key_Space)
                                  << qint64(10000) << false << QStringList { BIData::kOnclickStop };
    // 3000 - 5000 would be negative, so the position is held at 0. A rewind shorter than 5 s still
    // counts as one and is reported.
    QTest::newRow("Left rewinds 5 s and reports")
        << qint64(3000) << false << false << int(Qt::Key_Left) << qint64(0) << false
        << QStringList { BIData::kOnclickRewind };
    // With nothing to rewind the key does nothing at all, so there is no report either. Together
    // with the row above it fixes the limit: a report needs some movement.
    QTest::newRow("Left at the start: nothing")
        << qint64(0) << false << false << int(Qt::Key_Left) << qint64(0) << false << QStringList {};
    QTest::newRow("Right goes on 5 s without a report")
        << qint64(10000) << false << false << int(Qt::Key_Right) << qint64(15000) << false
        << QStringList {};
    // 178000 + 5000 = 183000 lies beyond the end and is cut to the duration, 180000.
    QTest::newRow("Right stops at the end")
        << qint64(178000) << false << false << int(Qt::Key_Right) << qint64(180000) << false
        << QStringList {};
    // 70000 is 10 s into the second page. The key goes to the start of the page before, 0, and not
    // to the start of the current page, 60000.
    QTest::newRow("Up: the previous page") << qint64(70000) << false << false << int(Qt::Key_Up)
                                           << qint64(0) << false << QStringList {};
    QTest::newRow("Down: the next page") << qint64(10000) << false << false << int(Qt::Key_Down)
                                         << qint64(60000) << false << QStringList {};
    // The bar is hidden, so no button's shortcut takes the key first.
    QTest::newRow("Up in full screen: the previous page too")
        << qint64(70000) << false << true << int(Qt::Key_Up) << qint64(0) << false
        << QStringList {};
    QTest::newRow("Down in full screen: the next page too")
        << qint64(10000) << false << true << int(Qt::Key_Down) << qint64(60000) << false
        << QStringList {};
    // Leaving by the key sends the same report key as the full screen button and leaves the
    // position alone.
    QTest::newRow("Escape leaves full screen")
        << qint64(10000) << false << true << int(Qt::Key_Escape) << qint64(10000) << false
        << QStringList { BIData::kOnclickFullScreen };
    QTest::newRow("Escape while not in full screen: nothing")
        << qint64(10000) << false << false << int(Qt::Key_Escape) << qint64(10000) << false
        << QStringList {};
}

void PlayerViewTest::keys()
{
    QFETCH(qint64, from);
    QFETCH(bool, playing);
    QFETCH(bool, fullScreen);
    QFETCH(int, key);
    QFETCH(qint64, to);
    QFETCH(bool, playingAfter);
    QFETCH(QStringList, reportKeys);

    QVERIFY(openContent(lessonXml(3, true)));
    m_player->setPosition(from);
    if (playing)
        m_player->play();
    // Full screen is entered through the button, as a user would. The bar may be hidden a little
    // later, so the test waits for that before it sends the key.
    if (fullScreen) {
        bar()->fullscreenButton()->click();
        QTRY_VERIFY(bar()->isHidden());
    }
    // The spies are made after the set-up, because the full screen button has just sent its own
    // report and its own signal. Made earlier, they would count these as results of the key.
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    QSignalSpy fullScreenChanged(m_player->view(), &PlayerWidget::fullScreenChanged);
    QTest::keyClick(m_view, Qt::Key(key));
    QTRY_COMPARE(m_player->position(), to);
    QCOMPARE(m_player->isPlaying(), playingAfter);
    QCOMPARE(bar()->playButton()->isChecked(), playingAfter);
    // A pause by the key leaves reason 1, whereas dragging the slider leaves 0, as
    // dragPausesAndSeeks() checks. Only the row that was playing before has a pause to look at.
    if (playing && !playingAfter)
        QCOMPARE(m_player->pauseReason(), 1);
    QTRY_COMPARE(sent.count(), reportKeys.size());
    QStringList keys;
    for (const QList<QVariant> &report : sent)
        keys << report.at(0).toString();
    QCOMPARE(keys, reportKeys);
    // Only Escape in full screen changes the state, with exactly one signal. Every other key must
    // leave full screen as it was, so the page keys in particular do not end it.
    QCOMPARE(m_view->isFullScreen(), fullScreen && key != Qt::Key_Escape);
    QCOMPARE(fullScreenChanged.count(), fullScreen && key == Qt::Key_Escape ? 1 : 0);
}

// Without a courseware the key must be ignored completely. This differs from a refused play in
// playRefusedOnARestrictedEnd(), where the key is reported and a toast explains the refusal.
void PlayerViewTest::spaceBeforeAnyOpen()
{
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    QSignalSpy states(m_player, &Player::stateChanged);
    QTest::keyClick(m_view, Qt::Key_Space);
    QVERIFY(!clockPlayer()->isPlaying());
    QVERIFY(states.isEmpty());
    QVERIFY(sent.isEmpty());
    QVERIFY(m_view->findChildren<kivqbase::ToastLabel *>().isEmpty());
}

void PlayerViewTest::playAtTheEndRestarts()
{
    QVERIFY(openContent(lessonXml(2, true)));
    // Puts the story at its very end, 120000 ms, while it is not playing. The two checks that
    // follow make sure that the click really starts from there.
    clockPlayer()->setPosition(m_player->duration(), false);
    QCOMPARE(m_player->position(), m_player->duration());
    QVERIFY(!m_player->isPlaying());
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    bar()->playButton()->click();
    QVERIFY(m_player->isPlaying());
    QVERIFY(bar()->playButton()->isChecked());
    QCOMPARE(m_player->position(), qint64(0));
    // The report carries time 0, not 120000: the story is already back at its start when the
    // payload is made.
    QCOMPARE(sentReports(sent),
             QStringList({ BIData::kOnclickPlay + ' ' + BIData::getValueDefual("c1", 0) }));
}

void PlayerViewTest::playRefusedOnARestrictedEnd()
{
    // A page that may not be skipped while its widget is not done: in its last 100 ms the
    // clock may not run.
    QVERIFY(openContent(
        lessonXml(2, true,
                  { QStringLiteral(
                      "<widget id=\"201\" key=\"quiz\" canSkip=\"false\"><style/></widget>") })));
    // 59950 ms leaves 50 ms of the first page, which is inside its last 100 ms. canPlay() is
    // checked first, so that a later failure points to the key handling and not to the rule
    // itself.
    m_player->setPosition(kPageMs - 50);
    QVERIFY(!clockPlayer()->canPlay());
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    QTest::keyClick(m_view, Qt::Key_Space);
    // Reported all the same.
    QTRY_COMPARE(sent.count(), 1);
    QVERIFY(!m_player->isPlaying());
    // The button must follow the player and not the key press, otherwise it would show a running
    // story after the refusal.
    QVERIFY(!bar()->playButton()->isChecked());
    const auto toasts = m_view->findChildren<kivqbase::ToastLabel *>();
    QVERIFY(!toasts.isEmpty());
    QCOMPARE(toasts.last()->text(), QString("Please complete the interaction first"));
    QCOMPARE(sent.first().at(0).toString(), BIData::kOnclickPlay);
}

void PlayerViewTest::loadingMaskOverALoad()
{
    // Before any load the mask covers the view without a picture.
    QVERIFY(m_view->loadingMask()->isVisible());
    // The mask's timer tells its two states apart: active while the loading picture is animated,
    // idle while the mask merely covers the view. Checking visibility alone would not notice a
    // timer left running.
    QVERIFY(!m_view->loadingMask()->findChild<QTimer *>()->isActive());

    serve("c1", lessonXml(2, true), -1, 0);
    // The answer is held back 200 ms so that the load is still open when the mask is checked right
    // after open().
    m_school->lines[0]->setTamper(
        [](const localschool::RecordedRequest &, int, localschool::ScriptedReply reply) {
            reply.delayMs = 200;
            return reply;
        });
    QSignalSpy loaded(m_player, &Player::loadFinished);
    QVERIFY(m_player->open("c1", 0, 0));
    QVERIFY(m_view->loadingMask()->isVisible());
    QVERIFY(m_view->loadingMask()->findChild<QTimer *>()->isActive());
    QVERIFY(loaded.wait(SchoolFixture::kWaitMs));
    QVERIFY(m_view->loadingMask()->isHidden());
    QVERIFY(!m_view->loadingMask()->findChild<QTimer *>()->isActive());
}

void PlayerViewTest::closingALoadEndsTheMask()
{
    // The answer is delayed by the whole waiting time of the tests, so close() surely comes while
    // the request is still pending.
    serve("c1", lessonXml(2, true), -1, 0);
    m_school->lines[0]->setTamper(
        [](const localschool::RecordedRequest &, int, localschool::ScriptedReply reply) {
            reply.delayMs = SchoolFixture::kWaitMs;
            return reply;
        });
    QSignalSpy loaded(m_player, &Player::loadFinished);
    QVERIFY(m_player->open("c1", 0, 0));
    QVERIFY(m_view->loadingMask()->isVisible());
    m_player->close();
    // The host asked for it: no result of its own.
    QVERIFY(loaded.isEmpty());
    QVERIFY(m_view->loadingMask()->isHidden());
    QVERIFY(!m_view->loadingMask()->findChild<QTimer *>()->isActive());
    // Cancelled is no failure to retry.
    QVERIFY(!m_view->failureWidget());
}

void PlayerViewTest::loadingMaskOverAPageAndBuffering()
{
    // The server's answer for the picture comes 200 ms late. That leaves a span in which the
    // courseware is loaded but its page is not ready, which is the state under test.
    const QByteArray picture = pngBytes();
    bool served = false;
    m_school->server.route("/files0/p1.png", [&](const localschool::RecordedRequest &) {
        served = true;
        localschool::ScriptedReply reply;
        reply.body = picture;
        reply.delayMs = 200;
        return reply;
    });
    // The load is over before the page's picture is there: the mask stays.
    QVERIFY(openContent(lessonXml(1, true, { kPicture }, {}, kPictureResource)));
    QVERIFY(m_view->loadingMask()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_view->loadingMask()->isHidden(), SchoolFixture::kWaitMs);
    // Shows that the picture was in fact requested. Without this, a mask that went away for some
    // other reason would pass as well.
    QVERIFY(served);
    QVERIFY(clockPlayer()->currentPage()->isReady());

    // The media buffer and are buffered.
    kiv::EngineLineMediaPlayer *media = parts()->linePlayer;
    emit media->mediaStatusChanged(3);
    QVERIFY(m_view->loadingMask()->isVisible());
    emit media->mediaStatusChanged(4);
    QVERIFY(m_view->loadingMask()->isHidden());
    emit media->mediaStatusChanged(1);
    QVERIFY(m_view->loadingMask()->isVisible());
}

void PlayerViewTest::failureAndRetry()
{
    // Refused on lines 0 and 1; line 2 gives it.
    for (int line : { 0, 1, 2 })
        serve("c1", lessonXml(2, true), -1, line);
    // The courseware is present on all three lines, but the tamper replaces the answer of the
    // first two with a refusal. Each retry moves on by one line, so the path is 0, then 1, then
    // success on 2.
    for (int line : { 0, 1 }) {
        m_school->lines[line]->setTamper([](const localschool::RecordedRequest &, int,
                                            localschool::ScriptedReply) {
            return localschool::serviceRefusal(localschool::ContentService::NoCourseware, "none");
        });
    }
    QSignalSpy loaded(m_player, &Player::loadFinished);
    QVERIFY(m_player->open("c1", 0, 0));
    QVERIFY(loaded.wait(SchoolFixture::kWaitMs));
    // A QPointer becomes null when its widget is destroyed. This lets the test see later that the
    // first failure widget is gone, even though a second one has taken its place in the view.
    QPointer<kivqplayer::RetryWidget> failure = m_view->failureWidget();
    QVERIFY(failure);
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->geometry(), m_view->rect());
    // The user reads the same message that loadFinished gives the host as its second argument.
    QCOMPARE(failure->findChild<QLabel *>("label")->text(), loaded.first().at(1).toString());
    QVERIFY(m_view->loadingMask()->isHidden());
    // After a failure there is no duration to show, so the slider is disabled and its range falls
    // back to 1 instead of keeping an older value.
    QVERIFY(!m_view->slider()->isEnabled());
    QCOMPARE(m_view->slider()->maxValue(), 1);
    QCOMPARE(m_school->requestsTo("/line0/"), 1);

    // One click: the next line, and one request there.
    QSignalSpy retried(m_view, &PlayerView::retryRequested);
    failure->findChild<QPushButton *>("retry_btn")->click();
    QCOMPARE(retried.count(), 1);
    QCOMPARE(m_player->serviceEnviorments()->currentLineIndex(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, SchoolFixture::kWaitMs);
    // The old widget may be destroyed later through the event loop, so the test waits for the
    // pointer to clear. The second refusal then has a new widget of its own.
    QTRY_VERIFY(!failure);
    QCOMPARE(m_school->requestsTo("/line0/"), 1);
    QCOMPARE(m_school->requestsTo("/line1/"), 1);
    QVERIFY(m_view->failureWidget());

    m_view->failureWidget()->findChild<QPushButton *>("retry_btn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, SchoolFixture::kWaitMs);
    QCOMPARE(loaded.last().at(0).toInt(), 0);
    QCOMPARE(m_school->requestsTo("/line1/"), 1);
    QCOMPARE(m_school->requestsTo("/line2/"), 1);
    // Only success leaves no failure widget. The mask must be gone and the slider usable again,
    // which undoes what the first failure did to them.
    QTRY_VERIFY(!m_view->failureWidget());
    QVERIFY(m_view->loadingMask()->isHidden());
    QVERIFY(m_view->slider()->isEnabled());
}

void PlayerViewTest::countdown_data()
{
    // elapsed and widths belong together by index: when the player's clock reads elapsed[i], the
    // bar must be widths[i] pixels wide. After 15000 of 60000 ms three quarters are left, so 900 *
    // 3 / 4 = 675.
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QList<qint64>>("elapsed");
    QTest::addColumn<QList<int>>("widths");

    // -1: hidden.
    QTest::newRow("a minute") << qint64(60000) << QList<qint64> { 15000, 45000, 60000 }
                              << QList<int> { kWidth * 3 / 4, kWidth / 4, -1 };
    QTest::newRow("nothing left: hidden at once")
        << qint64(0) << QList<qint64> { 0 } << QList<int> { -1 };
    // A long countdown guards the arithmetic. With 9000000 ms left, 900 * 9000000 = 8100000000
    // does not fit into 32 bits, so the product needs a wider type to arrive at 225.
    QTest::newRow("ten hours") << qint64(36000000) << QList<qint64> { 27000000, 36000000 }
                               << QList<int> { kWidth / 4, -1 };
}

void PlayerViewTest::countdown()
{
    QFETCH(qint64, length);
    QFETCH(QList<qint64>, elapsed);
    QFETCH(QList<int>, widths);

    const QString timer = QStringLiteral("<timers><timer start=\"00:01.000\" duration=\"%1\" "
                                         "autoPlaying=\"1\"/></timers>")
                              .arg(length);
    QVERIFY(openContent(lessonXml(1, true, {}, { timer })));
    m_player->play();
    // There is no countdown bar at all until a timer of a page starts one, so the accessor returns
    // null here.
    QVERIFY(!m_view->countdownBar());
    // Two steps of 500 ms bring the story to 1000 ms, exactly the timer's start. The player's
    // clock still reads 0, so the elapsed times of the row count from the start of the countdown.
    m_time->step(500);
    m_time->step(500);
    QVERIFY(m_view->countdownBar());
    QVERIFY(m_view->countdownBar()->isVisible());
    QCOMPARE(m_view->countdownBar()->pos(), QPoint(0, 0));
    // The story pauses while the countdown runs. From here on only m_now moves, not the story
    // clock.
    QVERIFY(!m_player->isPlaying());
    // The bar is updated in its own time after m_now changes, hence the waiting checks. In the row
    // of length 0 the bar has been visible for a moment above and must now vanish although no time
    // has passed.
    for (int i = 0; i < elapsed.size(); ++i) {
        m_now = elapsed.at(i);
        if (widths.at(i) < 0)
            QTRY_VERIFY(m_view->countdownBar()->isHidden());
        else
            QTRY_COMPARE(m_view->countdownBar()->width(), widths.at(i));
    }
}

void PlayerViewTest::countdownEndsWhenHidden()
{
    const QString timer = QStringLiteral(
        "<timers><timer start=\"00:01.000\" duration=\"60000\" autoPlaying=\"1\"/></timers>");
    QVERIFY(openContent(lessonXml(1, true, {}, { timer })));
    m_player->play();
    m_time->step(500);
    m_time->step(500);
    // The pointer is kept for the whole test, since the same frame serves the second countdown
    // further down.
    QFrame *countdown = m_view->countdownBar();
    QVERIFY(countdown && countdown->isVisible());
    // Hiding ends the countdown for good instead of suspending it: the bar stays away when the
    // window comes back. m_now never moves in this test, so the time cannot have run out.
    m_window->hide();
    m_window->show();
    QVERIFY(countdown->isHidden());

    // Running again ends a countdown too.
    m_player->setPosition(0);
    // Going back to 0 and playing lets the timer at 1 s start once more, so one page can have its
    // countdown repeatedly.
    m_player->play();
    m_time->step(500);
    m_time->step(500);
    QVERIFY(countdown->isVisible());
    m_player->resume();
    QVERIFY(m_player->isPlaying());
    QVERIFY(countdown->isHidden());
}

void PlayerViewTest::fullScreenAndHoverStrip()
{
    QVERIFY(openContent(lessonXml(2, true)));
    m_player->setPosition(30000);
    // The control bar takes the lowest 50 of 600 pixels, so the stage and the client rectangle are
    // 550 high. In full screen both get the full height.
    QCOMPARE(m_view->coursewareView()->height(), kHeight - 50);
    QCOMPARE(m_view->clientRect().height(), kHeight - 50);
    QCOMPARE(bar()->geometry(), QRect(0, kHeight - 50, kWidth, 50));
    // The slider's bar lies on the row just above the control bar.
    const kivqplayer::Slider *slider = m_view->slider();
    // The slider widget is taller than the bar drawn in its middle. Half the sum of both heights
    // is the distance from the widget's top to the bar's lower edge, which must meet the top of
    // the control bar at 550.
    QCOMPARE(slider->y() + (slider->height() + slider->barThickness()) / 2, kHeight - 50);

    QSignalSpy changed(m_player->view(), &PlayerWidget::fullScreenChanged);
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    bar()->fullscreenButton()->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toBool(), true);
    QCOMPARE(sentReports(sent),
             QStringList(
                 { BIData::kOnclickFullScreen + ' ' + BIData::getValueScreen("c1", true, 30000) }));
    QTRY_VERIFY(bar()->isHidden());
    // The host answers.
    m_player->view()->setFullScreen(true);
    // The host confirms the state that the view has already announced. This must not send the
    // signal again, or host and view would keep answering each other.
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_view->slider()->isHidden());
    QCOMPARE(m_view->coursewareView()->height(), kHeight);
    QCOMPARE(m_view->clientRect().height(), kHeight);

    // The bottom 70 pixels show the bar over the page.
    moveTo(QPoint(kWidth / 2, kHeight - 70));
    QVERIFY(bar()->isVisible());
    QVERIFY(m_view->slider()->isVisible());
    QCOMPARE(m_view->coursewareView()->height(), kHeight);
    moveTo(QPoint(kWidth / 2, kHeight - 1));
    QVERIFY(bar()->isVisible());
    moveTo(QPoint(kWidth / 2, kHeight - 71));
    QVERIFY(bar()->isHidden());

    // The host leaves full screen.
    m_player->view()->setFullScreen(false);
    // Leaving was started by the host, not by the button, and is announced as well. The count of 2
    // covers one entry and one exit.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toBool(), false);
    QVERIFY(bar()->isVisible());
    QCOMPARE(m_view->coursewareView()->height(), kHeight - 50);
    // Out of full screen the strip means nothing.
    moveTo(QPoint(kWidth / 2, 10));
    QVERIFY(bar()->isVisible());
}

void PlayerViewTest::controlBarOnWebWidgetPages_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<bool>("shown");

    // A web widget hides the bar, unless its user data is a JSON object whose type is "ppt" in
    // either case. Anything else, including an array or plain text, counts as an ordinary web
    // widget.
    QTest::newRow("no web widget") << QString("<text id=\"5\"><style/></text>") << true;
    QTest::newRow("a web widget") << widget(QString()) << false;
    QTest::newRow("one marked as slides") << widget("{\"type\":\"ppt\"}") << true;
    QTest::newRow("marked in capitals") << widget("{\"type\":\"PPT\"}") << true;
    QTest::newRow("marked as something else") << widget("{\"type\":\"video\"}") << false;
    QTest::newRow("user data that is no object") << widget("[\"ppt\"]") << false;
    QTest::newRow("user data that is no JSON") << widget("type=ppt") << false;
}

void PlayerViewTest::controlBarOnWebWidgetPages()
{
    QFETCH(QString, elements);
    QFETCH(bool, shown);

    // The element goes on the second page only. The first stays empty, so the same run can show
    // the bar before, check it on the page and see it come back after.
    QVERIFY(openContent(lessonXml(2, true, { QString(), elements })));
    QVERIFY(bar()->isVisible());
    m_player->setPosition(kPageMs + 1000);
    QCOMPARE(m_player->currentPageIndex(), 1);
    QCOMPARE(bar()->isVisible(), shown);
    QCOMPARE(m_view->slider()->isVisible(), shown);
    // A hidden bar gives its 50 pixels to the stage, so both must change together.
    QCOMPARE(m_view->coursewareView()->height(), shown ? kHeight - 50 : kHeight);
    m_player->setPosition(1000);
    QVERIFY(bar()->isVisible());

    // The host can switch the bar off on any page.
    m_player->view()->setControlBarVisible(false);
    QVERIFY(bar()->isHidden());
    QCOMPARE(m_player->view()->clientRect().height(), kHeight);
    m_player->view()->setControlBarVisible(true);
    QVERIFY(bar()->isVisible());
}

void PlayerViewTest::mediaLinkWithoutControls()
{
    QVERIFY(m_school->addTone("tone.wav", 1.0));
    const QString url = m_school->server.url("/files0/tone.wav").toString();
    // Both links are opened in the same player, first without controls. The second pass therefore
    // also shows that the bar returns and the earlier setting does not stick.
    for (const bool controls : { false, true }) {
        QSignalSpy loaded(m_player, &Player::loadFinished);
        QVERIFY(m_player->openUrl(url, controls, 0));
        QVERIFY(loaded.wait(SchoolFixture::kWaitMs));
        QCOMPARE(loaded.first().at(0).toInt(), 0);
        QVERIFY(m_view->isCoursewarePureVideo());
        QCOMPARE(m_view->coursewareView()->mode(), 1);
        QCOMPARE(bar()->isVisible(), controls);
        QCOMPARE(m_view->slider()->isVisible(), controls);
        // Seeking refreshes the bar, which must not bring it back when the link was opened without
        // controls.
        m_player->setPosition(100);
        QCOMPARE(bar()->isVisible(), controls);
    }
}

void PlayerViewTest::sliderFollowsTheCurrentStory()
{
    // With the bar off, the load alone sets the slider.
    m_player->view()->setControlBarVisible(false);
    QSignalSpy loaded(m_player, &Player::loadFinished);
    // Two stories of two and three one-minute pages, opened at story index 1. Mixing up the index
    // or using the whole length would give 120000 or 300000 instead of 180000.
    QVERIFY(m_player->openContent("c1", "Lesson", coursewareXml({ 2, 3 }, kPageMs), 1, 0));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(m_player->currentStoryIndex(), 1);
    // The story's three minutes, not the courseware's five.
    QCOMPARE(m_view->slider()->maxValue(), 3 * int(kPageMs));
    m_player->view()->setControlBarVisible(true);
    QCOMPARE(m_view->slider()->maxValue(), 3 * int(kPageMs));
    m_player->setPosition(70000);
    QCOMPARE(m_view->slider()->maxValue(), 3 * int(kPageMs));
    QCOMPARE(m_view->slider()->value(), 70000);
    // The call with two arguments names the story first and then the position in it. Changing the
    // story also changes the slider's range, to 120000, and with it the total label.
    m_player->setPosition(0, 30000);
    QCOMPARE(m_view->slider()->maxValue(), 2 * int(kPageMs));
    QCOMPARE(m_view->slider()->value(), 30000);
    QCOMPARE(bar()->totalLabel()->text(), QString("00:02:00"));
}

void PlayerViewTest::dragPausesAndSeeks()
{
    QVERIFY(openContent(lessonXml(3, true)));
    m_player->play();
    kivqplayer::Slider *slider = m_view->slider();
    auto *handle = slider->findChild<QFrame *>("handle");
    // Points are given in the slider's coordinates and mapped through the screen to the receiving
    // widget. The handle moves under the mouse during a drag, so fixed handle coordinates would
    // point somewhere else after each move.
    const auto send = [&](QWidget *to, QEvent::Type type, int x) {
        const QPoint global = slider->mapToGlobal(QPoint(x, slider->height() / 2));
        // For a release Qt no longer lists the released button among the pressed ones, so the
        // third state differs from press and move.
        QMouseEvent event(type, to->mapFromGlobal(global), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    };
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    send(handle, QEvent::MouseButtonPress, 0);
    // The middle of the 900 pixel slider stands for half of 180000 ms, so the preview must read
    // 90000, or 00:01:30.
    send(handle, QEvent::MouseMove, kWidth / 2);
    QVERIFY(!m_player->isPlaying());
    QCOMPARE(m_player->pauseReason(), 0);
    // The preview shows in the clock; the story stays where it was.
    QCOMPARE(bar()->positionLabel()->text(), QString("00:01:30"));
    QCOMPARE(m_player->position(), qint64(0));
    QCOMPARE(slider->value(), 90000);
    // Only the release moves the story and sends a report, and there is just one, with the final
    // position. A drag therefore does not flood the host with its intermediate positions.
    send(handle, QEvent::MouseButtonRelease, kWidth / 2);
    QCOMPARE(m_player->position(), qint64(90000));
    QCOMPARE(sentReports(sent),
             QStringList({ BIData::kOnclickSeek + ' ' + BIData::getValueDefual("c1", 90000) }));
}

void PlayerViewTest::reports_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("payload");

    // At 70 s of three minutes, paused.
    QTest::newRow("a click on the slider")
        << "slider" << BIData::kOnclickSeek << BIData::getValueDefual("c1", 90000);
    QTest::newRow("play") << "play" << BIData::kOnclickPlay << BIData::getValueDefual("c1", 70000);
    QTest::newRow("pause") << "pause" << BIData::kOnclickStop
                           << BIData::getValueDefual("c1", 70000);
    // The payload holds the position after the step, 70000 - 5000 = 65000, while play and pause
    // report the position where they happened.
    QTest::newRow("back 5 s") << "back" << BIData::kOnclickRewind
                              << BIData::getValueDefual("c1", 65000);
    QTest::newRow("full screen") << "fullscreen" << BIData::kOnclickFullScreen
                                 << BIData::getValueScreen("c1", true, 70000);
}

void PlayerViewTest::reports()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    QFETCH(QString, payload);

    QVERIFY(openContent(lessonXml(3, true)));
    m_player->setPosition(70000);
    // The story is started before the spies exist and through the player, not the button. The
    // click on the play button below then means pause, which is why both actions share one branch.
    if (action == "pause")
        m_player->play();
    QSignalSpy facade(m_player, &Player::reportRequested);
    QSignalSpy sent(m_player->view(), &PlayerWidget::reportRequested);
    if (action == "slider") {
        QWidget *slider = m_view->slider();
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(kWidth / 2, slider->height() / 2));
    } else if (action == "fullscreen") {
        bar()->fullscreenButton()->click();
    } else if (action == "back") {
        bar()->backButton()->click();
    } else {
        bar()->playButton()->click();
    }
    QCOMPARE(sentReports(sent), QStringList({ key + ' ' + payload }));
    QCOMPARE(facade.count(), 1);
    // The player passes on the view's report once, with the number 5000 in front of the same key
    // and payload.
    QCOMPARE(facade.first(), QList<QVariant>({ 5000, key, payload }));
}

void PlayerViewTest::evaluateButton()
{
    {
        // The record is written under the courseware and user, "c1_u7", before the courseware is
        // opened. The block destroys the store first, so the test no longer holds the database
        // when the player works with it.
        kivqplayer::CoursewareStorage store;
        QVERIFY(store.open(QDir(m_school->root.path()).filePath("kivplayer.dat")));
        store.insertLearningRecords("c1_" + kUser, "{\"remainDuration\":180000}");
    }
    QVERIFY(openContent(lessonXml(2, true)));
    // The stored record alone does not show the button; the host has to say that the courseware is
    // not evaluated yet.
    QVERIFY(bar()->evaluateButton()->isHidden());
    m_player->setEvaluated(false);
    QVERIFY(bar()->evaluateButton()->isVisible());
    m_player->setPosition(1000);
    QVERIFY(bar()->evaluateButton()->isVisible());
    QSignalSpy asked(m_player->view(), &PlayerWidget::evaluateRequested);
    bar()->evaluateButton()->click();
    QCOMPARE(asked.count(), 1);
    // The click itself marks the courseware as evaluated, without an answer from the host. The
    // position changes before and after it check that a refresh of the bar keeps the button as it
    // is.
    QVERIFY(m_player->hasEvaluated());
    QVERIFY(bar()->evaluateButton()->isHidden());
    m_player->setPosition(2000);
    QVERIFY(bar()->evaluateButton()->isHidden());
}

void PlayerViewTest::applicationFilterConsumesNothing()
{
    QVERIFY(openContent(lessonXml(2, true)));
    // Full screen makes the view watch for moves in the bottom strip, so its event filter has a
    // reason to act on the events sent to the unrelated probe.
    m_player->view()->setFullScreen(true);
    Probe probe;
    // Qt delivers a move without a pressed button only to widgets that track the mouse. Without
    // this the probe would miss the move even though nothing had consumed it.
    probe.setMouseTracking(true);
    const QPoint inStrip = m_view->mapToGlobal(QPoint(10, kHeight - 10));
    QMouseEvent move(QEvent::MouseMove, QPoint(1, 1), inStrip, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(1, 1), inStrip, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPoint(1, 1), inStrip, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent frame(QEvent::NonClientAreaMouseButtonPress, QPoint(1, 1), inStrip, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QWheelEvent wheel(QPointF(1, 1), QPointF(inStrip), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QEvent deactivated(QEvent::WindowDeactivate);
    QEvent left(QEvent::ApplicationDeactivate);
    for (QEvent *event : std::initializer_list<QEvent *> { &move, &press, &twice, &frame, &wheel,
                                                           &deactivated, &left }) {
        QApplication::sendEvent(&probe, event);
    }
    // An event swallowed by a filter would be missing from this list. The comparison also fixes
    // the order and shows that each arrives once.
    QCOMPARE(probe.seen.join(' '),
             QString("MouseMove MouseButtonPress MouseButtonDblClick NonClientAreaMouseButtonPress "
                     "Wheel WindowDeactivate ApplicationDeactivate"));
    // The move in the strip was seen by the view all the same.
    QVERIFY(bar()->isVisible());
}

void PlayerViewTest::topWidgetForwards()
{
    // The courseware must come from the service here, as the download button is disabled for one
    // opened from content.
    QVERIFY(openOnline(lessonXml(2, true), -1));
    PlayerWidget *top = m_player->view();
    QCOMPARE(top->clientRect(), QRect(0, 0, kWidth, kHeight - 50));
    QSignalSpy download(top, &PlayerWidget::downloadRequested);
    bar()->downloadButton()->click();
    QCOMPARE(download.count(), 1);

    auto *menu = m_view->findChild<kivqplayer::ContextMenu *>();
    QVERIFY(menu);
    QVERIFY(menu->isHidden());
    QSignalSpy note(top, &PlayerWidget::addNoteRequested);
    // The text is set directly in place of a selection on the page. The signal must carry it
    // unchanged, and the click closes the menu again.
    menu->text = QStringLiteral("chlorophyll");
    menu->show();
    menu->findChild<QPushButton *>("add_note")->click();
    QCOMPARE(note.count(), 1);
    QCOMPARE(note.first().at(0).toString(), QString("chlorophyll"));
    QVERIFY(menu->isHidden());
}

// Provides a main with a QApplication, which the widgets and the event filter need. The generated
// moc file follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PlayerViewTest)
#include "tst_playerview.moc"
