#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

namespace kivqplayer {

// The page stage's floating box: a framed box holding one content widget that can be dragged
// inside given bounds and tells a click from a drag. GUI thread only.
class OutputWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(OutputWidget)

public:
    OutputWidget(QWidget *parent, int borderWidth);

    // The content is not owned; it is made transparent for mouse events, so presses reach the
    // box.
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_content; }
    // Ignored at 0.05 and below.
    void setScale(double scale);
    // In the parent's coordinates.
    void setDragBounds(const QRect &bounds) { m_dragBounds = bounds; }

signals:
    void moved(QPoint new_pos);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyBorder();

    int m_borderWidth;
    QPointer<QWidget> m_content;
    QRect m_dragBounds;
    bool m_pressed = false;
    QPoint m_pressPos;
    QPoint m_lastGlobalPos;
    bool m_dragged = false;
    double m_scale = 1.0;
};

} // namespace kivqplayer
