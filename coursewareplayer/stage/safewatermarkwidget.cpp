/*
 * Draws a name over its parent widget in up to three ways: a label at random places, a label
 * crossing from right to left, and slanted rows painted faintly from a cached pixmap.
 * initCopyrightWatermark only stores the choice and the text; showSafeWatermark then starts what
 * was chosen. Both labels loop through animation, pause timer and restart in timerEvent, and a
 * restart checks the flag and the text again, so clearing either ends the loop there. The pixmap
 * is dropped on resize and rebuilt at the next paint.
 */
#include "safewatermarkwidget.h"
#include "itemanimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTime>
#include <QTimerEvent>

#include <cstdlib>
#include <limits>

namespace kivqplayer {

namespace {

// Pixels added to the text size for the marquee label; the end position uses it too, so that the
// name leaves fully.
constexpr int kMarqueeRoom = 80;
constexpr double kTwillOpacity = 0.08;
// tan(25°): the twill's rows are sheared up by it over the height.
constexpr double kTwillShear = 0.466307658155;

QFont nameFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("PingFang SC"));
    font.setPixelSize(pixelSize);
    return font;
}

// When the last marquee move went through; one for the whole process.
qint64 &lastMarqueeStep()
{
    // Halved so that now minus this value cannot overflow, while the gap is still large enough to
    // let the first move through.
    static qint64 last = std::numeric_limits<qint64>::min() / 2;
    return last;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

double randomFraction()
{
    return double(std::rand()) / RAND_MAX;
}

} // namespace

SafeWatermarkWidget::SafeWatermarkWidget(QWidget *parent)
    : QWidget(parent)
    , m_marqueeAnimation(this, "marqueexPos")
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_marqueeAnimation, &QPropertyAnimation::finished, this,
            &SafeWatermarkWidget::marqueeAnimateFinished);
}

SafeWatermarkWidget::~SafeWatermarkWidget()
{
    dropTwill();
    if (m_breathingAnimation) {
        // Disconnected first, as stopping could otherwise call breathingAnimateFinished and start
        // a timer on an object being destroyed.
        disconnect(m_breathingAnimation, nullptr, this, nullptr);
        m_breathingAnimation->stop();
        delete m_breathingAnimation;
    }
}

void SafeWatermarkWidget::initCopyrightWatermark(bool breathing, bool twill, bool marquee,
                                                 const QString &text)
{
    // The pauses are copied here, while the run times are read from m_timings at each start.
    m_marqueePauseMs = m_timings.marqueePauseMs;
    m_breathingPauseMs = m_timings.breathingPauseMs;
    m_breathing = breathing;
    m_twill = twill;
    m_marquee = marquee;
    m_text = text;
}

void SafeWatermarkWidget::showSafeWatermark()
{
    if (m_breathing)
        makeBreathingWatermark();
    // Rebuilds the pixmap for a new text; paintEvent only builds one that is missing.
    if (m_twill)
        makeTwillWatermark();
    if (m_marquee)
        makeMarkqueeWatermark();
}

void SafeWatermarkWidget::fitToParent()
{
    if (QWidget *holder = parentWidget())
        setGeometry(0, 0, holder->width(), holder->height());
}

void SafeWatermarkWidget::showEvent(QShowEvent *event)
{
    fitToParent();
    QWidget::showEvent(event);
}

bool SafeWatermarkWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        fitToParent();
    return QWidget::event(event);
}

void SafeWatermarkWidget::resizeEvent(QResizeEvent *event)
{
    dropTwill();
    QWidget::resizeEvent(event);
}

void SafeWatermarkWidget::dropTwill()
{
    delete m_twillPixmap;
    m_twillPixmap = nullptr;
}

void SafeWatermarkWidget::makeBreathingWatermark()
{
    if (!m_text.isEmpty() && m_breathing)
        startBreathingMark(m_text);
}

void SafeWatermarkWidget::startBreathingMark(const QString &text)
{
    if (!m_breathingLabel) {
        m_breathingLabel = new QLabel(this);
        m_breathingLabel->setObjectName(QStringLiteral("safe_watermark_label"));
        m_breathingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = m_breathingLabel->font();
        font.setPixelSize(20);
        m_breathingLabel->setFont(font);
    }
    m_breathingLabel->setText(text);
    m_breathingLabel->resize(m_breathingLabel->sizeHint());
    const double r1 = randomFraction();
    const double r2 = randomFraction();
    // Scaled by the free room, so a label smaller than the widget stays inside: width 1000, label
    // 200 and r1 0.5 give x 400.
    m_breathingLabel->move(int((width() - m_breathingLabel->width()) * r1),
                           int((height() - m_breathingLabel->height()) * r2));
    if (m_breathingAnimation && m_breathingAnimation->state() != QAbstractAnimation::Stopped)
        m_breathingAnimation->stop();
    if (!m_breathingAnimation) {
        m_breathingAnimation = new ItemAnimation(m_breathingLabel, "safe_watermark");
        connect(m_breathingAnimation, &ItemAnimation::stopped, this,
                &SafeWatermarkWidget::breathingAnimateFinished);
    }
    m_breathingAnimation->setStartValue(0);
    m_breathingAnimation->setEndValue(1000);
    m_breathingAnimation->setDuration(m_timings.breathingRunMs);
    m_breathingAnimation->start();
    m_breathingLabel->show();
}

void SafeWatermarkWidget::breathingAnimateFinished()
{
    m_breathingAnimation->stop();
    // One pause at a time: a timer whose id were lost would fire for good.
    if (m_breathingTimerId)
        killTimer(m_breathingTimerId);
    m_breathingTimerId = startTimer(m_breathingPauseMs);
}

