#pragma once

#include "schoolserver.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Resource files on the local school service under "/files/": each path answers with its
// bytes, or with the reply a test scripted for it. Counts what it was asked for.
class FileService
{
public:
    explicit FileService(localschool::SchoolServer *server)
        : m_server(server)
    {
    }

    // The file's URL relative to the service root, as a courseware lists it.
    static QString relativeUrl(const QString &name) { return QStringLiteral("files/") + name; }
    QString rootUrl() const { return m_server->url(QStringLiteral("/")).toString(); }

    void add(const QString &name, const QByteArray &bytes)
    {
        addReply(name, localschool::ScriptedReply::text(bytes));
    }
    void addReply(const QString &name, const localschool::ScriptedReply &reply)
    {
        const QByteArray path = "/files/" + name.toUtf8();
        m_server->route(path, [this, path, reply](const localschool::RecordedRequest &) {
            ++m_asked[path];
            return reply;
        });
    }
    int asked(const QString &name) const { return m_asked.value("/files/" + name.toUtf8()); }

private:
    localschool::SchoolServer *m_server;
    QHash<QByteArray, int> m_asked;
};

// Bytes of a given length whose content tells them apart.
inline QByteArray fileBytes(int size, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}
