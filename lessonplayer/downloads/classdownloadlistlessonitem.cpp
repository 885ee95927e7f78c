/*
 * Shows one lesson as a row with a tick box that the user can change only when the lesson is open
 * and not yet recorded as a download. A recorded lesson starts ticked and fixed, a closed one
 * unticked and fixed with a status beside it. Only boxes that can be changed count as checked, so
 * the tick of a recorded lesson is not taken for a choice.
 */
#include "classdownloadlistlessonitem.h"

#include "elidedtext.h"
#include "lessondownload.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace qcorvane {

namespace {

// Names up to this length are shown whole.
constexpr int kShortName = 32;

} // namespace

ClassDownloadListLessonItem::ClassDownloadListLessonItem(const LessonDisplayInfo &lesson,
                                                         int downloadStatus, QWidget *parent)
    : QFrame(parent)
    , m_lesson(lesson)
    , m_check(new QCheckBox(lesson.lessonName, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 0, 29, 0);
    layout->setSpacing(20);
    const bool closed = lesson.lockStat == 1 || lesson.publishStat == 0;
    const bool recorded = downloadStatus != LessonDownload::None;
    m_check->setObjectName(QStringLiteral("lesson"));
    // Closed wins over recorded: a lesson that is both shows no tick.
    m_check->setChecked(recorded && !closed);
    m_check->setEnabled(!recorded && !closed);
    layout->addWidget(m_check, 1);
    int elisionWidth = 420;
    if (closed) {
        auto *status = new QLabel(tr("Not published"), this);
        status->setObjectName(QStringLiteral("status"));
        layout->addWidget(status);
        // Applies the style to the label first, so that the hint is measured with its final font;
        // a hint of 60 leaves 340 for the name.
        status->ensurePolished();
        elisionWidth = 400 - status->sizeHint().width();
    }
    if (lesson.lessonName.size() > kShortName) {
        m_check->setText(elidedText(lesson.lessonName, 14, elisionWidth, Qt::TextShowMnemonic));
        m_check->setToolTip(lesson.lessonName);
    }
    connect(m_check, &QCheckBox::stateChanged, this, &ClassDownloadListLessonItem::stateChanged);
}

bool ClassDownloadListLessonItem::isCheckable() const
{
    return m_check->isEnabled();
}

bool ClassDownloadListLessonItem::isChecked() const
{
    return m_check->isEnabled() && m_check->isChecked();
}

void ClassDownloadListLessonItem::setChecked(bool checked)
{
    // A disabled QCheckBox can still be changed from code, so without this test a call could alter
    // a fixed row.
    if (m_check->isEnabled())
        m_check->setChecked(checked);
}

} // namespace qcorvane
