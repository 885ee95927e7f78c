/*
 * An empty widget that takes a model and ignores it.
 */
#include "blankfillingwidget.h"

namespace kivqplayer {

BlankFillingWidget::BlankFillingWidget(QWidget *parent)
    : QWidget(parent)
{
}

void BlankFillingWidget::setModel(Element *) { }

} // namespace kivqplayer
