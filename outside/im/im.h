#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QLabel;
class QSystemTrayIcon;
class QWidget;

// The messaging front end: its main form window and tray icon; the chat, search and cover
// page operations are journaled. A class link opened on the class tab plays in Fentra's lesson
// window.
// Deleting the front end closes its main form and the lesson window. The main form shows the
// school's home page in a view the application makes (setPageView), so that the front end needs
// none of the application's parts.
class IM : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(IM)

public:
    // The chat kinds showChatForm opens: with a user, with a group, and the third kind the
    // in-app page links name (their domain "4").
    enum ChatType : quint32 { PrivateChat = 2, GroupChat = 4, DomainFourChat = 8 };
    // The tab of the messaging window that openJumpUrl opens class links on.
    enum Tab : quint32 { ClassTab = 8 };

    // The view of the main form's page: made inside the main form (its parent) with nothing of
    // the page the URL it will likely show names, then given the URL; it calls loaded() once the
    // page has loaded, or failed to. Asked once the form is shown with the page loaded, in its
    // place or out of sight, it calls drawn() once it has drawn the page (none: at once).
    struct PageView
    {
        using Then = std::function<void()>;
        std::function<QWidget *(QWidget *parent, const QString &likelyUrl)> make;
        std::function<void(QWidget *view, const QString &url, const Then &loaded)> load;
        std::function<void(QWidget *view, const Then &drawn)> whenDrawn;
    };

    explicit IM(QObject *parent);
    ~IM() override;

    // Main forms made from now on show UrlEntries::centerHome() in a view of this kind; none
    // (the default) leaves the form empty.
    static void setPageView(const PageView &view);

    // Null without a front end.
    static IM *getInstance();

    void createSysTray();
    void destroySysTray();
    // Makes the main form and its page's view ahead of the login that shows them, and shows the
    // form once, out of sight, until its window has been drawn: the costs of a first show and a
    // first drawing (the view's surfaces, their shaders) are then not paid on the GUI thread, which
    // the web engine shares, while the page's navigation waits for it. Where the desktop can
    // take a shown window as its own, the form stays shown out of sight until the login's page
    // has drawn, and only then comes in place: no show is paid after the login.
    void prepareMainForm();
    void createAndShowMainForm();
    void notifyLoginSuccess();
    // Null before the main form exists.
    QWidget *getMainForm() const;
    // The main form shows its page where it belongs (mainFormPageShown has come).
    bool isMainFormPageShown() const { return m_pageShown; }
    void showMainForm(bool activate);

    void switchToTab(int tab, bool flag);
    void switchToTab2(int tab);
    void jumpToCoverPage(const QString &url);
    void searchByNetwork(const QString &text, const QString &a, const QString &b, const QString &c);
    void reloadCoverPage(int page);
    void showChatForm(quint32 chatType, quint64 id);
    void closeChatForm(quint32 chatType, quint64 id);
    void openJumpUrl(const QString &url, bool flag, int tab, bool outside);
    void openCustomService(const QString &text);
    void showMainChangeToConversation();

signals:
    // The main form shows its page, loaded (or failed) since createAndShowMainForm: until then
    // the form is out of sight.
    void mainFormPageShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rehearseShow();
    void rehearsalDrawn();
    void endRehearsal();
    void reveal(const QRect &place);
    void comeInPlaceOnceDrawn();
    void cameInPlace();
    void pageShown();

    QPointer<QWidget> m_mainForm;
    QPointer<QWidget> m_pageView;
    // The screen's look over the form, from its coming in place until its page is drawn.
    QPointer<QLabel> m_cover;
    // Where the form belongs, while it is shown out of sight ahead of the login.
    QRect m_place;
    bool m_rehearsing = false;
    // Shown out of sight since the rehearsal, until the login's page has drawn.
    bool m_waitsShown = false;
    bool m_comingInPlace = false;
    bool m_pageAsked = false;
    bool m_pageShown = false;
    QSystemTrayIcon *m_tray = nullptr;
};
