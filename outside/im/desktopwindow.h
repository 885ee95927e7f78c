#pragma once

class QRect;
class QWidget;

// Whether a shown window the desktop does not manage can become one of its windows while it
// stays shown.
bool canManageWhileShown();

// Makes the shown window, which the desktop does not manage, one of the desktop's windows at the
// place, above the others. The display server reads that only as a window maps: the window is
// unmapped and mapped again beneath Qt, which keeps it shown, and with it its surfaces and what its
// views drew.
void manageWhileShown(QWidget *window, const QRect &place);
