/*
 * Uploads a text and a recording as a multipart form and turns the JSON answer into scores and
 * coloured words. startImpl() queues upload(), which calls send(); send() runs once for each hop,
 * and onReplyFinished() either sends the next hop or ends the task. The guard is a child of the
 * reply, so m_guard must not be used once the reply is gone. Ending early, by cancel, timeout or
 * destruction, goes through dropReply().
 */
#include "evaluatespeechtask.h"

#include "logstream.h"
#include "networkrequest_p.h"
#include "redaction.h"
#include "requesttransport.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kivqbase {

namespace {

QHttpPart formPart(const QString &name, const QString &fileName = QString())
{
    QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(name);
    if (!fileName.isEmpty()) {
        // The name stays one quoted token whatever the file is called.
        QString safe = fileName;
        safe.replace(QLatin1Char('"'), QLatin1Char('_'));
        safe.remove(QLatin1Char('\r'));
        safe.remove(QLatin1Char('\n'));
        disposition += QStringLiteral("; filename=\"%1\"").arg(safe);
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    return part;
}

// Lower bounds are inclusive: 80 is green, 79.5 orange, 60 orange, 59 red. A missing score reads
// as 0 and so comes out red.
QString wordColour(double score)
{
    if (score >= 80)
        return QStringLiteral("#34C74D");
    if (score >= 60)
        return QStringLiteral("#FF9500");
    return QStringLiteral("#FF3B30");
}

QString wordsHtml(const QJsonArray &content)
{
    QStringList words;
    for (const QJsonValue &entry : content) {
        const QJsonObject word = entry.toObject();
        const QString text = word.value(QLatin1String("word")).toString();
        // An entry that is no object reads as an empty one, so it is skipped here too.
        if (text.isEmpty())
            continue;
        // Both arguments go in by one arg() call, so a word holding "%1" is not expanded, and
        // escaping keeps "<" in a word from being read as markup.
        words.append(QStringLiteral("<span style=\"color:%1;\">%2</span>")
                         .arg(wordColour(word.value(QLatin1String("score")).toDouble()),
                              text.toHtmlEscaped()));
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

EvaluateSpeechTask::EvaluateSpeechTask(const QString &referenceText, const QString &audioFilePath,
                                       const QString &serviceUrl, int timeoutMs,
                                       RequestTransport *transport, QObject *parent)
    : Task(0, true, timeoutMs, parent)
    , m_referenceText(referenceText)
    , m_audioFilePath(audioFilePath)
    , m_serviceUrl(serviceUrl)
    , m_transport(transport)
{
}

EvaluateSpeechTask::~EvaluateSpeechTask()
{
    dropReply();
}

void EvaluateSpeechTask::startImpl()
{
    // The work starts from the event loop, so that callers connect after start() in time.
    QMetaObject::invokeMethod(this, &EvaluateSpeechTask::upload, Qt::QueuedConnection);
}

void EvaluateSpeechTask::upload()
{
    // The task may have been ended between start() and this queued call; nothing may be sent then.
    if (!isRunning())
        return;
    if (!m_transport)
        return fail(ResultCode::LocalFailure, tr("No network access manager object."));
    m_hops = 0;
    send(QUrl(m_serviceUrl), true);
}

void EvaluateSpeechTask::send(const QUrl &url, bool post)
{
    // No content type is given: for a form the network layer writes its own, with the boundary
    // that separates the parts.
    const QNetworkRequest request = makeNetworkRequest(url.toString(QUrl::FullyEncoded),
                                                       m_transport->defaultHeaders(), QString());
    if (post) {
        QHttpMultiPart *form = makeForm();
        if (!form)
            return fail(ResultCode::LocalFailure, tr("Can't open the local file."));
        m_reply = m_transport->networkAccessManager()->post(request, form);
        // The upload reads from the form while it runs, so the form must live as long as the
        // reply.
        form->setParent(m_reply);
    } else {
        m_reply = m_transport->networkAccessManager()->get(request);
    }
    // The origin stays the service URL on each hop, not the hop's own. The guard must be made
    // before the connections below: its finished slot then runs first and has judged a redirect by
    // the time onReplyFinished() asks.
    m_guard = new GuardedReply(m_reply, replyByteLimit(), false, QUrl(m_serviceUrl), m_hops);
    connect(m_reply, &QNetworkReply::readyRead, this, &EvaluateSpeechTask::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &EvaluateSpeechTask::onReplyFinished);
}

QHttpMultiPart *EvaluateSpeechTask::makeForm() const
{
    auto *audio = new QFile(m_audioFilePath);
    if (!audio->open(QIODevice::ReadOnly)) {
        delete audio;
        return nullptr;
    }
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart text = formPart(QStringLiteral("text"));
    text.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
    text.setBody(m_referenceText.toUtf8());
    form->append(text);
    QHttpPart recording = formPart(QStringLiteral("audio"), QFileInfo(m_audioFilePath).fileName());
    recording.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("audio/mpeg"));
    recording.setBodyDevice(audio);
    // setBodyDevice() takes no ownership, so the form becomes the file's parent and keeps it open
    // through the upload.
    audio->setParent(form);
    form->append(recording);
    return form;
}

void EvaluateSpeechTask::onReadyRead()
{
    // A breach aborts the reply, which finishes it at once.
    m_guard->take(&m_body);
}

void EvaluateSpeechTask::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared first, so that dropReply() finds nothing to abort from here on. The reply and its
    // guard stay usable below, as deleteLater() waits for the event loop.
    m_reply = nullptr;
    reply->deleteLater();
    m_guard->take(&m_body);
    const QUrl next = m_guard->redirectTarget();
    if (next.isValid()) {
        // One checked hop at a time, the recording sent again unless a 303 asks for a GET.
        const bool post = m_guard->redirectKeepsMethod();
        m_guard = nullptr;
        m_body.clear();
        ++m_hops;
        return send(next, post);
    }
    const ReplyReading reading = readGuardedReply(*m_guard, m_body);
    m_guard = nullptr;
    m_body.clear();
    if (reading.networkError)
        return fail(ResultCode::TransferFailure, reading.response.message);
    if (reading.response.status != ResultCode::Success) {
        logStream(3) << "kivplayer: speech evaluation refused:" << reading.response.status
                     << reading.response.message << kivcommon::redaction::url(m_serviceUrl);
        return fail(reading.response.status, reading.response.message);
    }
    const QJsonObject data = reading.response.data.toObject();
    const QJsonValue score = data.value(QLatin1String("score"));
    const QJsonValue pronunciation = data.value(QLatin1String("pronunciation"));
    const QJsonValue fluency = data.value(QLatin1String("fluency"));
    const QJsonValue integrity = data.value(QLatin1String("integrity"));
    // All four must be JSON numbers: 85 passes, while "85" as a string or a missing field fails
    // the task before a score is stored.
    if (!score.isDouble() || !pronunciation.isDouble() || !fluency.isDouble()
        || !integrity.isDouble()) {
        return fail(ResultCode::LocalFailure, tr("The evaluation reply holds no scores."));
    }
    m_score = score.toDouble();
    m_pronunciation = pronunciation.toDouble();
    m_fluency = fluency.toDouble();
    m_integrity = integrity.toDouble();
    m_htmlContent = wordsHtml(data.value(QLatin1String("content")).toArray());
    // The results are in place before anyone is told of the end.
    finish();
    emit evaluateSucceed();
}

void EvaluateSpeechTask::terminateImpl()
{
    dropReply();
}

void EvaluateSpeechTask::onTimeout()
{
    dropReply();
}

void EvaluateSpeechTask::dropReply()
{
    if (!m_reply)
        return;
    abandonReply(m_reply, this);
    m_reply = nullptr;
    m_guard = nullptr;
}

} // namespace kivqbase
