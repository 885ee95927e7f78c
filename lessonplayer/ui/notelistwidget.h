#pragma once

#include "noteitemdata.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMovie;
class QNetworkAccessManager;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace qcorvane {

class LessonPlayer;
class NoteListItem;
class NotePager;

// The notes of one lesson of one kind, read page by page from the note service as the student
// scrolls down, one page request at a time and only for the latest reload. The Mine list offers
// a header to add a note; a new note not yet saved survives a reload of the same lesson. All
// items fetch their pictures over the list's one network access manager. The lesson player is
// borrowed. GUI thread.
class NoteListWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(NoteListWidget)

public:
    NoteListWidget(LessonPlayer *lessonPlayer, NoteType type, QWidget *parent = nullptr);
    ~NoteListWidget() override;

    NoteType type() const { return m_type; }
    // Starts a new note at the top; nothing in the All list or while the newest is unsaved.
    void addNote();
    // Puts text into the note being edited, else into a new one; nothing in the All list.
    void addText(const QString &text);
    void scroll2Top();
    NoteListItem *addItem(const NoteItemData &note, bool append);
    void removeItem(NoteListItem *item);

public slots:
    // Forgets the notes shown and reads the lesson's first page.
    void initData(int classId, int lessonId);

signals:
    void previewImageRequested(const QPixmap &picture);
    void scrollSignal();
    void startLoading();
    void stopLoading();

private:
    QWidget *buildHeader();
    QWidget *buildLoadingPage();
    QWidget *buildEmptyPage();
    QWidget *buildListPage();
    void onPageAnswered(bool read, const QList<qcorvane::NoteItemData> &notes);
    void onScrolled(int value);
    void dropLoadingRow();
    void confirmDelete(NoteListItem *item);

    LessonPlayer *m_lessonPlayer;
    NoteType m_type;
    NotePager *m_pager;
    QNetworkAccessManager *m_pictures;
    int m_classId = -1;
    int m_lessonId = -1;
    // The newest first, page items and new notes alike.
    QList<QPointer<NoteListItem>> m_items;
    QWidget *m_header = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_listPage = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<QWidget> m_loadingRow;
};

} // namespace qcorvane
