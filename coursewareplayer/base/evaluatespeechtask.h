#pragma once

#include "task.h"

#include <QPointer>
#include <QString>

class QHttpMultiPart;
class QNetworkReply;
class QUrl;

namespace kivqbase {

class GuardedReply;
class RequestTransport;

// The speech-evaluation upload: a multipart POST to the evaluation URL with the reference
// text as part "text" and the recording as part "audio", with the transport's default
// headers. The reply's "data" holds "score", "pronunciation", "fluency" and "integrity" and
// "content", the evaluated words with their scores. The task deletes itself once ended.
// Failures (ResultCode): LocalFailure when the task cannot run or read the reply (no
// transport, no audio file, no scores in the reply), TransferFailure with the network error
// number and HTTP status (also for a reply that is no JSON text or exceeds the reply size
// limit), TimedOut "Timeout", Cancelled "Cancelled.", else the service's own status with its
// message. The transport must outlive the task. GUI thread.
class EvaluateSpeechTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(EvaluateSpeechTask)

public:
    EvaluateSpeechTask(const QString &referenceText, const QString &audioFilePath,
                       const QString &serviceUrl, int timeoutMs, RequestTransport *transport,
                       QObject *parent = nullptr);
    ~EvaluateSpeechTask() override;

    // The results, -1 until the task has succeeded.
    double score() const { return m_score; }
    double pronuciation() const { return m_pronunciation; }
    double fluency() const { return m_fluency; }
    double integrity() const { return m_integrity; }
    // The evaluated words, each coloured by its score: green from 80, orange from 60, else
    // red.
    QString htmlContent() const { return m_htmlContent; }

signals:
    // After finished().
    void evaluateSucceed();

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private:
    void upload();
    void send(const QUrl &url, bool post);
    QHttpMultiPart *makeForm() const;
    void onReadyRead();
    void onReplyFinished();
    void dropReply();

    QString m_referenceText;
    QString m_audioFilePath;
    QString m_serviceUrl;
    QPointer<RequestTransport> m_transport;
    QNetworkReply *m_reply = nullptr;
    GuardedReply *m_guard = nullptr;
    QByteArray m_body;
    int m_hops = 0;
    double m_score = -1;
    double m_pronunciation = -1;
    double m_fluency = -1;
    double m_integrity = -1;
    QString m_htmlContent;
};

} // namespace kivqbase
