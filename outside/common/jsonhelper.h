#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

// Reads one JSON object; a missing member gives empty text, 0 or false.
class JsonHelper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(JsonHelper)

public:
    explicit JsonHelper(QObject *parent = nullptr);

    // True only for a JSON object.
    bool parse(const QString &text);
    bool parse(const QByteArray &bytes);

    QString getValueString(const QString &name) const;
    int getValueInt(const QString &name) const;
    quint32 getValueUInt(const QString &name) const;
    quint64 getValueULong(const QString &name) const;
    bool getValueBool(const QString &name) const;
    QJsonObject getObject(const QString &name) const;
    QJsonArray getArray(const QString &name) const;
    QJsonObject root() const { return m_root; }

private:
    QJsonObject m_root;
};
