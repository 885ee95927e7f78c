/*
 * Parses text into one stored object that the getters read, so parse comes first, and each parse
 * replaces the earlier members even when it fails.
 */
#include "jsonhelper.h"

#include <QJsonDocument>

JsonHelper::JsonHelper(QObject *parent)
    : QObject(parent)
{
}

bool JsonHelper::parse(const QString &text)
{
    return parse(text.toUtf8());
}

bool JsonHelper::parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Broken text or an array gives an empty object, so no values of an earlier parse linger.
    m_root = document.object();
    return error.error == QJsonParseError::NoError && document.isObject();
}

QString JsonHelper::getValueString(const QString &name) const
{
    return m_root.value(name).toString();
}

int JsonHelper::getValueInt(const QString &name) const
{
    return m_root.value(name).toInt();
}

quint32 JsonHelper::getValueUInt(const QString &name) const
{
    const double value = m_root.value(name).toDouble();
    // The range is checked before the cast, which is undefined outside it: 3.7 gives 3, while -1
    // and 4294967296 give 0.
    return value > 0 && value <= 4294967295.0 ? quint32(value) : 0;
}

quint64 JsonHelper::getValueULong(const QString &name) const
{
    const double number = m_root.value(name).toDouble();
    // As a double this bound rounds up to 2^64, which no quint64 holds, hence "<" and not "<=".
    return number > 0 && number < 18446744073709551615.0 ? quint64(number) : 0;
}

bool JsonHelper::getValueBool(const QString &name) const
{
    return m_root.value(name).toBool();
}

QJsonObject JsonHelper::getObject(const QString &name) const
{
    return m_root.value(name).toObject();
}

QJsonArray JsonHelper::getArray(const QString &name) const
{
    return m_root.value(name).toArray();
}
