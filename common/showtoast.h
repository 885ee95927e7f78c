#pragma once

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace kivcommon {

// Shows `text` in a new label of the library's own class (a QLabel taking the text and its
// parent), wrapped or on one line, at most 640 pixels wide, centred in the contents of `window`
// (the active window when null; nothing without one), raised, and closes and deletes it after
// `msecs`. A non-empty `objectName` names it for the style sheet. For the widget libraries only.
template<typename Label>
void showToast(const QString &text, QWidget *window, int msecs, const QString &objectName,
               bool wordWrap)
{
    constexpr int kMaxWidth = 640;
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    auto *toast = new Label(text, window);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setWordWrap(wordWrap);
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

} // namespace kivcommon
