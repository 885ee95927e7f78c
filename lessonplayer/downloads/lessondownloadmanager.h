#pragma once

#include "lessoninfo.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

namespace kivqplayer {
class CoursewareDownloadManager;
}

namespace qcorvane {

class LessonDownloader;
class LessonDownloadList;
class RequestTransport;

// Runs lesson downloads: a first-in, first-out queue of (class id, lesson id) and four slots
// over one service client and one courseware cache in the library's data root, where the
// downloads database lives too. It keeps no records: it reports what happens, and its owner
// turns that into record states. GUI thread.
class LessonDownloadManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadManager)

public:
    static constexpr int kSlotCount = 4;

    explicit LessonDownloadManager(QObject *parent = nullptr);
    ~LessonDownloadManager() override;

    // Nothing when the lesson is queued or downloading already.
    void download(int classId, int lessonId, bool first = false);
    // Hands the head of the queue to the first idle slot; false when nothing started.
    bool startNextRequest();
    // Out of the queue, or its slot stopped and given the next lesson; no signal.
    void cancel(int classId, int lessonId);
    void cancelAll();
    // Cancels the lesson, then deletes the courseware's offline files and content unless
    // another row of the downloads database (another lesson, another user) still names it.
    void remove(int classId, int lessonId, const QString &coursewareId);
    bool isDownloading(int classId, int lessonId) const;
    void setToken(int userId, const QString &token);
    void setServiceLine(int line);

    RequestTransport *transport() const { return m_transport; }
    kivqplayer::CoursewareDownloadManager *coursewareManager() const { return m_coursewares; }

signals:
    void enqueued(int classId, int lessonId);
    void aboutToDownload(int classId, int lessonId);
    void progress(int classId, int lessonId, int percent, qint64 received, qint64 total);
    void finished(const qcorvane::LessonInfo &lesson, int code, const QString &message);

private:
    void onDownloadFinished(LessonDownloader *slot, int code, const QString &message);
    LessonDownloader *activeSlot(int classId, int lessonId) const;

    RequestTransport *m_transport;
    kivqplayer::CoursewareDownloadManager *m_coursewares;
    QList<LessonDownloader *> m_slots;
    QList<QPair<int, int>> m_queue;
};

} // namespace qcorvane
