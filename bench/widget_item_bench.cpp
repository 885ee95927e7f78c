// The web widget item from its settings to the page's "kiv.hideLoading" against a bare
// QWebEngineView with its own profile loading the same page, alternated in one run against the
// local widget store; and the resident size after 20 rounds of showing the page and leaving it
// against the size after round 5. Run under Xvfb; prints its figures and exits non-zero over
// its limits (1.3 times the bare load, 5 % growth).
#include "benchfigures.h"
#include "stagebenchkit.h"

#include "exercises/exerciseitems.h"
#include "exercises/widgetelementitem.h"
#include "loading/requesttransport.h"
#include "schoolserver.h"
#include "widgetstore.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pagegraphicsview.h"
#include "stage/stagehost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 20;
constexpr int kSettledRound = 5;
constexpr double kLoadLimit = 1.3;
constexpr double kGrowthLimit = 0.05;
constexpr int kWaitMs = 20000;

// In the stage's item the load event ends in an invoke of VNApp, which is what stops the item's
// clock. The bare view injects no VNApp, so there the test skips the call and the page simply
// finishes loading.
const char kWidgetPage[] = R"(<!DOCTYPE html><html><body><h2>Which colour?</h2>
<button>Green</button><button>Yellow</button><script>
window.RUDUD = { callbackFromNative: function () {} };
window.addEventListener('load', function () {
  if (window.VNApp)
    VNApp.invoke(JSON.stringify({ functionName: 'kiv.hideLoading' }), 'ready');
});
</script></body></html>)";

const char kPage[] = R"(<kiv><courseware versionName="1.6"><style width="1280" height="720"/>
<chapters><chapter><pages><normalPage id="1" startTime="00:00.000" endTime="00:10.000" number="1">
<slideLayers><slideLayer id="1" isBaseLayer="true" visible="true"><elements>
<widget id="7" index="0" key="quiz-1"><style x="0" y="0" width="800" height="600" rotation="0"
alpha="100"/></widget></elements></slideLayer></slideLayers></normalPage></pages></chapter>
</chapters><stories><story id="1"><page ref="1" startTime="00:00.000" endTime="00:10.000"/>
</story></stories></courseware></kiv>)";

// Milliseconds from load() to the end of the load, in a view with a profile of its own.
double bareLoad(const QUrl &url)
{
    // Declared before the view, so it is destroyed after it, because a page must not outlive its
    // profile. A profile made without a storage name is off the record, so no disk cache carries
    // over from one round to the next.
    QWebEngineProfile profile;
    QWebEngineView view;
    auto *page = new QWebEnginePage(&profile, &view);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    // Connected before load(), so the end of even a very quick load is counted.
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    QElapsedTimer timer;
    timer.start();
    view.load(url);
    if (!finished.wait(kWaitMs))
        return -1;
    // Read before the teardown, which is no part of the load.
    const double ms = timer.nsecsElapsed() / 1e6;
    // The view lets go of the page first, then the page is deleted while its profile still exists.
    // When the wait above times out, the page goes as a child of the view, which also dies before
    // the profile.
    view.setPage(nullptr);
    delete page;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // Chromium does not start as root with its sandbox on. This and the flags below are set before
    // the engine starts, since it reads them only then.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    localschool::SchoolServer server;
    if (!server.listen())
        return 2;
    server.route("/quiz/index.html", [](const localschool::RecordedRequest &) {
        return localschool::ScriptedReply::text(kWidgetPage)
            .withHeader("Content-Type", "text/html");
    });
    localschool::WidgetStore store(&server, "/widgets/");
    const QUrl pageUrl = server.url("/quiz/index.html");
    // The key is the one the widget element in kPage carries, and it leads to the same address the
    // bare view loads, so both sides fetch the same page from the same server.
    store.addWidget("quiz-1", pageUrl.toString());
    kivqplayer::RequestTransport transport;
    kivqplayer::ServiceLine line;
    // The transport handed to the scene gets the local store's address before a page is shown.
    line.widgetStoreUrl = store.baseUrl().toString();
    transport.setServiceUrls(line);

    kivqplayer::registerExerciseItems();
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
    courseware.loadFromXml(QString::fromUtf8(kPage));
    stagebench::QuietHost host;
    host.name = QStringLiteral("Ana");
    host.id = QStringLiteral("7");
    host.package = { QStringLiteral("pack"), QStringLiteral("0.1.0") };
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene scene(&factory, &host, &transport);
    kivqplayer::PageGraphicsView view(&scene);
    view.resize(800, 600);
    view.show();
    kivqplayer::Page *page = courseware.storyAt(0)->pageAt(0);

    std::vector<double> item, bare;
    double settledMb = 0;
    double lastMb = 0;
    // Each round times the bare load first and the item second, so a slow drift of the machine
    // falls on both series alike.
    for (int round = 1; round <= kRounds; ++round) {
        bare.push_back(bareLoad(pageUrl));
        // A new spy each round, so a "kiv.hideLoading" left from an earlier round cannot end this
        // one. It exists before setPage(), so a report sent during that call is counted too.
        QSignalSpy reports(&scene, &kivqplayer::PageGraphicsScene::reportRequested);
        QElapsedTimer timer;
        timer.start();
        scene.setPage(page);
        // Looks through all reports so far, since others may come before the wanted one. The name
        // is searched for in the text of the third argument.
        const auto hidden = [&reports] {
            for (const QList<QVariant> &report : reports) {
                if (report.at(2).toString().contains(QLatin1String("kiv.hideLoading")))
                    return true;
            }
            return false;
        };
        // The wait returns at any report, so the loop looks again after each. The clock is checked
        // only between waits: a different report at 19 s starts one more wait of up to 20 s, so a
        // failing round can last about 39 s.
        while (!hidden() && timer.elapsed() < kWaitMs)
            reports.wait(kWaitMs);
        // Without the report there is no time to record, so the run ends with 2, apart from the 1
        // that stands for a limit exceeded.
        if (!hidden())
            return 2;
        item.push_back(timer.nsecsElapsed() / 1e6);
        // Leaving the page comes after the time is taken, so only showing it is measured.
        scene.setPage(nullptr);
        // What the engine lets go of goes once the event loop has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // Taken with no page on the stage, so rounds are compared in the same state.
        lastMb = benchfigures::residentMb();
        // Memory filled during the first five rounds counts as the starting size, so growth covers
        // the 15 rounds after it.
        if (round == kSettledRound)
            settledMb = lastMb;
    }
    const benchfigures::Spread itemFigure = benchfigures::spread(item);
    const benchfigures::Spread bareFigure = benchfigures::spread(bare);
    const double ratio = itemFigure.median / bareFigure.median;
    // A share of the settled size: from 200 MB to 209 MB is 0.045 and passes, to 211 MB is 0.055
    // and fails. A shrinking size gives a negative share and passes.
    const double growth = (lastMb - settledMb) / settledMb;
    std::printf("item, settings to ready %s\nbare view load          %s\nratio %.3f (limit %.2f)\n",
                benchfigures::describe(itemFigure, "ms").c_str(),
                benchfigures::describe(bareFigure, "ms").c_str(), ratio, kLoadLimit);
    std::printf("resident size after round %d %.1f MB, after round %d %.1f MB: %+.1f %% "
                "(limit %.0f %%)\n",
                kSettledRound, settledMb, kRounds, lastMb, growth * 100, kGrowthLimit * 100);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    return ratio <= kLoadLimit && growth <= kGrowthLimit ? 0 : 1;
}
