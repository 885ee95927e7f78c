/*
 * Builds one row of the unfinished downloads and redraws it from a LessonDownload record. The
 * constructor creates the widgets and fills them through updateDownload, which sets the names and
 * the button's enabled state and leaves status, progress and bytes to updateStatus. Progress
 * reports can therefore use updateStatus alone. The record itself is not kept: the row holds just
 * the class and lesson ids, and its two signals carry them so that the receiver can look the
 * record up.
 */
#include "lessondownloadlistviewitem.h"

#include "downloadstatusbutton.h"
#include "elidedtext.h"
#include "utility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

constexpr int kTextWidth = 360;
constexpr qint64 kMegabyte = 1048576;

QLabel *namedLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

LessonDownloadListViewItem::LessonDownloadListViewItem(const LessonDownload &download,
                                                       QWidget *parent)
    : QFrame(parent)
    , m_classId(download.classId)
    , m_lessonId(download.lessonId)
    , m_lesson(namedLabel(QStringLiteral("lesson_text"), this))
    , m_class(namedLabel(QStringLiteral("class_text"), this))
    , m_bytes(namedLabel(QStringLiteral("bytes"), this))
    , m_status(namedLabel(QStringLiteral("status"), this))
    , m_statusButton(new DownloadStatusButton(this))
{
    // The label and the button share the object name "status", so a style rule must name the type
    // too if it is meant for one of them.
    m_statusButton->setObjectName(QStringLiteral("status"));
    m_bytes->setAlignment(Qt::AlignCenter);
    m_status->setAlignment(Qt::AlignCenter);
    auto *remove = new QPushButton(this);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setFlat(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 0, 52, 0);
    layout->setSpacing(24);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(6, 0, 0, 0);
    names->setSpacing(4);
    names->addStretch();
    names->addWidget(m_lesson);
    names->addWidget(m_class);
    names->addStretch();
    layout->addLayout(names);
    layout->addStretch();
    layout->addWidget(m_bytes);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(m_statusButton);
    layout->addWidget(remove);

    // The ids are fixed at construction and updateDownload leaves them alone, so a row must be
    // given records of its own lesson only.
    connect(m_statusButton, &QPushButton::clicked, this,
            [this] { emit statusClicked(m_classId, m_lessonId); });
    connect(remove, &QPushButton::clicked, this,
            [this] { emit removeRequested(m_classId, m_lessonId); });
    // Comes last because it writes to the labels and the button, which must exist by now.
    updateDownload(download);
}

void LessonDownloadListViewItem::updateDownload(const LessonDownload &download)
{
    const QString lesson = download.unitName + QLatin1Char(' ') + download.lessonName;
    // The label may show the name cut to kTextWidth; the tooltip keeps it whole.
    m_lesson->setText(elidedText(lesson, 16, kTextWidth));
    m_lesson->setToolTip(lesson);
    m_class->setText(elidedText(download.className, 13, kTextWidth));
    m_class->setToolTip(download.className);
    updateStatus(download);
    // updateStatus does not touch the enabled state, so a change of content status has to come
    // through this method.
    m_statusButton->setEnabled(download.contentStatus != LessonDownload::ClassExpired
                               && download.contentStatus != LessonDownload::LessonInvalid);
}

void LessonDownloadListViewItem::updateStatus(const LessonDownload &download)
{
    // With no total yet the share stays 0, which also avoids a division by zero.
    const bool counted = download.bytesTotal > 0;
    // The factor 100.0 makes this floating point: 1 MB of 3 MB gives 33.33, shown as "33.3%" in
    // the text and cut to 33 for the button.
    const double share = counted ? download.bytesReceived * 100.0 / download.bytesTotal : 0;
    const int percent = int(share);
    bool downloading = false;
    // The content status outranks the download status: the latter is shown only while the content
    // is valid.
    switch (download.contentStatus) {
    case LessonDownload::Valid:
        switch (download.downloadStatus) {
        case LessonDownload::Waiting:
            m_status->setText(tr("Waiting"));
            break;
        case LessonDownload::Downloading:
            m_status->setText(tr("Downloading") + QString::number(share, 'f', 1)
                              + QLatin1Char('%'));
            downloading = true;
            break;
        case LessonDownload::Paused:
            m_status->setText(tr("Paused"));
            break;
        case LessonDownload::Failure:
            m_status->setText(tr("Failure"));
            break;
        // Added and Finished have no text here, so the label keeps what it had.
        default:
            break;
        }
        m_statusButton->setStatus(download.downloadStatus, percent);
        break;
    case LessonDownload::ClassExpired:
        m_status->setText(tr("Invalid class"));
        m_statusButton->setStatus(0, 0);
        break;
    case LessonDownload::LessonInvalid:
        m_status->setText(tr("Invalid lesson"));
        m_statusButton->setStatus(0, 0);
        break;
    case LessonDownload::CoursewareReplaced:
    case LessonDownload::CoursewareModified:
        m_status->setText(tr("Content changed."));
        // The button shows changed content as a failed download, whatever download status the
        // record holds.
        m_statusButton->setStatus(LessonDownload::Failure, 0);
        break;
    }
    if (!counted) {
        m_bytes->clear();
        return;
    }
    m_bytes->setText(utility::sizeText(download.bytesReceived, kMegabyte, QStringLiteral("MB"))
                     + QLatin1Char('/')
                     + utility::sizeText(download.bytesTotal, kMegabyte, QStringLiteral("MB")));
    // A style sheet set again repolishes the label even when it did not change.
    const QString colour
        = downloading ? QStringLiteral("color:#49B849;") : QStringLiteral("color:#999999;");
    if (m_bytes->styleSheet() != colour)
        m_bytes->setStyleSheet(colour);
}

} // namespace qcorvane
