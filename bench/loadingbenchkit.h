#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// What the loading benchmarks share: a case and its baseline run alternately (A B A B ...),
// and each side's median with its spread (minimum and maximum) and the ratio of the medians.
namespace loadingbench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).section(' ', 0, 2)
                                          : QStringLiteral("?");
}

// Returns the ratio of the medians (case over baseline); false from either side stops it.
// caseMedian, when given, receives the case's median in milliseconds.
inline double compare(const char *name, int rounds, const std::function<bool()> &subject,
                      const std::function<bool()> &baseline, double limit,
                      double *caseMedian = nullptr)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            QElapsedTimer clock;
            clock.start();
            const bool ok = side == 0 ? subject() : baseline();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (!ok) {
                std::printf("%s: %s failed\n", name, side == 0 ? "case" : "baseline");
                return -1;
            }
            (side == 0 ? a : b).push_back(ms);
        }
    }
    const double ratio = median(a) / median(b);
    if (caseMedian)
        *caseMedian = median(a);
    std::printf("%-34s case %8.2f ms [%7.2f, %7.2f]  baseline %8.2f ms [%7.2f, %7.2f]  "
                "ratio %.2f (limit %.2f) %s  load %s\n",
                name, median(a), *std::min_element(a.begin(), a.end()),
                *std::max_element(a.begin(), a.end()), median(b),
                *std::min_element(b.begin(), b.end()), *std::max_element(b.begin(), b.end()), ratio,
                limit, ratio <= limit ? "ok" : "OVER", qPrintable(loadAverage()));
    std::fflush(stdout);
    return ratio;
}

} // namespace loadingbench
