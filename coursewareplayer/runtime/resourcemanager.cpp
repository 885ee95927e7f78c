/*
 * Adds local paths and remote URLs to a resource table it refers to but does not own. Folders are
 * stored in the table itself, while the root URL lives here. An address is resolved by trying the
 * local file first and falling back to the URL.
 */
#include "resourcemanager.h"

#include "resource.h"
#include "resourcefilepath.h"

#include "model/resourcemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kivqplayer {

ResourceManager::ResourceManager(kiv::ResourceManager &table)
    : m_table(&table)
{
    // Replaces whatever temporary folder the table had before.
    setTempDir(QDir::tempPath());
}

QString ResourceManager::rootDir() const
{
    return QString::fromStdString(m_table->GetRootDir());
}

void ResourceManager::setRootDir(const QString &dir)
{
    m_table->SetRootDir(dir.toStdString());
}

QString ResourceManager::tempDir() const
{
    return QString::fromStdString(m_table->GetTempDir());
}

void ResourceManager::setTempDir(const QString &dir)
{
    m_table->SetTempDir(dir.toStdString());
}

int ResourceManager::count() const
{
    return m_table->GetCount();
}

Resource ResourceManager::at(int index) const
{
    return Resource(m_table->GetAt(index));
}

kiv::Resource *ResourceManager::resource(const QString &id) const
{
    // Ids are looked up as Latin-1 bytes, so characters outside that set do not survive the
    // conversion.
    return m_table->GetById(id.toLatin1().toStdString());
}

QString ResourceManager::resourceAbsoluteFilePath(const QString &id) const
{
    const kiv::Resource *record = resource(id);
    if (!record)
        return QString();
    return resourceFilePath(rootDir(), id, QString::fromStdString(record->extension));
}

QString ResourceManager::resourceAbsoluteFilePath(const QString &id, const QString &extension) const
{
    // Skips the table, so it also works for a resource that is not listed.
    return resourceFilePath(rootDir(), id, extension);
}

QString ResourceManager::resourceAbsoluteUrl(const QString &id) const
{
    const kiv::Resource *record = resource(id);
    if (m_rootUrl.isEmpty() || !record || record->url.empty())
        return QString();
    QString url = QString::fromStdString(record->url);
    // "root/" with "/a.png" loses a slash, "root" with "a.png" gains one, and the mixed cases join
    // as they are.
    const bool rootSlash = m_rootUrl.endsWith('/');
    const bool urlSlash = url.startsWith('/');
    if (rootSlash && urlSlash)
        url.remove(0, 1);
    else if (!rootSlash && !urlSlash)
        url.prepend('/');
    return m_rootUrl + url;
}

QString ResourceManager::resourceAbsoluteAddress(const QString &id) const
{
    const QString path = resourceAbsoluteFilePath(id);
    // Without a root URL the path is returned even if no file is there yet.
    if (m_rootUrl.isEmpty() || (!path.isEmpty() && QFileInfo::exists(path)))
        return path;
    return resourceAbsoluteUrl(id);
}

QString ResourceManager::resourceIdByUrl(const QString &url)
{
    // Taking the path first drops any query: "/res/ab12.tar.gz?x=1" gives "ab12.tar".
    return QFileInfo(QUrl(url).path()).completeBaseName();
}

} // namespace kivqplayer
