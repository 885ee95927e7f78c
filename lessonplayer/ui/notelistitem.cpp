/*
 * Builds one row of a note list and carries its edits to the service and back. m_note is the state
 * the views follow: the read-only view is filled from it, the editor is loaded from it, and a save
 * writes the draft into it before anything is sent. A save uploads the picture first when it has
 * no address yet, then adds or edits the note, and the reply either closes the editor or opens it
 * again. m_picture holds the pixels apart from the address in m_note, so one can be there without
 * the other while a picture loads or waits for its upload.
 */
#include "notelistitem.h"

#include "corvanesettings.h"
#include "imageaddwidget.h"
#include "lessonplayer.h"
#include "lessonrequest.h"
#include "lessonresponse.h"
#include "logstream.h"
#include "messagebox.h"
#include "notetext.h"
#include "picturefetch.h"
#include "pushbutton.h"
#include "requesttransport.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

// Counted in UTF-16 units, as QString::size() counts them: a character outside the Basic
// Multilingual Plane takes two of the 800.
constexpr int kTextLimit = 800;
constexpr int kHoverTickMs = 100;
const QColor kGround(0xFF, 0xFF, 0xFF);
const QColor kHoverGround(0xF7, 0xF7, 0xF7);
// Name of the dynamic property on the time box that carries the second point while editing.
// switchNoteMode() writes it, refreshTimeBox() and draft() read it.
const char *const kPlayPos = "play_pos";

QString blankPicturePath()
{
    return QStringLiteral("://style/images/note/pic_blank.png");
}

// Serves labels as well as buttons: Button needs only a constructor that takes the parent,
// setObjectName() and setCursor(). The parent owns the result.
template<typename Button> Button *pointingButton(const char *name, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Changes the Window role alone; it shows on m_display because buildDisplay() turns
// autoFillBackground on there.
void setGround(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

// The editor is built for NoteType::Mine alone, so m_editor, m_text and the other editor fields
// stay null for any other type, and code that serves both kinds has to test them. The fetch is
// connected before it is started, so its answer cannot be missed, and refreshDisplay() comes last
// because it fills widgets that must exist by then.
NoteListItem::NoteListItem(LessonPlayer *lessonPlayer, NoteType type, const NoteItemData &note,
                           QNetworkAccessManager *pictures, QWidget *parent)
    : QWidget(parent)
    , m_lessonPlayer(lessonPlayer)
    , m_type(type)
    , m_note(note)
    , m_fetch(new PictureFetch(pictures, this))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildDisplay());
    if (m_type == NoteType::Mine) {
        layout->addWidget(buildEditor());
        setFocusProxy(m_text);
    }
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("spliteLine"));
    layout->addWidget(line);

    connect(m_fetch, &PictureFetch::finished, this, &NoteListItem::onPictureFetched);
    if (!m_note.notePicture.isEmpty())
        m_fetch->fetch(m_note.notePicture);
    refreshDisplay();
}

NoteListItem::~NoteListItem()
{
    // The upload warning runs on the stack of the reply that opened it: it is ended, not
    // deleted with its parent, and the reply handler finds the item gone.
    for (Messagebox *box : findChildren<Messagebox *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Unparenting takes the box off the list of children that QWidget's destructor deletes, so
        // it has to come before the base destructor runs.
        box->setParent(nullptr);
        box->close();
    }
    // The popup is a child of the item's parent when there is one, so it would outlive the item
    // without this. The QPointer is null if that parent has already taken it along.
    if (m_popup)
        m_popup->deleteLater();
}

