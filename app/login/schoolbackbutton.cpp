/*
 * Builds an icon-only button at a fixed position; the parent owns it, and the caller connects its
 * click.
 */
#include "schoolbackbutton.h"

#include <QPushButton>

QPushButton *makeSchoolBackButton(QWidget *parent)
{
    auto *back = new QPushButton(parent);
    back->setObjectName(QStringLiteral("backBtn"));
    back->setGeometry(20, 0, 24, 24);
    back->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/res/login/btn_back.png);}"
                       "QPushButton:hover{image:url(:/res/login/btn_back_hover.png);}"));
    back->setCursor(Qt::PointingHandCursor);
    // Clicking the button leaves keyboard focus where it was.
    back->setFocusPolicy(Qt::NoFocus);
    return back;
}
