#include "deploymentsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>

namespace kivqbase {

namespace {

struct Store
{
    QMutex mutex;
    bool loaded = false;
    QString path;
    QHash<QString, QVariant> values;
};

Q_GLOBAL_STATIC(Store, s_store)

QString defaultPath()
{
    const QString named = qEnvironmentVariable("KIVPLAYER_SETTINGS");
    if (!named.isEmpty())
        return named;
    // Before a QCoreApplication exists the executable's folder is unknown.
    if (!QCoreApplication::instance())
        return QString();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("kivplayer.ini");
    return QFileInfo::exists(beside) ? beside : QString();
}

void loadLocked(Store &store, const QString &path)
{
    store.values.clear();
    store.path.clear();
    store.loaded = true;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return;
    for (const QString &key : file.allKeys())
        store.values.insert(key, file.value(key));
    store.path = path;
}

QVariant valueOf(const QString &key)
{
    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    if (!store.loaded)
        loadLocked(store, defaultPath());
    return store.values.value(key);
}

} // namespace

QString DeploymentSettings::text(const QString &key, const QString &fallback)
{
    const QVariant value = valueOf(key);
    return value.isValid() ? value.toString() : fallback;
}

qint64 DeploymentSettings::number(const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = valueOf(key).toLongLong(&ok);
    return ok ? value : fallback;
}

QString DeploymentSettings::sourcePath()
{
    valueOf(QString());
    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    return store.path;
}

void DeploymentSettings::reload(const QString &path)
{
    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    loadLocked(store, path.isEmpty() ? defaultPath() : path);
}

} // namespace kivqbase
