/*
 * Builds a row from three labels and lets one dynamic property, "look", choose among rules parsed
 * elsewhere. The constructor settles from the lesson whether the row is open; after that
 * setSelected and the hover events only switch the property through setLook, with selection taking
 * precedence over hover. A press arms the row and its release emits clicked with the lesson's ids.
 * The same rule builders make the scoped list sheet and, with an empty scope, the sheets for a
 * single look.
 */
#include "lessonlistitemwidget.h"

#include "label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace qcorvane {

namespace {

// Follows the study states 0 to 2 in the label's "studyStat", so that the lock takes the place of
// the progress icon.
constexpr int kLockedState = 3;

// The state icon by the label's "studyStat"; completed has a look of its own when selected.
// scope narrows every rule to the rows in one look; empty, the rules are a row's own sheet.
QString stateRules(const QString &scope, const char *completed)
{
    // %1 is the scope and %2 this folder; %3 to %6 are the icons of states 0 to 3. State 1 thus
    // gets study_learning.png from here.
    const QString images = QStringLiteral(":/corvane/style/images/lesson_list/");
    return QStringLiteral("%1QLabel#state { min-width:16px; max-width:16px; min-height:16px; "
                          "max-height:16px; border:none; background-repeat:no-repeat; "
                          "background-position:center; }"
                          "%1QLabel#state[studyStat=\"0\"] { background-image:url(%2%3); }"
                          "%1QLabel#state[studyStat=\"1\"] { background-image:url(%2%4); }"
                          "%1QLabel#state[studyStat=\"2\"] { background-image:url(%2%5); }"
                          "%1QLabel#state[studyStat=\"3\"] { background-image:url(%2%6); }")
        .arg(scope, images, QStringLiteral("study_unlearn.png"),
             QStringLiteral("study_learning.png"), QLatin1String(completed),
             QStringLiteral("study_lock.png"));
}

QString nameRule(const QString &scope, const char *colour)
{
    return QStringLiteral("%1QLabel#name { max-width:225px; color:%2; font-size:14px; }")
        .arg(scope, QLatin1String(colour));
}

QString normalLook(const QString &scope)
{
    // The :disabled rule greys the name of a row that takes no click; its pseudo-state makes it
    // more specific than the plain colour rule, so it wins.
    return stateRules(scope, "study_complete.png") + nameRule(scope, "#666666")
        + QStringLiteral("%1QLabel#name:disabled { max-width:225px; color:#ababab; }").arg(scope);
}

QString hoverLook(const QString &scope)
{
    return stateRules(scope, "study_complete.png") + nameRule(scope, "#49B849");
}

QString selectedLook(const QString &scope)
{
    return stateRules(scope, "study_completeSelected.png") + nameRule(scope, "#ffffff");
}

const char kLookProperty[] = "look";

// For "normal" this gives qcorvane--LessonListItemWidget[look="normal"] and a space. Style sheets
// write the :: of a namespace as --, and the closing space makes the following QLabel a descendant
// of the row.
QString lookScope(const char *look)
{
    return QStringLiteral("qcorvane--LessonListItemWidget[%1=\"%2\"] ")
        .arg(QLatin1String(kLookProperty), QLatin1String(look));
}

// Mouse events pass through the label, so a press on it reaches the row.
QLabel *passiveLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

LessonListItemWidget::LessonListItemWidget(const LessonDisplayInfo &lesson, QWidget *parent)
    : QFrame(parent)
    , m_lesson(lesson)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);
    QLabel *state = passiveLabel("state", this);
    // A lesson with lockStat 1 and studyStat 2 shows the lock, not the completed icon.
    state->setProperty("studyStat", lesson.lockStat == 1 ? kLockedState : lesson.studyStat);
    layout->addWidget(state);
    layout->addSpacing(8);
    auto *name = new Label(lesson.lessonName, this);
    name->setObjectName(QStringLiteral("name"));
    // Label takes left presses for its own clicked signal; without this a press on the name would
    // never arm the row.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(name);
    layout->addSpacing(7);
    layout->addStretch();
    QLabel *unpublished = passiveLabel("unpublished", this);
    unpublished->setText(tr("unpublished"));
    unpublished->setVisible(lesson.publishStat == 0);
    layout->addWidget(unpublished);

    // Both conditions must hold: an unlocked lesson with publishStat 0 stays closed. Qt hands no
    // mouse press to a disabled widget, so such a row is never armed.
    const bool open = lesson.lockStat != 1 && lesson.publishStat != 0;
    setEnabled(open);
    if (open)
        setCursor(Qt::PointingHandCursor);
    // Set directly, as the row starts unselected and its labels are polished later, when first
    // shown.
    setProperty(kLookProperty, QStringLiteral("normal"));
    setMouseTracking(true);
}

QString LessonListItemWidget::normalStyleSheet()
{
    return normalLook(QString());
}

QString LessonListItemWidget::hoverStyleSheet()
{
    return hoverLook(QString());
}

QString LessonListItemWidget::selectedStyleSheet()
{
    return selectedLook(QString());
}

QString LessonListItemWidget::listStyleSheet()
{
    return normalLook(lookScope("normal")) + hoverLook(lookScope("hover"))
        + selectedLook(lookScope("selected"));
}

// The search by QLabel also finds the name, since Label derives from it. Without polishing again,
// the labels would keep the colours and icons of the former look.
void LessonListItemWidget::setLook(const char *look)
{
    setProperty(kLookProperty, QLatin1String(look));
    // The labels' rules hang on the row's property, which Qt does not watch.
    for (QWidget *label : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        style()->unpolish(label);
        style()->polish(label);
    }
}

void LessonListItemWidget::setSelected(bool selected)
{
    // Spares the labels a needless polish when nothing changes.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setLook(selected ? "selected" : "normal");
}

void LessonListItemWidget::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    // A selected row keeps its look under the mouse, and leaveEvent likewise leaves it alone.
    if (!m_selected)
        setLook("hover");
}

void LessonListItemWidget::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (!m_selected)
        setLook("normal");
}

void LessonListItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_armed = true;
    // Global, so that the distance at release does not depend on the row having moved, for
    // instance by scrolling.
    m_pressPosition = event->globalPos();
    event->accept();
}

void LessonListItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_armed) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // Disarmed before the checks, so a release that fails them leaves nothing behind for the next
    // one.
    m_armed = false;
    if (event->button() == Qt::LeftButton
        && (event->globalPos() - m_pressPosition).manhattanLength()
            < QApplication::startDragDistance())
        emit clicked(m_lesson.classId, m_lesson.lessonId);
    event->accept();
}

} // namespace qcorvane
