/*
 * Builds the toast's widgets: a rounded panel with the text on the left and a fixed-width close
 * area on the right. ToastHint reads the margins, spacing and close area width set here to work
 * out its size, so changing them changes the toast's size too. It also hides the close area when
 * the toast cannot be closed.
 */
#pragma once

#include "basewidgets.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The toast's form: white text on a rounded, 70 % black panel, with an optional close button.
class Ui_ToastHint
{
public:
    // Plain pointers, set by setupUi and owned by the toast through Qt's parent-child tree.
    QHBoxLayout *horizontalLayout;
    QWidget *client;
    QHBoxLayout *horizontalLayout_2;
    QWidget *text_area;
    QVBoxLayout *verticalLayout;
    PlatformLabelBig *text;
    QWidget *close_area;
    QPushButton *close;
    QFrame *line;

    void setupUi(QWidget *toast)
    {
        if (toast->objectName().isEmpty())
            toast->setObjectName(QStringLiteral("ToastHint"));
        // Just a starting size; ToastHint::updateLayout fixes the real one from the text.
        toast->resize(300, 80);
        horizontalLayout = new QHBoxLayout(toast);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(1);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        client = new QWidget(toast);
        client->setObjectName(QStringLiteral("client"));
        client->setStyleSheet(
            QStringLiteral("QWidget#client{background:rgba(0, 0, 0, 70%);border-radius:6px;}"));
        horizontalLayout->addWidget(client);
        horizontalLayout_2 = new QHBoxLayout(client);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(14);
        // The right margin of 9 is replaced in updateLayout, by 14 with a close button and by 26
        // without.
        horizontalLayout_2->setContentsMargins(26, 0, 9, 0);
        text_area = new QWidget(client);
        text_area->setObjectName(QStringLiteral("text_area"));
        horizontalLayout_2->addWidget(text_area);
        verticalLayout = new QVBoxLayout(text_area);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 14, 0, 14);
        text = new PlatformLabelBig(text_area);
        text->setObjectName(QStringLiteral("text"));
        text->setStyleSheet(QStringLiteral("QLabel#text{color:#ffffff;}"));
        // updateLayout passes this alignment on when it measures the text and adds word wrap
        // itself, so wrapping must stay on here for the measured height to fit.
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        verticalLayout->addWidget(text);
        // The 33 pixels are a hint that can shrink to nothing, so the toast's height needs just
        // the text and the 14 pixel margins above and below.
        verticalLayout->addItem(
            new QSpacerItem(20, 33, QSizePolicy::Minimum, QSizePolicy::Expanding));
        close_area = new QWidget(client);
        close_area->setObjectName(QStringLiteral("close_area"));
        close_area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The button's left edge at 10 plus its width of 24. This area has no layout, so its
        // children stand at fixed positions.
        close_area->setFixedWidth(34);
        horizontalLayout_2->addWidget(close_area);
        close = new QPushButton(close_area);
        close->setObjectName(QStringLiteral("close"));
        close->setGeometry(10, 12, 24, 24);
        close->setFixedSize(24, 24);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(
            QStringLiteral("QPushButton{border:none;image:url(:/res/error_hint/close.png);}"));
        line = new QFrame(close_area);
        line->setObjectName(QStringLiteral("line"));
        // Spans 18 to 30, centred on 24 like the button, which spans 12 to 36.
        line->setGeometry(0, 18, 2, 12);
        line->setFixedSize(2, 12);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setStyleSheet(
            QStringLiteral("QFrame#line{border:none;background:rgba(255, 255, 255, 20%);}"));
        toast->setWindowTitle(QCoreApplication::translate("ToastHint", "Form"));
        // A placeholder that initToast overwrites.
        text->setText(QCoreApplication::translate("ToastHint", "TextLabel"));
        // ToastHint's slot does not follow the on_close_clicked pattern, so initToast connects the
        // button itself.
        QMetaObject::connectSlotsByName(toast);
    }
};
