/*
 * Shows the notes of one lesson as a scrolling list, switching between a loading, an empty and a
 * list page. A reload clears the rows and asks the pager for notes; each answer adds rows at the
 * end, and scrolling near the bottom leads to the next request. New notes go in at the top,
 * already open for editing. The rows report back by signals, and the list answers with toasts,
 * scrolling, a delete confirmation or the removal of the row. Rows are held through QPointers
 * because they can go while a callback or the confirmation is still pending.
 */
#include "notelistwidget.h"

#include "dialog.h"
#include "lessonplayer.h"
#include "notelistitem.h"
#include "notepager.h"
#include "toastlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

constexpr int kToastMs = 2000;
constexpr int kVisibleMargin = 50;
// Past this share of the scroll range the next page is offered.
constexpr float kLoadMoreAt = 0.8f;

QPushButton *headerButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("add note"));
    return button;
}

// QLabel does not take ownership of its movie, so the caller must give the movie a parent of its
// own. The caller also has to start it.
QLabel *movieLabel(QMovie *movie, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMovie(movie);
    return label;
}

} // namespace

// The pages are built before the connections, which need m_loadingMovie and m_scroll. lessonPlayer
// is used at once for its transport, so it must not be null. All rows share the one network access
// manager for their pictures.
NoteListWidget::NoteListWidget(LessonPlayer *lessonPlayer, NoteType type, QWidget *parent)
    : QWidget(parent)
    , m_lessonPlayer(lessonPlayer)
    , m_type(type)
    , m_pager(new NotePager(lessonPlayer->transport(), type, this))
    , m_pictures(new QNetworkAccessManager(this))
{
    QPalette ground = palette();
    // Set for every color group, so the ground stays white when the window is inactive or the
    // widget disabled.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        ground.setColor(QPalette::ColorGroup(group), QPalette::Window, Qt::white);
    setPalette(ground);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_type == NoteType::Mine) {
        layout->addWidget(buildHeader());
        layout->addSpacing(4);
    }
    m_pages = new QStackedLayout;
    m_pages->addWidget(buildLoadingPage());
    m_pages->addWidget(buildEmptyPage());
    m_pages->addWidget(buildListPage());
    layout->addLayout(m_pages);
    m_pages->setCurrentWidget(m_loadingPage);

    connect(this, &NoteListWidget::startLoading, m_loadingMovie, &QMovie::start);
    connect(this, &NoteListWidget::stopLoading, m_loadingMovie, &QMovie::stop);
    connect(m_pager, &NotePager::pageAnswered, this, &NoteListWidget::onPageAnswered);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NoteListWidget::onScrolled);
}

NoteListWidget::~NoteListWidget() = default;

QWidget *NoteListWidget::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setFocusPolicy(Qt::StrongFocus);
    // Shown by onPageAnswered(), so no note can be added from the header before the lesson's first
    // answer.
    m_header->hide();
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(12, 20, 0, 0);
    row->setSpacing(0);
    QPushButton *icon = headerButton("note_add_btn", m_header);
    QPushButton *text = headerButton("note_add_label", m_header);
    text->setText(QStringLiteral("add note"));
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    // The label passes its click on to the icon, so both buttons share the one handler below.
    connect(text, &QPushButton::clicked, icon, &QPushButton::click);
    connect(icon, &QPushButton::clicked, this, [this] {
        scroll2Top();
        addNote();
    });
    return m_header;
}

QWidget *NoteListWidget::buildLoadingPage()
{
    m_loadingPage = new QWidget(this);
    auto *layout = new QVBoxLayout(m_loadingPage);
    layout->setSpacing(0);
    m_loadingMovie = new QMovie(QStringLiteral("://style/images/widget/loadMovie.gif"), {}, this);
    layout->addStretch();
    layout->addWidget(movieLabel(m_loadingMovie, m_loadingPage), 0, Qt::AlignCenter);
    layout->addStretch();
    return m_loadingPage;
}

