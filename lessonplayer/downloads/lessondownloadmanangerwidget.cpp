/*
 * Connects the download records, the queue and the two tab views. New records get a row and go to
 * the queue; the queue's reports come back as statuses written to the records, and a record that
 * reaches Finished moves its row from the first view to the second. Reports name a lesson by class
 * and lesson id, and the index is looked up each time because records can be removed in between.
 * The badge count is taken afresh from the records after model changes.
 */
#include "lessondownloadmanangerwidget.h"

#include "checkdownloadlessonstask.h"
#include "globalsettings.h"
#include "lessondownloadedlistview.h"
#include "lessondownloadfinishtoast.h"
#include "lessondownloadlist.h"
#include "lessondownloadlistview.h"
#include "lessondownloadmanager.h"
#include "logstream.h"
#include "tabbutton.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace qcorvane {

namespace {

QPushButton *tabButton(const QString &text, bool checked, QWidget *parent)
{
    auto *tab = new TabButton(text, parent);
    tab->setObjectName(QStringLiteral("tab"));
    tab->setChecked(checked);
    return tab;
}

// Rounds halves away from zero, where integer division would cut them: 5 gives 3, not 2.
int half(int length)
{
    return int(std::lround(length / 2.0));
}

} // namespace

LessonDownloadManangerWidget::LessonDownloadManangerWidget(LessonDownloadList *list,
                                                           QWidget *parent)
    : QFrame(parent)
    , m_manager(new LessonDownloadManager(this))
    , m_list(list)
{
    setupUi();
    // The list may hold unfinished records already, so the badge is set without waiting for a
    // signal.
    notifyDownloadingCount();
}

LessonDownloadManangerWidget::~LessonDownloadManangerWidget()
{
    // Runs before the child objects go, so the manager and its slots still exist while the list
    // saves.
    m_list->saveDownloadingStatus();
}

