// A learner's whole round through the player, its engine and store against the sample school
// served in the test, under the X server: the lesson opens online and plays ten seconds; a
// later page is answered (its radio button checked, whose trigger shows the answered layer, and
// its input typed into); the lesson closes and is downloaded; with the service gone it reopens
// offline, plays its encrypted HLS medium from the local files, and the answer is back from the
// learning records.
#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "deploymentsettings.h"
#include "hostresources.h"
#include "initialize.h"
#include "player.h"
#include "playersettings.h"
#include "playerwidget.h"
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"
#include "videoframe.h"

#include "mediavideosurface.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/radiobuttonelement.h"
#include "stage/elementitem.h"
#include "stage/inputtextelementitem.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"
#include "stage/textedit.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using localschool::SampleSchool;
using namespace kivqplayer;

namespace {

const QString kLesson = QStringLiteral("sample-lesson");
// The content service's own time-outs, short for the test; every wait below is bounded by a
// few of them.
constexpr int kTaskTimeoutMs = 5000;
constexpr int kWaitMs = 3 * kTaskTimeoutMs;
// Ten seconds of play, measured on the player's clock against the wall clock.
constexpr qint64 kPlayMs = 10000;
constexpr qint64 kPlayToleranceMs = 500;
// The page that keeps its leaving state: its start, its radio button, input and answered layer.
constexpr qint64 kAnswerPageMs = 22500;
constexpr int kAnswerPageIndex = 2;
constexpr int kAnswerPageId = 1003;
constexpr int kQuestionId = 301;
constexpr int kRadioId = 302;
constexpr int kInputId = 307;
constexpr int kAnsweredLayerId = 32;
const QString kTyped = QStringLiteral("orange");
// The encrypted HLS medium of the first page is solid blue.
const QColor kFirstMedium("#0000ff");

// The centre pixel of a decoded frame.
QColor centreOf(const kiv::VideoFrame &frame)
{
    const int width = frame.size.width();
    const int height = frame.size.height();
    if (width <= 0 || height <= 0 || frame.bytes.size() < width * height * 4)
        return QColor();
    const auto *pixel = reinterpret_cast<const uchar *>(frame.bytes.constData())
        + ((height / 2) * width + width / 2) * 4;
    return frame.format == kiv::VideoFrame::Rgba ? QColor(pixel[0], pixel[1], pixel[2])
                                                 : QColor(pixel[2], pixel[1], pixel[0]);
}

// Video goes through 4:2:0 and back.
bool near(const QColor &got, const QColor &wanted)
{
    return got.isValid() && qAbs(got.red() - wanted.red()) <= 16
        && qAbs(got.green() - wanted.green()) <= 16 && qAbs(got.blue() - wanted.blue()) <= 16;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsAnswersAndReopensOffline();

private:
    bool load(bool offline);
    PageView *pageView() const;
    Page *answerPage() const;
    void showAnswerPage();
    QPoint centreInView(int elementId) const;

    SampleSchool m_school;
    std::unique_ptr<localschool::SchoolServer> m_server;
    std::unique_ptr<localschool::SampleSchoolService> m_service;
    QTemporaryDir m_folder;
    QTemporaryDir m_root;
    std::unique_ptr<QWidget> m_window;
    Player *m_player = nullptr;
};

void TestEndToEnd::initTestCase()
{
    kiv::VideoFrame::registerMetaType();
    QString error;
    QVERIFY2(SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school, &error),
             qPrintable(error));
    m_server = std::make_unique<localschool::SchoolServer>();
    QVERIFY(m_server->listen());
    m_service = std::make_unique<localschool::SampleSchoolService>(m_server.get(), m_school);
    QVERIFY2(m_service->publish(&error), qPrintable(error));
    const QString settings = m_folder.filePath("kivplayer.ini");
    QVERIFY2(m_service->writeDeploymentSettings(settings, &error), qPrintable(error));
    {
        QSettings edited(settings, QSettings::IniFormat);
        edited.setValue("content/taskTimeoutMs", kTaskTimeoutMs);
        edited.setValue("content/requestTimeoutMs", kTaskTimeoutMs);
        edited.setValue("downloads/fileTimeoutMs", kTaskTimeoutMs);
    }
    kivqbase::DeploymentSettings::reload(settings);

