/*
 * Answers settings lookups from a table in memory that is filled from one INI file. Each read
 * first passes through valueOf(), which picks and loads the file if that has not happened yet;
 * reload() replaces the table at once. One mutex guards the table, the path and the loaded mark,
 * and it is not recursive, so loadLocked() relies on its caller holding it.
 */
#include "inisettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kivcommon {

namespace {

// Hosts, keys and limits take a few kilobytes.
constexpr qint64 kMostFileBytes = 1 << 20;

} // namespace

IniSettings::IniSettings(const QString &environmentVariable, const QString &fileName)
    : m_environmentVariable(environmentVariable)
    , m_fileName(fileName)
{
}

QString IniSettings::defaultPath() const
{
    // A path named here is returned without a check that it exists, so a wrong one gives an empty
    // table, not the file beside the executable.
    const QString named = qEnvironmentVariable(m_environmentVariable.toLatin1().constData());
    if (!named.isEmpty())
        return named;
    // Before a QCoreApplication exists the executable's folder is unknown.
    if (!QCoreApplication::instance())
        return QString();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(m_fileName);
    return QFileInfo::exists(beside) ? beside : QString();
}

void IniSettings::loadLocked(const QString &path)
{
    // Emptied before any check, so a reload that finds no usable file leaves no old values behind.
    m_values.clear();
    m_path.clear();
    // Set even when nothing is read, so a missing file is not looked for again at every lookup;
    // only reload() tries again.
    m_loaded = true;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    // Reading keeps every key in memory, many times the file's size.
    if (info.size() > kMostFileBytes) {
        qWarning("deployment settings: %s is larger than %lld bytes, not read",
                 qUtf8Printable(path), kMostFileBytes);
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return;
    for (const QString &key : file.allKeys())
        m_values.insert(key, file.value(key));
    // Set last, so a path is reported only for a file whose values were taken.
    m_path = path;
}

QVariant IniSettings::valueOf(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked(defaultPath());
    return m_values.value(key);
}

QString IniSettings::text(const QString &key, const QString &fallback)
{
    const QVariant value = valueOf(key);
    // A key present with an empty value gives the empty text; the fallback is for absent keys.
    return value.isValid() ? value.toString() : fallback;
}

qint64 IniSettings::number(const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = valueOf(key).toLongLong(&ok);
    // Text that is no whole number, such as "12x", gives the fallback just as an absent key does,
    // while "0" stays 0.
    return ok ? value : fallback;
}

QStringList IniSettings::childKeys(const QString &group)
{
    // Called only to have the file loaded. It takes the mutex itself, so it must finish before the
    // lock below.
    valueOf(QString());
    QMutexLocker lock(&m_mutex);
    const QString prefix = group + QLatin1Char('/');
    QStringList keys;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // Direct children only: for "urls", the key "urls/a" gives "a", while "urls/a/b" is left
        // out.
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains('/'))
            keys << it.key().mid(prefix.size());
    }
    // The hash has no order of its own; sorting makes the result repeatable.
    keys.sort();
    return keys;
}

QString IniSettings::sourcePath()
{
    valueOf(QString());
    QMutexLocker lock(&m_mutex);
    return m_path;
}

void IniSettings::reload(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    loadLocked(path.isEmpty() ? defaultPath() : path);
}

} // namespace kivcommon