QWidget *NoteListWidget::buildEmptyPage()
{
    m_emptyPage = new QWidget(this);
    auto *layout = new QVBoxLayout(m_emptyPage);
    layout->setSpacing(0);
    layout->addStretch();
    auto *middle = new QWidget(m_emptyPage);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(8);
    auto *picture = new QLabel(middle);
    picture->setObjectName(QStringLiteral("empty_label"));
    middleLayout->addWidget(picture, 0, Qt::AlignCenter);
    auto *text
        = new QLabel(m_type == NoteType::Mine ? QStringLiteral("this lesson has no note")
                                              : QStringLiteral("this lesson has no classmate note"),
                     middle);
    text->setObjectName(QStringLiteral("empty_text"));
    text->setAlignment(Qt::AlignCenter);
    middleLayout->addWidget(text);
    layout->addWidget(middle);
    // With equal stretches above and below, these 100 pixels lift the text about 50 above the
    // middle.
    layout->addSpacing(100);
    layout->addStretch();
    return m_emptyPage;
}

QWidget *NoteListWidget::buildListPage()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(QStringLiteral("note_list"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The closing stretch takes up spare height, so a few rows stay packed at the top. It must
    // remain the last entry: rows are appended at count() - 1, which for three rows and the
    // stretch is index 3, just before it.
    m_contentLayout->addStretch();
    m_scroll->setWidget(m_content);
    m_listPage = m_scroll;
    return m_listPage;
}

void NoteListWidget::initData(int classId, int lessonId)
{
    // A note being written survives a reload of its own lesson, back at the top as it was.
    NoteItemData draft;
    QPixmap draftPicture;
    bool keepDraft = false;
    // Compared before the new ids are stored below. The draft and its picture are copied out as
    // values, since the rows that hold them are deleted further down. For another lesson no draft
    // is carried over.
    if (classId == m_classId && lessonId == m_lessonId) {
        for (const QPointer<NoteListItem> &item : qAsConst(m_items)) {
            if (item && item->holdsDraft()) {
                draft = item->draft();
                draftPicture = item->picture();
                keepDraft = true;
                break;
            }
        }
    }
    m_classId = classId;
    m_lessonId = lessonId;
    // Deleted at once rather than later, so the old rows have left the layout before new ones come
    // in. An entry whose row is already gone is a null pointer, which delete ignores.
    for (const QPointer<NoteListItem> &item : qAsConst(m_items))
        delete item;
    m_items.clear();
    if (m_header)
        m_header->hide();
    m_pages->setCurrentWidget(m_loadingPage);
    emit startLoading();
    m_pager->reload(classId, lessonId);
    if (!keepDraft)
        return;
    // addItem() turns to the list page, so the draft is in view while the reload is still on its
    // way, and the notes that arrive are added below it. The picture is set before the editor
    // opens, so that the picture box starts out right.
    NoteListItem *item = addItem(draft, false);
    item->setPicture(draftPicture);
    item->switchNoteMode(NoteMode::Edit);
}

void NoteListWidget::onPageAnswered(bool read, const QList<NoteItemData> &notes)
{
    // Done even when the page could not be read, so a note can still be written.
    if (m_header)
        m_header->show();
    // The row goes after a failed read too, which lets onScrolled() put it up again and ask once
    // more.
    dropLoadingRow();
    if (read) {
        for (const NoteItemData &note : notes)
            addItem(note, true);
        // Tests the rows and not the page received: a draft kept over the reload, or notes of
        // earlier pages, keep the list in view when a page comes back empty.
        if (m_items.isEmpty())
            m_pages->setCurrentWidget(m_emptyPage);
    }
    emit stopLoading();
}

void NoteListWidget::dropLoadingRow()
{
    if (!m_loadingRow)
        return;
    m_loadingRow->deleteLater();
    // Cleared right away, although the widget itself goes later: onScrolled() takes a null pointer
    // as leave to make a new row.
    m_loadingRow = nullptr;
}

void NoteListWidget::onScrolled(int value)
{
    emit scrollSignal();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int range = bar->maximum() - bar->minimum();
    // For a bar from 0 to 1000, 850 gives 0.85 and brings up the loading row, while the request
    // waits for the very bottom. A list that does not scroll has a range of 0 and counts as 0,
    // which avoids the division.
    const float share = range > 0 ? float(value - bar->minimum()) / float(range) : 0.0f;
    if (share > kLoadMoreAt && m_pager->hasNextPage() && !m_loadingRow) {
        m_loadingRow = new QWidget(m_content);
        m_loadingRow->setObjectName(QStringLiteral("loadingWidget"));
        auto *row = new QHBoxLayout(m_loadingRow);
        auto *movie
            = new QMovie(QStringLiteral(":/style/images/note/noteLoading.gif"), {}, m_loadingRow);
        row->addWidget(movieLabel(movie, m_loadingRow), 0, Qt::AlignCenter);
        movie->start();
        // The new row lengthens the content only once the layout has run, so a jump straight to
        // the bottom still equals maximum() below and sends the request in the same call.
        m_contentLayout->insertWidget(m_contentLayout->count() - 1, m_loadingRow);
    }
    // The pager asks nothing more while a page is on its way.
    if (value == bar->maximum() && m_loadingRow)
        m_pager->requestNextPage();
}

void NoteListWidget::addNote()
{
    if (m_type != NoteType::Mine)
        return;
    if (!m_items.isEmpty() && m_items.first() && !m_items.first()->isValid())
        return;
    NoteItemData note;
    note.classId = m_classId;
    note.lessonId = m_lessonId;
    // Milliseconds to whole seconds with the rest cut off: 90500 becomes 90, and the note's time
    // button later jumps to 90000.
    note.secondPoint = int(m_lessonPlayer->currentPosition() / 1000);
    addItem(note, false)->switchNoteMode(NoteMode::Edit);
}

void NoteListWidget::addText(const QString &text)
{
    if (m_type != NoteType::Mine)
        return;
    for (const QPointer<NoteListItem> &item : qAsConst(m_items)) {
        if (item && item->isEditing()) {
            item->addText(text);
            return;
        }
    }
    // addNote() may decline to add a note, so the front entry is tested again before use. A note
    // it did add is at the front, because addItem() prepends to m_items.
    addNote();
    if (!m_items.isEmpty() && m_items.first() && m_items.first()->isEditing())
        m_items.first()->addText(text);
}

void NoteListWidget::scroll2Top()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->minimum());
}

