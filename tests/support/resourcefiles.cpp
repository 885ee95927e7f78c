/*
 * Keeps named byte arrays in memory and gives each its own route on the server. The routes look
 * bytes and tamper up at request time, so both can be changed after a file was added, and this
 * object must outlive their use.
 */
#include "resourcefiles.h"

#include "schoolserver.h"

namespace localschool {

ResourceFiles::ResourceFiles(SchoolServer *server, const QByteArray &prefix)
    : m_server(server)
    , m_prefix(prefix)
{
}

QUrl ResourceFiles::baseUrl() const
{
    return m_server->url(QString::fromLatin1(m_prefix));
}

QUrl ResourceFiles::addFile(const QString &name, const QByteArray &bytes)
{
    m_files.insert(name, bytes);
    // Slashes stay as they are, so "a/b c.ts" becomes "a/b%20c.ts" and still reads as a path.
    const QByteArray path = m_prefix + QUrl::toPercentEncoding(name, "/");
    m_server->route(path, [this, name](const RecordedRequest &request) {
        ScriptedReply honest;
        honest.body = m_files.value(name);
        honest.withHeader("Content-Type", "application/octet-stream");
        return m_tamper ? m_tamper(request, honest) : honest;
    });
    return m_server->url(QString::fromLatin1(path));
}

QByteArray ResourceFiles::listOf(const QStringList &names) const
{
    QByteArray list;
    // A name that was not added is listed with size 0.
    for (const QString &name : names)
        list += name.toUtf8() + ',' + QByteArray::number(m_files.value(name).size()) + "\r\n";
    return list;
}

} // namespace localschool