QWidget *NoteListItem::buildDisplay()
{
    m_display = new QWidget(this);
    m_display->setObjectName(QStringLiteral("note_item_display_item"));
    m_display->setAutoFillBackground(true);
    m_display->setContextMenuPolicy(Qt::NoContextMenu);
    setGround(m_display, kGround);
    auto *layout = new QVBoxLayout(m_display);
    layout->setContentsMargins(12, 12, 0, 12);
    layout->setSpacing(0);

    m_content = new QTextBrowser(m_display);
    m_content->setObjectName(QStringLiteral("note_item_display_content"));
    m_content->document()->setDocumentMargin(0);
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_content);

    m_foldRow = new QWidget(m_display);
    auto *foldLayout = new QHBoxLayout(m_foldRow);
    foldLayout->setContentsMargins(0, 0, 0, 0);
    foldLayout->setSpacing(0);
    m_foldBox = pointingButton<QCheckBox>("foldBtn", m_foldRow);
    m_foldBox->setLayoutDirection(Qt::RightToLeft);
    foldLayout->addWidget(m_foldBox);
    foldLayout->addStretch();
    connect(m_foldBox, &QCheckBox::clicked, this, &NoteListItem::fold);
    layout->addWidget(m_foldRow);

    m_pictureLabel = pointingButton<QLabel>("note_item_display_imgLabel", m_display);
    m_pictureLabel->setPixmap(QPixmap(blankPicturePath()));
    m_pictureLabel->setScaledContents(true);
    // QLabel has no clicked signal, so eventFilter() watches the label for the press that opens
    // the preview.
    m_pictureLabel->installEventFilter(this);
    layout->addWidget(m_pictureLabel);

    auto *bar = new QFrame(m_display);
    bar->setObjectName(QStringLiteral("note_edit_widget"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_timeButton = pointingButton<PushButton>("time_toolBtn", bar);
    m_timeButton->setFlat(true);
    // secondPoint counts seconds and the player milliseconds: 90 becomes 90000. Widening to qint64
    // before the product keeps a large second count from overflowing int.
    connect(m_timeButton, &QPushButton::clicked, this,
            [this] { m_lessonPlayer->setCurrentPosition(qint64(m_note.secondPoint) * 1000); });
    row->addWidget(m_timeButton);
    // Kept in a field so that refreshDisplay() can narrow it to 0 when the time is not shown;
    // otherwise the gap would stay without its button.
    m_timeSpacer = new QSpacerItem(22, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addSpacerItem(m_timeSpacer);
    if (m_type == NoteType::Mine) {
        m_lock = pointingButton<QPushButton>("lock", bar);
        m_lock->setToolTip(QStringLiteral("private note"));
        row->addWidget(m_lock, 0, Qt::AlignVCenter);
        row->addStretch();
        m_edit = pointingButton<QPushButton>("edit", bar);
        m_edit->setFlat(true);
        m_edit->setToolTip(QStringLiteral("edit note"));
        // Stays hidden until setHovered() shows it together with the delete button.
        m_edit->hide();
        connect(m_edit, &QPushButton::clicked, this, [this] {
            logStream(0) << "corvane: click edit btn";
            switchNoteMode(NoteMode::Edit);
        });
        row->addWidget(m_edit);
        row->addSpacing(30);
        m_delete = pointingButton<QPushButton>("delete", bar);
        m_delete->setFlat(true);
        m_delete->setToolTip(QStringLiteral("delete note"));
        m_delete->hide();
        connect(m_delete, &QPushButton::clicked, this, [this] {
            logStream(0) << "corvane: click delete btn";
            emit clickDeleteBtn();
        });
        row->addWidget(m_delete);
        row->addSpacing(17);
    } else {
        row->addSpacing(6);
        m_name = new QPushButton(bar);
        m_name->setObjectName(QStringLiteral("name"));
        m_name->setFlat(true);
        row->addWidget(m_name);
        row->addStretch();
        m_mark = pointingButton<QCheckBox>("addToMy", bar);
        // The box follows the service's word only: it turns checked once the mark is agreed.
        connect(m_mark, &QCheckBox::toggled, this, [this] {
            // A click flips the box before clicked is emitted, so this handler first puts it back
            // to the flag in m_note. The blocker keeps that correction from emitting toggled again
            // and entering the handler a second time.
            const QSignalBlocker blocker(m_mark);
            m_mark->setChecked(m_note.isFavoriteByOne);
            m_mark->setToolTip(m_note.isFavoriteByOne ? QStringLiteral("has been added to my note")
                                                      : QStringLiteral("add to my note"));
        });
        connect(m_mark, &QCheckBox::clicked, this, &NoteListItem::onMarkClicked);
        row->addWidget(m_mark);
        row->addSpacing(18);
    }
    layout->addWidget(bar);
    return m_display;
}

QWidget *NoteListItem::buildEditor()
{
    m_editor = new QWidget(this);
    m_editor->setFocusPolicy(Qt::StrongFocus);
    // The explicit hide matters: isEditing() asks isVisibleTo(), which is true for a child that
    // was merely never shown.
    m_editor->hide();
    auto *layout = new QVBoxLayout(m_editor);
    layout->setContentsMargins(12, 12, 12, 12);

    auto *frame = new QWidget(m_editor);
    frame->setObjectName(QStringLiteral("edit_content_frame"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 0);
    frameLayout->setSpacing(1);
    m_text = new QTextEdit(frame);
    m_text->setObjectName(QStringLiteral("edit_content"));
    m_text->setAcceptRichText(false);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->setPlaceholderText(QStringLiteral("please input note content"));
    // limitText() uses m_count and m_save, which are created further down, so nothing before them
    // may change the text.
    connect(m_text, &QTextEdit::textChanged, this, &NoteListItem::limitText);
    frameLayout->addWidget(m_text);
    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addStretch();
    m_count = new QLabel(QStringLiteral("0/%1").arg(kTextLimit), frame);
    m_count->setObjectName(QStringLiteral("edit_content_count_label"));
    countRow->addWidget(m_count);
    frameLayout->addLayout(countRow);
    frameLayout->addSpacing(4);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    m_pictureBox = pointingButton<QCheckBox>("pic", frame);
    m_pictureBox->setFocusProxy(m_text);
    // toggled comes before clicked: refreshPictureState() first sets the check back to whether a
    // picture is there, then onPictureBoxClicked() deals with the popup. The box is an indicator
    // and never keeps the state a click gave it.
    connect(m_pictureBox, &QCheckBox::toggled, this, &NoteListItem::refreshPictureState);
    connect(m_pictureBox, &QCheckBox::clicked, this, &NoteListItem::onPictureBoxClicked);
    tools->addWidget(m_pictureBox);
    tools->addSpacing(10);
    m_timeBox = pointingButton<QCheckBox>("edit_time_checkbox", frame);
    m_timeBox->setFocusProxy(m_text);
    connect(m_timeBox, &QCheckBox::toggled, this, &NoteListItem::refreshTimeBox);
    tools->addWidget(m_timeBox);
    m_timeBoxSpacer = new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    tools->addSpacerItem(m_timeBoxSpacer);
    m_publicBox = pointingButton<QCheckBox>("edit_public_checkbox", frame);
    m_publicBox->setText(QStringLiteral("public"));
    m_publicBox->setMinimumWidth(48);
    m_publicBox->setFocusProxy(m_text);
    // The tip names the opposite of the present state: a checked box, a public note, reads
    // "private note".
    connect(m_publicBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_publicBox->setToolTip(checked ? QStringLiteral("private note")
                                        : QStringLiteral("public note"));
    });
    tools->addWidget(m_publicBox);
    tools->addStretch();
    m_save = pointingButton<QPushButton>("save", frame);
    m_save->setFlat(true);
    m_save->setText(QStringLiteral("save"));
    m_save->setFocusPolicy(Qt::StrongFocus);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &NoteListItem::save);
    tools->addWidget(m_save);
    frameLayout->addLayout(tools);
    layout->addWidget(frame);
    return m_editor;
}

// isVisibleTo() looks no further up than the item, so an open editor still counts as open while
// the list around it is hidden or on another page.
bool NoteListItem::isEditing() const
{
    return m_editor && m_editor->isVisibleTo(this);
}

// Starts from m_note, so the id, the picture address and the other fields the editor does not show
// are carried over unchanged. With the editor closed the result is m_note itself; the time point
// is replaced only if switchNoteMode() has left one on the time box.
NoteItemData NoteListItem::draft() const
{
    NoteItemData note = m_note;
    if (!isEditing())
        return note;
    note.noteContent = m_text->toPlainText();
    note.isDisplayTime = m_timeBox->isChecked();
    const QVariant playPos = m_timeBox->property(kPlayPos);
    if (playPos.isValid())
        note.secondPoint = playPos.toInt();
    note.isPublic = m_publicBox->isChecked();
    return note;
}

bool NoteListItem::holdsDraft() const
{
    // isEditing() has to stand before the reads of m_text, which is null without an editor. A
    // visible mask means save() has already taken the draft over.
    return !isValid() && isEditing() && !(m_saveMask && m_saveMask->isVisible())
        && (!m_text->toPlainText().isEmpty() || !m_picture.isNull());
}

void NoteListItem::setPicture(const QPixmap &picture)
{
    // Set first, since showPicture() and refreshPictureState() both read it. The address in m_note
    // is left alone: while that is empty, the next save uploads this picture.
    m_picture = picture;
    if (m_popup)
        m_popup->setPixmap(picture);
    showPicture();
    if (m_pictureBox)
        refreshPictureState();
}

// Entering Edit reloads the editor from m_note, so text typed but not yet stored there is lost;
// reopenEditor() can rely on it only because save() stored the draft. An item without an editor
// ends in the display branch whichever mode is asked for.
void NoteListItem::switchNoteMode(NoteMode mode)
{
    if (mode == NoteMode::Display || !m_editor) {
        if (m_editor)
            m_editor->hide();
        m_display->show();
        hideImageAddWidget();
        // The width may have changed while the display was hidden; fold() returns early if it did
        // not.
        fold();
        return;
    }
    m_text->setPlainText(m_note.noteContent);
    m_text->moveCursor(QTextCursor::End);
    {
        // Blocked because toggled would run refreshTimeBox() before the time property below has
        // been set for this note. The call after it does the refresh with both values in place.
        const QSignalBlocker blocker(m_timeBox);
        m_timeBox->setChecked(m_note.isDisplayTime);
    }
    m_timeBox->setProperty(kPlayPos, m_note.secondPoint);
    refreshTimeBox();
    m_publicBox->setChecked(m_note.isPublic);
    // Set by hand as well, since setChecked() emits no toggled when the state stays the same, and
    // the tip would then remain empty or stale.
    m_publicBox->setToolTip(m_note.isPublic ? QStringLiteral("private note")
                                            : QStringLiteral("public note"));
    m_display->hide();
    m_editor->show();
    m_text->setFocus();
    // The time can be switched on or off only until the note has been saved once. For a saved note
    // the tip is cleared, and refreshTimeBox() does not set it again.
    m_timeBox->setEnabled(!isValid());
    if (isValid())
        m_timeBox->setToolTip(QString());
    refreshPictureState();
    // Emitted last, with the editor already shown, because the list answers by scrolling to the
    // item.
    emit editItem();
}

void NoteListItem::refreshTimeBox()
{
    const bool on = m_timeBox->isChecked();
    m_timeBox->setText(on ? noteTimeText(m_timeBox->property(kPlayPos).toInt()) : QString());
    m_timeBoxSpacer->changeSize(on ? 10 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A spacer resized after it was added does not tell its layout; without invalidate() the old
    // gap would remain until something else caused a new layout.
    m_timeBox->parentWidget()->layout()->invalidate();
    if (!isValid())
        m_timeBox->setToolTip(on ? QStringLiteral("cancel time") : QStringLiteral("add time"));
}

void NoteListItem::addText(const QString &text)
{
    if (!m_text)
        return;
    m_text->moveCursor(QTextCursor::End);
    // The line break is added only when there is text to separate from. The insertion runs through
    // limitText() with the cursor at its end, so the surplus comes off the new text: 795
    // characters plus a break and 10 more make 806, and the last 6 are dropped.
    m_text->insertPlainText(m_text->toPlainText().isEmpty() ? text : QStringLiteral("\r\n") + text);
    m_text->ensureCursorVisible();
}

void NoteListItem::hideImageAddWidget()
{
    if (m_popup)
        m_popup->hide();
}

// Brings the read-only view in line with m_note and ends the look of a running save. It runs from
// the constructor, on each show and after a successful save, so it must bear repeating. m_lock
// exists only for the student's own notes, m_name and m_mark only for the others, hence the tests.
void NoteListItem::refreshDisplay()
{
    if (m_saveMask)
        m_saveMask->hide();
    if (m_save)
        m_save->setText(QStringLiteral("save"));
    m_timeButton->setText(noteTimeText(m_note.secondPoint));
    m_timeButton->setVisible(m_note.isDisplayTime);
    m_timeSpacer->changeSize(m_note.isDisplayTime ? 22 : 0, 0, QSizePolicy::Fixed,
                             QSizePolicy::Fixed);
    m_timeButton->parentWidget()->layout()->invalidate();
    if (m_lock)
        m_lock->setVisible(!m_note.isPublic);
    showPicture();
    if (m_name)
        m_name->setText(m_note.userName);
    if (m_mark) {
        // The tip is set here directly, so the toggled handler is not needed and is kept quiet.
        const QSignalBlocker blocker(m_mark);
        m_mark->setChecked(m_note.isFavoriteByOne);
        m_mark->setToolTip(m_note.isFavoriteByOne ? QStringLiteral("has been added to my note")
                                                  : QStringLiteral("add to my note"));
    }
    fold();
}

// Pixels and visibility follow different sources. The label shows as soon as the note has an
// address, with the blank picture until the real one is loaded; a frame grabbed in the editor
// stays out of the display until its upload has given it an address.
void NoteListItem::showPicture()
{
    if (!m_picture.isNull())
        m_pictureLabel->setPixmap(m_picture);
    m_pictureLabel->setVisible(!m_note.notePicture.isEmpty());
}

// An unchecked box means folded, which is the state a new item starts in. The key gathers all that
// foldNoteText() depends on; its default width of -1 matches no real viewport, so the first call
// does the work. Any further input to the folding has to join the key, or the text would stay as
// it was when that input changes.
void NoteListItem::fold()
{
    const bool folded = !m_foldBox->isChecked();
    const QString foldText = folded ? QStringLiteral("unfold") : QStringLiteral("fold");
    m_foldBox->setText(foldText);
    m_foldBox->setToolTip(foldText);
    const FoldKey key { m_note.noteContent, m_content->font(), m_content->viewport()->width(),
                        folded };
    // A resize that leaves the width, as the height the fold sets does, changes nothing.
    if (key == m_foldedFor)
        return;
    m_foldedFor = key;
    const FoldedNoteText shown = foldNoteText(key.text, key.font, key.width, folded);
    m_content->setPlainText(shown.shown);
    m_foldRow->setVisible(shown.foldable);
    m_content->setFixedHeight(shown.height + 3);
}

// The end of hovering is found by polling: the timer runs until onHoverTick() sees the pointer
// outside. It is created on the first entry and reused, and starting it while it runs merely
// restarts the interval.
void NoteListItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
    if (!m_hoverTimer) {
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setInterval(kHoverTickMs);
        connect(m_hoverTimer, &QTimer::timeout, this, &NoteListItem::onHoverTick);
    }
    m_hoverTimer->start();
}

void NoteListItem::onHoverTick()
{
    // The test is on the item's whole rectangle, so moving onto one of its child widgets does not
    // end the hover.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    m_hoverTimer->stop();
    setHovered(false);
}

void NoteListItem::setHovered(bool hovered)
{
    setGround(m_display, hovered ? kHoverGround : kGround);
    // m_edit and m_delete are created together, so one test covers both.
    if (m_edit) {
        m_edit->setVisible(hovered);
        m_delete->setVisible(hovered);
    }
}

void NoteListItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshDisplay();
}

void NoteListItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text wraps to the viewport's width, so a new width can change both the folded text and
    // its height.
    fold();
}

void NoteListItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !m_popup || !m_pictureBox)
        return;
    // With the pointer on the picture box the popup stays, because the click there is for
    // onPictureBoxClicked() to handle. Hidden here first, the popup would be found closed by that
    // click and shown again instead of being put away.
    if (!m_pictureBox->rect().contains(m_pictureBox->mapFromGlobal(QCursor::pos())))
        m_popup->hide();
}

bool NoteListItem::eventFilter(QObject *watched, QEvent *event)
{
    // Without loaded pixels the label shows only the blank picture, which is not worth a preview.
    // The press is observed, not consumed: the base class decides what is returned.
    if (watched == m_pictureLabel && event->type() == QEvent::MouseButtonPress
        && !m_picture.isNull())
        emit previewImageRequested(m_picture);
    return QWidget::eventFilter(watched, event);
}

void NoteListItem::limitText()
{
    // setPlainText() below emits textChanged and would call this method again in the middle of the
    // cut.
    if (m_limiting)
        return;
    const QString text = m_text->toPlainText();
    if (text.size() > kTextLimit) {
        // What was just typed or pasted ends at the cursor; its surplus goes.
        const int surplus = text.size() - kTextLimit;
        // Pasting 10 characters at position 100 into 795 gives 805 with the cursor at 110: the
        // surplus is 5, so 105 to 109 go and the rest stays. With the cursor nearer the start than
        // the surplus, qMax keeps start from going below 0.
        const int end = qMax(surplus, m_text->textCursor().position());
        const int start = end - surplus;
        m_limiting = true;
        m_text->setPlainText(text.left(start) + text.mid(end));
        m_limiting = false;
        // setPlainText() puts the cursor back to the beginning; typing should go on where the cut
        // was made.
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(start);
        m_text->setTextCursor(cursor);
    }
    m_count->setText(QStringLiteral("%1/%2").arg(m_text->toPlainText().size()).arg(kTextLimit));
    m_save->setEnabled(!m_text->toPlainText().isEmpty() || !m_note.notePicture.isEmpty());
}