NoteListItem *NoteListWidget::addItem(const NoteItemData &note, bool append)
{
    // m_content is the parent, which also makes it the parent of the row's picture popup.
    auto *item = new NoteListItem(m_lessonPlayer, m_type, note, m_pictures, m_content);
    const QPointer<NoteListItem> guarded(item);
    connect(this, &NoteListWidget::scrollSignal, item, &NoteListItem::hideImageAddWidget);
    connect(item, &NoteListItem::previewImageRequested, this,
            &NoteListWidget::previewImageRequested);
    // The lambdas hold the QPointer and not the raw pointer, so they can tell when the row is
    // gone. With the list as context, the connections end when the list is destroyed.
    connect(item, &NoteListItem::needDeleteItem, this, [this, guarded](bool deleted) {
        if (!guarded)
            return;
        removeItem(guarded);
        if (deleted)
            ToastLabel::showMessage(QStringLiteral("delete success"), this, kToastMs);
    });
    connect(item, &NoteListItem::addNodeItemSuccess, this,
            [this] { ToastLabel::showMessage(QStringLiteral("add success"), this, kToastMs); });
    connect(item, &NoteListItem::editNodeItemSuccess, this,
            [this] { ToastLabel::showMessage(QStringLiteral("edit success"), this, kToastMs); });
    connect(item, &NoteListItem::markNoteSuccess, this,
            [this] { ToastLabel::showMessage(QStringLiteral("mark success"), this, kToastMs); });
    connect(item, &NoteListItem::editItem, this, [this, guarded] {
        if (!guarded)
            return;
        const QPoint at = guarded->mapTo(m_content, QPoint(0, 0));
        // Brings the row's top left corner into view with 50 pixels around it, which matters when
        // the editor opens at the edge of the viewport.
        m_scroll->ensureVisible(at.x(), at.y(), kVisibleMargin, kVisibleMargin);
    });
    connect(item, &NoteListItem::clickDeleteBtn, this, [this, guarded] { confirmDelete(guarded); });
    // Above the stretch that ends the box, or at the top.
    m_contentLayout->insertWidget(append ? m_contentLayout->count() - 1 : 0, item);
    m_items.prepend(guarded);
    m_pages->setCurrentWidget(m_listPage);
    return item;
}

