#pragma once

#include <QFrame>
#include <QList>
#include <QPair>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qcorvane {

class LessonDownloadList;
class LessonDownloadManager;

// What both download lists share: the queue and the model they act on, the icon-and-text tool
// buttons, the prompt that covers an empty list, the removal of downloads as the user confirms
// it, and the request for the download settings. Neither the queue nor the model is owned.
class DownloadListView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadListView)

public:
    DownloadListView(LessonDownloadManager *manager, LessonDownloadList *list, QWidget *parent);

    static QPushButton *createButton(const QString &name, const QString &text, int spacing,
                                     QWidget *parent);
    // The text is the one of the first call; empty reads "No downloading".
    void showPrompt(const QString &text);
    void hidePrompt();
    QFrame *prompt() const { return m_prompt; }

    // Fits the content to the scroll area's width and at least its height, keeping the share
    // scrolled away; contentHeight below 0 takes the content's size hint.
    static void fitToScrollArea(QScrollArea *area, QWidget *content, int contentHeight,
                                bool adjustSize);
    // Never narrower than the widest row beside the scroll bar, however little room the host
    // gives the page: the rows' texts and buttons keep their room.
    QSize minimumSizeHint() const override;

signals:
    void settingRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Asks first while the settings say so; deletes the records, and the downloaded data unless
    // the user kept it, from the last lesson to the first.
    void removeDownloads(const QList<QPair<int, int>> &lessons, const QString &question);
    // The tool bar with the given buttons and "setting", over the scroll area of the rows.
    void setupFrame(const QList<QPushButton *> &tools);
    // The rows whose room the view keeps; asked again by updateRowsRoom.
    virtual QList<QWidget *> rowWidgets() const = 0;
    // After the rows or their looks changed: the minimum width follows the widest row.
    void updateRowsRoom();

    LessonDownloadManager *m_manager;
    LessonDownloadList *m_list;
    QScrollArea *m_scrollArea = nullptr;
    QFrame *m_itemFrame = nullptr;
    QVBoxLayout *m_itemLayout = nullptr;

private:
    QFrame *m_prompt = nullptr;
    int m_rowsWidth = 0;
};

} // namespace qcorvane
