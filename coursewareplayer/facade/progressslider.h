#pragma once

#include <QFrame>
#include <QPoint>

class QHBoxLayout;

namespace kivqplayer {

// The player's progress bar: the played part, the buffered part ahead of it and the rest, with
// a handle shown while the mouse is over it. A click on the bar or the end of a drag asks for
// a value; the slider does not take it itself, its owner sets it with setValue(). While the
// handle is dragged the owner's values are ignored, so playback does not fight the drag.
// Values are plain integers from 0 to the maximum. GUI thread only.
class Slider : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(Slider)

public:
    enum SliderMode {
        // Thin bar, no handle: the mouse is elsewhere.
        IdleMode = 1,
        // The mouse is over the bar.
        HoverMode = 2,
        // The mouse is over the handle or drags it.
        HandleMode = 3,
    };

    explicit Slider(QWidget *parent = nullptr);

    SliderMode mode() const { return m_mode; }
    // No-op for the mode the slider is in.
    void setMode(SliderMode mode);
    // Thickness of the bar in the current mode; the owner lays the slider out by it.
    int barThickness() const { return m_barThickness; }
    int value() const { return m_value; }
    int maxValue() const { return m_maximum; }
    int cacheValue() const { return m_cacheValue; }
    bool isPressed() const { return m_pressed; }

    // external: from the owner, ignored while the handle is dragged. Negative values and
    // values above the maximum are ignored.
    void setValue(int value, bool external);
    // At least 1; a value above it falls back to 0.
    void setMaxValue(int maximum);
    // Held between the value and the maximum.
    void updateCache(int cache);
    // Asks for the value under the cursor, as a click does.
    void updateHandlePos();

signals:
    void valueChanged(int value);
    void heightChanged();
    // A drag moved the handle to a value (a preview).
    void resetTime(int value);
    // The first move of a drag.
    void aboutToSeek();
    // A drag ended, over the handle or by leaving the slider.
    void endSeek();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The value at a global x, truncated towards zero; not clamped.
    int valueAt(const QPoint &globalPos) const;
    // Emits valueChanged for the value at the point when it differs from the value.
    void requestValueAt(const QPoint &globalPos);
    // Pixels of the bar's width for a value.
    int widthFor(int value) const;
    void placeCache();

    QFrame *m_groove;
    QFrame *m_cache;
    QFrame *m_rest;
    QFrame *m_handle;
    QHBoxLayout *m_layout;
    SliderMode m_mode = SliderMode(0);
    int m_barThickness = 0;
    bool m_pressed = false;
    QPoint m_pressPoint;
    int m_value = 0;
    int m_maximum = 100;
    int m_cacheValue = 0;
    bool m_seekStarted = false;
};

} // namespace kivqplayer
