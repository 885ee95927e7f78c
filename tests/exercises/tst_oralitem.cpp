// The speaking button on a page, clicked through the view, against the local school's speech
// evaluation: the mode table, each toast from its cause, the stage events of a recording and
// a new result, the time limit, stops and restored results, and the MP3 conversion's codes
// on real files.
#include "oralfixture.h"

#include "../stage/triggerfixture.h"

#include "exercises/oralrecordtipsitem.h"
#include "exercises/oralresultwidget.h"

#include "runtime/oralcontrolelement.h"

#include "base/toastlabel.h"

#include <QDir>
#include <QPushButton>

using kivqplayer::OralElementItem;
using Mode = kivqplayer::OralElementItem::Mode;

// addColumn() and QFETCH carry the enum as a Qt metatype. The declaration has to stand at global
// scope, before the first row that uses it.
Q_DECLARE_METATYPE(SampleRecorder::Failure)

namespace {

// Keeps the order and the repeats of the two events it lets through, so comparing the result with
// a list checks sequence and count at once. The stage's other events are dropped, and a test stays
// unaffected by them.
QList<int> recordingEvents(const QSignalSpy &spy)
{
    QList<int> types;
    for (int type : eventTypes(spy, false)) {
        if (type == kivqplayer::Event::RecordingBegan || type == kivqplayer::Event::ResultClosed)
            types << type;
    }
    return types;
}

// Searches the window's whole child tree. Without a toast it returns a null string, which compares
// equal to an empty one, so a row that expects no toast simply gives QString().
QString toastText(const QWidget &window)
{
    const auto *toast = window.findChild<kivqbase::ToastLabel *>();
    return toast ? toast->text() : QString();
}

// Replaces the maker for the whole class, not for one item, so it holds for every stage built
// until cleanup() sets an empty one. Tests call it before their first click. The lambda copies
// both arguments because it runs long after this call has returned.
void useRecorder(const QByteArray &pcm, SampleRecorder::Failure failure)
{
    OralElementItem::setRecorderMaker(
        [pcm, failure](QObject *parent) { return new SampleRecorder(pcm, failure, parent); });
}

// A file that cannot be opened and an empty file both give an empty array. A comparison of two
// files therefore needs a separate check that there is something in them.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init() and cleanup() around each
// data row. A slot ending in _data only supplies the rows for the slot of the same name.
class OralItemTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordingEndsInItsMode_data();
    void recordingEndsInItsMode();
    void disabledButtonOnlySaysClicked();
    void timeLimitEndsTheRecording();
    void stopOrLeavingDuringConversionLeavesNoFile_data();
    void stopOrLeavingDuringConversionLeavesNoFile();
    void restoredResultShowsTheScore();
    void newResultRunsTheSpeakingTrigger();
    void retryEvaluatesAtTheCurrentLine();
    void conversionCodes_data();
    void conversionCodes();

private:
    // Lives as long as the test object, so the shortened recording limit holds for each test.
    std::unique_ptr<TestSettings> m_settings;
    // Made in init() and deleted in cleanup(). A stage that points to it is a local of the test
    // body and is gone before cleanup() runs.
    localschool::SchoolServer *m_server = nullptr;
    // One folder for all rows of conversionCodes(), so files of an earlier row are still there
    // when the next one starts.
    QTemporaryDir m_files;
};

void OralItemTest::initTestCase()
{
    // Two seconds of recording at most. Tests that end a recording by a click do so at once, far
    // below the limit, and timeLimitEndsTheRecording() waits up to five seconds for it.
    m_settings = std::make_unique<TestSettings>("[limits]\noralRecordMs=2000\n");
    kivqplayer::registerExerciseItems();
}

void OralItemTest::init()
{
    // A new server for each row starts with an empty request list, which is what lets tests
    // compare requests().size() with an absolute number.
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
}

void OralItemTest::cleanup()
{
    // Qt Test also comes here after a failed check, so a recorder set by one test does not reach
    // the next.
    OralElementItem::setRecorderMaker({});
    delete m_server;
    m_server = nullptr;
}

