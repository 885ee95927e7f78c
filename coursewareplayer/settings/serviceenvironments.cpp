/*
 * Builds a flat table of service addresses, one entry for each pair of environment and line, and
 * answers lookups from it. The constructor reads the deployment settings once, so later changes to
 * them do not reach an existing object. The two setters move the current position, and the lookup
 * turns it into a table index.
 */
#include "serviceenvironments.h"

#include "deploymentsettings.h"

namespace kivqplayer {

namespace {

const char kApiVersion[] = "v5.1";

// Placeholder origins under the reserved ".invalid" domain: nothing answers them until the
// deployment settings name real hosts.
QString origin(const QString &key, const QString &placeholder)
{
    QString text = kivqbase::DeploymentSettings::text(
        QStringLiteral("services/") + key, QStringLiteral("https://%1.invalid").arg(placeholder));
    // Callers append their own slash or path, so configured trailing slashes are removed to avoid
    // doubled ones.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString lineOrigin(int environment, int line, const QString &entry, const QString &kind)
{
    return origin(QStringLiteral("env%1/line%2/%3").arg(environment).arg(line).arg(entry),
                  QStringLiteral("env%1.%2-line%3").arg(environment).arg(kind).arg(line));
}

QString sharedOrigin(int environment, const QString &entry, const QString &kind)
{
    return origin(QStringLiteral("env%1/%2").arg(environment).arg(entry),
                  QStringLiteral("env%1.%2").arg(environment).arg(kind));
}

} // namespace

ServiceEnvironments::ServiceEnvironments()
{
    for (int environment = 0; environment < kCount; ++environment) {
        // Addresses that do not depend on the line are built once for the environment and copied
        // into each of its entries.
        ServiceLine shared;
        shared.dictApiUrl = sharedOrigin(environment, "dictApi", "dictionary") + '/';
        shared.evaluateUrl = sharedOrigin(environment, "evaluate", "evaluation")
            + QStringLiteral("/v1/form/score");
        shared.widgetStoreUrl = sharedOrigin(environment, "widgetStore", "widgets") + '/';
        shared.courseCenterApiUrl
            = sharedOrigin(environment, "courseCenterApi", "course-centre") + '/';
        shared.vocabularyUrl
            = sharedOrigin(environment, "vocabulary", "notebook") + QStringLiteral("/notebookweb/");
        shared.dictSiteUrl = sharedOrigin(environment, "dictSite", "dictionary-site") + '/';
        for (int line = 0; line < kLineCount; ++line) {
            ServiceLine entry = shared;
            // Only this address carries the API version.
            entry.coursewareApiUrl = lineOrigin(environment, line, "coursewareApi", "content") + '/'
                + QLatin1String(kApiVersion) + '/';
            entry.fileCdnUrl = lineOrigin(environment, line, "fileCdn", "files") + '/';
            entry.recordHlsUrl = lineOrigin(environment, line, "recordHls", "record") + '/';
            // Lines of one environment must stay adjacent and in order, as the lookup computes its
            // index from that.
            m_lines.append(entry);
        }
    }
}

void ServiceEnvironments::setCurrent(int environment)
{
    // An index out of range is ignored and the selection stays; the chosen line is kept across
    // environments.
    if (environment >= 0 && environment < kCount)
        m_current = environment;
}

void ServiceEnvironments::setCurrentLineIndex(int line)
{
    if (line >= 0 && line < kLineCount)
        m_currentLine = line;
}

ServiceLine ServiceEnvironments::currentLine() const
{
    return m_lines.at(m_current * kLineCount + m_currentLine);
}

QPair<QString, QString> ServiceEnvironments::widgetPackageName(const QString &widgetType) const
{
    // Matches "ppt" anywhere in the type and in any case; other types, the empty one included, get
    // the exercise package.
    QString id = widgetType.contains(QLatin1String("ppt"), Qt::CaseInsensitive)
        ? QStringLiteral("com.varnuk.widget.ppt")
        : QStringLiteral("com.varnuk.widget.exercise");
    // Only environment 1 uses suffixed package ids; the version is the same in all of them.
    if (m_current == 1)
        id += QStringLiteral("-yz");
    return { id, QStringLiteral("0.1.0") };
}

} // namespace kivqplayer
