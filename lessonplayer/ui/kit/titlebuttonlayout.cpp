/*
 * Sets window buttons in a row on whole points and derives the title bar's margin from the row's
 * width.
 */
#include "titlebuttonlayout.h"

#include <cmath>

namespace qcorvane {

namespace {

constexpr int kGap = 6;
constexpr int kBarMarginExtra = 15;
constexpr float kTolerance = 0.001f;

bool near(double a, int b)
{
    return std::fabs(float(a) - float(b)) <= kTolerance;
}

} // namespace

int titleBarMargin(int groupWidth)
{
    return groupWidth + kBarMarginExtra;
}

// Two buttons of 14 by 16 in a height of 28 get the origins (0, 6) and (20, 6); the width runs 20,
// 40, then 34, and the margin is 49.
TitleButtonLayout layoutTitleButtons(const QList<QSizeF> &buttons, int height)
{
    TitleButtonLayout layout;
    int width = 0;
    int x = 0;
    for (const QSizeF &button : buttons) {
        width = int(width + button.width()) + kGap;
        layout.origins.append(QPoint(x, int((height - button.height()) * 0.5)));
        x = int(x + button.width() + kGap);
    }
    // Without buttons the width stays 0 instead of becoming -6.
    if (width != 0)
        width -= kGap;
    layout.groupWidth = width;
    layout.barMargin = titleBarMargin(width);
    return layout;
}

bool titleButtonInPlace(double x, double y, int left, int top)
{
    return near(x, left) && near(y, top);
}

} // namespace qcorvane
