#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;

namespace qcorvane {

class TitleBar;

// The library's frameless dialog: a shadow under everything, an optional title bar with the
// dialog's own window buttons, a client frame for the content and, when the host asks for one
// in "GLOABLE_MASK_STYLE", an eye-guard mask over the whole dialog that lets clicks through.
// The style sheet addresses its parts as "dialog_shadow", "dialog" (the bar), "dialog_client"
// and "GLOABLE_MASK_STYLE". The window is translucent, and its property "translucent" true,
// only where a compositor shows translucent windows; elsewhere it is opaque. GUI thread.
class Dialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(Dialog)

public:
    // With Qt::MSWindowsFixedSizeDialogHint in flags the bar offers only the close button.
    // shadowMargin: the band on every side the shadow fills; dragBandHeight: the height of
    // the band at the top inside it that drags the dialog, 0 for none.
    Dialog(QWidget *parent, Qt::WindowFlags flags, bool withTitleBar, int shadowMargin,
           int dragBandHeight);

    QFrame *clientFrame() const { return m_client; }
    void onWindowStateChanged(Qt::WindowStates state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TitleBar *m_titleBar = nullptr;
    QFrame *m_client;
    QFrame *m_shadow;
    QFrame *m_mask = nullptr;
    int m_shadowMargin;
    int m_dragBandHeight;
    bool m_dragging = false;
    QPoint m_lastCursor;
};

} // namespace qcorvane
