/*
 * Counts a recording's time as minutes and seconds beside a blinking dot. start() notes the clock
 * and starts a timer; each tick works the elapsed time out afresh from that note, so late ticks
 * delay the display but do not add up to an error. Reaching the limit is only announced, and the
 * count goes on until stop() is called.
 */
#include "oralrecordtimewidget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimerEvent>

namespace kivqplayer {

namespace {

constexpr int kTickMs = 500;

// Whole seconds of the clock: both ends of the count drop their milliseconds.
qint64 clockSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

OralRecordTimeWidget::OralRecordTimeWidget(int limitMs, QWidget *parent)
    : QFrame(parent)
    , m_limitMs(limitMs)
    , m_icon(new QFrame)
    , m_text(new QLabel)
{
    auto *background = new QFrame(this);
    background->setObjectName(QStringLiteral("background"));
    auto *dotFrame = new QFrame(background);
    dotFrame->setFixedSize(10, 10);
    m_icon->setParent(dotFrame);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setGeometry(0, 0, 10, 10);
    m_text->setObjectName(QStringLiteral("text"));

    auto *inner = new QHBoxLayout(background);
    inner->setContentsMargins(14, 0, 24, 0);
    inner->setSpacing(6);
    inner->addWidget(dotFrame);
    inner->addWidget(m_text);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(background);
}

QString OralRecordTimeWidget::text() const
{
    return m_text->text();
}

void OralRecordTimeWidget::start()
{
    m_startSecs = clockSeconds();
    // Ends a count still running, so a second start() leaves no earlier timer behind.
    stop();
    m_text->setText(QStringLiteral("00:00"));
    m_icon->show();
    m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
}

void OralRecordTimeWidget::stop()
{
    if (m_timerId) {
        killTimer(m_timerId);
        // Zero stands for no timer, so a repeated stop() does nothing.
        m_timerId = 0;
    }
}

void OralRecordTimeWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QFrame::timerEvent(event);
    const qint64 seconds = clockSeconds() - m_startSecs;
    // Compared in whole seconds: a limit of 60000 ms gives 60.
    if (seconds >= m_limitMs / 1000)
        emit stopped();
    // 75 seconds read 01:15.
    m_text->setText(QStringLiteral("%1:%2")
                        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    m_icon->setVisible(!m_icon->isVisible());
}

} // namespace kivqplayer
