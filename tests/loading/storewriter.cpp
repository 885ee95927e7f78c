// The crash test's writer: opens the store on the file it is given and replaces content and
// learning rows in a loop, printing one line after each write, until it is killed.
#include "coursewarestorage.h"
#include "deploymentsettings.h"
#include "storerows.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    kivqbase::DeploymentSettings::reload(QString::fromLocal8Bit(argv[2]));
    kivqplayer::CoursewareStorage store;
    if (!store.open(QString::fromLocal8Bit(argv[1])))
        return 3;
    QRandomGenerator random(QRandomGenerator::system()->generate());
    for (qint64 generation = 1;; ++generation) {
        const int slot = random.bounded(4);
        // Now and then a large row, so that kills land inside long writes too.
        const int padding = random.bounded(8) == 0 ? 2 * 1024 * 1024 : random.bounded(64 * 1024);
        const QString row = storerows::make(generation, padding);
        const bool ok = random.bounded(2)
            ? store.insertContent(QStringLiteral("c%1").arg(slot), row, QStringLiteral("u1"))
            : store.insertLearningRecords(QStringLiteral("c%1_u1").arg(slot), row);
        std::printf("%s\n", ok ? "ok" : "failed");
        std::fflush(stdout);
    }
}
