/*
 * Answers questions about this machine and prepares what the web views need: a client-information
 * script, the club-auth cookies and a flag for the web profile. Most answers are read afresh from
 * Qt or the settings on every call. The cookies also need a running kernel, whose own user
 * supplies their name and value.
 */
#include "systeminfo.h"

#include "kernelcore.h"
#include "ownuser.h"
#include "varnuksettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGuiApplication>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>

#include <atomic>

namespace Util {

namespace SystemInfo {

namespace {

// Atomic, so one thread can set the flag while another reads it without a lock.
std::atomic<bool> s_profileReady { false };

} // namespace

QString getDeviceID()
{
    // The machine id is not shown as it is: only a hash of it leaves the process.
    const QByteArray machine = QSysInfo::machineUniqueId();
    // SHA-256 gives 64 hex digits, of which the first 32 are kept. Changing the prefix or the
    // length would give every machine a new id.
    return QString::fromLatin1(
        QCryptographicHash::hash("varnukclass-device:" + machine, QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

QString getOSVersion()
{
    return QSysInfo::productVersion();
}

QString getWebClientInfo(bool ownProfile)
{
    const QJsonObject info { { "deviceId", getDeviceID() },
                             { "osVersion", getOSVersion() },
                             { "platform", QStringLiteral("linux") },
                             { "ownProfile", ownProfile } };
    // JSON is also a valid JavaScript object literal, so it can be assigned without being parsed;
    // the compact form keeps the script on one line.
    return QStringLiteral("window.vnClientInfo = %1;")
        .arg(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
}

QList<QNetworkCookie> getCookies(bool makerStyle)
{
    QList<QNetworkCookie> cookies;
    auto *core = vnkernel::KernelCore::instance();
    if (!core)
        return cookies;
    const QByteArray name = core->user->getClubAuthName();
    const QByteArray value = core->user->getClubAuth();
    // A cookie needs both parts, so the list stays empty until both have been set.
    if (name.isEmpty() || value.isEmpty())
        return cookies;
    const QString domains
        = outside::VarnukSettings::text(makerStyle ? QStringLiteral("app/makerCookieDomains")
                                                   : QStringLiteral("app/cookieDomains"));
    // Empty entries are skipped and spaces trimmed: "one,, two" gives two cookies, for "one" and
    // "two".
    for (const QString &domain : domains.split(',', Qt::SkipEmptyParts)) {
        QNetworkCookie cookie(name, value);
        cookie.setDomain(domain.trimmed());
        cookie.setPath(QStringLiteral("/"));
        // Page scripts cannot read the cookie; it travels only with requests. No expiry is set,
        // which makes it a session cookie.
        cookie.setHttpOnly(true);
        cookies << cookie;
    }
    return cookies;
}

bool isInitWebengineProfile()
{
    return s_profileReady;
}

void setWebengineProfile(bool done)
{
    s_profileReady = done;
}

} // namespace SystemInfo

namespace Misc {

bool hasGlobalMask()
{
    return outside::VarnukSettings::number("app/globalMask", 0) != 0;
}

int getAppLanguage()
{
    // Only the start is compared, so "zh" and "zh_CN" both give Chinese. The result is a
    // QLocale::Language value as an int.
    const QString language = outside::VarnukSettings::text("app/language");
    if (language.startsWith(QLatin1String("zh")))
        return QLocale::Chinese;
    if (language.startsWith(QLatin1String("en")))
        return QLocale::English;
    return QLocale::system().language();
}

} // namespace Misc

} // namespace Util

QString ComputerInfo::getLocalMachineMac()
{
    // The first interface that is not loopback and has a real hardware address wins; with none,
    // the result is empty.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QString address = interface.hardwareAddress();
        if (!(interface.flags() & QNetworkInterface::IsLoopBack) && !address.isEmpty()
            && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return QString();
}

QString ComputerInfo::getOSType()
{
    return QSysInfo::kernelType();
}

QString ComputerInfo::getOSVersion()
{
    return QSysInfo::productVersion();
}

QString ComputerInfo::getModelIdentifier()
{
    // This is the CPU architecture, such as "x86_64", not a product model.
    return QSysInfo::currentCpuArchitecture();
}

QString ComputerInfo::getPrimaryScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the scale is reported as "1".
    return QString::number(screen ? screen->devicePixelRatio() : 1.0);
}

QString ComputerInfo::getLocalMachineName()
{
    return QHostInfo::localHostName();
}

QString ComputerInfo::getLocalLanguage()
{
    return QLocale::system().name();
}

int ComputerInfo::getLocalUTCOffect(qint64 secondsSinceEpoch)
{
    // Positive east of Greenwich, with daylight time counted: UTC+8 gives 28800.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).offsetFromUtc();
}
