#pragma once

#include <QString>

namespace kiv {
class ResourceManager;
struct Resource;
} // namespace kiv

namespace kivqplayer {

class Resource;

// The runtime view of a resource table: where its files lie locally (root folder) and
// remotely (root URL).
class ResourceManager
{
public:
    // Sets the table's temporary folder to the system one.
    explicit ResourceManager(kiv::ResourceManager &table);

    QString rootDir() const;
    void setRootDir(const QString &dir);
    QString tempDir() const;
    void setTempDir(const QString &dir);
    QString rootUrl() const { return m_rootUrl; }
    void setRootUrl(const QString &url) { m_rootUrl = url; }

    int count() const;
    // In ascending id order; an empty view out of range.
    Resource at(int index) const;
    // Null when absent.
    kiv::Resource *resource(const QString &id) const;

    // root/id.extension of a listed resource; null when absent or refused (resourceFilePath).
    QString resourceAbsoluteFilePath(const QString &id) const;
    // root/id.extension without a record; null for an empty or refused id.
    QString resourceAbsoluteFilePath(const QString &id, const QString &extension) const;
    // The root URL and the record's URL joined by one "/"; null without either.
    QString resourceAbsoluteUrl(const QString &id) const;
    // The local file when it exists or no root URL is set, else the URL.
    QString resourceAbsoluteAddress(const QString &id) const;

    // The file name of the URL's last part without its last suffix.
    static QString resourceIdByUrl(const QString &url);

private:
    kiv::ResourceManager *m_table;
    QString m_rootUrl;
};

} // namespace kivqplayer
