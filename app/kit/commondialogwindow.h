#pragma once

#include "commonwnddelegate.h"

#include <QWidget>

// The common dialog's client form in its window container.
class CommonDialogWindow : public QWidget
{
    Q_OBJECT

public:
    // The parent is ignored: the container's layout takes the form.
    explicit CommonDialogWindow(QWidget *parent = nullptr);

    CommonWndDelegate *m_delegate = nullptr;
};
