#include "usersettings.h"

#include "globalsettings.h"
#include "logstream.h"
#include "redaction.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <algorithm>

namespace qcorvane {

namespace {

QString settingsFileName()
{
    return GlobalSettings::rootDir().absoluteFilePath(QStringLiteral("settings.txt"));
}

// The hosts of the lesson's web pages, the only ones the club-auth cookie is meant for.
QStringList webPageHosts()
{
    QStringList hosts;
    const auto &urls = GlobalSettings::instance()->serviceEnvironment.urls;
    for (const char *key : { "question_webPage", "evaluate_page" }) {
        const QString host = QUrl(urls.value(QLatin1String(key)).url).host();
        if (!host.isEmpty())
            hosts << host;
    }
    return hosts;
}

} // namespace

bool cookieDomainCovers(const QString &domain, const QString &host)
{
    QString bare = domain.toLower();
    if (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    const QString target = host.toLower();
    if (bare.isEmpty())
        return false;
    if (bare == target)
        return true;
    if (!QHostAddress(target).isNull() || !bare.contains(QLatin1Char('.')))
        return false;
    return target.endsWith(QLatin1Char('.') + bare);
}

UserSettings::UserSettings(QObject *parent)
    : QObject(parent)
{
}

void UserSettings::setAuthInfo(const AuthInfo &info)
{
    authInfo = info;
    emit authenticationChanged();
}

void UserSettings::setTokenCookie(const TokenCookie &cookie)
{
    tokenCookie = cookie;
    installCookie();
    emit tokenChanged();
}

void UserSettings::setToken(const QString &token)
{
    tokenCookie.token = token;
    emit tokenChanged();
}

void UserSettings::notifyNetworkState(bool state)
{
    if (state == online)
        return;
    online = state;
    emit networkStateChanged(online);
}

QStringList UserSettings::webPageCookieDomains() const
{
    const QStringList hosts = webPageHosts();
    QStringList allowed;
    for (const QString &domain : tokenCookie.cookieDomains) {
        if (allowed.contains(domain))
            continue;
        if (std::none_of(hosts.begin(), hosts.end(),
                         [&](const QString &host) { return cookieDomainCovers(domain, host); })) {
            logStream(0).noquote()
                << "corvane: cookie domain skipped, not a lesson page's:" << domain;
            continue;
        }
        allowed << domain;
    }
    return allowed;
}

void UserSettings::installCookie() const
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    if (!profile)
        return;
    for (const QString &domain : webPageCookieDomains()) {
        QNetworkCookie networkCookie(tokenCookie.cookieName.toUtf8(),
                                     tokenCookie.cookieValue.toUtf8());
        networkCookie.setDomain(domain);
        profile->cookieStore()->setCookie(networkCookie);
    }
}

QString UserSettings::loadKIVPlayerSettings()
{
    // The player's settings are a small JSON text; a file far beyond that is not ours.
    constexpr qint64 kSettingsBytes = 1 << 20;
    QFile file(settingsFileName());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    if (file.size() > kSettingsBytes) {
        logStream(3) << "corvane: the player settings file is too large, ignored:" << file.size();
        return QString();
    }
    QByteArray bytes = file.read(file.size());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void UserSettings::saveKIVPlayerSettings(const QString &text)
{
    // Unless committed, the new text is dropped with its file and the old one stays. The
    // buffer is flushed first: a failure in the flush that commit does itself would not keep
    // it from replacing the old text with a cut one.
    QSaveFile file(settingsFileName());
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.commit())
        return;
    logStream(3) << "corvane: the player settings were not saved:"
                 << kivcommon::redaction::text(file.errorString());
}

} // namespace qcorvane