void OralItemTest::recordingEndsInItsMode_data()
{
    QTest::addColumn<bool>("autoShow");
    QTest::addColumn<SampleRecorder::Failure>("failure");
    QTest::addColumn<int>("pcmBytes");
    QTest::addColumn<QString>("evaluateUrl");
    QTest::addColumn<int>("finalMode");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QList<int>>("events");

    // 44100 frames of four bytes, 176400 bytes in all.
    const int second = 44100 * 4;
    const QList<int> began { kivqplayer::Event::RecordingBegan };
    // A score counts as a closed result even where no panel is shown, so both scored rows expect
    // the same two events.
    const QList<int> scored { kivqplayer::Event::RecordingBegan, kivqplayer::Event::ResultClosed };
    const QString failed = QStringLiteral("When the score fails, please read it once");
    QTest::newRow("scored, panel shown") << true << SampleRecorder::None << second << QString()
                                         << int(Mode::Scored) << QString() << scored;
    QTest::newRow("scored, no panel") << false << SampleRecorder::None << second << QString()
                                      << int(Mode::Scored) << QString() << scored;
    // The began event is expected although the device never opens: it belongs to the click, not to
    // a recording that runs.
    QTest::newRow("no device") << true << SampleRecorder::NoDevice << second << QString()
                               << int(Mode::Ready) << QString("can't open record device.") << began;
    QTest::newRow("device fails while recording")
        << true << SampleRecorder::FailsWhileRecording << second << QString() << int(Mode::Ready)
        << QString("can not open audio record device.") << began;
    // 44 + 15000 bytes lie under the size a recording needs.
    QTest::newRow("too short to convert") << true << SampleRecorder::None << 15000 << QString()
                                          << int(Mode::Ready) << failed << began;
    // Above it but without one whole chunk: an empty MP3, which the evaluation refuses.
    QTest::newRow("evaluation refuses") << true << SampleRecorder::None << 15400 << QString()
                                        << int(Mode::Ready) << failed << began;
    // Nothing is expected to listen on this loopback port, so the connection is refused at once
    // and the row needs no timeout.
    QTest::newRow("evaluation unreachable")
        << true << SampleRecorder::None << second << QString("http://127.0.0.1:1/score")
        << int(Mode::Ready) << QString("Please connect to the network first.") << began;
}

// Follows one recording through the modes, from Ready to the row's final mode. Modes that a click
// sets directly are compared at once. Those that depend on the device, the worker or the network
// are waited for.
void OralItemTest::recordingEndsInItsMode()
{
    QFETCH(bool, autoShow);
    QFETCH(SampleRecorder::Failure, failure);
    QFETCH(int, pcmBytes);
    QFETCH(QString, evaluateUrl);
    QFETCH(int, finalMode);
    QFETCH(QString, toast);
    QFETCH(QList<int>, events);

    // left() cuts the one-second tone to the row's length, which is how the two short rows get
    // their sizes.
    useRecorder(tonePcm(1.0).left(pcmBytes), failure);
    OralStage oral(m_server,
                   QStringLiteral("autoShowResult=\"%1\"").arg(autoShow ? "true" : "false"));
    if (!evaluateUrl.isEmpty()) {
        oral.line.evaluateUrl = evaluateUrl;
        // Changing the line in the fixture is not enough; the transport takes the new addresses
        // from this call.
        oral.transport.setServiceUrls(oral.line);
    }
    // The spy is attached before the stage is shown, so no event of the recording can come before
    // it.
    QSignalSpy stageEvents(&oral.stage->scene, &kivqplayer::PageGraphicsScene::eventTriggered);
    oral.stage->showInView();
    OralElementItem *item = oral.item();
    QVERIFY(item);
    QCOMPARE(item->controlMode(), int(Mode::Ready));
    oral.clickButton();
    // A missing device is known within the click, so the mode is already Ready again. A device
    // that fails later passes through Recording first and falls back without a second click.
    if (failure == SampleRecorder::NoDevice) {
        QCOMPARE(item->controlMode(), int(Mode::Ready));
    } else {
        QCOMPARE(item->controlMode(), int(Mode::Recording));
        QVERIFY(item->recordTips()->isVisible());
    }
    // Only a working recorder gets the second click. It ends the recording, hides the tips and
    // starts the evaluation before it returns.
    if (failure == SampleRecorder::None) {
        oral.clickButton();
        QCOMPARE(item->controlMode(), int(Mode::Evaluating));
        QVERIFY(!item->recordTips()->isVisible());
    }
    // An empty toast marks the rows that succeed, so this branch is the one case where a panel
    // opens by itself.
    if (autoShow && toast.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(item->resultWidget(), 10000);
        // While the panel is open the button is Ready, not Scored. Closing the panel starts the
        // score animation, and Scored follows after it.
        QCOMPARE(item->controlMode(), int(Mode::Ready));
        // The result counts once its panel is closed.
        QCOMPARE(recordingEvents(stageEvents), QList<int> { kivqplayer::Event::RecordingBegan });
        QTest::mouseClick(item->resultWidget()->findChild<QPushButton *>("close_button"),
                          Qt::LeftButton);
        QCOMPARE(item->controlMode(), int(Mode::ScoreAnimation));
    }
    // Rows that fail wait here for Ready. The toast is compared right after, so it has to be up by
    // the time the mode changes back.
    QTRY_COMPARE_WITH_TIMEOUT(item->controlMode(), finalMode, 10000);
    QCOMPARE(toastText(oral.top), toast);
    QCOMPARE(recordingEvents(stageEvents), events);
    // The cast is unchecked: element 5 of the fixture's page must be the speaking control.
    auto *element = static_cast<kivqplayer::OralControlElement *>(oral.stage->element(5));
    // A score of -1 stands for no result, so a failed recording must leave it there and a scored
    // one must not.
    QCOMPARE(element->currentResult().score != -1, finalMode == Mode::Scored);
    if (finalMode == Mode::Scored) {
        QCOMPARE(element->currentResult().score, 90);
        // The result points to the MP3, which therefore has to stay on disk, while the WAV was
        // only needed for the conversion and is gone.
        QCOMPARE(element->currentResult().filePath, item->mp3Path());
        QVERIFY(QFile::exists(item->mp3Path()));
        QVERIFY(!QFile::exists(item->wavPath()));
    }
}

