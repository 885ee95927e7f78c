// 20 rise-from-the-bottom pop-ups of a 400 x 300 dialog over a 1280 x 800 host, each timed
// from startPopup to dialogPopupFinished, alternated with a bare 16 ms precise timer counting
// its 26 ticks (the pop-up's shortest motion) in the same run. Needs a display with OpenGL
// (run under Xvfb on Mesa). Exits non-zero when the median pop-up takes more than 1.5 times
// the median bare run.
#include "animationdialogpopup.h"

#include "benchfigures.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

double barePrecise26()
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(16);
    QEventLoop loop;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (++ticks == 26)
            loop.quit();
    });
    const std::int64_t start = benchfigures::nowNs();
    timer.start();
    loop.exec();
    return (benchfigures::nowNs() - start) / 1e6;
}

double onePopup(QWidget &host)
{
    auto *dialog = new QWidget(&host);
    dialog->setStyleSheet(QStringLiteral("background: white;"));
    dialog->resize(400, 300);
    AnimationDialogPopup popup;
    QEventLoop loop;
    QObject::connect(&popup, &AnimationDialogPopup::dialogPopupFinished, &loop, &QEventLoop::quit);
    const std::int64_t start = benchfigures::nowNs();
    popup.startPopup(&host, dialog, DialogPopupRiseFromBottom);
    loop.exec();
    const double ms = (benchfigures::nowNs() - start) / 1e6;
    delete dialog;
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: #336699;"));
    host.resize(1280, 800);
    host.show();
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    std::vector<double> popups, bare;
    for (int i = 0; i < 20; ++i) {
        bare.push_back(barePrecise26());
        popups.push_back(onePopup(host));
    }
    const auto popupFigure = benchfigures::spread(popups);
    const auto bareFigure = benchfigures::spread(bare);
    std::printf("pop-up over 1280 x 800: %s\n", benchfigures::describe(popupFigure, "ms").c_str());
    std::printf("bare 26 ticks of 16 ms: %s\n", benchfigures::describe(bareFigure, "ms").c_str());
    const double ratio = popupFigure.median / bareFigure.median;
    std::printf("ratio %.3f (limit 1.5)\n", ratio);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    return ratio <= 1.5 ? 0 : 1;
}
