/*
 * Holds widget scores in a hash and moves them to and from a file of fixed-size binary records.
 * Storing a score raises the modified flag, which save requires before it touches the disk.
 * Loading and saving must agree on the offsets: key at 0, total at 8, correct at 12, done at 16.
 */
#include "widgetrecords.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace kivqplayer {

qint64 WidgetRecords::key(int pageId, int elementId)
{
    // The page id's sign, spread over 32 bits and read unsigned.
    const auto pageSign = static_cast<quint32>(pageId >> 31);
    // The unsigned step stops the sign from spreading into the upper half. Element 42 keeps key 42
    // on page 7, while on page -1 the key is 4294967295.
    return static_cast<qint64>(elementId) | static_cast<qint64>(pageSign);
}

void WidgetRecords::setScore(qint64 key, const WidgetScore &score)
{
    m_scores.insert(key, score);
    m_modified = true;
}

namespace {

constexpr int kRecordSize = 17;

// A big-endian field of the record at the offset, 0 where the file ended before its bytes.
template<typename T> T field(const char *record, int available, int offset)
{
    // With 10 bytes read, the key at offset 0 is complete, but the total at 8 would need 12 and
    // becomes 0.
    if (offset + int(sizeof(T)) > available)
        return 0;
    return qFromBigEndian<T>(record + offset);
}

} // namespace

bool WidgetRecords::load(const QString &filePath)
{
    // Emptied before opening, so a failed open leaves no scores from an earlier file.
    m_scores.clear();
    m_modified = false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char record[kRecordSize];
    for (;;) {
        const qint64 read = file.read(record, kRecordSize);
        if (read <= 0)
            break;
        const int available = int(read);
        WidgetScore score;
        score.total = field<qint32>(record, available, 8);
        score.correct = field<qint32>(record, available, 12);
        score.done = available == kRecordSize && record[16] != 0;
        // For a repeated key the later record wins.
        m_scores.insert(field<qint64>(record, available, 0), score);
        if (available < kRecordSize)
            break;
    }
    m_modified = false;
    return true;
}

bool WidgetRecords::save(const QString &filePath)
{
    if (!m_modified)
        return false;
    m_modified = false;
    if (m_scores.isEmpty()) {
        QFile::remove(filePath);
        return false;
    }
    // May start uninitialized because the loop writes all 17 bytes of each record: 8 + 4 + 4 + 1.
    // Hash order decides the record order, so equal tables can give different files.
    QByteArray bytes(m_scores.size() * kRecordSize, Qt::Uninitialized);
    char *record = bytes.data();
    for (auto it = m_scores.cbegin(); it != m_scores.cend(); ++it, record += kRecordSize) {
        qToBigEndian<qint64>(it.key(), record);
        qToBigEndian<qint32>(it->total, record + 8);
        qToBigEndian<qint32>(it->correct, record + 12);
        record[16] = it->done ? 1 : 0;
    }
    // Whole or not at all: a reader never meets half a table.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // The target file is replaced only here; an earlier write error makes this return false.
    return file.commit();
}

} // namespace kivqplayer
