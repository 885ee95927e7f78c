#pragma once

#include "kivplayer_sdk_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kivqplayer {

class CoursewareStorage;
class RequestTransport;
class ServiceEnvironments;

// The offline cache of downloaded coursewares: the store "kivplayer.dat", "res" for the shared
// files and one folder per courseware for its playlist keys and segments, laid out like the
// player's data root so that a player on the same folder opens them offline. It keeps its own
// service environments and transport. It must outlive its downloaders. GUI thread.
class KIVPLAYER_SDK_EXPORT CoursewareDownloadManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CoursewareDownloadManager)

public:
    // Uses cacheDir when that folder exists, else "DUvivadared" under the generic data
    // location (created when missing). A store that cannot be opened is logged; downloads
    // then end with 97.
    explicit CoursewareDownloadManager(const QString &cacheDir, QObject *parent = nullptr);
    ~CoursewareDownloadManager() override;

    const ServiceEnvironments &serviceEnvironments() const;
    // A change re-applies the current line to the transport and emits serviceChanged.
    void setServiceEnv(int environment);
    void setServiceLine(int line);

    CoursewareStorage *storage() const;
    RequestTransport *transport() const;
    QString cacheDir() const;

    // Deletes the courseware's stored row and then the files of its folder; the shared files
    // in "res" stay. An id outside [A-Za-z0-9_-]+ is ignored.
    void remove(const QString &coursewareId);

    // Whether a courseware id may name a folder of the cache.
    static bool isValidCoursewareId(const QString &coursewareId);

signals:
    void serviceChanged();

private:
    void applyLine();

    std::unique_ptr<ServiceEnvironments> m_environments;
    std::unique_ptr<CoursewareStorage> m_storage;
    RequestTransport *m_transport;
    QString m_cacheDir;
};

} // namespace kivqplayer
