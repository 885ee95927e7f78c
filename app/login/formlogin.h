#pragma once

#include "imessagelogin.h"
#include "kernelrecords.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class CommonWndDelegate;
class FormBindCompany;
class FormChooseCompany;
class FormFinishLearn;
class FormLoadingCompany;
class LoginH5;
class LoginNetSetting;
class QPushButton;
class QStackedLayout;

// The client form of the login window: a drag bar over one page at a time (the web login
// page, the proxy page and, in the school edition, the school pages), a settings button in
// the corner, and the kernel's login results worded for the page.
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
    FormLoadingCompany *loadingPage() const { return m_loading; }
    FormChooseCompany *choosePage() const { return m_choose; }
    FormBindCompany *bindPage() const { return m_bind; }
    FormFinishLearn *finishPage() const { return m_finish; }
    QPushButton *settingButton() const { return m_settingButton; }
    QWidget *currentPage() const;

signals:
    void notifyLoginResult(int retCode, const QString &msg);
    void showLivingCheckMessageBoxInLoginWindow();
    // The web login page shows its form: the student is logging in.
    void loginPageShown();

public slots:
    void onNotifyChangeSize(bool native, int width, int height);
    void openNetWidget(bool native);
    void clostNetWidget(bool native);
    void loginIn(const tAccountInfo &accountInfo);
    void onClickedSetting();
    void showChooseCompany();
    void showBindCompany(bool fromChoose = false);
    void showH5Normal();
    void showLoading();
    void hideLoading();
    void loadCompanyList(bool oneAutoLogin = true);
    void doLoginIn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The school chosen or joined becomes current and the login goes on.
    void loginWithCompany(uint32_t companyId);

    QWidget *m_dragBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    LoginH5 *m_loginH5 = nullptr;
    FormLoadingCompany *m_loading = nullptr;
    FormChooseCompany *m_choose = nullptr;
    FormBindCompany *m_bind = nullptr;
    FormFinishLearn *m_finish = nullptr;
    LoginNetSetting *m_netSetting = nullptr;
    QPushButton *m_settingButton = nullptr;
    tAccountInfo m_accountInfo;
    QElapsedTimer m_loginTimer;
};