void SafeWatermarkWidget::makeMarkqueeWatermark()
{
    if (!m_text.isEmpty() && m_marquee)
        startMarquee(m_text);
}

void SafeWatermarkWidget::startMarquee(const QString &text)
{
    if (!m_marqueeLabel) {
        m_marqueeLabel = new QLabel(this);
        m_marqueeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_marqueeLabel->setObjectName(QStringLiteral("marquee_label"));
        m_marqueeLabel->setStyleSheet(
            QStringLiteral("#marquee_label {color: rgba(0, 0, 0, %1);}").arg(76));
    }
    const QFont font = nameFont(18);
    m_marqueeLabel->setFont(font);
    m_marqueeLabel->setText(text);
    m_marqueeLabel->resize(m_marqueeLabel->sizeHint());
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    // Also reseeds the generator that randomFraction draws from; starts within the same second get
    // the same sequence.
    std::srand(unsigned(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    const int span = height() - textHeight - kMarqueeRoom;
    // With height 600 and text height 25 the span is 495, so y is 0 to 494 and the label, 105
    // high, ends inside the widget. Without room it sits at the top.
    const int y = span > 0 ? std::rand() % span : 0;
    // Placed by hand at the right edge, because the shared throttle may hold back the animation's
    // first move.
    m_marqueeLabel->move(width() - 1, y);
    m_marqueeLabel->resize(textWidth + kMarqueeRoom, textHeight + kMarqueeRoom);
    if (m_marqueeAnimation.state() != QAbstractAnimation::Stopped)
        m_marqueeAnimation.stop();
    m_marqueeAnimation.setStartValue(width());
    // A text 120 wide makes a label 200 wide, which ends at -200, just past the left edge.
    m_marqueeAnimation.setEndValue(-textWidth - kMarqueeRoom);
    m_marqueeAnimation.setDuration(m_timings.marqueeRunMs);
    m_marqueeAnimation.setEasingCurve(QEasingCurve::Linear);
    m_marqueeAnimation.start();
    m_marqueeLabel->show();
}

void SafeWatermarkWidget::setMarqueexPos(int x)
{
    if (x == m_marqueexPos)
        return;
    const qint64 now = monotonicMs();
    // The last step of a run always goes through, so that the name leaves the stage.
    const bool last = x == m_marqueeAnimation.endValue().toInt();
    // During a run, a step that comes too soon is dropped, with the stored position unchanged and
    // no signal. The time of the last move is shared, so several widgets share one rate.
    if (m_marqueeAnimation.state() == QAbstractAnimation::Running && !last
        && now - lastMarqueeStep() <= kMarqueeStepMs)
        return;
    lastMarqueeStep() = now;
    m_marqueexPos = x;
    if (m_marqueeLabel)
        m_marqueeLabel->move(x, m_marqueeLabel->y());
    emit marqueexPosChanged();
}

// Runs when the marquee reaches its end; stopping it midway for a restart does not emit finished,
// so no pause begins then.
void SafeWatermarkWidget::marqueeAnimateFinished()
{
    if (m_marqueeTimerId)
        killTimer(m_marqueeTimerId);
    m_marqueeTimerId = startTimer(m_marqueePauseMs);
}

void SafeWatermarkWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_marqueeTimerId) {
        // Qt timers repeat, so it is killed to fire once per pause; the id is cleared so that a
        // later killTimer cannot hit a reused one.
        killTimer(m_marqueeTimerId);
        m_marqueeTimerId = 0;
        makeMarkqueeWatermark();
    } else if (event->timerId() == m_breathingTimerId) {
        killTimer(m_breathingTimerId);
        m_breathingTimerId = 0;
        makeBreathingWatermark();
    }
}

void SafeWatermarkWidget::makeTwillWatermark()
{
    if (m_text.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const double w = width(), h = height();
    dropTwill();
    m_twillPixmap = new QPixmap(int(2 * w), int(2 * h));
    m_twillPixmap->fill(Qt::transparent);
    QPainter painter(m_twillPixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    QFont font = nameFont(20);
    font.setStyleStrategy(QFont::PreferQuality);
    const QFontMetrics metrics(font);
    const int cellWidth = metrics.horizontalAdvance(m_text) + kMarqueeRoom;
    const int textHeight = metrics.height();
    // textHeight is a factor of cellHeight, which divides below, so zero must stop here.
    if (cellWidth == 0 || textHeight == 0)
        return;
    // Shifted left, by 279 for a height of 600, and turned 25 degrees counter-clockwise, so the
    // rows climb to the right.
    painter.translate(-int(h * kTwillShear), 0);
    painter.rotate(-25);
    const int cellHeight = 8 * textHeight;
    // A widget of 1000 by 600 with a text 120 wide and 25 high gives cells of 200 by 200, so 10
    // columns and 6 rows; the checkerboard test below fills 30 of the 60.
    const int columns = int(2 * w / cellWidth);
    const int rows = int(2 * h / cellHeight);
    painter.setPen(Qt::black);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if ((i + j) % 2 != 0)
                continue;
            const QRect cell(i * cellWidth, j * cellHeight, cellWidth, cellHeight);
            for (int weight : { 57, 0 }) {
                font.setWeight(weight);
                painter.setFont(font);
                painter.drawText(cell, Qt::TextWrapAnywhere, m_text);
            }
        }
    }
}

void SafeWatermarkWidget::paintEvent(QPaintEvent *event)
{
    if (!m_twill)
        return;
    if (!m_twillPixmap)
        makeTwillWatermark();
    if (!m_twillPixmap)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    painter.setOpacity(kTwillOpacity);
    // Source and target rectangles match, so the pixmap is not scaled, and only its top left part,
    // the size of the widget, is shown.
    painter.drawPixmap(event->rect(), *m_twillPixmap, event->rect());
}

} // namespace kivqplayer
