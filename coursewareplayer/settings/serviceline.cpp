/*
 * Recognises recorded-media addresses by looking for one configured host name anywhere in the
 * URL's text.
 */
#include "serviceline.h"

#include "deploymentsettings.h"

namespace kivqplayer {

bool ServiceLine::isRecordUrl(const QString &url)
{
    const QString host = kivqbase::DeploymentSettings::text(
        QStringLiteral("services/recordHostName"), QStringLiteral("record-line1.invalid"));
    // An empty host name has to be refused here, because contains() finds an empty string in every
    // text.
    return !url.isEmpty() && !host.isEmpty() && url.contains(host, Qt::CaseInsensitive);
}

} // namespace kivqplayer
