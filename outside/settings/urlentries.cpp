/*
 * Looks up URL patterns by name and adjusts them for the deployment. Each named getter only passes
 * its own name to entry(), which reads the configured pattern or falls back to a placeholder, maps
 * its origin through UrlConfig and then applies the replacements of Settings. The result still
 * holds its place markers, which the caller fills. No result is kept here between calls, so
 * mappings and replacements added later affect the next lookup.
 */
#include "urlentries.h"

#include "settings.h"
#include "urlconfig.h"
#include "varnuksettings.h"

#include <QHash>

namespace {

// Defaults that point nowhere, with the place markers their callers fill.
QString placeholder(const QString &name)
{
    // Keyed by entry name; a name missing here gets no markers, so its default ends with the name
    // itself. The number of markers must match what callers fill in.
    static const QHash<QString, QString> markers = { { "programDetailUrl", "/%1" },
                                                     { "userHome", "/%1" },
                                                     { "programUrl", "/%1" },
                                                     { "topicDetail", "/%1/%2" },
                                                     { "topicReplyDetail", "/%1/%2" },
                                                     { "courseDetails", "/%1" },
                                                     { "assignmentDetail", "/%1/%2" },
                                                     { "assignmentReplyDetail", "/%1/%2/%3" },
                                                     { "avatarUpload", "?a=%1&b=%2&c=%3" } };
    // For "topicDetail" this gives the placeholder host followed by topicDetail/%1/%2.
    return QStringLiteral("https://placeholder.invalid/") + name + markers.value(name);
}

} // namespace

QString UrlEntries::entry(const QString &name)
{
    const QString pattern
        = outside::VarnukSettings::text(QStringLiteral("urls/") + name, placeholder(name));
    // The order matters: replacements are compared with the whole pattern after its origin was
    // mapped, markers included, so a replacement's old URL must be written in that form.
    return Settings::replaced(UrlConfig::instance()->map(pattern));
}

QString UrlEntries::programDetailUrl()
{
    return entry(QStringLiteral("programDetailUrl"));
}

QString UrlEntries::centerHome()
{
    return entry(QStringLiteral("centerHome"));
}

QString UrlEntries::downloadMAC()
{
    return entry(QStringLiteral("downloadMAC"));
}

QString UrlEntries::h5LoginDownloadUrl()
{
    return entry(QStringLiteral("h5LoginDownloadUrl"));
}

QString UrlEntries::urlAuthAPI()
{
    return entry(QStringLiteral("urlAuthAPI"));
}

QString UrlEntries::avatarUpload()
{
    return entry(QStringLiteral("avatarUpload"));
}

QString UrlEntries::companyList()
{
    return entry(QStringLiteral("companyList"));
}

QString UrlEntries::companyInfo()
{
    return entry(QStringLiteral("companyInfo"));
}

QString UrlEntries::companyJoin()
{
    return entry(QStringLiteral("companyJoin"));
}

QString UrlEntries::getLoginAutoFirstAddr()
{
    return entry(QStringLiteral("getLoginAutoFirstAddr"));
}

QString UrlEntries::userHome()
{
    return entry(QStringLiteral("userHome"));
}

QString UrlEntries::programUrl()
{
    return entry(QStringLiteral("programUrl"));
}

QString UrlEntries::topicDetail()
{
    return entry(QStringLiteral("topicDetail"));
}

QString UrlEntries::topicReplyDetail()
{
    return entry(QStringLiteral("topicReplyDetail"));
}

QString UrlEntries::courseDetails()
{
    return entry(QStringLiteral("courseDetails"));
}

QString UrlEntries::assignmentDetail()
{
    return entry(QStringLiteral("assignmentDetail"));
}

QString UrlEntries::assignmentReplyDetail()
{
    return entry(QStringLiteral("assignmentReplyDetail"));
}
