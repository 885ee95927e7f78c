/*
 * Connects a model and a queue in both directions through signals, matching records by class id
 * and lesson id. The driver keeps no record state: each report looks up its row again, since rows
 * can move or go between reports.
 */
#pragma once

#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"

#include <QObject>

// What the download manager widget does between the model and the queue: added lessons are
// queued, and the queue's reports become record states.
class QueueDriver : public QObject
{
public:
    // Owns neither object. The connections end with the driver, but the queue's slots hold a bare
    // model pointer, so the model must outlive the queue's reports. Lessons added before
    // construction are not queued.
    QueueDriver(qcorvane::LessonDownloadList *model, qcorvane::LessonDownloadManager *queue)
    {
        using qcorvane::LessonDownload;
        using qcorvane::LessonDownloadManager;
        // Captured by copy below, because the slots run after this local is gone.
        const auto status = [model](int classId, int lessonId, LessonDownload::Status status) {
            model->setDownloadStatus(model->indexOf(classId, lessonId), status);
        };
        connect(model, &qcorvane::LessonDownloadList::added, this,
                [queue](const QList<LessonDownload> &added) {
                    for (const LessonDownload &download : added)
                        queue->download(download.classId, download.lessonId);
                });
        connect(queue, &LessonDownloadManager::enqueued, this, [status](int classId, int lessonId) {
            status(classId, lessonId, LessonDownload::Waiting);
        });
        connect(queue, &LessonDownloadManager::aboutToDownload, this,
                [status](int classId, int lessonId) {
                    status(classId, lessonId, LessonDownload::Downloading);
                });
        connect(queue, &LessonDownloadManager::progress, this,
                [model](int classId, int lessonId, int percent, qint64 received, qint64 total) {
                    model->setDownloadPercent(model->indexOf(classId, lessonId), percent, received,
                                              total);
                });
        connect(queue, &LessonDownloadManager::finished, this,
                [model](const qcorvane::LessonInfo &lesson, int code) {
                    // The lesson info is stored before the status, so whoever reacts to Finished
                    // already finds it in the record.
                    const int index = model->indexOf(lesson.classId, lesson.lessonId);
                    model->setDownloadLessonInfo(index, lesson);
                    // Code 0 gives Finished, any other, say 5, Failure.
                    model->setDownloadStatus(
                        index, code == 0 ? LessonDownload::Finished : LessonDownload::Failure);
                });
    }
};
