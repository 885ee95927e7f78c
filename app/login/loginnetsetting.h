/*
 * Declares a widget that is also a net-setting observer, so input and results enter by different
 * doors. User edits, the choice of kind and the two button actions come in through the private
 * slots, while the outcome of a connection test arrives as a plain int in OnTest. Two signals
 * carry size and close requests out to the surrounding window. QWidget has to stay the first base
 * class, because moc expects the QObject side to lead.
 */
#pragma once

#include "imessagenetseting.h"

#include <QMap>
#include <QWidget>

class PlatformComboBoxNormal;
class PlatformLineEditNormal;
class PlatformPushButtonNormal;
class QPushButton;

// The values are explicit and leave gaps (0, 2, 5), so a kind cannot double as a combo box row:
// three rows would be 0, 1 and 2.
enum eProxyType { ProxyNone = 0, ProxyHttp = 2, ProxySocks5 = 5 };

// The proxy page of the login window: the proxy kind and, per kind, its address, port and
// credentials, a test against the login server, and OK that stores and applies them.
class LoginNetSetting : public QWidget, public CUnknownObject<IMessageNetsetingObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(LoginNetSetting)

public:
    explicit LoginNetSetting(QWidget *parent = nullptr);
    ~LoginNetSetting() override;

    void OnTest(int result) override;

    // Stores the value and does nothing else; the page is not refreshed by this call.
    void setCurLoing(int value) { m_currentLogin = value; }
    void save();
    void showProxyType(eProxyType kind);
    void insertProxyTypeItem(int row, const QString &text, eProxyType kind);
    void updateTestBtnStatus();

signals:
    void onNotifyChangeSize(bool native, int width, int height);
    void clostNetWidget(bool native);

private slots:
    void on_lineEdit_Addr_textChanged(const QString &text);
    void on_lineEdit_Port_textChanged(const QString &text);
    void on_pushButton_Test_clicked();
    void on_comboBox_ProxyType_activated(int index);
    void clickConfirm();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    eProxyType currentKind() const;
    void showResult(bool connected);

    QMap<int, int> m_kindRows;
    bool m_testing = false;
    int m_currentLogin = 0;
    // These pointers have no initializer, unlike the two members above, so the constructor must
    // set each one before any method reads it.
    PlatformComboBoxNormal *m_kind;
    PlatformLineEditNormal *m_address;
    PlatformLineEditNormal *m_port;
    PlatformLineEditNormal *m_user;
    PlatformLineEditNormal *m_password;
    PlatformLineEditNormal *m_domain;
    PlatformPushButtonNormal *m_test;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
