#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QSystemTrayIcon;
class QWidget;

// The messaging front end: its main form window and tray icon; the chat, search and cover
// page operations are journaled. A class link opened on the class tab plays in Fentra's lesson
// window.
// Deleting the front end closes its main form and the lesson window. The main form shows the
// school's home page in a view the application makes (setPageViewFactory), so that the front
// end needs none of the application's parts.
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

    // Makes the view of a page inside the main form (its parent) and loads the URL.
    using PageViewFactory = std::function<QWidget *(QWidget *parent, const QString &url)>;

    explicit IM(QObject *parent);
    ~IM() override;

    // Main forms made from now on show UrlEntries::centerHome() in a view of this factory;
    // none (the default) leaves the form empty.
    static void setPageViewFactory(const PageViewFactory &factory);

    // Null without a front end.
    static IM *getInstance();

    void createSysTray();
    void destroySysTray();
    void createAndShowMainForm();
    void notifyLoginSuccess();
    // Null before the main form exists.
    QWidget *getMainForm() const;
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

private:
    QPointer<QWidget> m_mainForm;
    QSystemTrayIcon *m_tray = nullptr;
};
