#pragma once

#include <QObject>

class QWidget;

// The dock's menu. This desktop has no dock: the menu is journaled and shows nothing.
class DockMenu : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(DockMenu)

public:
    explicit DockMenu(QWidget *parent);
};
