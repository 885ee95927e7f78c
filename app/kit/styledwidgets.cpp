/*
 * Gives the controls their focus and layout settings and, for the labels and line edits, sets the
 * font size again after each style sheet. The sheet goes in first because applying it can change
 * the widget's font.
 */
#include "styledwidgets.h"

PlatformLabelBig2::PlatformLabelBig2(QWidget *parent)
    : PlatformLabelBase(parent, 2)
{
}

void PlatformLabelBig2::setStyleSheet(const QString &styleSheet)
{
    QWidget::setStyleSheet(styleSheet);
    applyFont();
}

PlatformLabelBig3::PlatformLabelBig3(QWidget *parent)
    : PlatformLabelBase(parent, 3)
{
}

void PlatformLabelBig3::setStyleSheet(const QString &styleSheet)
{
    QWidget::setStyleSheet(styleSheet);
    applyFont();
}

PlatformCheckBoxBig::PlatformCheckBoxBig(QWidget *parent)
    : FontPoints(parent)
{
    // Layouts place the box by its full widget rectangle, not by the style's smaller item
    // rectangle; focus comes by Tab, not by a click.
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFocusPolicy(Qt::TabFocus);
}

PlatformPushButtonNormal::PlatformPushButtonNormal(QWidget *parent)
    : FontPoints(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFocusPolicy(Qt::TabFocus);
}

PlatformComboBoxNormal::PlatformComboBoxNormal(QWidget *parent)
    : FontPoints(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

PlatformLineEditNormal::PlatformLineEditNormal(QWidget *parent)
    : PlatformLineEditBase(parent)
{
    init();
}

PlatformLineEditNormal::PlatformLineEditNormal(const QString &text, QWidget *parent)
    : PlatformLineEditBase(text, parent)
{
    init();
}

void PlatformLineEditNormal::setStyleSheet(const QString &styleSheet)
{
    QWidget::setStyleSheet(styleSheet);
    initImpl();
}

void PlatformLineEditNormal::initImpl()
{
    // Starts from the widget's current font, so family and weight stay and just the point size
    // changes.
    QFont font = this->font();
    font.setPointSizeF(QApplication::font().pointSizeF());
    setFont(font);
}
