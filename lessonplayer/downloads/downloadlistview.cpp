/*
 * Provides the frame, prompt, sizing and removal that concrete download lists build on. A subclass
 * calls setupFrame first, fills m_itemLayout with rows, and calls updateRowsRoom when they change,
 * which measures rowWidgets and feeds minimumSizeHint. The prompt lies outside the layout, so
 * showPrompt and resizeEvent size it by hand. Removal asks the user if the settings say so, then
 * goes through the manager for the data and the model for the record.
 */
#include "downloadlistview.h"

#include "downloaddeleteconfirmdialog.h"
#include "globalsettings.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "toolbarbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qcorvane {

// Stores the pointers and builds no widgets: the scroll area and row layout stay null until
// setupFrame runs.
DownloadListView::DownloadListView(LessonDownloadManager *manager, LessonDownloadList *list,
                                   QWidget *parent)
    : QFrame(parent)
    , m_manager(manager)
    , m_list(list)
{
}

// The picture and text are child widgets named after the button, so "pause" gets "pause_icon" and
// "pause_text"; equal stretches on both sides centre the pair.
QPushButton *DownloadListView::createButton(const QString &name, const QString &text, int spacing,
                                            QWidget *parent)
{
    auto *button = new ToolBarButton(parent);
    button->setObjectName(name);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto *icon = new QFrame(button);
    icon->setObjectName(name + QStringLiteral("_icon"));
    // Without this, here and on the label, the children would take the clicks meant for the
    // button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(text, button);
    label->setObjectName(name + QStringLiteral("_text"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addStretch(1);
    return button;
}

// Call it once: a widget takes a single top-level layout.
void DownloadListView::setupFrame(const QList<QPushButton *> &tools)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolFrame = new QFrame(this);
    toolFrame->setObjectName(QStringLiteral("tool_frame"));
    auto *toolLayout = new QHBoxLayout(toolFrame);
    toolLayout->setContentsMargins(30, 0, 44, 0);
    toolLayout->setSpacing(18);
    for (QPushButton *button : tools) {
        // The given tools start disabled and have to be enabled by whoever owns the rows;
        // "setting" stays usable.
        button->setEnabled(false);
        toolLayout->addWidget(button);
    }
    auto *setting = new QPushButton(tr("setting"), toolFrame);
    setting->setObjectName(QStringLiteral("setting"));
    setting->setFlat(true);
    toolLayout->addStretch();
    toolLayout->addWidget(setting);
    layout->addWidget(toolFrame);

    // The area is not set to resize its widget, so the content keeps the size that fitToScrollArea
    // gives it.
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setAutoFillBackground(false);
    m_itemFrame = new QFrame(m_scrollArea);
    m_itemFrame->setObjectName(QStringLiteral("item_frame"));
    auto *frameLayout = new QVBoxLayout(m_itemFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    // Rows go in this inner layout; the stretch after it keeps them at the top when the frame is
    // taller than they are.
    m_itemLayout = new QVBoxLayout;
    m_itemLayout->setContentsMargins(0, 0, 0, 0);
    m_itemLayout->setSpacing(0);
    frameLayout->addLayout(m_itemLayout);
    frameLayout->addStretch();
    m_scrollArea->setWidget(m_itemFrame);
    layout->addWidget(m_scrollArea);
    connect(setting, &QPushButton::clicked, this, &DownloadListView::settingRequested);
}

void DownloadListView::showPrompt(const QString &text)
{
    if (!m_prompt) {
        m_prompt = new QFrame(this);
        m_prompt->setObjectName(QStringLiteral("prompt"));
        auto *layout = new QVBoxLayout(m_prompt);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(11);
        auto *icon = new QFrame(m_prompt);
        icon->setObjectName(QStringLiteral("prompt_icon"));
        auto *label = new QLabel(text.isEmpty() ? tr("No downloading") : text, m_prompt);
        label->setObjectName(QStringLiteral("prompt_label"));
        label->setAlignment(Qt::AlignCenter);
        layout->addStretch(1);
        layout->addWidget(icon, 0, Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignCenter);
        layout->addStretch(1);
    }
    // Covers the whole view, tool bar included, and is raised because later siblings would
    // otherwise lie over it.
    m_prompt->resize(size());
    m_prompt->show();
    m_prompt->raise();
}

void DownloadListView::hidePrompt()
{
    if (m_prompt)
        m_prompt->hide();
}

void DownloadListView::fitToScrollArea(QScrollArea *area, QWidget *content, int contentHeight,
                                       bool adjustSize)
{
    // This is the viewport as it would be with no scroll bars, so the bar's width has to be taken
    // off by hand below.
    const QSize viewport = area->maximumViewportSize();
    int width = viewport.width();
    if (width <= 0 || viewport.height() <= 0)
        return;
    // Drops the floor left by the previous fit before the content is measured again.
    content->setMinimumHeight(0);
    const int height = contentHeight < 0 ? content->sizeHint().height() : contentHeight;
    double ratio = 0;
    QScrollBar *bar = area->verticalScrollBar();
    // For a 600 x 400 viewport and a 12 wide bar, content 900 high is fitted to 588 x 900; content
    // 250 high needs no bar and is fitted to 600 x 400.
    if (height > viewport.height() && bar) {
        width -= bar->sizeHint().width();
        if (bar->maximum() > 0)
            ratio = double(bar->value()) / bar->maximum();
    }
    const int fitted = qMax(height, viewport.height());
    if (fitted <= 0 || width <= 0)
        return;
    content->setMinimumSize(width, fitted);
    content->resize(width, fitted);
    // The minimum set above holds here, so adjustSize can enlarge the content but not take it
    // below the fit.
    if (adjustSize)
        content->adjustSize();
    // The range is read again because the resize can change it: a value of 150 out of 600 is a
    // share of 0.25, which becomes 100 out of 400.
    if (ratio > 0 && bar)
        bar->setValue(int(ratio * bar->maximum()));
}

// Rows 500 wide, a 12 wide bar and a frame of 1 ask for 514. A row width above 0 means the rows
// were measured, and from then on the scroll area must exist.
QSize DownloadListView::minimumSizeHint() const
{
    QSize room = QFrame::minimumSizeHint();
    if (m_rowsWidth > 0) {
        const int beside = m_scrollArea->verticalScrollBar()->sizeHint().width()
            + 2 * m_scrollArea->frameWidth();
        room.setWidth(qMax(room.width(), m_rowsWidth + beside));
    }
    return room;
}

void DownloadListView::updateRowsRoom()
{
    int widest = 0;
    for (const QWidget *row : rowWidgets())
        widest = qMax(widest, row->minimumSizeHint().width());
    // An unchanged width ends here and spares the parent a new layout pass.
    if (widest == m_rowsWidth)
        return;
    m_rowsWidth = widest;
    // Tells the parent layout that minimumSizeHint has a new answer.
    updateGeometry();
}

void DownloadListView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_prompt)
        m_prompt->resize(event->size());
}

// Each pair holds the class id, then the lesson id. A cancelled question leaves everything as it
// was.
void DownloadListView::removeDownloads(const QList<QPair<int, int>> &lessons,
                                       const QString &question)
{
    // Stays true when the settings skip the question, so the data then goes with the records.
    bool deleteData = true;
    if (GlobalSettings::instance()->downloadSettings.confirmOnDelete) {
        DownloadDeleteConfirmDialog dialog(question, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        deleteData = dialog.isChecked();
    }
    // Each removal takes its row away at once, so the walk goes from the end.
    for (int i = lessons.size() - 1; i >= 0; --i) {
        const int classId = lessons.at(i).first;
        const int lessonId = lessons.at(i).second;
        // Looked up anew for each lesson, as earlier removals shift the rows. The manager's call
        // has to come before removeDownload, because the courseware id is read from the row that
        // removeDownload takes away.
        const int index = m_list->indexOf(classId, lessonId);
        if (deleteData && index >= 0)
            m_manager->remove(classId, lessonId, m_list->downloads().at(index).coursewareId);
        m_list->removeDownload(classId, lessonId);
    }
}

} // namespace qcorvane
