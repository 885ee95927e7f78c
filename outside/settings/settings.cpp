/*
 * Holds the application's settings in one lazily created object, which the static calls reach
 * through instance(). setAppType() belongs before load(), which keeps that type as its fallback.
 * Setters leave a journal entry, while URL replacements build up in a table that replaced()
 * follows.
 */
#include "settings.h"

#include "journal.h"
#include "varnuksettings.h"

namespace {

Settings *s_settings = nullptr;

void journal(const char *call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(QStringLiteral("settings"), QString::fromLatin1(call), arguments);
}

} // namespace

Settings::Settings() = default;

Settings *Settings::instance()
{
    if (!s_settings)
        s_settings = new Settings;
    return s_settings;
}

void Settings::delInstance()
{
    journal("Settings::delInstance");
    delete s_settings;
    // Cleared so that the next instance() call builds a fresh object with default values and no
    // URL replacements instead of using the deleted one.
    s_settings = nullptr;
}

void Settings::setAppType(int type)
{
    journal("Settings::setAppType", { QString::number(type) });
    m_appType = type;
}

void Settings::load()
{
    journal("Settings::load");
    // Without "app/type" in the file the type set earlier stays.
    m_appType = int(outside::VarnukSettings::number("app/type", m_appType));
    m_remoteDebugging = outside::VarnukSettings::number("app/remoteDebugging", 0) != 0;
    m_h5ApiEnv = int(outside::VarnukSettings::number("app/h5ApiEnv", 0));
    m_clubAuthName = outside::VarnukSettings::text("app/clubAuthName", QStringLiteral("club_auth"));
}

void Settings::setFirstInstall(bool firstInstall)
{
    journal("Settings::setFirstInstall", { QString::number(firstInstall) });
    m_firstInstall = firstInstall;
}

bool Settings::openQWebEngineRemoteDebugging() const
{
    return m_remoteDebugging;
}

void Settings::setQRVConfigSection(const QJsonObject &section)
{
    // Only the section's keys are journaled, not its values.
    journal("Settings::setQRVConfigSection", section.keys());
    m_qrvSection = section;
}

bool Settings::checkApptype(int type)
{
    return instance()->m_appType == type;
}

int Settings::H5ApiEnv()
{
    return instance()->m_h5ApiEnv;
}

QString Settings::clubAuthName()
{
    return instance()->m_clubAuthName;
}

void Settings::replaceUrl(const QString &oldUrl, const QString &newUrl)
{
    journal("Settings::replaceUrl", { oldUrl, newUrl });
    // An empty oldUrl is ignored; a repeated one takes the newest target.
    if (!oldUrl.isEmpty())
        instance()->m_replacements.insert(oldUrl, newUrl);
}

QString Settings::replaced(const QString &url)
{
    // A replaced URL may be replaced again; a cycle ends after a few steps.
    QString current = url;
    // With a to b and b to c, a gives c. With a to b and b to a, eight steps end at a again.
    for (int step = 0; step < 8 && instance()->m_replacements.contains(current); ++step)
        current = instance()->m_replacements.value(current);
    return current;
}
