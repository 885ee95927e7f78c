/*
 * Lays out the library's data folders and brings learning records over from the previous root. The
 * library's own paths start from rootDir, which makes the folder on demand, so no set-up call has
 * to come first. The constructor runs the copy, so the first use of instance may already write
 * files. A record whose copy failed is tried again at the next construction, because its target is
 * still missing.
 */
#include "globalsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace qcorvane {

namespace {

QString genericData()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QDir subfolder(const QString &name)
{
    QDir root = GlobalSettings::rootDir();
    if (root.exists(name) || root.mkpath(name))
        return QDir(root.filePath(name));
    return root;
}

// "12_learning_records.json" passes; the comparison is case-sensitive, so the same name ending in
// ".JSON" does not.
bool isLearningRecordFile(const QFileInfo &file)
{
    return file.suffix() == QLatin1String("json")
        && file.baseName().endsWith(QLatin1String("_learning_records"));
}

// Through a temporary file renamed into place: a copy cut short leaves no file that would
// stop every later attempt.
bool copyWhole(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = source.read(buffer, sizeof buffer);
        if (read < 0) {
            // The target cannot know that the source failed: without this, commit would put the
            // shortened copy in place.
            target.cancelWriting();
            break;
        }
        if (read == 0)
            break;
        // A failed write needs no cancel: QSaveFile remembers it, and commit then returns false.
        if (target.write(buffer, read) != read)
            break;
    }
    return target.commit();
}

} // namespace

GlobalSettings::GlobalSettings()
{
    copyPreviousLearningRecords();
}

GlobalSettings *GlobalSettings::instance()
{
    // Built on first use. The constructor must not call instance, which would re-enter this
    // initialisation.
    static GlobalSettings s_settings;
    return &s_settings;
}

QDir GlobalSettings::rootDir()
{
    const QString path = genericData() + QStringLiteral("/varnukclass/Corvane/");
    QDir().mkpath(path);
    return QDir(path);
}

QDir GlobalSettings::logDir()
{
    return subfolder(QStringLiteral("log"));
}

QDir GlobalSettings::tempDir()
{
    return subfolder(QStringLiteral("temp"));
}

QString GlobalSettings::localDatabaseFileName()
{
    return rootDir().absoluteFilePath(QStringLiteral("corvane.dat"));
}

QDir GlobalSettings::previousKIVRootDir()
{
    return QDir(genericData() + QStringLiteral("/DUvivadared/"));
}

void GlobalSettings::copyPreviousLearningRecords()
{
    QDir previous = previousKIVRootDir();
    // On success cd moves previous itself into "temp", which the listing below then reads.
    if (!previous.exists() || !previous.cd(QStringLiteral("temp")))
        return;
    const QDir own = tempDir();
    for (const QFileInfo &file : previous.entryInfoList(QDir::Files)) {
        if (isLearningRecordFile(file) && !own.exists(file.fileName()))
            copyWhole(file.filePath(), own.filePath(file.fileName()));
    }
}

} // namespace qcorvane