void LessonDownloadManangerWidget::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolFrame = new QFrame(this);
    m_toolFrame->setObjectName(QStringLiteral("tool_frame"));
    m_toolFrame->installEventFilter(this);
    m_bottomLine = new QFrame(m_toolFrame);
    m_bottomLine->setObjectName(QStringLiteral("bottom_line"));
    // The line and the badge are in no layout: resizeEvent sets the line's width and placeBadge
    // moves the badge.
    m_bottomLine->move(0, 48);
    auto *tabs = new QHBoxLayout(m_toolFrame);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(104);
    m_downloadTab = tabButton(tr("Download"), true, m_toolFrame);
    m_downloadedTab = tabButton(tr("Downloaded"), false, m_toolFrame);
    tabs->addStretch();
    tabs->addWidget(m_downloadTab);
    tabs->addWidget(m_downloadedTab);
    tabs->addStretch();
    auto *group = new QButtonGroup(this);
    // Checking one tab unchecks the other, and the toggled connections below then show one view
    // and hide the other.
    group->setExclusive(true);
    group->addButton(m_downloadTab);
    group->addButton(m_downloadedTab);
    layout->addWidget(m_toolFrame);

    m_badge = new QLabel(m_toolFrame);
    m_badge->setObjectName(QStringLiteral("downloading_num"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->hide();

    m_downloading = new LessonDownloadListView(m_manager, m_list, this);
    m_downloaded = new LessonDownloadedListView(m_manager, m_list, this);
    // The Download tab was checked before the toggled signals were connected, so the starting
    // state is set by hand.
    m_downloaded->hide();
    layout->addWidget(m_downloading);
    layout->addWidget(m_downloaded);

    connect(m_downloadTab, &QPushButton::toggled, m_downloading, &QWidget::setVisible);
    connect(m_downloadedTab, &QPushButton::toggled, m_downloaded, &QWidget::setVisible);
    connect(m_downloading, &DownloadListView::settingRequested, this,
            &LessonDownloadManangerWidget::settingRequested);
    connect(m_downloaded, &DownloadListView::settingRequested, this,
            &LessonDownloadManangerWidget::settingRequested);
    connect(m_downloaded, &LessonDownloadedListView::playRequested, this,
            &LessonDownloadManangerWidget::onPlayRequested);
    connect(m_downloaded, &LessonDownloadedListView::downloadRequested, this,
            &LessonDownloadManangerWidget::downloadAgain);
    // Both need the views to exist, since their handlers write to them.
    connectModel();
    connectQueue();
}

void LessonDownloadManangerWidget::connectModel()
{
    connect(m_list, &LessonDownloadList::added, this, [this](const QList<LessonDownload> &added) {
        // The rows come before the queue: download reports Waiting or Downloading at once, and
        // that report updates the row.
        m_downloading->addItems(added);
        for (const LessonDownload &download : added) {
            // Only fresh records start by themselves; one that arrives paused or failed just gets
            // its row.
            if (download.downloadStatus == LessonDownload::Added)
                m_manager->download(download.classId, download.lessonId, false);
        }
        notifyDownloadingCount();
    });
    connect(m_list, &LessonDownloadList::statusChanged, this, [this](const LessonDownload &d) {
        // Moves rows in one direction only; the way back, for a repeated download, is
        // downloadAgain.
        if (d.downloadStatus == LessonDownload::Finished) {
            m_downloading->removeItem(d);
            m_downloaded->addItem(d);
        } else {
            m_downloading->updateStatus(d);
        }
        notifyDownloadingCount();
    });
    connect(m_list, &LessonDownloadList::lessonChanged, this, [this](const LessonDownload &d) {
        if (d.downloadStatus == LessonDownload::Finished)
            m_downloaded->updateItem(d);
        else
            m_downloading->updateItem(d);
        notifyDownloadingCount();
    });
    connect(m_list, &LessonDownloadList::removed, this, [this](const LessonDownload &d) {
        // Stops the job, or takes it out of the queue, and lets the next lesson have the slot.
        // Cancelling a finished lesson that is not being downloaded again finds nothing to stop.
        m_manager->cancel(d.classId, d.lessonId);
        if (d.downloadStatus == LessonDownload::Finished)
            m_downloaded->removeItem(d);
        else
            m_downloading->removeItem(d);
        notifyDownloadingCount();
    });
    // Jobs and rows belong to the records about to go, so both are dropped before the reset; the
    // views are filled again once it is done.
    connect(m_list, &LessonDownloadList::modelAboutToBeReset, this, [this] {
        m_manager->cancelAll();
        m_downloading->clear();
        m_downloaded->clear();
    });
    connect(m_list, &LessonDownloadList::modelReset, this, [this] {
        m_downloading->reload();
        m_downloaded->reload();
        notifyDownloadingCount();
    });
}

void LessonDownloadManangerWidget::connectQueue()
{
    connect(m_manager, &LessonDownloadManager::enqueued, this, [this](int classId, int lessonId) {
        setStatus(classId, lessonId, LessonDownload::Waiting);
    });
    connect(m_manager, &LessonDownloadManager::aboutToDownload, this,
            [this](int classId, int lessonId) {
                setStatus(classId, lessonId, LessonDownload::Downloading);
            });
    connect(m_manager, &LessonDownloadManager::progress, this,
            [this](int classId, int lessonId, int percent, qint64 received, qint64 total) {
                const int index = m_list->indexOf(classId, lessonId);
                // The record may have been removed while its slot was still reporting; such a
                // report is dropped.
                if (index < 0)
                    return;
                m_list->setDownloadPercent(index, percent, received, total);
                // Only the row is refreshed: progress does not change the number of unfinished
                // downloads.
                m_downloading->updateStatus(m_list->downloads().at(index));
            });
    connect(m_manager, &LessonDownloadManager::finished, this,
            &LessonDownloadManangerWidget::onDownloadFinished);
}

// Stores the status in the record first and then redraws the row from the stored record, so the
// two agree.
void LessonDownloadManangerWidget::setStatus(int classId, int lessonId,
                                             LessonDownload::Status status)
{
    const int index = m_list->indexOf(classId, lessonId);
    if (index < 0)
        return;
    m_list->setDownloadStatus(index, status);
    m_downloading->updateStatus(m_list->downloads().at(index));
}

void LessonDownloadManangerWidget::downloadAgain(int classId, int lessonId)
{
    const int index = m_list->indexOf(classId, lessonId);
    if (index < 0)
        return;
    // A copy, because the record's status changes when the queue reports back below.
    const LessonDownload download = m_list->downloads().at(index);
    m_downloaded->removeItem(download);
    // The row must be in the first view before the lesson is queued, as with new records.
    m_downloading->addItem(download);
    m_manager->download(classId, lessonId, false);
}

void LessonDownloadManangerWidget::onDownloadFinished(const LessonInfo &lesson, int code,
                                                      const QString &message)
{
    const int index = m_list->indexOf(lesson.classId, lesson.lessonId);
    if (index < 0)
        return;
    LessonDownload::Status status = LessonDownload::Finished;
    // A failed job's lesson holds only its ids and what the slot's last lesson left: the
    // record keeps what its last download gave it.
    if (code == 0) {
        // Stored before the status, so that the row added to the Downloaded view on Finished is
        // built from the new lesson details.
        m_list->setDownloadLessonInfo(index, lesson);
    } else {
        logStream(0) << "corvane: failed to download" << lesson.classId << lesson.lessonId
                     << message;
        status = LessonDownload::Failure;
    }
    m_list->setDownloadStatus(index, status);
    m_downloading->updateStatus(m_list->downloads().at(index));
    // Checked after the status is stored, so that the download that has just ended counts as ended
    // too.
    if (GlobalSettings::instance()->downloadSettings.toastOnFinish && m_list->isFinished())
        showFinishToast();
}

// Shows the toast over the whole window rather than over this page. The style sheet goes in before
// adjustSize, because its minimum sizes decide the size used for centring. In a window of 1000 by
// 600, a toast of 198 by 64 lands at x = 401 + 35 = 436 and y = 268.
void LessonDownloadManangerWidget::showFinishToast()
{
    QWidget *top = window();
    auto *toast = new LessonDownloadFinishToast(top);
    // 198 px is the toast's width, yet "Download finished" needs more at 18 px than the 94 px
    // the margins and icon leave; it widens for a text that long rather than cut it.
    toast->setStyleSheet(QStringLiteral(
        "qcorvane--LessonDownloadFinishToast {min-width:198px;min-height:64px;"
        "max-height:64px;background:rgba(51,51,51,0.8);border-radius:4px;}"
        "qcorvane--LessonDownloadFinishToast QFrame#icon {min-width:28px;max-width:28px;"
        "min-height:28px;max-height:28px;"
        "border-image:url(:/corvane/style/images/download/added.png);}"
        "qcorvane--LessonDownloadFinishToast QLabel#text {font-size:18px;color:#FFFFFF;"
        "font-weight:500;}"));
    toast->adjustSize();
    toast->move(half(top->width() - toast->width()) + 35, half(top->height() - toast->height()));
    toast->show();
    toast->raise();
}

void LessonDownloadManangerWidget::notifyDownloadingCount()
{
    int count = 0;
    for (const LessonDownload &download : m_list->downloads()) {
        // Each comparison adds 0 or 1. Paused and failed downloads have rows in the list but are
        // not counted.
        count += download.downloadStatus == LessonDownload::Added
            || download.downloadStatus == LessonDownload::Waiting
            || download.downloadStatus == LessonDownload::Downloading;
    }
    m_badge->setVisible(count > 0);
    if (count > 0) {
        // 99 is shown as it is; from 100 on the badge reads "99+".
        m_badge->setText(count < 100 ? QString::number(count) : QStringLiteral("99+"));
        const QSize hint = m_badge->sizeHint();
        // Leaves 8 px around the text but never less than 16 px in all: a hint of 6 gives 16, a
        // hint of 20 gives 28. The hint is read after the text is set.
        m_badge->resize(qMax(hint.width() + 8, 16), hint.height());
        placeBadge();
    }
    // Sent on every call, also for zero and for an unchanged count.
    emit downloadingCountChanged(count);
}

void LessonDownloadManangerWidget::placeBadge()
{
    // Centres the badge on the right edge of the Download tab: with that edge at 179 and a badge
    // 20 px wide, x is 169. Its width must be set before this call.
    m_badge->move(m_downloadTab->geometry().right() - m_badge->width() / 2, 6);
    m_badge->raise();
}

void LessonDownloadManangerWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_bottomLine->resize(width(), 1);
    m_bottomLine->lower();
    // The tab's geometry is settled by the tool frame's layout, so the badge is placed a little
    // later. With this widget as context, the timer does nothing once the widget is gone.
    QTimer::singleShot(2, this, &LessonDownloadManangerWidget::placeBadge);
}