bool NoteListItem::saveable() const
{
    return !m_text->toPlainText().isEmpty() || !m_picture.isNull();
}

void NoteListItem::refreshPictureState()
{
    const bool loaded = !m_picture.isNull();
    {
        // toggled is connected to this very method, so an unblocked setChecked() would call it
        // again.
        const QSignalBlocker blocker(m_pictureBox);
        m_pictureBox->setChecked(loaded);
    }
    m_pictureBox->setToolTip(loaded ? QStringLiteral("screenshot")
                                    : QStringLiteral("add screenshot"));
    m_save->setEnabled(saveable());
}

void NoteListItem::onPictureBoxClicked()
{
    // The first click builds the popup, and a note with neither address nor pixels gets the
    // current video frame. A note that has an address is not given a frame even if its picture is
    // not loaded yet, so the saved picture is not replaced. Later clicks only show or hide the
    // popup.
    if (!m_popup) {
        QWidget *host = parentWidget() ? parentWidget() : this;
        m_popup = new ImageAddWidget(host);
        if (m_note.notePicture.isEmpty() && m_picture.isNull())
            m_picture = m_lessonPlayer->grabVideo();
        m_popup->setPixmap(m_picture);
        connect(m_popup, &ImageAddWidget::deleteImg, this, &NoteListItem::onPictureDeleted);
        m_text->setFocus();
        refreshPictureState();
    }
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    QWidget *host = m_popup->parentWidget();
    // The popup is placed in the coordinates of its parent, which mapTo() requires to be an
    // ancestor of the box: it opens 3 pixels under the box, so for a box 20 high at 23 below its
    // top.
    m_popup->move(m_pictureBox->mapTo(host, QPoint(0, m_pictureBox->height() + 3)));
    m_popup->show();
    m_popup->raise();
}

