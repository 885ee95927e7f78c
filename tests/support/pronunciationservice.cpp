/*
 * Registers one POST route that checks a JSON array of items and answers each with an audio URL
 * made from its key alone. The audio base is read at request time, so it may be set after
 * construction, but the object must live as long as the route can be called.
 */
#include "pronunciationservice.h"

#include "schoolserver.h"
#include "serviceanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace localschool {

PronunciationService::PronunciationService(SchoolServer *server, const QByteArray &prefix)
{
    server->route(prefix + "tts", [this](const RecordedRequest &request) {
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        if (request.method != "POST" || !body.isArray())
            return serviceRefusal(BadItem, "POST a JSON array");
        QJsonArray answers;
        for (const QJsonValue &value : body.array()) {
            const QJsonObject item = value.toObject();
            const QString key = item.value("key").toString();
            // One bad item refuses the whole request. An entry that is no object reads as an empty
            // one and ends here too.
            if (key.isEmpty() || item.value("text").toString().trimmed().isEmpty()
                || item.value("lang").toString().isEmpty())
                return serviceRefusal(BadItem, "an item lacks its key, text or language");
            answers.append(QJsonObject {
                { "key", key }, { "url", m_audioBase.resolved(QUrl(key + ".wav")).toString() } });
        }
        return serviceSuccess(answers);
    });
}

} // namespace localschool
