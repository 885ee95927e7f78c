/*
 * Stores an option's selected and right flags and restyles the widget after each write, even when
 * the value is the same.
 */
#include "choiceitemwidget.h"

#include <QStyle>

namespace kivqplayer {

ChoiceItemWidget::ChoiceItemWidget(QWidget *parent)
    : QFrame(parent)
{
}

void ChoiceItemWidget::setSelected(bool selected)
{
    m_selected = selected;
    restyle(this);
    onSelectedChanged();
}

void ChoiceItemWidget::setRight(bool right)
{
    m_right = right;
    restyle(this);
}

void ChoiceItemWidget::onSelectedChanged() { }

void ChoiceItemWidget::restyle(QWidget *widget)
{
    // Qt does not re-evaluate property selectors when a property changes; unpolishing and
    // polishing again makes it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace kivqplayer
