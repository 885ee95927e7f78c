#include "playfixture.h"

#include <QTimer>
#include <QtTest>

using namespace kivqplayer;

namespace {

// The objects the stage and the player own, and those of their timers that still run.
int liveObjects(const QList<QObject *> &roots)
{
    int count = 0;
    for (QObject *root : roots)
        count += root->findChildren<QObject *>().size();
    return count;
}

QStringList runningTimers(const QList<QObject *> &roots)
{
    QStringList running;
    for (QObject *root : roots) {
        for (QTimer *timer : root->findChildren<QTimer *>()) {
            if (timer->isActive())
                running << QString::fromLatin1(timer->parent()->metaObject()->className());
        }
    }
    return running;
}

} // namespace

// Load, play 2 s of the lesson and close, again and again: nothing of a closed lesson stays.
class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void loadPlayClose();
};

void SoakTest::loadPlayClose()
{
    PlayedCourseware lesson;
    const QList<QObject *> roots { &lesson.view, &lesson.player, &lesson.courseware, &lesson.script,
                                   &lesson.line };
    // Sixteen times as fast: 2 s of the lesson take an eighth of a second.
    lesson.player.setSpeed(16);
    int baseline = -1;
    for (int round = 0; round < 100; ++round) {
        lesson.load();
        lesson.player.play();
        QTRY_VERIFY_WITH_TIMEOUT(lesson.player.position() >= 2000, 5000);
        ElementItem *clicked = lesson.view.pageView()->elementItemById(2);
        QVERIFY(clicked);
        clicked->triggerEvent(clicked->makeEvent(Event::Click));
        QVERIFY(lesson.view.pageView()->page()->layerById(3)->currentVisible());
        lesson.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(runningTimers(roots), QStringList());
        const int live = liveObjects(roots);
        if (baseline < 0)
            baseline = live;
        QCOMPARE(live, baseline);
    }
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
