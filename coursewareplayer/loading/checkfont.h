#pragma once

namespace kivqplayer {

// Whether the font families that courseware texts name are on this machine. Qt's font
// database is asked once per process, at the first query. GUI thread.
class CheckFont
{
public:
    CheckFont() = delete;

    static void check();
    static bool isYaheiIntalled();
    static bool isCompatibleFontInstalled();
    static bool isSimsunIntalled();
    static bool isSongIntalled();

    // Forgets the answers, so that the next query asks the font database again (for tests
    // that install families).
    static void reset();

private:
    static bool checked_;
    static bool yahei_installed_;
    static bool compatible_font_installed_;
    static bool simsun_installed_;
    static bool song_installed_;
};

} // namespace kivqplayer
