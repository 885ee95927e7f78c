#pragma once

#include <QString>

// The player library's resource tree under ":/kivqplayer/" (style sheets, fonts, pictures,
// sound), kept in one binary resource file that a host registers before it initialises the
// player.
namespace resourcetrees {

// The binary resource file of that name beside the application when there is one, else the
// one the build made.
QString fileBeside(const QString &name, const QString &built);

// "kivqplayer.rcc" beside the application when there is one, else the file the build made.
QString playerFile();

// Registers the tree once; true when it is registered. Call after the application object
// exists and before the player reads its fonts and style sheet.
bool registerPlayer();

} // namespace resourcetrees
