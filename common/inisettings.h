#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace kivcommon {

// One deployment settings file of a library: hosts, keys and limits that differ per
// installation and never appear as literals in the code. The file is read once, on first
// use: the one named by the environment variable, else the file name beside the executable,
// else none; a file over 1 MiB is not read. A key the file lacks reads as the caller's
// default. Any thread; values are never logged.
class IniSettings
{
    Q_DISABLE_COPY(IniSettings)

public:
    IniSettings(const QString &environmentVariable, const QString &fileName);

    QString text(const QString &key, const QString &fallback = QString());
    qint64 number(const QString &key, qint64 fallback);
    // The keys of one group ("urls" gives "urls/a", "urls/b", ... as "a", "b").
    QStringList childKeys(const QString &group);

    // The file read, or an empty text when none was found.
    QString sourcePath();
    // Reads the settings again from the given file, or from the usual places when empty.
    void reload(const QString &path = QString());

    QString environmentVariable() const { return m_environmentVariable; }

private:
    QString defaultPath() const;
    void loadLocked(const QString &path);
    QVariant valueOf(const QString &key);

    const QString m_environmentVariable;
    const QString m_fileName;
    QMutex m_mutex;
    bool m_loaded = false;
    QString m_path;
    QHash<QString, QVariant> m_values;
};

} // namespace kivcommon
