#pragma once

#include "kivplayer_sdk_export.h"

#include <QString>

namespace kivqplayer {

// The nine service bases that belong together on one line of one environment. Every entry but
// the speech-evaluation endpoint ends in "/"; consumers append their own paths.
struct KIVPLAYER_SDK_EXPORT ServiceLine
{
    QString coursewareApiUrl;
    QString fileCdnUrl;
    QString recordHlsUrl;
    QString dictApiUrl;
    QString evaluateUrl;
    QString widgetStoreUrl;
    QString courseCenterApiUrl;
    QString vocabularyUrl;
    QString dictSiteUrl;

    // Whether a playlist URL lies on the recorded-media host of the second line (one
    // configured host name for every environment), letter case ignored; false when empty.
    static bool isRecordUrl(const QString &url);
};

} // namespace kivqplayer
