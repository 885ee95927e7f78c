/*
 * Runs scripts under a ScriptWatchdog built with limit 50 and installed as the engine's agent,
 * checking an endless loop, a short loop and a disarmed run in turn on one engine.
 */
#include "runtime/scriptwatchdog_p.h"

#include <QElapsedTimer>
#include <QScriptEngine>
#include <QTest>

using namespace kivqplayer;

// The watchdog ends an evaluation that runs past its limit and leaves others alone.
class ScriptWatchdogTest : public QObject
{
    Q_OBJECT

private slots:
    void abortsALongRun()
    {
        QScriptEngine engine;
        auto *watchdog = new ScriptWatchdog(&engine, 50);
        engine.setAgent(watchdog);
        // Built before arm(), since evaluate() should hand back this same error, recognised by its
        // message.
        const QScriptValue error = engine.evaluate("new Error(\"too long\")");
        QElapsedTimer clock;
        clock.start();
        watchdog->arm(error);
        const QScriptValue result = engine.evaluate("var i = 0; while (true) { i++; }");
        watchdog->disarm();
        QVERIFY(result.isError());
        QCOMPARE(result.property("message").toString(), QString("too long"));
        QVERIFY(clock.elapsed() < 5000);
        watchdog->arm(error);
        // Arming again after an abort must leave the engine usable: 0 + 1 + ... + 999 = 499500.
        QCOMPARE(engine.evaluate("var j = 0; for (var k = 0; k < 1000; ++k) j += k; j").toInt32(),
                 499500);
        watchdog->disarm();
        // Disarmed, it lets a run go on past the limit.
        QCOMPARE(engine.evaluate("var t = Date.now(); while (Date.now() - t < 80) {} 1").toInt32(),
                 1);
        // Detached first, so the engine holds no pointer to the deleted agent.
        engine.setAgent(nullptr);
        delete watchdog;
    }
};

QTEST_GUILESS_MAIN(ScriptWatchdogTest)
#include "tst_scriptwatchdog.moc"
