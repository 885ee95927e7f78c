/*
 * Decides from a page's URL whether it may call the client, trying the cheapest test first: the
 * scheme, then the file's place on disk, then the configured origins. URLs of other schemes are
 * compared as normalised origin strings, and whatever matches nothing is refused.
 */
#include "bridgeorigins.h"

#include "utilpath.h"
#include "websettings.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

// Scheme, host and port; nothing when the URL has no host.
QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty())
        return QString();
    // Writing the port out makes equal origins equal strings: https without a port becomes ":443"
    // and matches an entry that names 443.
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(defaultPort(scheme)));
}

bool insidePackageFolder(const QUrl &url)
{
    // Canonical paths resolve links and "..", and are empty for a path that does not exist. The
    // added slash keeps a sibling out: folder "/data/h5" does not admit "/data/h5old/a.html".
    const QString folder = QFileInfo(vn::UtilPath::h5Downloadpath(false)).canonicalFilePath();
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool BridgeOrigins::allows(const QUrl &mainFrameUrl)
{
    const QString scheme = mainFrameUrl.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme == QLatin1String("file"))
        return insidePackageFolder(mainFrameUrl);
    const QString origin = originOf(mainFrameUrl);
    // An entry without a host also gives an empty origin, so an empty one must never reach the
    // comparison.
    if (origin.isEmpty())
        return false;
    for (const QString &allowed : WebSettings::bridgeOrigins()) {
        if (originOf(QUrl(allowed)) == origin)
            return true;
    }
    return false;
}