void NoteListItem::onPictureDeleted()
{
    dropPicture();
    m_text->setFocus();
}

void NoteListItem::dropPicture()
{
    m_note.notePicture.clear();
    m_picture = QPixmap();
    m_pictureLabel->setPixmap(QPixmap(blankPicturePath()));
    // deleteLater() because this can run inside the popup's own deleteImg signal. Clearing the
    // pointer makes the next click on the picture box build a new popup and grab a new frame.
    if (m_popup)
        m_popup->deleteLater();
    m_popup = nullptr;
    refreshPictureState();
}

void NoteListItem::save()
{
    // Stored before anything is sent, since the requests are built from m_note and a refused save
    // reopens the editor from it. It has to happen while the editor is open, or draft() would
    // return the old note.
    m_note = draft();
    if (!m_saveMask) {
        m_saveMask = new QWidget(m_editor);
        m_saveMask->setObjectName(QStringLiteral("saveMask"));
    }
    // The mask is created once but fitted on each save, because the editor may have been resized
    // since. Lying on top, it keeps the mouse from the fields until the reply.
    m_saveMask->setGeometry(m_editor->rect());
    m_saveMask->raise();
    m_saveMask->show();
    m_save->setText(QStringLiteral("saving"));
    hideImageAddWidget();
    // An address means the picture is already uploaded, so a retry after a refused add does not
    // upload it twice.
    if (!m_note.notePicture.isEmpty() || m_picture.isNull()) {
        sendNote();
        return;
    }
    m_lessonPlayer->transport()->addPicImg(m_picture.toImage(),
                                           { this, &NoteListItem::onUploaded });
}

