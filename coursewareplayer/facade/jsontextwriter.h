#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

namespace kivqplayer {

// Compact JSON text written front to back, as UTF-8. The learning record document is written
// whole on every page change; building it as a QJsonObject first would cost more than the
// whole save may. Values in an array follow each other; in an object each follows its key().
class JsonTextWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A member name: ASCII without quotes, backslashes or control characters.
    JsonTextWriter &key(const char *name);
    void value(int number);
    void value(qint64 number);
    void value(bool truth);
    // Shortest round-trip form; a value that is not finite is written as null.
    void value(double number);
    void value(const QString &text);

    const QByteArray &text() const { return m_text; }

private:
    void separate();

    QByteArray m_text;
    // Per open container: whether nothing has been written into it yet.
    QVarLengthArray<bool, 16> m_empty;
    bool m_afterKey = false;
};

} // namespace kivqplayer
