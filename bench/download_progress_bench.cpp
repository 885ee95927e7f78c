// The download page under four slots reporting progress at 100 Hz: per report, the model's
// update and the row's refresh as the page does them, against a raw baseline that finds the
// same row through a hash and sets the same texts and button state on the same widgets, at
// 100 and at 1,000 records. Limits: 1.5 times the baseline, and the time per report at 1,000
// records within 1.25 times that at 100.
#include "benchfigures.h"
#include "downloadstatusbutton.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "lessondownloadmanangerwidget.h"
#include "utility.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPair>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

using qcorvane::LessonDownload;

namespace {

constexpr double kBaselineLimit = 1.5;
constexpr double kGrowthLimit = 1.25;
constexpr int kSlots = 4;
// A quarter of a second of reports from every slot.
constexpr int kReportsPerSlot = 25;
constexpr int kRounds = 40;
constexpr qint64 kTotal = 104857600;

// A downloading row as bare widgets: the texts and the button a report changes.
struct RawRow
{
    QLabel *status;
    QLabel *bytes;
    qcorvane::DownloadStatusButton *button;
};

struct Raw
{
    QWidget frame;
    QHash<QPair<int, int>, RawRow> rows;

    explicit Raw(int count)
    {
        auto *layout = new QVBoxLayout(&frame);
        for (int i = 0; i < count; ++i) {
            auto *row = new QFrame(&frame);
            auto *rowLayout = new QHBoxLayout(row);
            RawRow raw { new QLabel(row), new QLabel(row),
                         new qcorvane::DownloadStatusButton(row) };
            rowLayout->addWidget(raw.bytes);
            rowLayout->addWidget(raw.status);
            rowLayout->addWidget(raw.button);
            raw.bytes->setStyleSheet(QStringLiteral("color:#49B849;"));
            layout->addWidget(row);
            rows.insert(qMakePair(1, i), raw);
        }
        frame.resize(700, 600);
        frame.show();
    }
    void report(int lessonId, qint64 received)
    {
        const RawRow &row = rows[qMakePair(1, lessonId)];
        const double share = received * 100.0 / kTotal;
        row.status->setText(QStringLiteral("Downloading") + QString::number(share, 'f', 1)
                            + QLatin1Char('%'));
        row.bytes->setText(qcorvane::utility::sizeText(received, 1048576, QStringLiteral("MB"))
                           + QLatin1Char('/')
                           + qcorvane::utility::sizeText(kTotal, 1048576, QStringLiteral("MB")));
        row.button->setStatus(LessonDownload::Downloading, int(share));
    }
};

// The page over that many paused records, the last four downloading: the slots' lessons sit
// at the end, where every search walks longest.
struct Page
{
    std::unique_ptr<qcorvane::LessonDownloadList> model;
    std::unique_ptr<qcorvane::LessonDownloadManangerWidget> widget;

    explicit Page(int count)
        : model(std::make_unique<qcorvane::LessonDownloadList>())
    {
        model->reload(count);
        QList<LessonDownload> downloads;
        for (int i = 0; i < count; ++i) {
            LessonDownload download;
            download.classId = 1;
            download.className = QStringLiteral("Colours class");
            download.unitId = i / 20;
            download.unitName = QStringLiteral("Unit %1").arg(i / 20);
            download.lessonId = i;
            download.lessonName = QStringLiteral("Lesson %1").arg(i);
            download.downloadStatus = LessonDownload::Paused;
            downloads << download;
        }
        model->addDownloads(downloads);
        widget = std::make_unique<qcorvane::LessonDownloadManangerWidget>(model.get());
        widget->resize(700, 600);
        widget->show();
        for (int i = count - kSlots; i < count; ++i)
            model->setDownloadStatus(i, LessonDownload::Downloading);
    }
    ~Page()
    {
        widget.reset();
        for (int i = model->downloads().size() - 1; i >= 0; --i)
            model->removeDownload(i);
    }
    void report(int lessonId, qint64 received)
    {
        emit widget->manager()->progress(1, lessonId, int(received * 100 / kTotal), received,
                                         kTotal);
    }
};

// Four slots' reports, one after the other as they arrive, timed as one round.
template<typename Subject> double round(Subject *subject, int count, qint64 *received)
{
    const std::int64_t start = benchfigures::nowNs();
    for (int report = 0; report < kReportsPerSlot; ++report) {
        *received += 4096;
        for (int slot = 0; slot < kSlots; ++slot)
            subject->report(count - 1 - slot, *received % kTotal);
    }
    return double(benchfigures::nowNs() - start) / 1e6;
}

// The medians of the page's and the baseline's rounds, alternated; the layouts and repaints
// the reports asked for run between rounds, outside the figures, and are the same work for
// both: Qt's own relayout of the list, which grows with its rows.
std::pair<double, double> compare(int count)
{
    Page page(count);
    Raw raw(count);
    qint64 pageBytes = 0;
    qint64 rawBytes = 0;
    std::vector<double> pageRounds;
    std::vector<double> rawRounds;
    for (int i = 0; i < kRounds; ++i) {
        pageRounds.push_back(round(&page, count, &pageBytes));
        QApplication::processEvents();
        rawRounds.push_back(round(&raw, count, &rawBytes));
        QApplication::processEvents();
    }
    const benchfigures::Spread pageFigure = benchfigures::spread(pageRounds);
    const benchfigures::Spread rawFigure = benchfigures::spread(rawRounds);
    const double ratio = pageFigure.median / rawFigure.median;
    std::printf("%d records, a round of %d reports: page %s; baseline %s; ratio %.2f (limit "
                "%.2f) %s; %s\n",
                count, kSlots * kReportsPerSlot,
                benchfigures::describe(pageFigure, "ms", 3).c_str(),
                benchfigures::describe(rawFigure, "ms", 3).c_str(), ratio, kBaselineLimit,
                ratio <= kBaselineLimit ? "ok" : "OVER", benchfigures::machineLoad().c_str());
    return { pageFigure.median, ratio };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    std::printf("download progress, %d slots, %d reports each per round\n", kSlots,
                kReportsPerSlot);

    bool within = true;
    double perRound[2] = { 0, 0 };
    const int counts[2] = { 100, 1000 };
    for (int i = 0; i < 2; ++i) {
        const std::pair<double, double> figures = compare(counts[i]);
        perRound[i] = figures.first;
        within &= figures.second > 0 && figures.second <= kBaselineLimit;
    }
    const double growth = perRound[1] / perRound[0];
    const double perReportUs = perRound[1] * 1000 / (kSlots * kReportsPerSlot);
    std::printf("per report at 1,000 records %.1f us; 1,000 against 100 records %.2f (limit "
                "%.2f) %s\n",
                perReportUs, growth, kGrowthLimit, growth <= kGrowthLimit ? "ok" : "OVER");
    within &= growth <= kGrowthLimit;
    return within ? 0 : 1;
}
