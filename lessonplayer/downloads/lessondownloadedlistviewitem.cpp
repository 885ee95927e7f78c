/*
 * Lays out one lesson row and keeps only the two ids of its record, which the buttons send up with
 * their signals; acting on them is left to the receivers. The constructor sets up what stays
 * fixed, such as the size text, and then calls udpateDownload, which later updates use as well.
 * That method turns the content status into what the buttons offer.
 */
#include "lessondownloadedlistviewitem.h"

#include "elidedtext.h"
#include "utility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace qcorvane {

namespace {

QPushButton *flatButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    return button;
}

} // namespace

// Qt does not evaluate property selectors of a style sheet again when a property changes. Taking
// the style off and putting it back forces that, so the property must have its new value before
// this call.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

LessonDownloadedListViewItem::LessonDownloadedListViewItem(const LessonDownload &download,
                                                           bool last, QWidget *parent)
    : QFrame(parent)
    , m_classId(download.classId)
    , m_lessonId(download.lessonId)
    , m_last(last)
    , m_title(new QLabel(this))
    , m_status(new QLabel(this))
    , m_play(flatButton(QStringLiteral("play"), this))
    , m_failure(flatButton(QStringLiteral("failure"), this))
{
    m_title->setObjectName(QStringLiteral("title"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    // The size is the one downloaded; a later check does not change it.
    auto *bytes = new QLabel(
        utility::sizeText(download.bytesReceived, 1048576, QStringLiteral("MB")), this);
    bytes->setObjectName(QStringLiteral("bytes"));
    bytes->setAlignment(Qt::AlignCenter);
    QPushButton *remove = flatButton(QStringLiteral("remove"), this);
    m_failure->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(58, 0, 52, 0);
    layout->setSpacing(24);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addWidget(bytes);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(m_play);
    layout->addWidget(m_failure);
    layout->addWidget(remove);

    connect(m_play, &QPushButton::clicked, this,
            [this] { emit playRequested(m_classId, m_lessonId); });
    connect(m_failure, &QPushButton::clicked, this,
            [this] { emit downloadRequested(m_classId, m_lessonId); });
    connect(remove, &QPushButton::clicked, this,
            [this] { emit removeRequested(m_classId, m_lessonId); });
    // Takes the same path as later updates, so a new row and a refreshed one show a record alike.
    udpateDownload(download);
}

void LessonDownloadedListViewItem::setLast(bool last)
{
    // An unchanged mark returns early and spares the restyling, which would otherwise run for each
    // row a caller passes over.
    if (last == m_last)
        return;
    m_last = last;
    repolish(this);
}

void LessonDownloadedListViewItem::udpateDownload(const LessonDownload &download)
{
    // The name is cut to 360 pixels at a font size of 15, which keeps a long one from widening the
    // row; the tool tip carries it in full.
    m_title->setText(elidedText(download.lessonName, 15, 360, Qt::TextShowMnemonic));
    m_title->setToolTip(download.lessonName);
    // Both kinds of change are treated alike: the downloaded content no longer matches, and
    // downloading again is what the row offers.
    const bool changed = download.contentStatus == LessonDownload::CoursewareReplaced
        || download.contentStatus == LessonDownload::CoursewareModified;
    if (changed)
        m_status->setText(tr("content changed"));
    else if (download.contentStatus == LessonDownload::LessonInvalid)
        m_status->setText(tr("invalid lesson"));
    else if (download.contentStatus == LessonDownload::ClassExpired)
        m_status->setText(tr("expired class"));
    // Valid content shows play enabled. An expired class or invalid lesson leaves play visible but
    // disabled, since a new download is not offered there. Changed content hides play and shows
    // m_failure in its place, so one of the two buttons is shown at a time.
    m_play->setEnabled(download.contentStatus == LessonDownload::Valid);
    m_play->setVisible(!changed);
    m_failure->setVisible(changed);
}

} // namespace qcorvane
