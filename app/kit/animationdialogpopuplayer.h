#pragma once

#include "dialogpopupevents.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPixmap>

// Covers the host during a pop-up and paints each frame from two pictures taken before it
// starts: the host, dimmed or drifting, and the dialog moving into place. Driven by its own
// 16 ms timer, which stops with it; one step per 16 ms of the clock.
class AnimationDialogPopupLayer : public QOpenGLWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(AnimationDialogPopupLayer)

public:
    explicit AnimationDialogPopupLayer(QWidget *parent = nullptr);
    ~AnimationDialogPopupLayer() override;

    void startLayerAnimation(const QPixmap &hostSnapshot, const QPixmap &dialogSnapshot,
                             DialogPopupType type);
    void startAnimation();
    void stopAnimation();

    bool isAnimating() const { return m_animating; }
    int alpha() const { return m_alpha; }
    int hostOffset() const { return m_hostOffset; }
    QPoint position() const { return m_position; }
    // Steps since the last start.
    int steps() const { return m_steps; }

signals:
    void layerAnimationStarted();
    void layerAnimationFinished();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // One tick; false when the motion has ended.
    bool step();
    void finish();

    bool m_animating = false;
    int m_alpha = 1;
    int m_hostOffset = 0;
    QPoint m_position;
    DialogPopupType m_type = DialogPopupRiseFromBottom;
    QPixmap m_hostSnapshot;
    QPixmap m_dialogSnapshot;
    double m_dialogWidth = 0;
    double m_dialogHeight = 0;
    int m_timerId = 0;
    int m_steps = 0;
    QElapsedTimer m_clock;
};
