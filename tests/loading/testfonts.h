/*
 * Splits the source font into its tables, swaps in a newly built "name" table, and writes a new
 * table directory and the data behind it. The other tables' bytes are carried over unchanged. A
 * source that can't be opened gives an empty array.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <map>

// A copy of a TrueType font whose naming table gives it another family, so that a test can
// install families that are not on the machine.
inline QByteArray renamedFont(const QString &sourcePath, const QString &family)
{
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray font = file.readAll();
    auto u16 = [&](int at) { return qFromBigEndian<quint16>(font.constData() + at); };
    auto u32 = [&](int at) { return qFromBigEndian<quint32>(font.constData() + at); };
    // Keyed by tag, so the final loop writes the directory in ascending tag order, as the font
    // format requires.
    std::map<QByteArray, QByteArray> tables;
    const int count = u16(4);
    for (int i = 0; i < count; ++i) {
        const int record = 12 + 16 * i;
        tables[font.mid(record, 4)] = font.mid(int(u32(record + 8)), int(u32(record + 12)));
    }

    // Windows, Unicode BMP, US English: family, subfamily, full name, PostScript name.
    const QString postScript = QString(family).remove(QLatin1Char(' '));
    const QList<QPair<int, QString>> names
        = { { 1, family }, { 2, QStringLiteral("Regular") }, { 4, family }, { 6, postScript } };
    QByteArray records;
    QByteArray strings;
    auto put16 = [](QByteArray &out, quint16 value) {
        char bytes[2];
        qToBigEndian(value, bytes);
        out.append(bytes, 2);
    };
    for (const auto &name : names) {
        QByteArray text;
        for (const QChar c : name.second)
            put16(text, c.unicode());
        // The string offset is taken before the text is appended, so it marks the text's start:
        // "Ab" takes 4 bytes at 0, then "Regular" 14 bytes at 4.
        for (quint16 value : { quint16(3), quint16(1), quint16(0x409), quint16(name.first),
                               quint16(text.size()), quint16(strings.size()) })
            put16(records, value);
        strings += text;
    }
    QByteArray nameTable;
    put16(nameTable, 0);
    put16(nameTable, quint16(names.size()));
    // Strings follow the 6-byte header and four 12-byte records, at 54.
    put16(nameTable, quint16(6 + records.size()));
    tables["name"] = nameTable + records + strings;

    QByteArray out = font.left(12);
    qToBigEndian(quint16(tables.size()), out.data() + 4);
    // Table data starts after the directory: with 10 tables, at 172.
    int offset = 12 + 16 * int(tables.size());
    QByteArray data;
    for (const auto &table : tables) {
        QByteArray record = table.first;
        for (quint32 value :
             { quint32(0), quint32(offset + data.size()), quint32(table.second.size()) }) {
            char bytes[4];
            qToBigEndian(value, bytes);
            record.append(bytes, 4);
        }
        out += record;
        data += table.second;
        // Padding keeps the next table's offset on a 4-byte boundary; the recorded length stays
        // unpadded.
        while (data.size() % 4)
            data += '\0';
    }
    return out + data;
}
