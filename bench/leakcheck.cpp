#include "leakcheck.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

// Present when the LeakSanitizer runtime is preloaded.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace leakcheck {

void enterChild()
{
    // Web pages render in Chromium's own processes, started from this environment. Under the
    // runtime they would pay its unwinding of every allocation for a check that never comes
    // (the browser ends them) and that could only name Chromium's code; the runtime stays in
    // this process.
    qunsetenv("LD_PRELOAD");
}

void checkNow()
{
    // A leak ends the process at once, past stdio's buffers.
    std::fflush(nullptr);
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
}

bool runChild(int count, int timeoutMs)
{
    QProcess checked;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", KIV_LSAN);
    environment.insert("LSAN_OPTIONS",
                       "exitcode=23:fast_unwind_on_malloc=0:suppressions=" KIV_LSAN_SUPPRESSIONS);
    // Offscreen: the X platform plugin and Mesa unload themselves, so what they keep cannot be
    // named by a suppression.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Nor OpenGL: Mesa's compiler registers its code with the unwinder while LeakSanitizer's
    // slow unwinding holds it, and the two wait on each other.
    environment.remove("DISPLAY");
    checked.setProcessEnvironment(environment);
    checked.setProcessChannelMode(QProcess::MergedChannels);
    checked.start(QCoreApplication::applicationFilePath(), { "--cycles", QString::number(count) });
    const bool ended = checked.waitForFinished(timeoutMs);
    if (!ended) {
        checked.kill();
        checked.waitForFinished();
    }
    const QByteArray output = checked.readAll();
    const bool clean
        = ended && checked.exitStatus() == QProcess::NormalExit && checked.exitCode() == 0;
    std::printf("leak check of %d cycles under LeakSanitizer: %s\n", count,
                clean ? "no leak" : "FAILED");
    if (!clean)
        std::printf("%s\n", output.constData());
    return clean;
}

} // namespace leakcheck
