#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Rows that prove themselves whole: a generation, a padding of its own length and the hash of
// both. The crash test's writer makes them, the test checks every one it reads back.
namespace storerows {

inline QString make(qint64 generation, int padding)
{
    const QString pad(padding, QLatin1Char('a' + int(generation % 26)));
    const QByteArray hash = QCryptographicHash::hash(QByteArray::number(generation) + pad.toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex();
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "generation", double(generation) },
                                                         { "pad", pad },
                                                         { "hash", QString::fromLatin1(hash) } })
                                 .toJson(QJsonDocument::Compact));
}

inline bool isWhole(const QString &text)
{
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    const qint64 generation = qint64(object.value("generation").toDouble(-1));
    return generation >= 0 && make(generation, object.value("pad").toString().size()) == text;
}

} // namespace storerows
