/*
 * Builds the bar as two side groups of fixed width with the transport buttons between them, and
 * keeps its labels and spacing current. The constructor creates the buttons first and then places
 * them in layouts, which stay as members because their spacing changes with full screen. Changes
 * of the full-screen button, by the user or by code, run through onFullscreenToggled(), which
 * updates the bar before it tells the outside. The two clock labels are shared by time and page
 * display, so the last setter called decides what they show.
 */
#include "controlbar.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace kivqplayer {

namespace {

constexpr int kGroupWidth = 250;
constexpr int kSpacing = 28;
constexpr int kFullScreenSpacing = 35;
constexpr int kSideMargin = 23;
constexpr int kClockLabelWidth = 60;

// The three clock labels share one object name, so a single style rule covers them.
QLabel *timeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("time_label"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

ControlBar::ControlBar(QWidget *parent)
    : QFrame(parent)
{
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("knowledge_point_panel"));
    left->setFixedWidth(kGroupWidth);
    auto *right = new QFrame(this);
    right->setObjectName(QStringLiteral("setting_panel"));
    right->setFixedWidth(kGroupWidth);

    m_prevPage = addButton(QStringLiteral("cb_prev_page"), this);
    m_prevPage->setToolTip(tr("Prev Page"));
    m_prevPage->setShortcut(QKeySequence(Qt::Key_Up));
    m_nextPage = addButton(QStringLiteral("cb_next_page"), this);
    m_nextPage->setToolTip(tr("Next Page"));
    m_nextPage->setShortcut(QKeySequence(Qt::Key_Down));
    m_play = addButton(QStringLiteral("cb_play"), this);
    // A click flips the checked state by itself; setPlaying() brings it in line with the real
    // playback.
    m_play->setCheckable(true);
    m_play->setShortcut(QKeySequence(Qt::Key_Space));
    m_back = addButton(QStringLiteral("back_5_seconds"), this);
    m_back->setToolTip(tr("Back 5S"));
    m_back->setShortcut(QKeySequence(Qt::Key_Left));
    m_forward = addButton(QStringLiteral("forward_5_seconds"), this);
    m_forward->setToolTip(tr("Forward 5S"));
    m_forward->setShortcut(QKeySequence(Qt::Key_Right));
    // The transport buttons start disabled, and so do their shortcuts, as a disabled button does
    // not react to its key.
    for (QPushButton *button : { m_prevPage, m_nextPage, m_play, m_back, m_forward })
        button->setEnabled(false);

    m_knowledgePoint = addButton(QStringLiteral("knowledge_point"), left);
    m_knowledgePoint->setToolTip(tr("Knowledge Point"));
    m_knowledgePoint->hide();
    m_position = timeLabel(QStringLiteral("00:00:00"), left);
    m_position->setFixedWidth(kClockLabelWidth);
    m_separator = timeLabel(QStringLiteral(" / "), left);
    m_total = timeLabel(QStringLiteral("00:00:00"), left);
    m_total->setFixedWidth(kClockLabelWidth);

    m_evaluate = addButton(QStringLiteral("evaluate"), right);
    m_evaluate->setText(tr("eva"));
    m_evaluate->setToolTip(tr("Evaluate"));
    m_evaluate->hide();
    m_floating = addButton(QStringLiteral("floating"), right);
    m_floating->setCheckable(true);
    m_floating->setEnabled(false);
    m_floating->hide();
    m_download = addButton(QStringLiteral("download"), right);
    m_download->setToolTip(tr("Download"));
    m_download->setEnabled(false);
    m_setting = addButton(QStringLiteral("setting"), right);
    m_setting->setToolTip(tr("Setting"));
    m_fullscreen = addButton(QStringLiteral("fullscreen"), right);
    m_fullscreen->setCheckable(true);
    m_fullscreen->setToolTip(tr("Full Screen"));
    // Kept for the style sheet; never placed or shown.
    auto *barrage = new QPushButton(right);
    barrage->setObjectName(QStringLiteral("barrage"));
    barrage->hide();

    m_leftLayout = row(left, kSpacing);
    m_leftLayout->addWidget(m_knowledgePoint);
    // The clock has a layout of its own with no spacing, so position, separator and total stay
    // together when setSpacing() changes the row around them.
    auto *clock = new QHBoxLayout;
    clock->setContentsMargins(0, 0, 0, 0);
    clock->setSpacing(0);
    clock->addWidget(m_position);
    clock->addWidget(m_separator);
    clock->addWidget(m_total);
    m_leftLayout->addLayout(clock);
    m_leftLayout->addStretch();

    m_rightLayout = row(right, kSpacing);
    // The stretch comes first here and last in the left group, which pushes each group to its
    // outer edge.
    m_rightLayout->addStretch();
    for (QPushButton *button : { m_evaluate, m_floating, m_download, m_setting, m_fullscreen })
        m_rightLayout->addWidget(button);

    m_barLayout = row(this, kSpacing);
    // Replaces the zero margins that row() has just set. With equal side groups and equal
    // stretches, the transport buttons stay in the middle of the bar.
    m_barLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_barLayout->addWidget(left);
    m_barLayout->addStretch();
    for (QPushButton *button : { m_prevPage, m_back, m_play, m_forward, m_nextPage })
        m_barLayout->addWidget(button);
    m_barLayout->addStretch();
    m_barLayout->addWidget(right);

    connect(m_fullscreen, &QPushButton::toggled, this, &ControlBar::onFullscreenToggled);
}

QPushButton *ControlBar::addButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    // Without focus of its own, a clicked button does not take the keyboard from the widget that
    // has it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString ControlBar::clockString(qint64 ms)
{
    // Fractions of a second are cut off, not rounded: 59999 ms gives 00:00:59. For 3725000 ms,
    // minutes is 62, which splits into 1 hour and 2 minutes, and 3725 % 60 leaves 5 seconds:
    // 01:02:05. The width of 2 is a minimum, so 100 hours shows as 100:00:00.
    const qint64 minutes = ms / 60000;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

void ControlBar::setTime(qint64 positionMs, qint64 durationMs)
{
    // setTime(65000, 60000) shows 00:01:00 on both labels.
    m_position->setText(clockString(qMin(positionMs, durationMs)));
    m_total->setText(clockString(durationMs));
}

void ControlBar::setCurrentPage(int index, int count)
{
    // Index 0 of 12 pages puts 1 in the first label and 12 in the second.
    m_position->setText(tr("C%1Y").arg(index + 1));
    m_total->setText(tr("T%1Y").arg(count));
}

void ControlBar::setPlaying(bool playing)
{
    // setChecked raises no click, so playback is left alone.
    m_play->setChecked(playing);
}

void ControlBar::setFullscreen(bool fullScreen)
{
    // A real change raises toggled, so onFullscreenToggled() runs inside this call and
    // fullscreenRequested goes out. An unchanged value raises nothing, so a listener may call back
    // with the same state without starting a loop.
    m_fullscreen->setChecked(fullScreen);
    m_barLayout->setSpacing(fullScreen ? kFullScreenSpacing : kSpacing);
}

void ControlBar::setSpacing(bool fullScreen)
{
    const int spacing = fullScreen ? kFullScreenSpacing : kSpacing;
    for (QHBoxLayout *layout : { m_barLayout, m_leftLayout, m_rightLayout })
        layout->setSpacing(spacing);
}

void ControlBar::onFullscreenToggled(bool checked)
{
    setSpacing(checked);
    // Escape belongs to the button only while it is checked; the empty sequence frees the key for
    // others afterwards.
    m_fullscreen->setShortcut(checked ? QKeySequence(Qt::Key_Escape) : QKeySequence());
    m_fullscreen->setToolTip(checked ? tr("Esc Fullscreen") : tr("Full Screen"));
    // Emitted last, so listeners find spacing, shortcut and tool tip already in the new state.
    emit fullscreenRequested(checked);
}

} // namespace kivqplayer
