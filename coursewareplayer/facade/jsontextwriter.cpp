/*
 * Builds the text by appending, with the commas decided in one place: every value, key and opening
 * bracket calls separate() first. A stack holds one flag per open container, so each begin call
 * needs its matching end call. Nothing checks the nesting.
 */
#include "jsontextwriter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kivqplayer {

void JsonTextWriter::separate()
{
    // A value right after its key takes no comma. The flag is cleared, so the next key gets one.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.isEmpty())
        return;
    // In an array, 1 finds the flag true and adds no comma; 2 then finds it false, giving "[1,2".
    if (!m_empty.last())
        m_text += ',';
    m_empty.last() = false;
}

void JsonTextWriter::beginObject()
{
    separate();
    m_text += '{';
    m_empty.append(true);
}

void JsonTextWriter::endObject()
{
    m_text += '}';
    m_empty.removeLast();
}

void JsonTextWriter::beginArray()
{
    separate();
    m_text += '[';
    m_empty.append(true);
}

void JsonTextWriter::endArray()
{
    m_text += ']';
    m_empty.removeLast();
}

JsonTextWriter &JsonTextWriter::key(const char *name)
{
    separate();
    m_text += '"';
    m_text += name;
    m_text += "\":";
    m_afterKey = true;
    return *this;
}

void JsonTextWriter::value(int number)
{
    separate();
    m_text += QByteArray::number(number);
}

void JsonTextWriter::value(qint64 number)
{
    separate();
    m_text += QByteArray::number(number);
}

void JsonTextWriter::value(bool truth)
{
    separate();
    m_text += truth ? "true" : "false";
}

void JsonTextWriter::value(double number)
{
    separate();
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    m_text += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

void JsonTextWriter::value(const QString &text)
{
    separate();
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    m_text += '"';
    // Text with nothing to escape is appended in one piece; the loop below is only for the rest.
    const bool plain = std::none_of(utf8.cbegin(), utf8.cend(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
    });
    if (plain) {
        m_text += utf8;
        m_text += '"';
        return;
    }
    for (const char c : utf8) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters where
        // char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            m_text += '\\';
            m_text += c;
        } else if (byte >= 0x20) {
            m_text += c;
        } else if (byte == '\n') {
            m_text += "\\n";
        } else if (byte == '\r') {
            m_text += "\\r";
        } else if (byte == '\t') {
            m_text += "\\t";
        } else {
            m_text += "\\u00";
            m_text += hex[byte >> 4];
            m_text += hex[byte & 0xf];
        }
    }
    m_text += '"';
}

} // namespace kivqplayer
