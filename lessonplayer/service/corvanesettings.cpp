#include "corvanesettings.h"

#include <limits>

namespace qcorvane {

namespace {

// 32 hexadecimal digits that no service knows.
const char kPlaceholderKey[] = "00000000000000000000000000000000";
constexpr qint64 kDefaultReplyBytes = 32 * 1024 * 1024;
constexpr qint64 kDefaultPictureBytes = 20 * 1024 * 1024;
// What Qt's later readers allow a decoded picture by default.
constexpr qint64 kDefaultPictureDecodeBytes = 128 * 1024 * 1024;
constexpr qint64 kDefaultPictureStallMs = 20000;
// Pages of the note service hold ten; each note shown is a widget of its own.
constexpr qint64 kDefaultNotesPerPage = 100;
// A class holds some hundred lessons; each is a row widget of the lesson list.
constexpr qint64 kDefaultLessonsPerClass = 1000;
constexpr qint64 kDefaultServiceTimeoutMs = 10000;
constexpr qint64 kDefaultRefreshTokenTimeoutMs = 100000;
constexpr qint64 kDefaultTokenExchangeTimeoutMs = 300000;

// A time in ms or a count; below 1 it reads as 1.
int atLeastOne(const QString &key, qint64 fallback)
{
    return int(qBound<qint64>(1, DeploymentSettings::number(key, fallback),
                              std::numeric_limits<int>::max()));
}

} // namespace

QString DeploymentSettings::serviceOrigin(const QString &name)
{
    return text(QStringLiteral("services/") + name,
                QStringLiteral("https://%1.invalid").arg(name.toLower()));
}

QString DeploymentSettings::appKey()
{
    return text(QStringLiteral("keys/app"), QLatin1String(kPlaceholderKey));
}

QString DeploymentSettings::reportAppKey()
{
    return text(QStringLiteral("keys/report"), QLatin1String(kPlaceholderKey));
}

QString DeploymentSettings::passAppKey()
{
    return text(QStringLiteral("keys/passApp"), QLatin1String(kPlaceholderKey));
}

QString DeploymentSettings::passSign()
{
    return text(QStringLiteral("keys/passSign"), QLatin1String(kPlaceholderKey));
}

QString DeploymentSettings::watermarkPublicKey()
{
    return text(QStringLiteral("watermark/publicKey"));
}

QString DeploymentSettings::deviceStoreUser()
{
    return text(QStringLiteral("deviceStore/user"), QStringLiteral("vn_kestal"));
}

// The store's file stays readable only with the password it was made with: one default.
QString DeploymentSettings::deviceStorePassword()
{
    return text(QStringLiteral("deviceStore/password"), QStringLiteral("corvane-device-store"));
}

// SQLite ignores it; one default all the same, as for the device store.
QString DeploymentSettings::databasePassword()
{
    return text(QStringLiteral("downloads/databasePassword"), QStringLiteral("corvanelocaldb"));
}

qint64 DeploymentSettings::replyByteLimit()
{
    return number(QStringLiteral("limits/replyBytes"), kDefaultReplyBytes);
}

qint64 DeploymentSettings::pictureByteLimit()
{
    return number(QStringLiteral("limits/pictureBytes"), kDefaultPictureBytes);
}

qint64 DeploymentSettings::pictureDecodeByteLimit()
{
    return number(QStringLiteral("limits/pictureDecodeBytes"), kDefaultPictureDecodeBytes);
}

int DeploymentSettings::pictureStallMs()
{
    return atLeastOne(QStringLiteral("limits/pictureStallMs"), kDefaultPictureStallMs);
}

int DeploymentSettings::notesPerPageLimit()
{
    return atLeastOne(QStringLiteral("limits/notesPerPage"), kDefaultNotesPerPage);
}

int DeploymentSettings::lessonsPerClassLimit()
{
    return atLeastOne(QStringLiteral("limits/lessonsPerClass"), kDefaultLessonsPerClass);
}

int DeploymentSettings::serviceTimeoutMs()
{
    return atLeastOne(QStringLiteral("timeouts/serviceMs"), kDefaultServiceTimeoutMs);
}

int DeploymentSettings::refreshTokenTimeoutMs()
{
    return atLeastOne(QStringLiteral("timeouts/refreshTokenMs"), kDefaultRefreshTokenTimeoutMs);
}

int DeploymentSettings::tokenExchangeTimeoutMs()
{
    return atLeastOne(QStringLiteral("timeouts/tokenExchangeMs"), kDefaultTokenExchangeTimeoutMs);
}

} // namespace qcorvane
