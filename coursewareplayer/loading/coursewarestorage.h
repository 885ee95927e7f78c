#pragma once

#include <QString>

namespace kivqplayer {

// The player library's local store: one SQLite file ("kivplayer.dat") with the offline
// contents of downloaded coursewares (table coursewares, RC4 under a key made of the
// courseware id, the user id and a fixed deployment text, Base64) and the learning records
// (table learningRecords, plain JSON). The RC4 layer only obscures the rows; it protects
// nothing. Every store has its own connection, so a player's store and a download manager's
// store may share one file; SQLite's locks and a busy time-out let them write in turns.
// GUI thread; every call returns synchronously.
class CoursewareStorage
{
public:
    CoursewareStorage() = default;
    ~CoursewareStorage();
    Q_DISABLE_COPY(CoursewareStorage)

    // False, and nothing changes, on an open store; false with a log line when the file
    // cannot be opened.
    bool open(const QString &filePath);
    void close();
    bool isOpen() const { return m_opened; }
    QString connectionName() const { return m_connectionName; }

    // The stored courseware JSON, decrypted with the key of (courseware id, user id); empty
    // when the store is closed or the row is missing. Another user's id gives unreadable text.
    QString getContent(const QString &coursewareId, const QString &userId) const;
    // Inserts or replaces the row; true when written.
    bool insertContent(const QString &coursewareId, const QString &content, const QString &userId);
    // True also when no row existed, and on a closed store.
    bool delContent(const QString &coursewareId);

    // Empty when the store is closed, the row is missing or the text holds no "{".
    QString getLearningRecords(const QString &key) const;
    bool insertLearningRecords(const QString &key, const QString &records);

private:
    bool m_opened = false;
    QString m_connectionName;
};

} // namespace kivqplayer
