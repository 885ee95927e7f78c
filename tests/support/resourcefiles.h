#pragma once

#include "recordedrequest.h"
#include "scriptedreply.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace localschool {

class SchoolServer;

// The file service of a school server: offline resource lists, their files (segments, keys,
// pictures) and watermarks, each a GET of <prefix><name> answered with its bytes and a
// Content-Length. The tamper changes a reply before it is sent: refusals, stalls, drops, cut
// bodies, wrong sizes.
class ResourceFiles
{
public:
    using Tamper = std::function<ScriptedReply(const RecordedRequest &, ScriptedReply)>;

    ResourceFiles(SchoolServer *server, const QByteArray &prefix);

    // The base relative list lines are joined to; ends in "/".
    QUrl baseUrl() const;
    // Serves the bytes under the name (a path below the prefix) and returns its URL.
    QUrl addFile(const QString &name, const QByteArray &bytes);
    QByteArray file(const QString &name) const { return m_files.value(name); }
    // A resource list of "name,size" lines for the files, relative to the base.
    QByteArray listOf(const QStringList &names) const;
    void setTamper(Tamper tamper) { m_tamper = std::move(tamper); }

private:
    SchoolServer *m_server;
    QByteArray m_prefix;
    QHash<QString, QByteArray> m_files;
    Tamper m_tamper;
};

} // namespace localschool