void NoteListItem::sendNote()
{
    RequestTransport *transport = m_lessonPlayer->transport();
    if (isValid())
        transport->editNote(m_note, { this, &NoteListItem::onEdited });
    else
        transport->addNote(m_note, { this, &NoteListItem::onAdded });
}

void NoteListItem::onUploaded(const Request &request, const Response &response)
{
    // A success that names no address is taken as a refusal, so the save never hangs.
    if (const std::optional<QString> address = readUploadReply(response)) {
        m_note.notePicture = *address;
        sendNote();
        return;
    }
    // The warning runs its own event loop, in which a reload of the list can delete this item.
    // Nothing of the item may be touched after it until self has been tested.
    const QPointer<NoteListItem> self(this);
    const int answer
        = Messagebox::warning(this, QStringLiteral("Corvane"), QStringLiteral("upload image error"),
                              QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoButton,
                              { { QMessageBox::Retry, QStringLiteral("upload img again") } });
    if (!self)
        return;
    if (answer == QMessageBox::Retry) {
        m_lessonPlayer->transport()->sendRequest(request, { this, &NoteListItem::onUploaded },
                                                 false, DeploymentSettings::serviceTimeoutMs());
        return;
    }
    // Any answer but Retry gives the picture up and still saves the text.
    dropPicture();
    sendNote();
}