    QVERIFY(kivhost::registerResources());
    QVERIFY(kivqplayer::Initialize(QString()));
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    m_player = new Player(m_root.path(), QString(), m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_player->view());
    m_player->settings()->setUserId(m_school.keys.userId);
    m_player->setAuthentication(m_school.keys.tenantId, m_school.keys.userSign,
                                m_school.keys.accessToken);
    m_window->show();
    // The learner's keys go to the active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestEndToEnd::cleanupTestCase()
{
    delete m_player;
    m_player = nullptr;
    m_window.reset();
    kivqplayer::UnInitialize();
    kivqbase::DeploymentSettings::reload(QStringLiteral("/nonexistent"));
}

// Opens the lesson and waits for its load to end; true when it ended with 0.
bool TestEndToEnd::load(bool offline)
{
    QSignalSpy loaded(m_player, &Player::loadFinished);
    const bool accepted
        = offline ? m_player->openOffline(kLesson, 0, 0) : m_player->open(kLesson, 0, 0);
    if (!accepted || (loaded.isEmpty() && !loaded.wait(kWaitMs)) || loaded.count() != 1) {
        qWarning() << "no load of" << kLesson << loaded;
        return false;
    }
    if (loaded.first().at(0).toInt() != 0)
        qWarning() << "the load failed:" << loaded.first();
    return loaded.first().at(0).toInt() == 0;
}

PageView *TestEndToEnd::pageView() const
{
    return m_player->view()->findChild<PageView *>();
}

Page *TestEndToEnd::answerPage() const
{
    Page *page = pageView()->page();
    return page && page->id() == kAnswerPageId ? page : nullptr;
}

// Seeks to the answer page and waits until the stage shows it whole.
void TestEndToEnd::showAnswerPage()
{
    QVERIFY(m_player->canSeek(kAnswerPageMs));
    m_player->setPosition(kAnswerPageMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->currentPageIndex() == kAnswerPageIndex
                                 && m_player->isCurrentPageReady() && answerPage()
                                 && pageView()->scene()->elementItem(kAnswerPageId, kInputId, true),
                             kWaitMs);
}

// Where the learner clicks an element of the answer page, in the stage view's viewport.
QPoint TestEndToEnd::centreInView(int elementId) const
{
    ElementItem *item = pageView()->scene()->elementItem(kAnswerPageId, elementId, true);
    return item ? pageView()->graphicsView()->mapFromScene(item->sceneBoundingRect().center())
                : QPoint(-1, -1);
}

void TestEndToEnd::playsAnswersAndReopensOffline()
{
    // Online: after ten seconds of play, from its first reported position, the lesson is ten
    // seconds in.
    QVERIFY(load(false));
    QElapsedTimer wall;
    qint64 atTenSeconds = -1;
    QMetaObject::Connection clock
        = connect(m_player, &Player::positionChanged, this, [&](qint64 position) {
              if (!wall.isValid())
                  wall.start();
              else if (atTenSeconds < 0 && wall.elapsed() >= kPlayMs)
                  atTenSeconds = position;
          });
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(atTenSeconds >= 0, kPlayMs + kWaitMs);
    disconnect(clock);
    QVERIFY2(qAbs(atTenSeconds - kPlayMs) <= kPlayToleranceMs,
             qPrintable(QStringLiteral("at %1 ms after ten seconds").arg(atTenSeconds)));

    // A later page answered as a learner does: a click on the radio button, words typed.
    showAnswerPage();
    if (QTest::currentTestFailed())
        return;
    auto *radio = dynamic_cast<RadioButtonElement *>(answerPage()->elementById(kRadioId, true));
    QVERIFY(radio && !radio->isCurrentChecked());
    QVERIFY(!answerPage()->layerById(kAnsweredLayerId)->currentVisible());
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kRadioId));
    QTRY_VERIFY_WITH_TIMEOUT(radio->isCurrentChecked(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(answerPage()->layerById(kAnsweredLayerId)->currentVisible(), kWaitMs);
    auto *inputItem = dynamic_cast<InputTextElementItem *>(
        pageView()->scene()->elementItem(kAnswerPageId, kInputId, true));
    QVERIFY(inputItem && inputItem->freeTextEdit());
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kInputId));
    QTRY_VERIFY_WITH_TIMEOUT(inputItem->freeTextEdit()->hasFocus(), kWaitMs);
    QTest::keyClicks(inputItem->freeTextEdit(), kTyped);
    // What is typed reaches the lesson when the learner leaves the box.
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kQuestionId));
    auto *input = dynamic_cast<InputTextElement *>(answerPage()->elementById(kInputId, true));
    QVERIFY(input);
    QTRY_COMPARE_WITH_TIMEOUT(input->currentText(), kTyped, kWaitMs);
    m_player->close();

    // Downloaded into the player's own folder, then the service goes.
    CoursewareDownloadManager manager(m_root.path());
    CoursewareDownloader downloader(&manager);
    QSignalSpy downloaded(&downloader, &CoursewareDownloader::finished);
    QVERIFY(downloader.download(m_school.keys.tenantId, m_school.keys.userSign,
                                m_school.keys.userId, kLesson));
    QVERIFY(downloaded.wait(kWaitMs));
    QCOMPARE(downloaded.count(), 1);
    QCOMPARE(downloaded.first().at(0).toInt(), 0);
    m_service.reset();
    m_server.reset();

    // Offline: the encrypted HLS medium plays from the local files.
    QVERIFY(load(true));
    QVERIFY(m_player->isOffline());
    QColor seen;
    const QMetaObject::Connection frames
        = connect(pageView()->videoSurface(), &kiv::MediaVideoSurface::frameProduced, this,
                  [&seen](const kiv::VideoFrame &frame) {
                      if (!frame.isEmpty())
                          seen = centreOf(frame);
                  });
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(near(seen, kFirstMedium), kWaitMs);
    disconnect(frames);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 0, kWaitMs);

    // The answer is back from the learning records.
    showAnswerPage();
    if (QTest::currentTestFailed())
        return;
    radio = dynamic_cast<RadioButtonElement *>(answerPage()->elementById(kRadioId, true));
    input = dynamic_cast<InputTextElement *>(answerPage()->elementById(kInputId, true));
    QVERIFY(radio && input);
    QVERIFY(radio->isCurrentChecked());
    QCOMPARE(input->currentText(), kTyped);
    inputItem = dynamic_cast<InputTextElementItem *>(
        pageView()->scene()->elementItem(kAnswerPageId, kInputId, true));
    QVERIFY(inputItem && inputItem->freeTextEdit());
    QCOMPARE(inputItem->freeTextEdit()->toPlainText(), kTyped);
    QVERIFY(answerPage()->layerById(kAnsweredLayerId)->currentVisible());
    m_player->close();
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
