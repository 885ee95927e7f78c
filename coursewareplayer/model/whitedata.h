#pragma once

#include "pointf.h"

#include <string>
#include <vector>

namespace kiv {

// One stroke or figure of a recorded whiteboard drawing; times are milliseconds from the start
// of the page.
struct WhiteData
{
    std::string color;
    // The text of a text figure.
    std::string text;
    // When the figure disappears; 0 when it stays.
    int eraseTime = 0;
    int drawTime = 0;
    double fontSize = 0.0;
    double penWidth = 0.0;
    // 2 brush stroke, 3 line, 4 rectangle, 5 ellipse, 6 text.
    int kind = 0;
    // The display ratios last applied to the pen width and to the font.
    double ratio = 0.0;
    double fontRatio = 0.0;
    std::vector<PointF> points;
    // The player's canvas width divided by the recording's.
    double canvasScale = 1.0;
    double brushSize = 3.0;
    double canvasWidth = 0.0;
    // Pen pressure per point of a brush stroke.
    std::vector<double> pressures;
};

} // namespace kiv
