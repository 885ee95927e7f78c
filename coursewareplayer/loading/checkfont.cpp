/*
 * Answers font queries from cached flags: each query runs check() first, which asks Qt's font
 * database about all four families in one go and does nothing afterwards.
 */
#include "checkfont.h"

#include <QFontDatabase>

namespace kivqplayer {

bool CheckFont::checked_ = false;
bool CheckFont::yahei_installed_ = false;
bool CheckFont::compatible_font_installed_ = false;
bool CheckFont::simsun_installed_ = false;
bool CheckFont::song_installed_ = false;

void CheckFont::check()
{
    if (checked_)
        return;
    const QFontDatabase database;
    yahei_installed_ = database.hasFamily(QString::fromUtf8("微软雅黑"));
    compatible_font_installed_ = database.hasFamily(QStringLiteral("Helvetica Neue"));
    simsun_installed_ = database.hasFamily(QStringLiteral("simsun"));
    song_installed_ = database.hasFamily(QString::fromUtf8("宋体"));
    // Set last, once all four answers are in place.
    checked_ = true;
}

bool CheckFont::isYaheiIntalled()
{
    check();
    return yahei_installed_;
}

bool CheckFont::isCompatibleFontInstalled()
{
    check();
    return compatible_font_installed_;
}

bool CheckFont::isSimsunIntalled()
{
    check();
    return simsun_installed_;
}

bool CheckFont::isSongIntalled()
{
    check();
    return song_installed_;
}

void CheckFont::reset()
{
    // Only the marker is cleared; the four old answers stay until the next query runs check(),
    // which overwrites them all.
    checked_ = false;
}

} // namespace kivqplayer
