#include "filetransfer_p.h"

#include "networkrequest_p.h"
#include "request.h"
#include "utility.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kivqbase {

namespace {

void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileTransfer::FileTransfer(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

FileTransfer::~FileTransfer()
{
    abort();
}

void FileTransfer::start(const Source &source, const QString &target, int attempts)
{
    abort();
    m_source = source;
    m_target = target;
    m_attemptsLeft = qMax(1, attempts);
    send();
}

void FileTransfer::send()
{
    --m_attemptsLeft;
    m_received = 0;
    m_writeFailed = false;
    m_file.setFileName(m_target + QStringLiteral(".tmp"));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit localFailure();
        return;
    }
    const QNetworkRequest request = makeNetworkRequest(
        utility::formatUrl(m_source.url), m_source.headers,
        m_source.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                       : m_source.contentType);
    switch (m_source.method) {
    case Request::Post:
        m_reply = m_manager->post(request, QByteArray());
        break;
    case Request::Put:
        m_reply = m_manager->put(request, QByteArray());
        break;
    default:
        m_reply = m_manager->get(request);
        break;
    }
    connect(m_reply, &QNetworkReply::readyRead, this, &FileTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64, qint64 total) { emit progress(m_received, total); });
    connect(m_reply, &QNetworkReply::finished, this, &FileTransfer::onFinished);
}

void FileTransfer::onReadyRead()
{
    const QByteArray chunk = m_reply->readAll();
    if (m_writeFailed)
        return;
    if (m_file.write(chunk) != chunk.size()) {
        m_writeFailed = true;
        return;
    }
    m_received += chunk.size();
}

void FileTransfer::onFinished()
{
    onReadyRead();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_writeFailed) {
        discard();
        emit localFailure();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        discard();
        if (m_attemptsLeft > 0)
            return send();
        emit networkFailure(int(reply->error()), reply->errorString());
        return;
    }
    if (!commit()) {
        discard();
        emit localFailure();
        return;
    }
    emit succeeded();
}

bool FileTransfer::commit()
{
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        return false;
    m_file.close();
    // rename() replaces the target in one step: never a partial file under its name.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        return false;
    syncFolderOf(m_target);
    return true;
}

void FileTransfer::discard()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_file.fileName().isEmpty())
        QFile::remove(m_file.fileName());
}

void FileTransfer::abort()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        discard();
    }
}

} // namespace kivqbase
