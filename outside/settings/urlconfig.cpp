/*
 * Keeps a process-wide list of origin pairs and rewrites URLs by it. setDomain() keeps one entry
 * per origin text, so a repeated origin gets its new target in place.
 */
#include "urlconfig.h"

#include "journal.h"

#include <QUrl>

UrlConfig *UrlConfig::instance()
{
    static UrlConfig s_config;
    return &s_config;
}

void UrlConfig::setDomain(const QString &origin, const QString &target)
{
    outside::Journal::record(QStringLiteral("settings"), QStringLiteral("UrlConfig::setDomain"),
                             { origin, target });
    for (auto &domain : m_domains) {
        if (domain.first == origin) {
            domain.second = target;
            return;
        }
    }
    m_domains.append({ origin, target });
}

// The target takes the place of scheme and authority; path, query and fragment are kept as
// written. The first matching entry wins, and an unmapped URL comes back unchanged.
QString UrlConfig::map(const QString &url) const
{
    const QUrl parsed(url);
    const QString origin = parsed.scheme() + QStringLiteral("://") + parsed.authority();
    for (const auto &domain : m_domains) {
        // Whole origins only: "a.example" never matches "a.example.evil".
        if (QUrl(domain.first).matches(QUrl(origin), QUrl::StripTrailingSlash))
            return domain.second + url.mid(origin.size());
    }
    return url;
}
