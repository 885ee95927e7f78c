// The download crash test's runner: one user's model and queue on the data root of its home
// folder, downloading the lessons it is given (added when the model lacks them, queued again
// when not finished). Prints a line for every report and exits once every lesson is finished
// (1 when one failed), unless it is killed first. Arguments: token, user id, lesson ids.
#include "downloadsroot.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "queuedriver.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using qcorvane::LessonDownload;

namespace {

constexpr int kClassId = 3101;

void print(const char *event, int lessonId, qint64 value)
{
    std::printf("%s %d %lld\n", event, lessonId, static_cast<long long>(value));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 4)
        return 2;
    const QString token = QString::fromLocal8Bit(argv[1]);
    const int userId = QString::fromLocal8Bit(argv[2]).toInt();
    qcorvane::LessonDownloadList model;
    model.reload(userId);
    qcorvane::LessonDownloadManager queue;
    queue.setToken(userId, token);
    QueueDriver driver(&model, &queue);
    QObject::connect(
        &queue, &qcorvane::LessonDownloadManager::progress, &app,
        [](int, int lessonId, int, qint64 received) { print("progress", lessonId, received); });
    QObject::connect(&model, &qcorvane::LessonDownloadList::statusChanged, &app,
                     [&model](const LessonDownload &download) {
                         print("status", download.lessonId, download.downloadStatus);
                         if (!model.isFinished())
                             return;
                         for (const LessonDownload &each : model.downloads()) {
                             if (each.downloadStatus != LessonDownload::Finished)
                                 return QCoreApplication::exit(1);
                         }
                         QCoreApplication::exit(0);
                     });
    QList<LessonDownload> missing;
    bool work = false;
    for (int i = 3; i < argc; ++i) {
        const int lessonId = QString::fromLocal8Bit(argv[i]).toInt();
        const int index = model.indexOf(kClassId, lessonId);
        if (index < 0) {
            missing << addedLesson(kClassId, lessonId);
        } else if (model.downloadStatus(index) != LessonDownload::Finished) {
            queue.download(kClassId, lessonId);
            work = true;
        }
    }
    model.addDownloads(missing);
    return work || !missing.isEmpty() ? app.exec() : 0;
}
