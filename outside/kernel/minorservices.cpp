/*
 * Records each call with its arguments in the journal and keeps no state between calls. Only
 * getUserFaceUrl gives something back, a URL built from a pattern in the settings.
 */
#include "minorservices.h"

#include "journal.h"
#include "varnuksettings.h"

namespace vnkernel {

namespace {

void journal(const char *call, const QStringList &arguments)
{
    outside::Journal::record(QStringLiteral("kernel"), QString::fromLatin1(call), arguments);
}

} // namespace

void MinorServices::reportLoginSuccess(unsigned userId, qint64 elapsedMs)
{
    journal("IDataReportLogin::reportLoginSuccess",
            { QString::number(userId), QString::number(elapsedMs) });
}

void MinorServices::reportLoginPageLoaded(qint64 elapsedMs)
{
    journal("IDataReportLogin::reportLoginPageLoaded", { QString::number(elapsedMs) });
}

void MinorServices::reportLoginPageShown(qint64 elapsedMs)
{
    journal("IDataReportLogin::reportLoginPageShown", { QString::number(elapsedMs) });
}

void MinorServices::refreshSelfInfo()
{
    journal("IMessageUserInfo::refreshSelfInfo", {});
}

QByteArray MinorServices::getUserFaceUrl(unsigned userId, int size)
{
    journal("IUserFace::getUserFaceUrl", { QString::number(userId), QString::number(size) });
    const QString pattern = outside::VarnukSettings::text("urls/userFace");
    // The first arg fills the lowest place number, the second the next: "a/%1/%2" with user 7 and
    // size 40 gives "a/7/40". Without a pattern the result is empty.
    return pattern.isEmpty() ? QByteArray() : pattern.arg(userId).arg(size).toUtf8();
}

} // namespace vnkernel
