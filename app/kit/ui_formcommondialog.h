/*
 * Builds the widget tree of a dialog and leaves its pointers public for the dialog's own code.
 * setupUi works from the outside in: the background fills the form, a vertical layout stacks the
 * bar over the client area, and the bar's horizontal layout is filled from left to right. The two
 * private templates create the widgets and layouts, so that each has an object name and no default
 * margins. Qt's parent-child tree owns everything; this class deletes nothing.
 */
#pragma once

#include "basewidgets.h"
#include "styledwidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

// The common dialog's form: a white panel with a top bar (back, logo, title, close) over the
// client area.
class Ui_FormCommonDialog
{
public:
    QHBoxLayout *horizontalLayout_5;
    DpiBorderImageWidget *background;
    QVBoxLayout *verticalLayout;
    CommonDragMoveBar *top;
    QHBoxLayout *horizontalLayout;
    QWidget *back_area;
    QHBoxLayout *horizontalLayout_3;
    PlatformPushButtonNormal *back;
    PlatformCheckBoxBig *logo;
    QWidget *space_logo_title;
    PlatformLabelBig2 *title;
    QWidget *close_area;
    QHBoxLayout *horizontalLayout_4;
    PlatformPushButtonNormal *close;
    QWidget *client;

    // Call it once per form, before using the pointers, which are not initialised until then.
    void setupUi(QWidget *form)
    {
        // A name the caller has already set is kept, so style sheets that select by it go on
        // working.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("FormCommonDialog"));
        form->resize(426, 307);
        horizontalLayout_5 = box<QHBoxLayout>(form, "horizontalLayout_5");
        background = child<DpiBorderImageWidget>(form, "background");
        // Selecting by object name keeps the white fill off the widgets inside the background.
        background->setStyleSheet(
            QStringLiteral("QWidget#background{background-color: rgb(255, 255, 255, 100%);}"));
        horizontalLayout_5->addWidget(background);
        verticalLayout = box<QVBoxLayout>(background, "verticalLayout");
        top = child<CommonDragMoveBar>(background, "top");
        top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        top->setMinimumSize(0, 50);
        // 16777215 is Qt's largest widget size, so the width is free while the height is held at
        // 50.
        top->setMaximumSize(16777215, 50);
        verticalLayout->addWidget(top);
        horizontalLayout = box<QHBoxLayout>(top, "horizontalLayout");

        back_area = child<QWidget>(top, "back_area");
        // The left margin of 5 plus the 30 pixel button fill these 35 pixels exactly. The close
        // area has the same width, which keeps the middle of the bar balanced.
        back_area->setFixedSize(35, 35);
        horizontalLayout_3 = box<QHBoxLayout>(back_area, "horizontalLayout_3");
        horizontalLayout_3->setContentsMargins(5, 0, 0, 0);
        back = child<PlatformPushButtonNormal>(back_area, "back");
        back->setFixedSize(30, 30);
        back->setStyleSheet(QStringLiteral(
            "QPushButton{border:none;"
            "image:url(:/res/content_bottom/conversation/btn_minimode_normal.png);}"
            "QPushButton:hover{"
            "image:url(:/res/content_bottom/conversation/btn_minimode_hover.png);}"));
        horizontalLayout_3->addWidget(back);
        horizontalLayout->addWidget(back_area);
        // This spring and the one after the title share the spare width equally, which centres the
        // logo and title between the two button areas.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));

        // The check box serves as a picture: its indicator is drawn as the logo, and it is given
        // no text here.
        logo = child<PlatformCheckBoxBig>(top, "logo");
        logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        logo->setStyleSheet(QStringLiteral("QCheckBox{spacing:0px;color:#2F3742;}"
                                           "QCheckBox::indicator{width:20px;height:20px;"
                                           "image:url(:/res/message_box/logo.png);}"));
        horizontalLayout->addWidget(logo);
        space_logo_title = child<QWidget>(top, "space_logo_title");
        space_logo_title->setFixedWidth(5);
        horizontalLayout->addWidget(space_logo_title);
        title = child<PlatformLabelBig2>(top, "title");
        // Caps the title so that a long one cannot push the close button out of the bar.
        title->setMaximumWidth(300);
        title->setStyleSheet(QStringLiteral("QLabel#title{color:#2F3742;}"));
        horizontalLayout->addWidget(title);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));

        close_area = child<QWidget>(top, "close_area");
        close_area->setFixedSize(35, 35);
        horizontalLayout_4 = box<QHBoxLayout>(close_area, "horizontalLayout_4");
        close = child<PlatformPushButtonNormal>(close_area, "close");
        // Leaves 3 of the area's 35 pixels spare in each direction.
        close->setFixedSize(32, 32);
        close->setStyleSheet(QStringLiteral(
            "QPushButton{border:none;image:url(:/res/title_button_win/close_normal.png);}"
            "QPushButton:hover{image:url(:/res/title_button_win/close_hover.png);}"
            "QPushButton:pressed{image:url(:/res/title_button_win/close_click.png);}"
            "QPushButton:disabled{image:url(:/res/title_button_win/close_disable.png);}"));
        horizontalLayout_4->addWidget(close);
        horizontalLayout->addWidget(close_area);

        // Left empty for the dialog's content. It takes the height under the bar: 307 - 50 = 257
        // at the initial size.
        client = child<QWidget>(background, "client");
        verticalLayout->addWidget(client);

        form->setWindowTitle(QCoreApplication::translate("FormCommonDialog", "Form"));
        // Connects slots of the form named on_object_signal to the children, so it has to run
        // after they exist and have their names.
        QMetaObject::connectSlotsByName(form);
    }

private:
    // The parent owns the new widget. The name is what the style sheets' # selectors and findChild
    // match.
    template<typename W> static W *child(QWidget *parent, const char *name)
    {
        auto *widget = new W(parent);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    // Constructing a layout on a widget installs it there, so call this once per widget. Spacing
    // and margins are zeroed because the style would otherwise supply its own; callers set any
    // they need afterwards.
    template<typename L> static L *box(QWidget *on, const char *name)
    {
        auto *layout = new L(on);
        layout->setObjectName(QLatin1String(name));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        return layout;
    }
};
