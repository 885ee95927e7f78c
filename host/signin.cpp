/*
 * Fills a plain value with the learner's credentials and courseware ids from an INI file, whose
 * path is worked out anew on each read.
 */
#include "signin.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace kivhost {

QString SignIn::settingsPath()
{
    // A variable that is set but empty counts as unset and falls to the file beside the program.
    const QString named = qEnvironmentVariable("KIVPLAYER_SETTINGS");
    return named.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kivplayer.ini"))
        : named;
}

SignIn SignIn::read()
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("demo"));
    SignIn signIn;
    signIn.tenantId = settings.value("tenantId").toString();
    signIn.userSign = settings.value("userSign").toString();
    signIn.accessToken = settings.value("accessToken").toString();
    signIn.userId = settings.value("userId").toString();
    signIn.userName = settings.value("userName").toString();
    // The ids are one string parted by spaces. Empty parts are skipped, so doubled spaces add no
    // empty id and a missing key gives an empty list.
    signIn.coursewareIds
        = settings.value("coursewareIds").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    signIn.mediaLink = settings.value("mediaLink").toString();
    return signIn;
}

} // namespace kivhost
