/*
 * Passes the parent on to QFrame and adds nothing else.
 */
#include "floatwidget.h"

namespace kivqplayer {

FloatWidget::FloatWidget(QWidget *parent)
    : QFrame(parent)
{
}

} // namespace kivqplayer
