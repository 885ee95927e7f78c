#include "playfixture.h"

#include "stage/pagegraphicsview.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

class PlaythroughTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void playsThroughTheStage();
};

void PlaythroughTest::playsThroughTheStage()
{
    PlayedCourseware lesson;
    lesson.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lesson.view));
    lesson.load();
    PageView *stage = lesson.view.pageView();
    QCOMPARE(stage->page(), lesson.courseware.pageById(1));
    Layer *timed = stage->page()->layerById(2);
    Layer *clicked = stage->page()->layerById(3);

    QSignalSpy pages(&lesson.player, &CoursewarePlayer::currentPageChanged);
    // At its own pace while the time trigger comes: a tick that lands more than 200 ms past
    // a trigger's time passes it by.
    lesson.player.play();
    QTRY_VERIFY_WITH_TIMEOUT(timed->currentVisible(), 3000);
    QVERIFY(!clicked->currentVisible());
    QTest::mouseClick(stage->graphicsView()->viewport(), Qt::LeftButton, {}, QPoint(400, 100));
    QVERIFY(clicked->currentVisible());
    QCOMPARE(lesson.pixel(100, 400), QColor(Qt::yellow));
    // The click's effect fades the blue picture out on its own clock.
    QTRY_COMPARE_WITH_TIMEOUT(lesson.pixel(100, 100), QColor(Qt::white), 3000);
    // Then eight times as fast to the next page.
    lesson.player.setSpeed(8);
    QVERIFY(pages.wait(3000));
    QCOMPARE(stage->page(), lesson.courseware.pageById(2));
    lesson.player.pause(UserPause);

    const struct
    {
        qint64 time;
        QPoint at;
        QColor colour;
    } reads[] = {
        { 500, { 100, 100 }, Qt::blue },   { 500, { 700, 100 }, Qt::white },
        { 500, { 100, 400 }, Qt::white },  { 1500, { 700, 100 }, Qt::red },
        { 1500, { 400, 100 }, Qt::green }, { 5000, { 100, 100 }, Qt::green },
        { 5000, { 700, 100 }, Qt::white }, { 1500, { 1000, 100 }, Qt::white },
        { 2500, { 1000, 100 }, Qt::blue }, { 3500, { 1000, 100 }, Qt::white },
    };
    for (const auto &read : reads) {
        lesson.player.setPosition(read.time, true);
        QCOMPARE(lesson.pixel(read.at.x(), read.at.y()), read.colour);
    }
    lesson.close();
    QVERIFY(!stage->page());
}

QTEST_MAIN(PlaythroughTest)
#include "tst_playthrough.moc"
