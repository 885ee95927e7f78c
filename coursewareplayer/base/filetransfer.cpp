#include "filetransfer_p.h"

#include "networkrequest_p.h"
#include "request.h"
#include "utility.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace kivqbase {

FileTransfer::FileTransfer(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

FileTransfer::~FileTransfer()
{
    abort();
}

void FileTransfer::start(const Source &source, const QString &target, int attempts,
                         Durability durability)
{
    abort();
    m_source = source;
    m_target = target;
    m_durability = durability;
    m_attemptsLeft = qMax(1, attempts);
    send();
}

void FileTransfer::send()
{
    --m_attemptsLeft;
    m_received = 0;
    m_writeFailed = false;
    // Unique per transfer, so that no target, and no other transfer, is ever taken for it.
    m_file = std::make_unique<QTemporaryFile>(m_target + QStringLiteral(".XXXXXX.tmp"));
    if (!m_file->open()) {
        m_file.reset();
        emit localFailure();
        return;
    }
    m_hopUrl = QUrl(utility::formatUrl(m_source.url));
    m_hopMethod = m_source.method;
    m_hops = 0;
    sendHop();
}

void FileTransfer::sendHop()
{
    const QNetworkRequest request = makeNetworkRequest(
        m_hopUrl.toString(QUrl::FullyEncoded), m_source.headers,
        m_source.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                       : m_source.contentType);
    switch (m_hopMethod) {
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
    m_guard = new GuardedReply(m_reply, m_source.expectedSize, true,
                               QUrl(utility::formatUrl(m_source.url)), m_hops);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64, qint64 total) { emit progress(m_received, total); });
    connect(m_reply, &QNetworkReply::finished, this, &FileTransfer::onFinished);
}

void FileTransfer::onReadyRead()
{
    QByteArray chunk;
    // A breach aborts the reply, which finishes it at once. Only the file's own bytes are kept,
    // not those of an error or a redirect.
    if (!m_guard->take(&chunk) || m_writeFailed || !m_guard->carriesTheFile())
        return;
    if (m_file->write(chunk) != chunk.size()) {
        m_writeFailed = true;
        return;
    }
    m_received += chunk.size();
}

void FileTransfer::onFinished()
{
    onReadyRead();
    QNetworkReply *reply = m_reply;
    const GuardedReply *guard = m_guard;
    m_reply = nullptr;
    m_guard = nullptr;
    reply->deleteLater();
    const QUrl next = guard->redirectTarget();
    if (next.isValid() && !m_writeFailed) {
        // One checked hop at a time, as a request of its own, into the same empty file.
        if (!guard->redirectKeepsMethod())
            m_hopMethod = Request::Get;
        m_hopUrl = next;
        ++m_hops;
        return sendHop();
    }
    if (m_writeFailed) {
        discard();
        emit localFailure();
        return;
    }
    if (guard->failed()) {
        discard();
        if (m_attemptsLeft > 0)
            return send();
        emit networkFailure(guard->errorCode(), guard->errorText());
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
    // Every byte leaves the buffer before the rename: a write that fails now fails the
    // transfer instead of shortening the file under its final name.
    if (!m_file->flush())
        return false;
    const bool synced = m_durability == Durability::Synced;
    if (synced && ::fsync(m_file->handle()) != 0)
        return false;
    // rename() replaces the target in one step: never a partial file under its name.
    if (std::rename(QFile::encodeName(m_file->fileName()).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        return false;
    m_file->setAutoRemove(false);
    m_file.reset();
    if (synced)
        syncFolderEntries(QFileInfo(m_target).absolutePath());
    return true;
}

void FileTransfer::discard()
{
    m_file.reset(); // removes the temporary file
}

void FileTransfer::abort()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        m_guard = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        discard();
    }
}

} // namespace kivqbase
