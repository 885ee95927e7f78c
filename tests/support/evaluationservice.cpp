/*
 * Puts one route on a school server that checks a posted form and answers it with scores set
 * beforehand. The handler reads m_scores when a request arrives, so setScores affects later
 * requests only. It holds this object's address, so the object must live as long as the route can
 * be called.
 */
#include "evaluationservice.h"

#include "formdata.h"
#include "schoolserver.h"
#include "serviceanswer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace localschool {

EvaluationService::EvaluationService(SchoolServer *server, const QByteArray &path)
    : m_server(server)
    , m_path(path)
{
    server->route(path, [this](const RecordedRequest &request) {
        if (request.method != "POST")
            return serviceRefusal(NotMultipart, "POST a form");
        const QList<FormPart> parts = parseFormData(request.header("Content-Type"), request.body);
        if (parts.isEmpty())
            return serviceRefusal(NotMultipart, "not a multipart form");
        QString text;
        QByteArray audio;
        for (const FormPart &part : parts) {
            if (part.name == "text")
                text = QString::fromUtf8(part.body);
            else if (part.name == "audio")
                audio = part.body;
        }
        // The text is tested before the audio, so a form that lacks both is refused with NoText.
        if (text.trimmed().isEmpty())
            return serviceRefusal(NoText, "no reference text");
        if (audio.isEmpty())
            return serviceRefusal(NoAudio, "no recording");
        QJsonArray content;
        const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            // Scores are matched by position: with wordScores {70} and the other defaults, "good
            // day" gives "good" 70 and "day" the overall 90.
            const double score = m_scores.wordScores.value(i, m_scores.score);
            content.append(QJsonObject { { "word", words.at(i) }, { "score", score } });
        }
        const QJsonObject data { { "score", m_scores.score },
                                 { "pronunciation", m_scores.pronunciation },
                                 { "fluency", m_scores.fluency },
                                 { "integrity", m_scores.integrity },
                                 { "content", content } };
        return serviceSuccess(data);
    });
}

QUrl EvaluationService::url() const
{
    return m_server->url(QString::fromUtf8(m_path));
}

} // namespace localschool
