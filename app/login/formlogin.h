#pragma once

#include "imessagelogin.h"
#include "kernelrecords.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class CommonWndDelegate;
class LoginH5;
class LoginNetSetting;
class QPushButton;
class QStackedLayout;

// The client form of the login window: a drag bar over one page at a time (the web login
// page, later the school pages), a settings button in the corner, and the kernel's login
// results worded for the page.
class FormLogin : public QWidget, public CUnknownObject<IMessageLoginObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(FormLogin)

public:
    explicit FormLogin(QWidget *parent = nullptr);
    ~FormLogin() override;

    CommonWndDelegate *m_delegate = nullptr;

    void OnLoginResult(short result, bool flag, unsigned value, const char *text, unsigned blockEnd,
                       const char *reason) override;
    void OnCheckVersion(unsigned, unsigned char) override { }
    void OnLogoutRemote(unsigned char) override { }
    void OnUpdateSelfInfo(unsigned, const char *, const char *, unsigned short) override { }
    void OnUpadteTime(unsigned) override { }

    void openLoginH5();
    void initDragMoveBar();
    void onInvalidCompany();
    static quint16 convertLoginFailCode(short result, QString &message, unsigned blockEnd,
                                        const char *reason);

    LoginH5 *loginH5() const { return m_loginH5; }
    LoginNetSetting *netSetting() const { return m_netSetting; }
    QPushButton *settingButton() const { return m_settingButton; }
    QWidget *currentPage() const;

signals:
    void notifyLoginResult(int retCode, const QString &msg);
    void showLivingCheckMessageBoxInLoginWindow();

public slots:
    void onNotifyChangeSize(bool native, int width, int height);
    void openNetWidget(bool native);
    void clostNetWidget(bool native);
    void loginIn(const tAccountInfo &accountInfo);
    void onClickedSetting();
    void loadCompanyList(bool oneAutoLogin = true);
    void doLoginIn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_dragBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    LoginH5 *m_loginH5 = nullptr;
    LoginNetSetting *m_netSetting = nullptr;
    QPushButton *m_settingButton = nullptr;
    tAccountInfo m_accountInfo;
    QElapsedTimer m_loginTimer;
};
