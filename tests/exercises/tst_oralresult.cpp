// The speaking result panel and the recording time: layout by the reference flag, the bars at
// their ends, the reference pronunciation fetched once (and only from the web), its failure,
// the two players stopping each other on the real media engine, and the limit of the time.
#include "oralfixture.h"

#include "exercises/oralrecordtimewidget.h"
#include "exercises/oralresultwidget.h"
#include "exercises/oralresultwidgetitem.h"

#include "mediaengine.h"
#include "mediafiles.h"

#include "base/toastlabel.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using kivqplayer::OralResultWidget;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// The panel says a refused address only in a debug line; the test waits for that line.
bool s_refusedPronunciation = false;
// Has to be set before noteRefusal() handles a message, because the function calls it without a
// check.
QtMessageHandler s_previousHandler = nullptr;

// Passes each message on, so the test's own log stays complete. It only raises the flag; a test
// that waits for it must lower it first.
void noteRefusal(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("pronunciation refused")))
        s_refusedPronunciation = true;
    s_previousHandler(type, context, text);
}

// Returns null when the panel has no such button, and finds hidden buttons too. A null result
// therefore means that the button was never made.
QPushButton *button(const OralResultWidget &panel, const char *name)
{
    return panel.findChild<QPushButton *>(QLatin1String(name));
}

// Counts by the end of the path, which leaves out the sound files fetched from the same server.
int ttsRequests(const localschool::SchoolServer &server)
{
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.path.endsWith("/tts") ? 1 : 0;
    return count;
}

} // namespace

class OralResultTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The counterpart of init() in initTestCase(). It runs once, when the panels of the tests are
    // gone.
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void init();
    void cleanup();
    void layoutFollowsTheReferenceFlag_data();
    void layoutFollowsTheReferenceFlag();
    void barsAtTheirEnds_data();
    void barsAtTheirEnds();
    void pronunciationIsFetchedOnce();
    void pronunciationOnlyFromTheWeb();
    void failedFetchSaysSo();
    void playersStopEachOther();
    void timeEndsAtItsLimit();

private:
    // The caller owns the panel, although oral.top is its parent. It must be destroyed before the
    // stage: otherwise the parent would delete it first and the unique_ptr a second time.
    // Declaring it after the stage is enough.
    std::unique_ptr<OralResultWidget> panelFor(OralStage &oral);

    QTemporaryDir m_media;
    localschool::SchoolServer *m_server = nullptr;
    QByteArray m_tone;
};

void OralResultTest::initTestCase()
{
    QString error;
    const QString tone = m_media.filePath(QStringLiteral("tone.wav"));
    // The file serves as the learner's recording, and its bytes are kept for the server to send as
    // the reference sound.
    QVERIFY2(localschool::MediaFiles::tone(tone, 440, 3.0, &error), qPrintable(error));
    QFile file(tone);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_tone = file.readAll();
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void OralResultTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    const QByteArray tone = m_tone;
    // Any name under /audio/ gives the same tone, so the tests need not prepare a file for each
    // address. Paths that nothing else answers get a 404 instead of an unexpected success. The
    // lambda holds its own copy of the bytes.
    m_server->setFallback([tone](const RecordedRequest &request) {
        if (request.path.startsWith("/audio/"))
            return ScriptedReply::text(tone).withHeader("Content-Type", "audio/wav");
        return ScriptedReply::text("", 404);
    });
}

void OralResultTest::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

std::unique_ptr<OralResultWidget> OralResultTest::panelFor(OralStage &oral)
{
    kivqplayer::OralResult result;
    // Four different values, so that a mix-up between them would show.
    result.score = 80;
    result.pronunciation = 70;
    result.fluency = 60;
    result.integrity = 50;
    result.filePath = m_media.filePath(QStringLiteral("tone.wav"));
    auto panel = std::make_unique<OralResultWidget>(result, true, oral.stage->element(5),
                                                    &oral.transport, &oral.top);
    panel->setGeometry(oral.top.rect());
    // Shown before it is returned because isVisible() on a child is true only when its parents are
    // visible too.
    panel->show();
    return panel;
}