void OralItemTest::disabledButtonOnlySaysClicked()
{
    useRecorder(tonePcm(1.0), SampleRecorder::None);
    // The third argument is the text to be read. Left empty, it puts the button into Disabled,
    // while the working recorder set above shows that the device is not what prevents a recording.
    OralStage oral(m_server, QString(), QString());
    QSignalSpy stageEvents(&oral.stage->scene, &kivqplayer::PageGraphicsScene::eventTriggered);
    oral.stage->showInView();
    QSignalSpy clicked(oral.item(), &OralElementItem::clicked);
    oral.clickButton();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(oral.item()->controlMode(), int(Mode::Disabled));
    QVERIFY(recordingEvents(stageEvents).isEmpty());
}

void OralItemTest::timeLimitEndsTheRecording()
{
    useRecorder(tonePcm(1.0), SampleRecorder::None);
    OralStage oral(m_server, QStringLiteral("autoShowResult=\"false\""));
    oral.stage->showInView();
    OralElementItem *item = oral.item();
    // The only click before the limit: the recording has to end by the timer.
    oral.clickButton();
    QCOMPARE(item->controlMode(), int(Mode::Recording));
    // A click right after the limit, while the evaluation runs, changes nothing.
    int afterClick = -1;
    connect(item->recordTips(), &kivqplayer::OralRecordTipsItem::stopped, this, [&] {
        // Lets only the first stop click again. A QCOMPARE that fails below leaves just the
        // lambda, so afterClick keeps its -1 and the wait after it fails the test.
        if (afterClick != -1)
            return;
        QCOMPARE(item->controlMode(), int(Mode::Evaluating));
        oral.clickButton();
        afterClick = item->controlMode();
    });
    QTRY_VERIFY_WITH_TIMEOUT(afterClick != -1, 5000);
    QCOMPARE(afterClick, int(Mode::Evaluating));
    QTRY_COMPARE_WITH_TIMEOUT(item->controlMode(), int(Mode::Scored), 10000);
    // One request proves that the late click neither repeated the evaluation nor began another
    // recording.
    QCOMPARE(m_server->requests().size(), 1);
}

void OralItemTest::stopOrLeavingDuringConversionLeavesNoFile_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("stopped") << false;
    QTest::newRow("page left") << true;
}

void OralItemTest::stopOrLeavingDuringConversionLeavesNoFile()
{
    QFETCH(bool, leave);
    // A minute of sound keeps the conversion running long enough for the test to interrupt it.
    // With a short tone the worker could be finished before isConverting() is asked.
    useRecorder(tonePcm(60.0), SampleRecorder::None);
    OralStage oral(m_server, QString());
    oral.stage->showInView();
    OralElementItem *item = oral.item();
    // Both paths are read now because the item must not be touched once its page has left the
    // scene.
    const QString wav = item->wavPath();
    const QString mp3 = item->mp3Path();
    oral.clickButton();
    oral.clickButton();
    QVERIFY(item->isConverting());
    if (leave) {
        oral.stage->scene.setPage(nullptr);
    } else {
        item->stop();
        QCOMPARE(item->controlMode(), int(Mode::Ready));
    }
    // Both files have to be gone when the call returns, before the event loop has run.
    QVERIFY(!QFile::exists(wav));
    QVERIFY(!QFile::exists(mp3));
    // The discard waited for the worker, so its end is already queued: deliver it.
    QCoreApplication::sendPostedEvents();
    // The worker's late end must not bring the MP3 back, send it to the evaluation or move a
    // stopped button out of Ready.
    QCoreApplication::processEvents();
    if (!leave)
        QCOMPARE(item->controlMode(), int(Mode::Ready));
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(!QFile::exists(mp3));
}

