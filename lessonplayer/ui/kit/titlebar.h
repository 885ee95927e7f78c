#pragma once

#include <QFrame>
#include <QPoint>

class QHBoxLayout;
class QLabel;
class MacTitleBarButtons;

namespace qcorvane {

class PushButton;

// The bar atop the library's frameless windows: their title and window buttons, and a handle
// to drag them by. It controls a window it does not own.
class TitleBar : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TitleBar)

public:
    // The button set's bits: 1 minimise, 2 maximise (with its restore twin), 4 close.
    enum Button { Minimize = 1, Maximize = 2, Close = 4 };

    // margin: the window's shadow margin, kept when a drag restores a maximised window.
    // nativeButtons: the system's own window buttons in place of the bar's.
    TitleBar(QWidget *window, int buttons, int margin, bool nativeButtons,
             QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTextVisible(bool visible);
    void setCloseButtonVisible(bool visible);
    // At the bar's start, or right after the text; the widget takes focus by click only.
    void addWidget(QWidget *widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment(),
                   bool afterText = false);
    void removeWidget(QWidget *widget);

    void onWindowStateChanged();
    // A maximised window is restored under the cursor, at the same fraction of its width.
    void moveWindow(const QPoint &cursor, const QPoint &offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    PushButton *addButton(const char *name, const QString &toolTip);
    void setSideMargins(int margin);

    QWidget *m_window;
    int m_margin;
    bool m_nativeButtons;
    QHBoxLayout *m_layout;
    QLabel *m_text;
    PushButton *m_minimize = nullptr;
    PushButton *m_maximize = nullptr;
    PushButton *m_restore = nullptr;
    PushButton *m_close = nullptr;
    bool m_dragging = false;
    QPoint m_lastCursor;
    int m_nativeButtonMargin = 0;
};

} // namespace qcorvane
