/*
 * Builds a dialog around a scrolling list of lessons and keeps the ticks, the footer and the
 * download button in step. "Select All" sets the ticks in the view, and the view's count of ticks
 * comes back to set the number, the box and the button. A resize of either the view or the scroll
 * area leads to the same fitting function. The choice is read through checkedLessons().
 */
#include "classdownloadlistdialog.h"

#include "classdownloadlistlessonitem.h"
#include "classdownloadlistview.h"
#include "downloadlistview.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qcorvane {

ClassDownloadListDialog::ClassDownloadListDialog(LessonDownloadList *list,
                                                 const LessonList *lessons,
                                                 const QString &className, int lessonId,
                                                 QWidget *parent)
    : Dialog(parent, Qt::MSWindowsFixedSizeDialogHint, false, 4, 58)
{
    QFrame *client = clientFrame();
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 20, 0);
    header->setSpacing(0);
    auto *title = new QLabel(className, client);
    title->setObjectName(QStringLiteral("title"));
    // Lets mouse events over the title go to the frame behind it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *close = new QPushButton(client);
    close->setObjectName(QStringLiteral("dialog_close"));
    close->setFlat(true);
    header->addWidget(title, 1);
    header->addWidget(close);
    layout->addLayout(header);

    m_scrollArea = new QScrollArea(client);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view = new ClassDownloadListView(list, lessons, m_scrollArea);
    m_scrollArea->setWidget(m_view);
    // The fit depends on the scroll area's size, so its resize events are watched in
    // eventFilter().
    m_scrollArea->installEventFilter(this);
    layout->addWidget(m_scrollArea, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(40, 10, 30, 10);
    footer->setSpacing(0);
    auto *selectAll = new QCheckBox(tr("Select All"), client);
    selectAll->setObjectName(QStringLiteral("select_all"));
    auto *selected = new QLabel(tr("selected"), client);
    selected->setObjectName(QStringLiteral("label"));
    auto *count = new QLabel(QStringLiteral("0"), client);
    count->setObjectName(QStringLiteral("count"));
    auto *unit = new QLabel(tr("lessons"), client);
    unit->setObjectName(QStringLiteral("label"));
    footer->addWidget(selectAll);
    footer->addStretch();
    footer->addWidget(selected);
    footer->addWidget(count);
    footer->addWidget(unit);
    layout->addLayout(footer);

    auto *download = new QPushButton(tr("Download"), client);
    download->setObjectName(QStringLiteral("download"));
    download->setFlat(true);
    // Nothing is ticked yet; the first count above zero enables the button.
    download->setEnabled(false);
    layout->addWidget(download, 0, Qt::AlignHCenter);

    // Runs from the event loop, when the connections made below are in place, so ticking the
    // playing lesson also updates the footer. With the dialog as context, the call is dropped if
    // the dialog is deleted first.
    QTimer::singleShot(25, this, [this, lessonId] { preTick(lessonId); });
    m_view->adjustSize();

    connect(selectAll, &QCheckBox::stateChanged, m_view,
            [this](int state) { m_view->setChecked(state == Qt::Checked); });
    connect(m_view, &ClassDownloadListView::checkedCountChanged, this,
            [this, count, selectAll, download](int n) {
                count->setText(QString::number(n));
                // Without the block, the box would act on the list while it merely follows it:
                // with five lessons ticked, unticking one gives a count of 4 and clears the box,
                // whose signal would then untick the other four. The former blocking state is put
                // back afterwards.
                const bool blocked = selectAll->blockSignals(true);
                selectAll->setChecked(n == m_view->checkableCount());
                selectAll->blockSignals(blocked);
                download->setEnabled(n > 0);
            });
    // Queued, so that the fit runs after the view's own resizing has returned and not in the
    // middle of it.
    connect(m_view, &ClassDownloadListView::resized, this,
            &ClassDownloadListDialog::resizeViewToContent, Qt::QueuedConnection);
    connect(download, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QList<LessonDisplayInfo> ClassDownloadListDialog::checkedLessons() const
{
    return m_view->checkedLessons();
}

void ClassDownloadListDialog::resizeViewToContent()
{
    DownloadListView::fitToScrollArea(m_scrollArea, m_view, -1, true);
}

bool ClassDownloadListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; it still goes on to the base class.
    if (watched == m_scrollArea && event->type() == QEvent::Resize)
        resizeViewToContent();
    return Dialog::eventFilter(watched, event);
}

void ClassDownloadListDialog::preTick(int lessonId)
{
    // The item is null when the lesson is not in the list. One that cannot be ticked is still
    // scrolled into view, since its setChecked() then does nothing.
    if (ClassDownloadListLessonItem *item = m_view->item(lessonId)) {
        item->setChecked(true);
        m_scrollArea->ensureWidgetVisible(item, 0, 10);
        // Making the item visible can also scroll sideways, and with the horizontal bar hidden the
        // user would have no bar to scroll back with.
        m_scrollArea->horizontalScrollBar()->setValue(0);
    }
    // Clear of the scroll bar: the whole width less the bar's, once, whether or not the list
    // was fitted to the bar already.
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // Equal ends mean there is nothing to scroll. maximumViewportSize() ignores the bars, so an
    // area 400 wide with a bar of 8 gives 392 each time; the current viewport, perhaps 392
    // already, would give 384.
    if (bar->minimum() != bar->maximum())
        m_view->setFixedWidth(m_scrollArea->maximumViewportSize().width()
                              - bar->sizeHint().width());
}

} // namespace qcorvane
