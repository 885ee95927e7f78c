/*
 * Builds the widget tree of a web view's two substitute pages, one for loading and one for a
 * failed load with a retry label. Small helpers create each widget, name it and append it to its
 * parent's layout, so the order of calls is the order on screen. Neither page is hidden here, and
 * no signals are connected.
 */
#include "kswebcombinationwidget_p.h"

#include "basewidgets.h"
#include "pngmovie.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The context has to equal the one in the translation files, or the source text is shown.
QString tr(const char *text)
{
    return QCoreApplication::translate("KsWebCombinationWidget", text);
}

QWidget *page(QWidget *form, const char *name)
{
    auto *made = new QWidget(form);
    made->setObjectName(QString::fromLatin1(name));
    // Without this a plain child widget does not paint its palette's window colour, and the white
    // would not show.
    made->setAutoFillBackground(true);
    QPalette palette = made->palette();
    palette.setColor(QPalette::Window, Qt::white);
    made->setPalette(palette);
    auto *layout = new QVBoxLayout(made);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the rows pairs with the one setupUi adds after the last row; together they
    // centre the rows vertically.
    layout->addStretch();
    return made;
}

// The parent needs a layout already, as the row is appended to it. The row gets a horizontal
// layout of its own, which the child helpers rely on in turn.
QWidget *row(QWidget *parent, const char *name)
{
    auto *made = new QWidget(parent);
    made->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    parent->layout()->addWidget(made);
    return made;
}

template<typename Widget> Widget *child(QWidget *parent, const char *name)
{
    auto *made = new Widget(parent);
    made->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(made);
    return made;
}

// Works for label classes that have setText and a constructor taking the parent.
template<typename Label>
Label *label(QWidget *parent, const char *name, const QString &text = QString())
{
    Label *made = child<Label>(parent, name);
    made->setText(text);
    return made;
}

// The fixed size reserves the space even when the image cannot be loaded.
QLabel *picture(QWidget *parent, const char *name, const char *image, int width, int height)
{
    QLabel *made = label<QLabel>(parent, name);
    made->setFixedSize(width, height);
    made->setPixmap(QPixmap(QString::fromLatin1(image)));
    return made;
}

} // namespace

void Ui_KsWebCombinationWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("KsWebCombinationWidget"));
    form->setWindowTitle(QStringLiteral("Form"));
    form->resize(418, 648);
    auto *layout = new QVBoxLayout(form);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    widgetLoading = page(form, "widgetLoading");
    widget_4 = row(widgetLoading, "widget_4");
    loadingMovie = child<PngMovie>(widget_4, "loadingMovie");
    loadingMovie->setFixedSize(30, 30);
    QVector<QString> frames;
    // Seventeen frames, with the number padded to two digits after a fixed "000": frame 7 gives
    // "loading_blue_30_00007.png".
    for (int frame = 0; frame <= 16; ++frame)
        frames << QStringLiteral(":/res/common/loading/loading_blue_30_000%1.png")
                      .arg(frame, 2, 10, QLatin1Char('0'));
    loadingMovie->setFrames(frames);
    loadingMovie->setLoop(true);
    loadingMovie->setSpeed(100);
    // It runs for the widget's life.
    loadingMovie->start();
    widget_3 = row(widgetLoading, "widget_3");
    label_5 = label<QLabel>(widget_3, "label_5", tr("加载中..."));
    label_5->setAlignment(Qt::AlignCenter);
    label_5->setStyleSheet(QStringLiteral("color: #6C7D91;"));
    // layout returns the base class, which has no addStretch; the cast is valid because page
    // creates a vertical layout.
    static_cast<QVBoxLayout *>(widgetLoading->layout())->addStretch();
    layout->addWidget(widgetLoading);

    widgetFailed = page(form, "widgetFailed");
    widget = row(widgetFailed, "widget");
    // The height equals that of the picture inside, 140.
    widget->setFixedHeight(140);
    loadFailedPic
        = picture(widget, "loadFailedPic", ":/res/common/page/loadPageError.png", 158, 140);
    widget_2 = row(widgetFailed, "widget_2");
    widget_2->setFixedHeight(20);
    auto *refreshRow = static_cast<QHBoxLayout *>(widget_2->layout());
    // This has to come before the children are appended: with the stretch after the last one it
    // centres icon, message and retry label as a group.
    refreshRow->addStretch();
    label_2 = picture(widget_2, "label_2", ":/res/common/page/refresh.png", 20, 20);
    label_4 = label<PlatformLabelNormal>(widget_2, "label_4", tr("加载失败，"));
    label_4->setStyleSheet(QStringLiteral("color: #6C7D91;"));
    refreshPage = label<PlatformLabelNormal>(widget_2, "refreshPage", tr("刷新重试"));
    // The selectors use the object name that label has just set; renaming the widget without
    // changing them would lose the colours.
    refreshPage->setStyleSheet(
        QStringLiteral("#refreshPage { color: #2F5AFF; } #refreshPage:hover { color: #6D8BFF; }"));
    refreshPage->setCursor(Qt::PointingHandCursor);
    refreshRow->addStretch();
    static_cast<QVBoxLayout *>(widgetFailed->layout())->addStretch();
    layout->addWidget(widgetFailed);
}
