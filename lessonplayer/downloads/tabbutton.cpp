/*
 * Widens both size hints by the difference between the text's bold and current widths, measured on
 * each call so that a new text or font counts.
 */
#include "tabbutton.h"

#include <QFontMetrics>

namespace qcorvane {

TabButton::TabButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCheckable(true);
}

QSize TabButton::sizeHint() const
{
    return QPushButton::sizeHint() + QSize(boldExtra(), 0);
}

QSize TabButton::minimumSizeHint() const
{
    return QPushButton::minimumSizeHint() + QSize(boldExtra(), 0);
}

int TabButton::boldExtra() const
{
    QFont bold = font();
    bold.setBold(true);
    const int extra
        = QFontMetrics(bold).horizontalAdvance(text()) - fontMetrics().horizontalAdvance(text());
    // 80 px in bold against 74 adds 6; a narrower bold adds nothing.
    return qMax(0, extra);
}

} // namespace qcorvane
