/*
 * Turns one JSON element of a dictionary reply into an entry, without reporting errors: Qt's
 * conversions give an empty object, array or string, or 0, for a member that is missing or of
 * another type, so the loops then have nothing to add.
 */
#include "translatentry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace kivqplayer {

TranslatEntry TranslatEntry::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    TranslatEntry entry;
    entry.queryWord = object.value(QLatin1String("queryWord")).toString();
    entry.wordLegacyId = object.value(QLatin1String("wordLegacyId")).toInt();
    for (const QJsonValue &part : object.value(QLatin1String("partOfSpeeches")).toArray()) {
        TranslatPartOfSpeech speech;
        speech.typeString = part.toObject().value(QLatin1String("typeString")).toString();
        for (const QJsonValue &definition :
             part.toObject().value(QLatin1String("definitions")).toArray()) {
            speech.definitions.append(
                definition.toObject().value(QLatin1String("value")).toString());
        }
        entry.partOfSpeeches.append(speech);
    }
    for (const QJsonValue &item : object.value(QLatin1String("pronounces")).toArray()) {
        const QJsonObject pronounce = item.toObject();
        const QString text = pronounce.value(QLatin1String("value")).toString();
        if (text.isEmpty())
            continue;
        // The braces fill the struct in its declared order: link, type, transcription.
        entry.pronounces.append({ pronounce.value(QLatin1String("audioUrl")).toString(),
                                  pronounce.value(QLatin1String("type")).toInt(), text });
    }
    // A stable sort keeps reply order among equal types: types 2, 1 and 1 become the two 1s in
    // their old order and then 2. A missing type reads as 0 and comes first.
    std::stable_sort(
        entry.pronounces.begin(), entry.pronounces.end(),
        [](const TranslatPronounce &a, const TranslatPronounce &b) { return a.type < b.type; });
    return entry;
}

} // namespace kivqplayer