void OralItemTest::restoredResultShowsTheScore()
{
    OralStage oral(m_server, QString());
    oral.stage->showInView();
    auto *element = static_cast<kivqplayer::OralControlElement *>(oral.stage->element(5));
    kivqplayer::OralResult restored;
    restored.score = 77;
    // The path leads to no recording. The mode follows from the score alone, and setting the
    // result on the element reaches an item that is already on show.
    restored.filePath = QStringLiteral("/nowhere.mp3");
    element->setCurrentResult(restored, nullptr);
    QCOMPARE(oral.item()->controlMode(), int(Mode::Scored));
}

// The courseware's speaking condition shows layer 2 and marks the log once for each new
// result: a kept score's panel opened and closed again brings none.
void OralItemTest::newResultRunsTheSpeakingTrigger()
{
    useRecorder(tonePcm(1.0), SampleRecorder::None);
    OralServices services(m_server);
    // One trigger with one case and two actions: showing layer 2 and adding "x" to the log. The
    // log's length is then the number of times the trigger has run.
    const QString speakingTrigger = triggers(
        trigger(1, "<oralCondition/>", caseOf("<showLayerAction targetId=\"2\"/>" + mark("x"))));
    TriggerStage stage({ twoLayers(oralButton("autoShowResult=\"false\"",
                                              QStringLiteral("Blue and green"), speakingTrigger),
                                   QString(), imageWith(9)) },
                       QStringList(), -1, &services.transport);
    stage.lesson.courseware.setResourceTempDir(stage.folder.path());
    QWidget top;
    top.resize(1280, 720);
    top.show();
    stage.host.top = &top;
    stage.show();
    stage.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.view));
    auto *item = dynamic_cast<OralElementItem *>(stage.view.scene()->elementItem(1, 5, true));
    QVERIFY(item);
    QGraphicsView *graphics = stage.view.graphicsView();
    // Worked out once, after the window is exposed, and reused for each click, so the view must
    // keep its size and scroll position from here on.
    const QPoint button = graphics->mapFromScene(item->sceneBoundingRect().center());
    const auto click
        = [&] { QTest::mouseClick(graphics->viewport(), Qt::LeftButton, Qt::NoModifier, button); };
    // Looks the picture up again at each call, since there may be no item for it while its layer
    // is hidden. Index 1 counts from zero and means the second layer.
    const auto layerShown = [&] {
        const QGraphicsItem *picture = stage.view.scene()->elementItem(1, 9, true);
        return stage.page()->layers().at(1)->currentVisible() && picture && picture->isVisible();
    };
    QVERIFY(!layerShown());

    // The first click starts the recording and the second ends it. With autoShowResult off, the
    // score arrives without a panel.
    click();
    click();
    QTRY_COMPARE_WITH_TIMEOUT(stage.log(), QString("x"), 10000);
    QVERIFY(layerShown());
    QTRY_COMPARE_WITH_TIMEOUT(item->controlMode(), int(Mode::Scored), 10000);

    // A click on a scored button opens the panel of the kept result. Closing it returns straight
    // to Scored, with no animation.
    click();
    QVERIFY(item->resultWidget());
    QTest::mouseClick(item->resultWidget()->findChild<QPushButton *>("close_button"),
                      Qt::LeftButton);
    QCOMPARE(item->controlMode(), int(Mode::Scored));

    click();
    QTest::mouseClick(item->resultWidget()->findChild<QPushButton *>("retry"), Qt::LeftButton);
    QCOMPARE(item->controlMode(), int(Mode::Recording));
    click();
    QTRY_COMPARE_WITH_TIMEOUT(item->controlMode(), int(Mode::Scored), 10000);
    // One mark for each of the two evaluations. Had closing the kept score's panel counted as
    // well, the log would read "xxx".
    QCOMPARE(stage.log(), QString("xx"));
}

