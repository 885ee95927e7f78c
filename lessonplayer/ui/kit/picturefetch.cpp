/*
 * Downloads one picture into m_data and decodes it once it is whole. A non-null m_reply marks a
 * running fetch, and each way of ending it clears both: abort does so silently, while fail and
 * onFinished go through release and then emit finished. The limits apply in turn to the declared
 * length, the bytes received and the decoded size.
 */
#include "picturefetch.h"

#include "corvanesettings.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace qcorvane {

namespace {

// What the reply may hold back before it is read; it reads no faster than it is taken.
constexpr qint64 kReadBufferBytes = 64 * 1024;

bool fetchable(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QImage decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt 5's reader takes no allocation limit, so the size a picture declares is checked
    // before it is decoded; a picture that does not declare one is not decoded.
    const QSize size = reader.size();
    // Four bytes a pixel, in 64 bits because int would not do: 30000 by 30000 comes to
    // 3,600,000,000 bytes.
    if (!size.isValid()
        || qint64(size.width()) * size.height() * 4 > DeploymentSettings::pictureDecodeByteLimit())
        return QImage();
    return reader.read();
}

} // namespace

PictureFetch::PictureFetch(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

PictureFetch::~PictureFetch()
{
    abort();
}

bool PictureFetch::fetch(const QString &url)
{
    abort();
    const QUrl target(url);
    if (url.isEmpty() || !fetchable(target))
        return false;
    QNetworkRequest request(target);
    request.setTransferTimeout(DeploymentSettings::pictureStallMs());
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PictureFetch::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &PictureFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PictureFetch::onFinished);
    return true;
}

void PictureFetch::abort()
{
    if (!m_reply)
        return;
    // Comes first, because aborting a running reply emits its finished signal, which would
    // otherwise enter onFinished.
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply;
    m_reply = nullptr;
    m_data.clear();
}

void PictureFetch::onMetaDataChanged()
{
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > DeploymentSettings::pictureByteLimit())
        fail();
}

void PictureFetch::onReadyRead()
{
    const qint64 limit = DeploymentSettings::pictureByteLimit();
    // Takes at most one byte beyond the limit, enough to prove excess: with a limit of 100 and 90
    // held, it reads up to 11.
    m_data.append(m_reply->read(limit + 1 - m_data.size()));
    if (m_data.size() > limit)
        fail();
}

void PictureFetch::onFinished()
{
    const bool transferred = m_reply->error() == QNetworkReply::NoError;
    if (transferred)
        onReadyRead();
    // The last read may have gone over the limit; fail has then released the reply and sent the
    // signal already.
    if (!m_reply)
        return;
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const bool whole
        = transferred && (!declared.isValid() || declared.toLongLong() == m_data.size());
    const QByteArray data = whole ? m_data : QByteArray();
    // Released before the signal, so that a receiver may start the next fetch from its slot; the
    // data is copied above because release clears it.
    release();
    emit finished(whole ? decode(data) : QImage());
}

void PictureFetch::fail()
{
    release();
    emit finished(QImage());
}

void PictureFetch::release()
{
    m_reply->disconnect(this);
    m_reply->abort();
    // This can run inside one of the reply's own signals, so the deletion waits for the event
    // loop.
    m_reply->deleteLater();
    m_reply = nullptr;
    m_data.clear();
}

} // namespace qcorvane