void NoteListWidget::removeItem(NoteListItem *item)
{
    m_items.removeAll(item);
    // Deferred because the row is still in the middle of emitting needDeleteItem when this runs.
    // It leaves m_items at once, so no other method finds it there and the test for an empty list
    // is right.
    item->deleteLater();
    if (m_items.isEmpty())
        m_pages->setCurrentWidget(m_emptyPage);
}

void NoteListWidget::confirmDelete(NoteListItem *item)
{
    const QPointer<NoteListItem> guarded(item);
    // Covers the list while the question is open. As a child of the list it goes with it, which
    // the QPointer then shows.
    const QPointer<QWidget> mask(new QWidget(this));
    mask->setObjectName(QStringLiteral("note_delete_mask"));
    mask->setWindowFlags(windowFlags() | Qt::SubWindow | Qt::FramelessWindowHint);
    mask->setGeometry(0, 0, width(), height());
    mask->show();

    const QPointer<Dialog> dialog(new Dialog(this, Qt::MSWindowsFixedSizeDialogHint, true, 8, 0));
    // The dialog deletes itself when closed, so it has to be on the heap and is not deleted after
    // exec().
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog->clientFrame());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(5);
    auto *text = new QLabel(QStringLiteral("Are you sure to delete this note?"), dialog);
    text->setObjectName(QStringLiteral("text_label"));
    text->setWordWrap(true);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto *row = new QWidget(dialog);
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *remove = new QPushButton(QStringLiteral("delete"), row);
    remove->setObjectName(QStringLiteral("deleteBtn"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setDefault(true);
    buttons->addWidget(remove);
    buttons->addSpacing(8);
    auto *cancel = new QPushButton(QStringLiteral("cancel"), row);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    cancel->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(cancel);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    connect(remove, &QPushButton::clicked, dialog, [dialog, guarded] {
        // Closed first, then the request is sent if the row still exists. The row itself leaves
        // the list only when the service has confirmed the deletion.
        dialog->close();
        if (guarded)
            guarded->deleteNoteItem();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QWidget::close);

    dialog->setFixedSize(230, 128);
    // The list's rectangle in screen coordinates, to center the dialog over it: in a list of 300
    // by 600 the dialog of 230 by 128 starts 35 from the left and 236 from the top.
    QRect area(mapToGlobal(QPoint(0, 0)), size());
    QRect placed(QPoint(0, 0), dialog->size());
    placed.moveCenter(area.center());
    dialog->move(placed.topLeft());
    // The list, the item or both may go while the dialog runs; the dialog goes when closed.
    const QPointer<NoteListWidget> self(this);
    dialog->exec();
    // The list is tested before anything else, since exec() may return after it has been
    // destroyed; in that case the mask is gone as well.
    if (self && mask)
        delete mask;
}

} // namespace qcorvane
