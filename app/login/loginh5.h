/*
 * Declares the widget that stands between the web pages and the login kernels. Commands enter
 * through webInvoke(), kernel replies enter through the observer callbacks, and results leave as
 * signals or as scripts that carry the page's callback id. A request and its reply are separate
 * calls, so the callback ids, the pending flag and the upload handle are kept as members in
 * between.
 */
#pragma once

#include "ih5offlinepkg.h"
#include "ihttpkernel.h"
#include "imessagepassapi.h"
#include "kernelrecords.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QString>
#include <QWidget>

class KsWebCombinationWidget;
class QPushButton;
class QStackedLayout;

// The page of the login window that hosts our web login page: it loads the page (a checked
// package when the kernel keeps one, else the built-in one), answers the page's commands,
// shows an outside login service's page in a second view, and starts the login chain and the
// avatar upload when the page asks.
class LoginH5 : public QWidget,
                public CUnknownObject<IHttpKernelObserver>,
                public CUnknownObject<IH5OfflinePkgObserver>,
                public CUnknownObject<IMessagePassAPIObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(LoginH5)

public:
    explicit LoginH5(QWidget *parent = nullptr);
    ~LoginH5() override;

    static QString builtInPage() { return QStringLiteral("qrc:///res/h5login/login.html"); }

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override;
    void OnOfflinePkgUpdate(bool ok, bool changed) override;
    void OnAccessTokenRsp(unsigned userId, const char *accessToken, const char *refreshToken,
                          int result, unsigned reserved) override;
    void OnKsClubAuthRsp(const char *text, int result) override;

    KsWebCombinationWidget *loginView() const { return m_loginView; }
    // Null while no outside service's page is open, so callers have to check it.
    KsWebCombinationWidget *serviceView() const { return m_serviceView; }
    // Filled in stages: the account and password when the page reports a login, the tokens when
    // the exchange is answered.
    const tAccountInfo &accountInfo() const { return m_accountInfo; }

    void handleAccountLoginSuccess(const QString &param, const QString &funID);
    int requestAccessToken(const QString &clubAuth);
    void handleUploadAvatarToken(unsigned userId);
    QString generatAvatarUrl(qint64 fileLength, unsigned userId) const;

signals:
    void notifyChangedSize(bool native, int width, int height);
    void loginIn(const tAccountInfo &accountInfo);
    // The login page has shown its form ("pageInitialized").
    void pageShown();

public slots:
    void loadFinished(bool success);
    void webInvoke(const QString &msg, const QString &param, const QString &funID);
    void OnClickedBack(bool checked);
    void notifyLoginResult(int retCode, const QString &msg);
    void showLivingCheckMessageBoxInLoginWindowSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void serviceInvoke(const QString &msg, const QString &param, const QString &funID);
    void answer(const QString &funID, int status, const QString &message = QString(),
                const QJsonValue &data = QJsonValue());
    void loadH5LoginPage();
    void createWebThird(const QString &url);
    void closeServiceView();
    void smoothShowUI();
    void runPasswordFocusScript();
    void startAvatarUpload(const QString &param, const QString &funID);
    void uploadAvatar(const QString &path, unsigned userId);

    QStackedLayout *m_stack = nullptr;
    KsWebCombinationWidget *m_loginView = nullptr;
    KsWebCombinationWidget *m_serviceView = nullptr;
    QPushButton *m_backButton = nullptr;
    // Which view smoothShowUI() should bring to the front. Opening a service page makes it false;
    // going back or a pageInitialized makes it true.
    bool m_showLogin = true;
    // The size last asked for with resizeWindow, announced through notifyChangedSize. Until the
    // page asks, 370 by 506 is used.
    int m_pageWidth = 370;
    int m_pageHeight = 506;
    tAccountInfo m_accountInfo;
    // Replaced by each login attempt that passes the account checks; later results are answered
    // under it.
    QString m_loginCallbackId;
    QString m_avatarCallbackId;
    // True from startAvatarUpload() until the token reply is taken by handleUploadAvatarToken().
    bool m_avatarPending = false;
    // 0 while no upload is awaited. It is reset before the page is answered, so a repeated
    // completion is ignored.
    unsigned m_uploadHandle = 0;
    QElapsedTimer m_pageLoadTimer;
};