void OralResultTest::layoutFollowsTheReferenceFlag_data()
{
    QTest::addColumn<bool>("showReference");
    QTest::addColumn<bool>("showPronunciation");
    QTest::addColumn<int>("buttonsY");

    // The reference block takes 92 pixels: with it the buttons stand at 382, without it they move
    // up to 290.
    QTest::newRow("reference and pronunciation") << true << true << 382;
    QTest::newRow("neither") << false << false << 290;
}

void OralResultTest::layoutFollowsTheReferenceFlag()
{
    QFETCH(bool, showReference);
    QFETCH(bool, showPronunciation);
    QFETCH(int, buttonsY);

    OralStage oral(
        m_server,
        QStringLiteral("showReference=\"%1\" showPronunciation=\"%2\"")
            .arg(showReference ? "true" : "false", showPronunciation ? "true" : "false"));
    auto panel = panelFor(oral);
    QCOMPARE(panel->property("show").toBool(), showReference);
    QCOMPARE(button(*panel, "play")->pos(), QPoint(36, buttonsY));
    QCOMPARE(button(*panel, "retry")->pos(), QPoint(220, buttonsY));
    // The reference frame exists in both rows and is only hidden, while the pronunciation button
    // is not made at all without its flag. That is why one check asks for visibility and the other
    // for null.
    QCOMPARE(panel->findChild<QFrame *>("content_wgt")->isVisible(), showReference);
    QCOMPARE(button(*panel, "pronunciation") != nullptr, showPronunciation);
    QCOMPARE(panel->findChild<QLabel *>("score")->text(), QString("80"));
}

void OralResultTest::barsAtTheirEnds_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("0") << 0;
    QTest::newRow("100") << 100;
}

void OralResultTest::barsAtTheirEnds()
{
    QFETCH(int, value);
    kivqplayer::OralResultWidgetItem bar(QStringLiteral("Accuracy"), value);
    bar.resize(400, 30);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *frame = bar.findChild<QFrame *>("slider_widget");
    auto *slider = bar.findChild<QLabel *>("slider");
    // An empty bar keeps a width of 10 pixels and a full one takes the whole frame. The width may
    // settle only after the first layout, so it is waited for.
    QTRY_COMPARE(slider->width(), value == 0 ? 10 : frame->width());
    QCOMPARE(bar.findChild<QLabel *>("value")->text(), QString::number(value));
}

void OralResultTest::pronunciationIsFetchedOnce()
{
    OralStage oral(m_server, QStringLiteral("showPronunciation=\"true\""));
    oral.pronunciation.setAudioBase(m_server->url("/audio/"));
    auto panel = panelFor(oral);
    QPushButton *voice = button(*panel, "pronunciation");
    // The first click fetches the address and plays, the second stops, and the third plays again
    // from the address already known.
    QTest::mouseClick(voice, Qt::LeftButton);
    QTRY_COMPARE(panel->fetchedPronunciation(), m_server->url("/audio/1-5.wav").toString());
    QTest::mouseClick(voice, Qt::LeftButton);
    QVERIFY(!voice->isChecked());
    QTest::mouseClick(voice, Qt::LeftButton);
    QVERIFY(voice->isChecked());
    // Waits for the sound file's own request, so that the count after it is taken once the server
    // has been asked for more than the address.
    QTRY_VERIFY(m_server->requests().size() >= 2);
    QCOMPARE(ttsRequests(*m_server), 1);
    // The address has to be known before the sound can be loaded, so the first request is the one
    // to the service. Its body is a JSON array whose first object carries the text and the
    // language.
    const QJsonArray sent = QJsonDocument::fromJson(m_server->requests().first().body).array();
    QCOMPARE(sent.first().toObject().value("text").toString(), QString("Blue and green"));
    QCOMPARE(sent.first().toObject().value("lang").toString(), QString("en-us"));
}

