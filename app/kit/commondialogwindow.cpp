/*
 * Builds the form without a parent until a layout adopts it.
 */
#include "commondialogwindow.h"

CommonDialogWindow::CommonDialogWindow(QWidget *)
    : QWidget(nullptr)
{
}
