/*
 * Ties a cache folder on disk to a store, a choice of service environment and line, and a
 * transport. The constructor settles the folder once and opens the store inside it. A change of
 * environment or line goes through applyLine, so the transport's URLs follow the selection, and a
 * removal touches the store first and the folder second.
 */
#include "coursewaredownloadmanager.h"

#include "coursewarestorage.h"
#include "requesttransport.h"
#include "serviceenvironments.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kivqplayer {

CoursewareDownloadManager::CoursewareDownloadManager(const QString &cacheDir, QObject *parent)
    : QObject(parent)
    , m_environments(std::make_unique<ServiceEnvironments>())
    , m_storage(std::make_unique<CoursewareStorage>())
    , m_transport(new RequestTransport(this))
{
    applyLine();
    if (QDir(cacheDir).exists()) {
        m_cacheDir = cacheDir;
    } else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir(base).mkpath(QStringLiteral("DUvivadared"));
        m_cacheDir = QDir(base).absoluteFilePath(QStringLiteral("DUvivadared"));
    }
    m_storage->open(QDir(m_cacheDir).absoluteFilePath(QStringLiteral("kivplayer.dat")));
}

CoursewareDownloadManager::~CoursewareDownloadManager()
{
    // As a child object the transport would otherwise be deleted by the QObject base, after the
    // environments and the storage are already gone.
    delete m_transport;
    m_storage->close();
}

const ServiceEnvironments &CoursewareDownloadManager::serviceEnvironments() const
{
    return *m_environments;
}

void CoursewareDownloadManager::setServiceEnv(int environment)
{
    if (environment == m_environments->current())
        return;
    m_environments->setCurrent(environment);
    // Applied before the signal, so that a slot which sends a request at once already uses the new
    // URLs.
    applyLine();
    emit serviceChanged();
}

void CoursewareDownloadManager::setServiceLine(int line)
{
    if (line == m_environments->currentLineIndex())
        return;
    m_environments->setCurrentLineIndex(line);
    applyLine();
    emit serviceChanged();
}

void CoursewareDownloadManager::applyLine()
{
    m_transport->setServiceUrls(m_environments->currentLine());
}

CoursewareStorage *CoursewareDownloadManager::storage() const
{
    return m_storage.get();
}

RequestTransport *CoursewareDownloadManager::transport() const
{
    return m_transport;
}

QString CoursewareDownloadManager::cacheDir() const
{
    return m_cacheDir;
}

bool CoursewareDownloadManager::isValidCoursewareId(const QString &coursewareId)
{
    static const QRegularExpression s_id(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return s_id.match(coursewareId).hasMatch();
}

void CoursewareDownloadManager::remove(const QString &coursewareId)
{
    // "." or ".." would name the cache itself or its parent.
    if (!isValidCoursewareId(coursewareId) || !QDir(m_cacheDir).exists())
        return;
    // The row goes first: when its deletion fails the files stay too, so the stored content is not
    // left without them.
    if (!m_storage->delContent(coursewareId))
        return;
    QDir folder(QDir(m_cacheDir).absoluteFilePath(coursewareId));
    if (!folder.exists())
        return;
    // Only files directly in the folder are deleted, and rmdir takes only an empty folder, so one
    // that holds a subfolder stays.
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
    QDir(m_cacheDir).rmdir(coursewareId);
}

} // namespace kivqplayer
