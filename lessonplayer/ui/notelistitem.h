#pragma once

#include "noteitemdata.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QSpacerItem;
class QTextBrowser;
class QTextEdit;
class QTimer;

namespace qcorvane {

class ImageAddWidget;
class LessonPlayer;
class PictureFetch;
class PushButton;
struct Request;
struct Response;

enum class NoteMode { Edit = 0, Display = 1 };

// One note of a note list: read-only, its text folded to three lines, its time point a jump in
// the lesson and its picture a thumbnail; for the student's own notes also the editor, which
// saves through the lesson player's service client. A save the service refuses leaves the
// editor open as typed for another try. The lesson player and the network access manager the
// picture is fetched over are borrowed. GUI thread.
class NoteListItem : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(NoteListItem)

public:
    NoteListItem(LessonPlayer *lessonPlayer, NoteType type, const NoteItemData &note,
                 QNetworkAccessManager *pictures, QWidget *parent = nullptr);
    ~NoteListItem() override;

    void switchNoteMode(NoteMode mode);
    // Appends text on a line of its own to the editor; nothing in the All list.
    void addText(const QString &text);
    bool isValid() const { return m_note.noteId != -1; }
    bool isEditing() const;
    // The note as last saved or read, and the picture loaded for it (null while none).
    const NoteItemData &note() const { return m_note; }
    QPixmap picture() const { return m_picture; }
    // The note as the editor holds it now: text, time and privacy as typed.
    NoteItemData draft() const;
    // A note never saved, open in the editor and holding text or a picture, not being saved.
    bool holdsDraft() const;
    // Takes picture as the note's own, as if grabbed for it.
    void setPicture(const QPixmap &picture);

public slots:
    void hideImageAddWidget();
    void deleteNoteItem();

signals:
    void previewImageRequested(const QPixmap &picture);
    // true: the service deleted the note.
    void needDeleteItem(bool deleted);
    void addNodeItemSuccess();
    void editNodeItemSuccess();
    void markNoteSuccess();
    void clickDeleteBtn();
    void editItem();

protected:
    void enterEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDisplay();
    QWidget *buildEditor();
    void refreshDisplay();
    void fold();
    void setHovered(bool hovered);
    void onHoverTick();
    void limitText();
    void refreshPictureState();
    void refreshTimeBox();
    void onPictureBoxClicked();
    void onPictureDeleted();
    // The note without picture: none grabbed, none at an address.
    void dropPicture();
    void save();
    void sendNote();
    void onUploaded(const Request &request, const Response &response);
    void onAdded(const Request &request, const Response &response);
    void onEdited(const Request &request, const Response &response);
    void onMarkClicked();
    void onMarked(const Request &request, const Response &response);
    void onPictureFetched(const QImage &picture);
    // Ends a save the service did not take: the editor open again, as typed.
    void reopenEditor();
    // Ends a save: the read-only view refreshed and shown.
    void closeEditor();
    void showPicture();
    bool saveable() const;

    LessonPlayer *m_lessonPlayer;
    NoteType m_type;
    NoteItemData m_note;
    QPixmap m_picture;
    PictureFetch *m_fetch;

    QWidget *m_display = nullptr;
    QTextBrowser *m_content = nullptr;
    QWidget *m_foldRow = nullptr;
    QCheckBox *m_foldBox = nullptr;
    QLabel *m_pictureLabel = nullptr;
    PushButton *m_timeButton = nullptr;
    QSpacerItem *m_timeSpacer = nullptr;
    QPushButton *m_lock = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_name = nullptr;
    QCheckBox *m_mark = nullptr;

    QWidget *m_editor = nullptr;
    QTextEdit *m_text = nullptr;
    QLabel *m_count = nullptr;
    QCheckBox *m_pictureBox = nullptr;
    QCheckBox *m_timeBox = nullptr;
    QSpacerItem *m_timeBoxSpacer = nullptr;
    QCheckBox *m_publicBox = nullptr;
    QPushButton *m_save = nullptr;

    // What the shown text was last folded for.
    struct FoldKey
    {
        QString text;
        QFont font;
        int width = -1;
        bool folded = true;
        bool operator==(const FoldKey &other) const
        {
            return width == other.width && folded == other.folded && text == other.text
                && font == other.font;
        }
    };
    FoldKey m_foldedFor;

    QWidget *m_saveMask = nullptr;
    QPointer<ImageAddWidget> m_popup;
    QTimer *m_hoverTimer = nullptr;
    bool m_limiting = false;
};

} // namespace qcorvane
