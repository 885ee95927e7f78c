#pragma once

#include <QLineEdit>

// A line edit whose context menu is the kernel's arrow menu with Cut, Copy, Paste and Select
// All. Built with a text, it keeps the standard menu. Subclasses apply their font in
// initImpl(), called from init().
class PlatformLineEditBase : public QLineEdit
{
    Q_OBJECT

public:
    explicit PlatformLineEditBase(QWidget *parent = nullptr);
    PlatformLineEditBase(const QString &text, QWidget *parent);

    void init();
    // The arrow menu's items in order, with whether each is enabled now.
    QList<QPair<QString, bool>> menuItems() const;

protected:
    virtual void initImpl() = 0;

private:
    void showArrowMenu(const QPoint &pos);
    void runMenuItem(int index);
};