void NoteListItem::onAdded(const Request &, const Response &response)
{
    logStream(0).noquote() << QStringLiteral("corvane: add note: %1, message: %2")
                                  .arg(response.status)
                                  .arg(response.message);
    if (!readNoteObject(response, NoteReply::Add, m_note)) {
        reopenEditor();
        return;
    }
    closeEditor();
    emit addNodeItemSuccess();
}

void NoteListItem::onEdited(const Request &, const Response &response)
{
    logStream(0).noquote() << QStringLiteral("corvane: edit note: %1, message: %2")
                                  .arg(response.status)
                                  .arg(response.message);
    // The reply is read into m_note, so closeEditor() shows the note as the service returned it.
    if (!readNoteObject(response, NoteReply::Edit, m_note)) {
        reopenEditor();
        return;
    }
    emit editNodeItemSuccess();
    closeEditor();
}

// Reached only from the replies to a save, which is why m_saveMask can be used without a test.
void NoteListItem::reopenEditor()
{
    m_saveMask->hide();
    m_save->setText(QStringLiteral("save"));
    switchNoteMode(NoteMode::Edit);
}

void NoteListItem::closeEditor()
{
    refreshDisplay();
    switchNoteMode(NoteMode::Display);
}

void NoteListItem::deleteNoteItem()
{
    m_lessonPlayer->transport()->delNote(
        m_note.noteId, { this, [this](const Request &, const Response &response) {
                            logStream(0).noquote()
                                << QStringLiteral("corvane: delete note: %1, message: %2")
                                       .arg(response.status)
                                       .arg(response.message);
                            // The item does not remove itself: the list does so on this signal. On
                            // any other status the note simply stays in place.
                            if (response.status == 0)
                                emit needDeleteItem(true);
                        } });
}

void NoteListItem::onMarkClicked()
{
    // The toggled handler has already restored the check, so a click on a marked note has no
    // effect.
    if (m_note.isFavoriteByOne)
        return;
    m_lessonPlayer->transport()->markOtherNote(m_note.noteId, { this, &NoteListItem::onMarked });
}

void NoteListItem::onMarked(const Request &, const Response &response)
{
    // The flag has to change before setChecked(), whose toggled handler would otherwise set the
    // box straight back. After a refusal the box is already unchecked and stays so.
    if (response.status == 0)
        m_note.isFavoriteByOne = true;
    m_mark->setChecked(m_note.isFavoriteByOne);
    if (response.status == 0)
        emit markNoteSuccess();
}

void NoteListItem::onPictureFetched(const QImage &picture)
{
    // A null image leaves the blank picture in place.
    if (picture.isNull())
        return;
    m_picture = QPixmap::fromImage(picture);
    m_pictureLabel->setPixmap(m_picture);
}

} // namespace qcorvane
