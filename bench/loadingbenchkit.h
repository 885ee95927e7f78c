#pragma once

#include "benchfigures.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// What the loading benchmarks share: a case and its baseline run alternately (A B A B ...),
// and each side's median with its spread and the ratio of the medians.
namespace loadingbench {

// The bare side of the store's benchmarks: a table "rows" (id, content) in its own SQLite file
// with the store's journal settings.
inline bool openBareRows(QSqlDatabase &db, const QString &path)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    QSqlQuery query(db);
    return query.exec("PRAGMA journal_mode = WAL") && query.exec("PRAGMA synchronous = NORMAL")
        && query.exec("create table rows (id varchar(80) primary key, content blob)");
}

// How a side's rounds are timed: on the steady clock, or in this thread's processor time, which
// leaves out other processes' turns on a loaded machine (for work done on this thread alone).
enum class Clock { Wall, Thread };

inline std::int64_t clockNs(Clock clock)
{
    if (clock == Clock::Wall)
        return benchfigures::nowNs();
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Returns the ratio of the medians (case over baseline); false from either side stops it.
// caseMedian, when given, receives the case's median in milliseconds.
inline double compare(const char *name, int rounds, const std::function<bool()> &subject,
                      const std::function<bool()> &baseline, double limit,
                      double *caseMedian = nullptr, Clock clock = Clock::Wall)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            const std::int64_t start = clockNs(clock);
            const bool ok = side == 0 ? subject() : baseline();
            const double ms = double(clockNs(clock) - start) / 1e6;
            if (!ok) {
                std::printf("%s: %s failed\n", name, side == 0 ? "case" : "baseline");
                return -1;
            }
            (side == 0 ? a : b).push_back(ms);
        }
    }
    const benchfigures::Spread subjectFigure = benchfigures::spread(a);
    const benchfigures::Spread baselineFigure = benchfigures::spread(b);
    const double ratio = subjectFigure.median / baselineFigure.median;
    if (caseMedian)
        *caseMedian = subjectFigure.median;
    std::printf("%s: case %s; baseline %s%s; ratio %.2f (limit %.2f) %s; %s\n", name,
                benchfigures::describe(subjectFigure, "ms", 2).c_str(),
                benchfigures::describe(baselineFigure, "ms", 2).c_str(),
                clock == Clock::Thread ? " (this thread's processor time)" : "", ratio, limit,
                ratio <= limit ? "ok" : "OVER", benchfigures::machineLoad().c_str());
    std::fflush(stdout);
    return ratio;
}

} // namespace loadingbench
