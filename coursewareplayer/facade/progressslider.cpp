/*
 * Draws progress as three frames side by side, with widths worked out from integer values, and a
 * fourth frame floating above them as the handle. Mouse input on the handle comes in through an
 * event filter and moves it at once with setValue(), while a click on the bar only emits a
 * request. The pressed flag ties the two together: while it is set, values marked external are
 * dropped. A change of mode can resize the slider, and the resize places the parts again.
 */
#include "progressslider.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QtMath>

#include <cmath>

namespace kivqplayer {

namespace {

constexpr int kMinGrooveWidth = 4;

struct ModeLook
{
    int margin;
    int thickness;
    int height;
    bool handle;
};

// The height is the bar plus its margin above and below: 4 + 2 * 5 = 14 when idle, 10 + 2 * 3 = 16
// otherwise.
ModeLook look(Slider::SliderMode mode)
{
    if (mode == Slider::IdleMode)
        return { 5, 4, 14, false };
    return { 3, 10, 16, true };
}

} // namespace

Slider::Slider(QWidget *parent)
    : QFrame(parent)
    , m_groove(new QFrame(this))
    , m_cache(new QFrame(this))
    , m_rest(new QFrame(this))
    , m_handle(new QFrame(this))
    , m_layout(new QHBoxLayout(this))
{
    m_groove->setObjectName(QStringLiteral("groove"));
    m_cache->setObjectName(QStringLiteral("cache"));
    m_rest->setObjectName(QStringLiteral("subArea"));
    m_handle->setObjectName(QStringLiteral("handle"));
    m_groove->setFixedWidth(kMinGrooveWidth);
    m_cache->setFixedWidth(0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_groove);
    m_layout->addWidget(m_cache);
    m_layout->addWidget(m_rest, 1);
    setMouseTracking(true);
    m_handle->setMouseTracking(true);
    m_handle->installEventFilter(this);
    // m_mode starts as 0, which is none of the modes, so this first call is not skipped as a
    // no-op.
    setMode(IdleMode);
    m_handle->raise();
}

void Slider::setMode(SliderMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    const ModeLook settings = look(mode);
    m_layout->setContentsMargins(0, settings.margin, 0, settings.margin);
    m_barThickness = settings.thickness;
    setFixedHeight(settings.height);
    m_handle->setVisible(settings.handle);
    emit heightChanged();
}

int Slider::widthFor(int value) const
{
    // Multiplying in 64 bits avoids overflow: 800 pixels times 3600000 exceeds an int. m_maximum
    // is at least 1, so the division is defined.
    return int(qint64(width()) * value / m_maximum);
}

void Slider::setValue(int value, bool external)
{
    if (value < 0 || (external && m_pressed) || value > m_maximum)
        return;
    m_value = value;
    const int w = width();
    const int x = widthFor(value);
    m_groove->setFixedWidth(qMax(qMin(x, w), kMinGrooveWidth));
    m_handle->move(qBound(0, x, w) - m_handle->width() / 2, (height() - m_handle->height()) / 2);
    // Lifts the buffered value to the played one if it lags behind. The groove must be resized
    // before placeCache(), which subtracts its width.
    m_cacheValue = qMax(qMin(m_cacheValue, m_maximum), m_value);
    placeCache();
}

void Slider::setMaxValue(int maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = qMax(maximum, 1);
    if (m_maximum < m_value)
        setValue(0, true);
}

void Slider::updateCache(int cache)
{
    m_cacheValue = qMin(qMax(cache, m_value), m_maximum);
    placeCache();
}

void Slider::placeCache()
{
    // With 400 pixels, value 25 and cache 50 of 100, the groove takes 100 and this part gets 200 -
    // 100 = 100.
    m_cache->setFixedWidth(qMax(widthFor(m_cacheValue) - m_groove->width(), 0));
}

int Slider::valueAt(const QPoint &globalPos) const
{
    const int w = width();
    if (w <= 0)
        return m_value;
    // At x = 101 of 400 pixels and a maximum of 100, 25.25 becomes 25; points outside the bar end
    // at 0 or the maximum.
    const double v = std::trunc(m_maximum * (double(mapFromGlobal(globalPos).x()) / w));
    return int(qBound(0.0, v, double(m_maximum)));
}

void Slider::requestValueAt(const QPoint &globalPos)
{
    const int v = valueAt(globalPos);
    if (v != m_value)
        emit valueChanged(v);
}

void Slider::updateHandlePos()
{
    requestValueAt(QCursor::pos());
}

bool Slider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressPoint = mouse->globalPos();
        m_pressed = true;
        m_seekStarted = false;
        setMode(HandleMode);
        // Accepting and consuming the press keeps it from reaching the slider's mousePressEvent(),
        // which would ask for a value at once.
        mouse->accept();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        if (!m_seekStarted) {
            m_seekStarted = true;
            emit aboutToSeek();
        }
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPos();
        if (at == m_pressPoint)
            break;
        const int v = valueAt(at);
        if (v != m_value) {
            setValue(v, false);
            emit resetTime(v);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!m_pressed)
            break;
        requestValueAt(static_cast<QMouseEvent *>(event)->globalPos());
        m_pressed = false;
        setMode(HoverMode);
        emit endSeek();
        break;
    case QEvent::Enter:
        setMode(HandleMode);
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void Slider::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    setMode(HoverMode);
}

void Slider::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (m_pressed) {
        // Cleared before the request, so that a value the owner sets in direct reply is not
        // ignored. A leave event carries no position, hence the cursor's.
        m_pressed = false;
        requestValueAt(QCursor::pos());
        emit endSeek();
    }
    setMode(IdleMode);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        requestValueAt(event->globalPos());
    QFrame::mousePressEvent(event);
}

void Slider::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Centred apart from setValue(), which returns early during a drag.
    m_handle->move(m_handle->x(), (height() - m_handle->height()) / 2);
    setValue(m_value, true);
}

} // namespace kivqplayer
