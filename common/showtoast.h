#pragma once

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace kivcommon {

// The toast label of a library: a QLabel subclass of its own class Label, whose Q_OBJECT gives
// the style sheet its class name. showMessage shows `text` in a new label, wrapped or on one
// line, at most 640 pixels wide, centred in the contents of `window` (the active window when
// null; nothing without one), raised, and closes and deletes it after `msecs`. A non-empty
// `objectName` names it for the style sheet. For the widget libraries only.
template<typename Label, bool wraps> class ToastLabel : public QLabel
{
public:
    using QLabel::QLabel;

    static void showMessage(const QString &text, QWidget *window, int msecs,
                            const QString &objectName = QString())
    {
        constexpr int kMaxWidth = 640;
        if (!window)
            window = QApplication::activeWindow();
        if (!window)
            return;
        auto *toast = new Label(text, window);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->setWordWrap(wraps);
        toast->setMaximumWidth(kMaxWidth);
        if (!objectName.isEmpty())
            toast->setObjectName(objectName);
        toast->adjustSize();
        const QPoint centre = window->contentsRect().center();
        toast->move(centre.x() - toast->width() / 2, centre.y() - toast->height() / 2);
        toast->show();
        toast->raise();
        QTimer::singleShot(msecs, toast, &QWidget::close);
    }
};

} // namespace kivcommon
