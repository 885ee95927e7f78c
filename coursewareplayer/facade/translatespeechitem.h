#pragma once

#include <QFrame>
#include <QList>

namespace kivqplayer {

// One part of speech of a dictionary entry: a row per definition, each with the part's label
// ("type") and the definition as rich text ("value").
class TranslateSpeechItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TranslateSpeechItem)

public:
    TranslateSpeechItem(const QString &type, const QList<QString> &definitions,
                        QWidget *parent = nullptr);
};

} // namespace kivqplayer
