#pragma once

#include "resourcefiles.h"
#include "schoolserver.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The school server's file service under "/files/" as the loaders' tests use it: files by
// name, a scripted reply in place of a file's bytes where a test wants one, and a count of
// the requests for each name.
class FileService
{
public:
    explicit FileService(localschool::SchoolServer *server)
        : m_server(server)
        , m_files(server, "/files/")
    {
        m_files.setTamper(
            [this](const localschool::RecordedRequest &request, localschool::ScriptedReply honest) {
                ++m_asked[request.path];
                return m_replies.value(request.path, honest);
            });
    }

    // The file's URL relative to the service root, as a courseware lists it.
    static QString relativeUrl(const QString &name) { return QStringLiteral("files/") + name; }
    QString rootUrl() const { return m_server->url(QStringLiteral("/")).toString(); }

    void add(const QString &name, const QByteArray &bytes)
    {
        m_replies.remove(path(name));
        m_files.addFile(name, bytes);
    }
    void addReply(const QString &name, const localschool::ScriptedReply &reply)
    {
        m_files.addFile(name, QByteArray());
        m_replies.insert(path(name), reply);
    }
    int asked(const QString &name) const { return m_asked.value(path(name)); }

private:
    static QByteArray path(const QString &name) { return "/files/" + name.toUtf8(); }

    localschool::SchoolServer *m_server;
    localschool::ResourceFiles m_files;
    QHash<QByteArray, localschool::ScriptedReply> m_replies;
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
