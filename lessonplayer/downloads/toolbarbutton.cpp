/*
 * Sizes a push button by its own hint and its layout's, taking the larger width and the larger
 * height; without a layout the button's hint stands.
 */
#include "toolbarbutton.h"

#include <QLayout>

namespace qcorvane {

ToolBarButton::ToolBarButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

QSize ToolBarButton::sizeHint() const
{
    const QSize own = QPushButton::sizeHint();
    return layout() ? own.expandedTo(layout()->sizeHint()) : own;
}

QSize ToolBarButton::minimumSizeHint() const
{
    const QSize own = QPushButton::minimumSizeHint();
    return layout() ? own.expandedTo(layout()->minimumSize()) : own;
}

} // namespace qcorvane
