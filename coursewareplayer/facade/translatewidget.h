#pragma once

#include "translatentry.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kivqbase {
struct Request;
struct Response;
} // namespace kivqbase

namespace kivqplayer {

class Player;
class RequestTransport;
class TranslateEntryWidget;

// The dictionary popup: looks the selected text up, shows the reply's entries one at a time,
// checks each shown entry once against the user's vocabulary notebook, adds the current one
// on request, and opens the dictionary site or the notebook page in the system browser. At
// most one request is in flight; a newer one cancels it, and a reply that is not the one
// awaited is dropped. It shows itself when a lookup is answered; every hide clears it.
// The selected word travels in the find-word link as one percent-encoded path segment, and
// only http and https links reach the desktop. GUI thread only.
class TranslateWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TranslateWidget)

public:
    // Messages shown instead of entries.
    enum Message { NoNetwork = 4, NotFound = 101 };

    // Neither is owned; the player must outlive the popup, the transport may go first.
    TranslateWidget(Player *player, RequestTransport *transport, QWidget *parent = nullptr);

    // The dictionary's code for a courseware language: "ge" is "de", "sp" is "es", others
    // stay as they are.
    static QString toDictionaryLang(const QString &lang);

    // An empty text only clears the popup.
    void translate(const QString &text);
    void cancel();
    void setContent(int code);
    // The first entry becomes current; an empty list shows NotFound.
    void setContent(const QList<TranslatEntry> &entries);
    void onPreviousClicked();
    void onNextClicked();
    void checkWord();
    void addNewWord();
    void findWord();
    void resizeViewToContent();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Invoked by name by the transport.
    void onTranslate(const kivqbase::Request &request, const kivqbase::Response &response);
    void onCheck(const kivqbase::Request &request, const kivqbase::Response &response);
    void onAddNewWord(const kivqbase::Request &request, const kivqbase::Response &response);

private:
    QFrame *buildTitle();
    QLayout *buildButtons();
    QString sourceLang() const;
    // Whether the reply is the one awaited; it is then no longer pending.
    bool takePending(const kivqbase::Request &request);
    void cancelPending();
    bool hasCurrentEntry() const { return m_index >= 0 && m_index < m_entries.size(); }
    // Shows the current entry with its notebook state.
    void showCurrentEntry();
    void showNotebookState(bool inNotebook);
    void viewWord();
    // Opens an http or https link in the system browser; others are dropped.
    void openLink(const QUrl &url);

    Player *m_player;
    QPointer<RequestTransport> m_transport;
    int m_pending = 0;
    QString m_text;
    QList<TranslatEntry> m_entries;
    int m_index = 0;

    QFrame *m_background;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_area;
    TranslateEntryWidget *m_entryView;
    QLabel *m_error;
    QPushButton *m_viewWord = nullptr;
    QPushButton *m_addWord = nullptr;
    QPushButton *m_findWord = nullptr;
};

} // namespace kivqplayer
