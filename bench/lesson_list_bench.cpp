// The navigation list building a class of 500 lessons from the local lesson services, in steps
// of 50 rows, against a baseline that adds the same 500 row widgets with the same style sheets
// (the rows' looks set once on the list, as the view does) to a list at once (its rows inserted in
// one go), alternated over 20 runs, shown offscreen. A step is the time from the event loop's last
// turn before it to its end: the reply's handling with the first 50 rows, then each tick of the
// step timer. Limits: the 95th percentile over the runs of their longest step at most 30 ms, and
// the median of the steps' sum at most 1.2 times the baseline's median.
#include "benchfigures.h"
#include "lessonbenchkit.h"
#include "lessonlist.h"
#include "lessonlistitemwidget.h"
#include "lessonlistview.h"
#include "usersettings.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kRows = 500;
constexpr int kRuns = 20;
constexpr double kStepLimitMs = 30;
constexpr double kRatioLimit = 1.2;
const QSize kViewSize(300, 375);

QByteArray navigationReply()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        rows.append(QJsonObject { { "classId", 1 },
                                  { "className", "Class" },
                                  { "lessonId", i + 1 },
                                  { "lessonName", QString("Lesson %1 of the class").arg(i + 1) },
                                  { "lessonSequence", kRows - i },
                                  { "lessonType", 1 },
                                  { "studyStat", i % 3 },
                                  { "lockStat", i % 7 == 0 },
                                  { "publishStat", i % 11 != 0 },
                                  { "unitId", i / 10 },
                                  { "unitName", "Unit" } });
    }
    return QJsonDocument(QJsonObject { { "status", 0 }, { "data", rows } }).toJson();
}

// Timestamps of the event loop's turns, from a timer that fires on every turn.
struct LoopProbe
{
    QTimer timer;
    std::vector<std::int64_t> turns;

    LoopProbe()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout,
                         [this] { turns.push_back(benchfigures::nowNs()); });
        timer.start();
    }
    // Milliseconds from the last turn before endNs to endNs.
    double since(std::int64_t endNs) const
    {
        const auto before = std::upper_bound(turns.cbegin(), turns.cend(), endNs);
        return before == turns.cbegin() ? 0 : (endNs - *(before - 1)) / 1e6;
    }
};

// The steps of one build of the view, in milliseconds.
std::vector<double> viewRun(qcorvane::UserSettings &settings, qcorvane::RequestTransport &client,
                            int classId)
{
    qcorvane::LessonList lessons;
    qcorvane::LessonListView view(&settings, &client, &lessons);
    view.resize(kViewSize);
    view.show();
    auto *list = view.findChild<QListWidget *>("list");
    auto *stepTimer = view.findChild<QTimer *>();
    std::vector<std::int64_t> ends;
    const auto stepEnded = [&] { ends.push_back(benchfigures::nowNs()); };
    QObject::connect(&view, &qcorvane::LessonListView::changed, stepEnded);
    QObject::connect(stepTimer, &QTimer::timeout, stepEnded);
    LoopProbe probe;
    view.setClass(classId, 1, false);
    lessonbench::waitUntil([&] { return list->count() == kRows && !stepTimer->isActive(); });
    std::vector<double> steps;
    for (std::int64_t end : ends)
        steps.push_back(probe.since(end));
    return steps;
}

double baselineRun(const qcorvane::LessonList &lessons)
{
    QFrame frame;
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new QListWidget;
    list->viewport()->setStyleSheet(qcorvane::LessonListItemWidget::listStyleSheet());
    list->setUniformItemSizes(true);
    layout->addWidget(list);
    frame.resize(kViewSize);
    frame.show();
    QCoreApplication::processEvents();
    const std::int64_t start = benchfigures::nowNs();
    list->addItems(QStringList(QVector<QString>(lessons.size()).toList()));
    for (int i = 0; i < lessons.size(); ++i) {
        auto *row = new qcorvane::LessonListItemWidget(lessons.at(i), list->viewport());
        QObject::connect(row, &qcorvane::LessonListItemWidget::clicked, &frame, [] {});
        list->setItemWidget(list->item(i), row);
    }
    return (benchfigures::nowNs() - start) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without the host's resource tree the style sheets' images are missing, and Qt would say
    // so for every row.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QStandardPaths::setTestModeEnabled(true);
    lessonbench::LessonBench kit;
    QString error;
    if (!kit.start(&error)) {
        std::fprintf(stderr, "lesson_list_bench: %s\n", qPrintable(error));
        return 2;
    }
    const QByteArray reply = navigationReply();
    kit.server.route("/v1/lessonplay/navigation", [reply](const localschool::RecordedRequest &) {
        return localschool::ScriptedReply::json(reply);
    });
    qcorvane::LessonList rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(reply).object().value("data").toArray())
        rows.append(qcorvane::LessonDisplayInfo::fromJson(row.toObject()));
    qcorvane::UserSettings settings;

    std::printf("load before: %s\n", benchfigures::machineLoad().c_str());
    std::vector<double> longest, sums, baseline;
    std::size_t stepCount = 0;
    for (int run = 0; run < kRuns; ++run) {
        baseline.push_back(baselineRun(rows));
        const std::vector<double> steps = viewRun(settings, kit.client, run + 1);
        stepCount = steps.size();

        longest.push_back(steps.empty() ? 0 : *std::max_element(steps.cbegin(), steps.cend()));
        sums.push_back(std::accumulate(steps.cbegin(), steps.cend(), 0.0));
    }
    std::printf("load after: %s\n", benchfigures::machineLoad().c_str());

    const double p95 = benchfigures::percentile(longest, 0.95);
    const auto sumFigure = benchfigures::spread(sums);
    const auto baselineFigure = benchfigures::spread(baseline);
    const double ratio = sumFigure.median / baselineFigure.median;
    std::printf("%d rows in %zu steps, longest step: %s; 95th percentile %.1f ms, limit %.0f\n",
                kRows, stepCount,
                benchfigures::describe(benchfigures::spread(longest), "ms").c_str(), p95,
                kStepLimitMs);
    std::printf("sum of the steps:        %s\n", benchfigures::describe(sumFigure, "ms").c_str());
    std::printf("baseline, all at once:   %s\n",
                benchfigures::describe(baselineFigure, "ms").c_str());
    std::printf("ratio %.2f, limit %.1f\n", ratio, kRatioLimit);
    const bool ok = stepCount == kRows / 50 && p95 <= kStepLimitMs && ratio <= kRatioLimit;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
