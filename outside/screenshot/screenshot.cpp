/*
 * Records a capture request and its folder in the journal; no picture is taken here.
 */
#include "screenshot.h"

#include "journal.h"

void ScreenShot::startCapture(const QString &dir)
{
    outside::Journal::record(QStringLiteral("screenshot"),
                             QStringLiteral("ScreenShot::startCapture"), { dir });
}