bool LessonDownloadManangerWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A new text or font can move the tabs without resizing this widget, so resizeEvent alone
    // would miss it. The event is only watched and still reaches the frame.
    if (watched == m_toolFrame && event->type() == QEvent::LayoutRequest)
        placeBadge();
    return QFrame::eventFilter(watched, event);
}

// Goes through the tab, so that the button group and the toggled connections switch the views as a
// click would. Any value but DownloadedView selects the Download tab.
void LessonDownloadManangerWidget::setCurrentView(DownloadViewType view)
{
    (view == DownloadedView ? m_downloadedTab : m_downloadTab)->setChecked(true);
}

void LessonDownloadManangerWidget::onPlayRequested(int classId, int lessonId)
{
    const int index = m_list->indexOf(classId, lessonId);
    if (index >= 0)
        emit playRequested(m_list->downloads().at(index));
}

void LessonDownloadManangerWidget::setToken(int userId, const QString &token)
{
    // The records are reloaded only for another user; a renewed token for the same one leaves
    // running downloads alone.
    if (userId != m_userId) {
        m_userId = userId;
        m_list->reload(userId);
    }
    // Comes after the reload, so that the slots get the new user id once the previous user's
    // records have been replaced.
    m_manager->setToken(userId, token);
}

void LessonDownloadManangerWidget::setServiceLine(int line)
{
    m_manager->setServiceLine(line);
}

void LessonDownloadManangerWidget::checkLessons()
{
    // The guarded pointer turns null when the task is destroyed, so one check runs at a time and a
    // later call can start another.
    if (m_check || m_list->downloads().isEmpty())
        return;
    // The task shares the manager's transport, whose headers setToken fills, so the token has to
    // be set before a check.
    m_check = new CheckDownloadLessonsTask(m_list, m_manager->transport(), m_userId, this);
    m_check->start();
}

} // namespace qcorvane
