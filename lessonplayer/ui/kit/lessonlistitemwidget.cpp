#include "lessonlistitemwidget.h"

#include "label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace qcorvane {

namespace {

constexpr int kLockedState = 3;

// The state icon by the label's "studyStat"; completed has a look of its own when selected.
QString stateRules(const char *completed)
{
    const QString images = QStringLiteral(":/corvane/style/images/lesson_list/");
    return QStringLiteral("QLabel#state { min-width:16px; max-width:16px; min-height:16px; "
                          "max-height:16px; border:none; background-repeat:no-repeat; "
                          "background-position:center; }"
                          "QLabel#state[studyStat=\"0\"] { background-image:url(%1%2); }"
                          "QLabel#state[studyStat=\"1\"] { background-image:url(%1%3); }"
                          "QLabel#state[studyStat=\"2\"] { background-image:url(%1%4); }"
                          "QLabel#state[studyStat=\"3\"] { background-image:url(%1%5); }")
        .arg(images, QStringLiteral("study_unlearn.png"), QStringLiteral("study_learning.png"),
             QLatin1String(completed), QStringLiteral("study_lock.png"));
}

QString nameRule(const char *colour)
{
    return QStringLiteral("QLabel#name { max-width:225px; color:%1; font-size:14px; }")
        .arg(QLatin1String(colour));
}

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
    state->setProperty("studyStat", lesson.lockStat == 1 ? kLockedState : lesson.studyStat);
    layout->addWidget(state);
    layout->addSpacing(8);
    auto *name = new Label(lesson.lessonName, this);
    name->setObjectName(QStringLiteral("name"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(name);
    layout->addSpacing(7);
    layout->addStretch();
    QLabel *unpublished = passiveLabel("unpublished", this);
    unpublished->setText(tr("unpublished"));
    unpublished->setVisible(lesson.publishStat == 0);
    layout->addWidget(unpublished);

    const bool open = lesson.lockStat != 1 && lesson.publishStat != 0;
    setEnabled(open);
    if (open)
        setCursor(Qt::PointingHandCursor);
    setStyleSheet(normalStyleSheet());
    setMouseTracking(true);
}

QString LessonListItemWidget::normalStyleSheet()
{
    return stateRules("study_complete.png") + nameRule("#666666")
        + QStringLiteral("QLabel#name:disabled { max-width:225px; color:#ababab; }");
}

QString LessonListItemWidget::hoverStyleSheet()
{
    return stateRules("study_complete.png") + nameRule("#49B849");
}

QString LessonListItemWidget::selectedStyleSheet()
{
    return stateRules("study_completeSelected.png") + nameRule("#ffffff");
}

void LessonListItemWidget::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setStyleSheet(selected ? selectedStyleSheet() : normalStyleSheet());
}

void LessonListItemWidget::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    if (!m_selected)
        setStyleSheet(hoverStyleSheet());
}

void LessonListItemWidget::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (!m_selected)
        setStyleSheet(normalStyleSheet());
}

void LessonListItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_armed = true;
    m_pressPosition = event->globalPos();
    event->accept();
}

void LessonListItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_armed) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_armed = false;
    if (event->button() == Qt::LeftButton
        && (event->globalPos() - m_pressPosition).manhattanLength()
            < QApplication::startDragDistance())
        emit clicked(m_lesson.classId, m_lesson.lessonId);
    event->accept();
}

} // namespace qcorvane