void OralResultTest::pronunciationOnlyFromTheWeb()
{
    OralStage oral(m_server, QStringLiteral("showPronunciation=\"true\""));
    oral.pronunciation.setAudioBase(QUrl::fromLocalFile(m_media.path() + QLatin1Char('/')));
    // The file really exists at the refused address, so the refusal must come from the kind of
    // address and not from a missing file.
    QVERIFY(QFile::copy(m_media.filePath("tone.wav"), m_media.filePath("1-5.wav")));
    auto panel = panelFor(oral);
    s_refusedPronunciation = false;
    s_previousHandler = qInstallMessageHandler(noteRefusal);
    // Runs on every way out, including the return of a failed check, so the handler does not stay
    // installed for later tests.
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(s_previousHandler); });
    QTest::mouseClick(button(*panel, "pronunciation"), Qt::LeftButton);
    // The service is asked as usual and answers. Only the address it gives is turned down, and it
    // is not kept.
    QTRY_COMPARE(ttsRequests(*m_server), 1);
    QTRY_VERIFY(s_refusedPronunciation);
    QVERIFY(panel->fetchedPronunciation().isEmpty());
}

void OralResultTest::failedFetchSaysSo()
{
    // The service refuses an item without text.
    OralStage oral(m_server, QStringLiteral("showPronunciation=\"true\""), QStringLiteral(" "));
    auto panel = panelFor(oral);
    QPushButton *voice = button(*panel, "pronunciation");
    QTest::mouseClick(voice, Qt::LeftButton);
    // The button is checked from the click on, before the answer is known. The failure has to
    // uncheck it again, or it would look as if something were playing.
    QVERIFY(voice->isChecked());
    QTRY_VERIFY(panel->findChild<kivqbase::ToastLabel *>());
    QCOMPARE(panel->findChild<kivqbase::ToastLabel *>()->text(),
             QString("Failed pronunciation, please try again."));
    QVERIFY(!voice->isChecked());
}

void OralResultTest::playersStopEachOther()
{
    OralStage oral(m_server, QStringLiteral("showPronunciation=\"true\""));
    oral.pronunciation.setAudioBase(m_server->url("/audio/"));
    auto panel = panelFor(oral);
    QPushButton *play = button(*panel, "play");
    QPushButton *voice = button(*panel, "pronunciation");
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(play->isChecked());
    QTest::mouseClick(voice, Qt::LeftButton);
    // The recording stops with the click itself, before the reference sound has been fetched.
    QVERIFY(!play->isChecked());
    // The way back is tested only when the fetch is done, so that the click on play meets a
    // reference player that has its address.
    QTRY_VERIFY(!panel->fetchedPronunciation().isEmpty());
    QVERIFY(voice->isChecked());
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!voice->isChecked());
    QVERIFY(play->isChecked());
}

void OralResultTest::timeEndsAtItsLimit()
{
    kivqplayer::OralRecordTimeWidget time(1000);
    QSignalSpy stopped(&time, &kivqplayer::OralRecordTimeWidget::stopped);
    time.start();
    QCOMPARE(time.text(), QString("00:00"));
    // The clock stops itself at one second. The wait is generous because only the order matters
    // here, not the precision.
    QVERIFY(stopped.wait(3000));
    QCOMPARE(time.text(), QString("00:01"));
    time.stop();
    // Cleared after stop(), so that a signal sent by stop() itself would not count. The wait that
    // follows is longer than the one-second limit, so a clock still running would be noticed.
    stopped.clear();
    QVERIFY(!stopped.wait(1200));
}

// The media engine and the panels need the QApplication that this main function creates.
QTEST_MAIN(OralResultTest)
#include "tst_oralresult.moc"
