#pragma once

#include <QList>
#include <QPoint>
#include <QSizeF>

namespace qcorvane {

// Where the native window buttons stand in their title view: side by side from the left, 6
// points apart, centred in the view's height.
struct TitleButtonLayout
{
    int groupWidth = 0;
    // One per button given, in the same order.
    QList<QPoint> origins;
    // The title bar's side margins, which keep its text clear of the group.
    int barMargin = 15;
};

// The title bar's side margins beside a native button group of that width.
int titleBarMargin(int groupWidth);
// buttons: the sizes of the kept buttons in the order close, minimise, zoom.
TitleButtonLayout layoutTitleButtons(const QList<QSizeF> &buttons, int height);
// Whether a button at (x, y) stands at the layout's (left, top): single precision, within
// 0.001 points either way.
bool titleButtonInPlace(double x, double y, int left, int top);

} // namespace qcorvane
