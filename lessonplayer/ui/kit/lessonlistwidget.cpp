/*
 * Joins a check box that serves as the drop-down head with the pop-up list of lessons. The box's
 * checked state drives the pop-up: toggling it shows or hides the view, and the view's hidden
 * signal clears the check again. setClass sets the title, then either locks the head, or unlocks
 * it and passes the class on to the view, whose changed signal locks the head again when no lesson
 * is listed.
 */
#include "lessonlistwidget.h"

#include "lessonlistview.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>

namespace qcorvane {

namespace {

// No arrow in any state.
const char kLockedStyleSheet[] = "QCheckBox#dropdown::indicator:unchecked {image:none;}"
                                 "QCheckBox#dropdown::indicator:hover:unchecked {image:none;}"
                                 "QCheckBox#dropdown::indicator:checked {image:none;}"
                                 "QCheckBox#dropdown::indicator:checked:hover {image:none;}";
// What the title leaves of the drop-down's width for its arrow.
constexpr int kArrowRoom = 50;
// Counted from the head's bottom left corner: under a head 30 high the pop-up starts at (-15, 35)
// in the head's coordinates.
const QPoint kPopupOffset(-15, 5);

// A style sheet set polishes its widget again, also to the text it holds: each open and close
// of a lesson locks the list, most often already locked.
void setLook(QWidget *widget, const QString &styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

} // namespace

LessonListWidget::LessonListWidget(UserSettings *userSettings, RequestTransport *transport,
                                   LessonList *lessons, QWidget *parent)
    : QFrame(parent)
    , m_dropdown(new QCheckBox(this))
    , m_view(new LessonListView(userSettings, transport, lessons, this,
                                Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_dropdown);
    layout->addStretch();

    m_dropdown->setCursor(Qt::PointingHandCursor);
    m_dropdown->setLayoutDirection(Qt::RightToLeft);
    m_dropdown->setObjectName(QStringLiteral("dropdown"));
    m_dropdown->setEnabled(false);
    m_dropdown->installEventFilter(this);
    m_dropdown->setStyleSheet(QLatin1String(kLockedStyleSheet));

    m_view->hide();
    connect(m_view, &LessonListView::openLessonRequested, this,
            &LessonListWidget::openLessonRequested);
    connect(m_view, &LessonListView::openLessonRequested, m_view, &QWidget::hide);
    // Without this the head would stay checked after the pop-up closed by itself, and the next
    // click would uncheck it instead of opening the list.
    connect(m_view, &LessonListView::hidden, m_dropdown, [this] { m_dropdown->setChecked(false); });
    connect(m_view, &LessonListView::changed, this, [this](int count) {
        if (count <= 0)
            lock();
    });
    connect(m_dropdown, &QCheckBox::toggled, this, &LessonListWidget::showPopup);
}

void LessonListWidget::setClass(int classId, int lessonId, const QString &title, bool locked)
{
    // Kept in full, because the box may hold only a shortened text and updateTitle measures afresh
    // at each resize.
    m_title = title;
    updateTitle();
    if (locked) {
        lock();
        m_view->setClass(-1, -1, true);
        return;
    }
    m_dropdown->setCursor(Qt::PointingHandCursor);
    m_dropdown->setEnabled(true);
    setLook(m_dropdown, QString());
    // Comes last: if the view reports an empty list during this call, the lock that follows must
    // not be undone by the unlocking above.
    m_view->setClass(classId, lessonId, false);
}

void LessonListWidget::lock()
{
    m_dropdown->setCursor(Qt::ArrowCursor);
    m_dropdown->setEnabled(false);
    setLook(m_dropdown, QLatin1String(kLockedStyleSheet));
    m_view->hide();
}

void LessonListWidget::showPopup(bool shown)
{
    if (!shown) {
        m_view->hide();
        return;
    }
    // Placed at each opening, since the window may have moved since the last one.
    m_view->move(m_dropdown->mapToGlobal(QPoint(0, m_dropdown->height()) + kPopupOffset));
    m_view->show();
}

void LessonListWidget::updateTitle()
{
    // The look's font; where it is missing its stand-in measures.
    QFont font(QStringLiteral("PingFang SC"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    // A maximum width of 200 leaves 150 for the text. With no maximum set, Qt's default is so
    // large that a title is not shortened in practice.
    const int room = m_dropdown->maximumWidth() - kArrowRoom;
    m_dropdown->setText(metrics.horizontalAdvance(m_title) > room
                            ? metrics.elidedText(m_title, Qt::ElideRight, room)
                            : m_title);
    m_dropdown->setToolTip(m_title);
}

bool LessonListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dropdown && event->type() == QEvent::Resize)
        updateTitle();
    return QFrame::eventFilter(watched, event);
}

} // namespace qcorvane
