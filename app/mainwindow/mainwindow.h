#pragma once

#include "imessagelogin.h"
#include "launchcommand.h"
#include "sharememorymgr.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class FormLogin;
class QUrlQuery;
class Ui_MainWindow;
struct NotifyParam;
template<typename T> class CommonWnd;

// The hidden hub of the running client: it owns the login window and the messaging front end,
// switches from the one to the other on a successful login, keeps the process's registry entry
// and the pending launch command, and answers the kernel's login, logout, version, block and
// error notifications. Only main deletes it: the kernel's references never do, and every
// timer it starts is its own, so none fires after it is gone.
class MainWindow : public QMainWindow,
                   public CUnknownObject<IMessageLoginObserver>,
                   public CUnknownObject<IAccountBlockObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void init();
    void createLoginForm();
    void uninit();
    void doOnLoginSuccess(unsigned userId, bool updateFailed);
    void onAccountBlock(unsigned endTime, const QString &reason);

    // Launch links: reads one (true when it set a command or acted on it) and runs the
    // pending command once the front end's main form exists.
    bool parseUrlProtocol(const QString &link);
    void dealUrlProtocol();

    // Null when there is none.
    CommonWnd<FormLogin> *loginWindow() const { return m_loginWindow; }

    void OnLoginResult(short result, bool flag, unsigned value, const char *text, unsigned value2,
                       const char *text2) override;
    void OnCheckVersion(unsigned version, unsigned char flag) override;
    void OnLogoutRemote(unsigned char reason) override;
    void OnUpdateSelfInfo(unsigned userId, const char *account, const char *nickName,
                          unsigned short flags) override;
    void OnUpadteTime(unsigned) override { }
    void OnAccountBlockNtf(unsigned endTime, const char *reason) override;
    void OnGeneralErrorMsgNtf(const char *text) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void showLivingCheckMessageBoxInLoginWindow();

public slots:
    void onBroadcastNotify(NotifyParam *param);
    void clickedOnDock();
    void onSystemWillSleep();
    void onSystemWakeUp();
    void onSystemQuitCurApp();
    void onMacAppExit();

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    // True when it offered a restart instead.
    bool parseSendMsg(const QUrlQuery &query, const QString &link);
    void parseChangeCompany(const QString &link);
    bool parseActivate(const QUrlQuery &query, const QString &link);
    // True when a user is logged in and is another than the link's web user id.
    static bool isOtherUser(unsigned linkUserId);
    // The front end's main form, when there is one.
    static QWidget *frontEndMainForm();
    void offerRestart(const QString &link);
    void showNotForClassBox();
    void startLinkLogin(const tAccountInfo &account, int delayMs);
    void showUpdateFailedBox();
    void showSwitchSchool();
    void storeCurrentCompany();
    void deleteLoginWindow();
    // The login window goes for every caller, its last look left on the screen.
    void retireLoginWindow();
    void deleteLoginStandIn();
    void prepareAhead();

    std::unique_ptr<Ui_MainWindow> m_ui;
    CommonWnd<FormLogin> *m_loginWindow = nullptr;
    // The login window's emptied top-level after a login, until the front end's main form shows
    // its page.
    QPointer<QWidget> m_loginStandIn;
    ShareMemoryMgr m_registry;
    LaunchCommand m_launch;
    int m_escapeTimerId = 0;
    bool m_blockBoxShown = false;
};
