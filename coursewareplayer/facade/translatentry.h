#pragma once

#include <QList>
#include <QString>

class QJsonValue;

namespace kivqplayer {

struct TranslatPartOfSpeech
{
    QString typeString;
    // In reply order, empty ones kept.
    QList<QString> definitions;
};

struct TranslatPronounce
{
    // May be empty.
    QString audioUrl;
    // The kind: 1 US, 2 GB, 3 Pinyin, ... (TranslatePronounceItem::pronounceTypeString).
    int type = 0;
    // The transcription; never empty.
    QString value;
};

// One entry of a dictionary reply, with the answer of its notebook check.
struct TranslatEntry
{
    // One element of the reply's "entries": missing members read as empty or 0, a
    // pronunciation without a value is dropped, the others are sorted by ascending type. A
    // value that is not an object gives an empty entry.
    static TranslatEntry fromJson(const QJsonValue &value);

    QList<TranslatPartOfSpeech> partOfSpeeches;
    QList<TranslatPronounce> pronounces;
    QString queryWord;
    int wordLegacyId = 0;
    bool notebookChecked = false;
    bool inNotebook = false;
};

} // namespace kivqplayer