void OralItemTest::retryEvaluatesAtTheCurrentLine()
{
    useRecorder(tonePcm(1.0), SampleRecorder::None);
    OralStage oral(m_server, QStringLiteral("autoShowResult=\"true\""));
    oral.stage->showInView();
    OralElementItem *item = oral.item();
    oral.clickButton();
    oral.clickButton();
    QTRY_VERIFY_WITH_TIMEOUT(item->resultWidget(), 10000);
    // Another environment's line: the next evaluation goes there.
    localschool::EvaluationService other(m_server, "/other/score");
    oral.line.evaluateUrl = other.url().toString();
    oral.transport.setServiceUrls(oral.line);
    QTest::mouseClick(item->resultWidget()->findChild<QPushButton *>("retry"), Qt::LeftButton);
    // The panel goes away after the click has returned, hence the wait. It must be gone before the
    // next wait for resultWidget(), which the old panel would otherwise satisfy.
    QTRY_VERIFY(!item->resultWidget());
    QCOMPARE(item->controlMode(), int(Mode::Recording));
    oral.clickButton();
    QTRY_VERIFY_WITH_TIMEOUT(item->resultWidget(), 10000);
    const QList<localschool::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).path, QByteArray("/v1/form/score"));
    QCOMPARE(requests.at(1).path, QByteArray("/other/score"));
}

void OralItemTest::conversionCodes_data()
{
    QTest::addColumn<int>("wavBytes");
    QTest::addColumn<bool>("writableTarget");
    QTest::addColumn<int>("code");
    // -1 means there is no MP3 to look at and 0 means an empty one. Any other value is the length
    // of the input whose MP3 must come out the same.
    QTest::addColumn<int>("sameAsBytes");

    QTest::newRow("missing file") << 0 << true << -1 << -1;
    // The floor itself is still refused: 15374 bytes give -1, and one byte more gives 0. That file
    // is still shorter than a chunk of 16384 bytes, so its MP3 is empty.
    QTest::newRow("at the size floor") << 15374 << true << -1 << -1;
    QTest::newRow("above it, no whole chunk") << 15375 << true << 0 << 0;
    // 49252 bytes are three chunks and 100 bytes over, and only the 49152 bytes of the whole
    // chunks count.
    QTest::newRow("a cut last chunk") << 16384 * 3 + 100 << true << 0 << 16384 * 3;
    // Two whole chunks are well above the floor, so the target is the only thing that can fail.
    QTest::newRow("unwritable target") << 16384 * 2 << false << -4 << -1;
}

void OralItemTest::conversionCodes()
{
    QFETCH(int, wavBytes);
    QFETCH(bool, writableTarget);
    QFETCH(int, code);
    QFETCH(int, sameAsBytes);

    // The tone's bytes are written as they are, so the numbers in the rows are sizes of the whole
    // file.
    const QByteArray bytes = tonePcm(1.0).left(wavBytes);
    const QString wav = m_files.filePath(QStringLiteral("in.wav"));
    // Removes what an earlier row left. Without this the row for a missing file would depend on
    // the order of the rows.
    QFile::remove(wav);
    if (wavBytes) {
        // The file is local to this block, so it is closed and its buffer written out before the
        // conversion reads it.
        QFile file(wav);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString mp3 = writableTarget ? m_files.filePath(QStringLiteral("out.mp3"))
                                       : m_files.filePath(QStringLiteral("no/such/out.mp3"));
    QCOMPARE(OralElementItem::convertWavToMp3File(wav, mp3), code);
    if (sameAsBytes < 0)
        return;
    if (sameAsBytes == 0) {
        QCOMPARE(QFileInfo(mp3).size(), qint64(0));
        return;
    }
    // The tail shorter than a chunk is dropped: the same MP3 as the whole chunks alone.
    const QString whole = m_files.filePath(QStringLiteral("whole.wav"));
    QFile file(whole);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(sameAsBytes));
    // Closed by hand for the same reason: the conversion opens the path itself while this object
    // is still alive.
    file.close();
    const QString reference = m_files.filePath(QStringLiteral("whole.mp3"));
    QCOMPARE(OralElementItem::convertWavToMp3File(whole, reference), 0);
    // Rules out two empty arrays comparing equal in the next check.
    QVERIFY(QFileInfo(mp3).size() > 0);
    QCOMPARE(fileBytes(mp3), fileBytes(reference));
}

// Gives the test a QApplication, which the widgets and the view need. The include after it is
// required because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(OralItemTest)
#include "tst_oralitem.moc"
