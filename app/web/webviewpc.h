#pragma once

#include <QBasicTimer>
#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class KsWebEnginePage;
class QWebEngineHttpRequest;
class QWebEngineProfile;
class WebChannelOjbect;

// The application's web view. Once initialised its pages run in a profile with the bridge,
// wheel and client-information scripts, the "VNUserAgent" header on every request and the
// client's user-agent suffix; the kernel's login cookies are seeded before each load. It hosts
// the in-app page and the bridge object, and turns page events into signals for its owner.
// Bridge calls reach jsInvoke only while the main frame shows a page that may call the client.
class WebviewPC : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY(WebviewPC)

public:
    explicit WebviewPC(QWidget *parent = nullptr);
    ~WebviewPC() override;

    // Prepares profile, page and bridge; false when no profile could be had.
    bool initWebView(bool makerStyle, bool ownProfile, const QMap<QByteArray, QByteArray> &cookies,
                     const QString &clientInfoScript);
    // An own profile is this view's child; the shared default one is prepared once a process.
    QWebEngineProfile *createProfile(bool ownProfile, int invokeIndex,
                                     const QString &clientInfoScript);
    void createWebActionTrigger(QWebEnginePage *page, QWebEnginePage::WebAction webAction);
    void setExtraDomains(QList<QString> &domains);
    void setCookies();
    void clearAllCookies();

    // Nothing happens while the same URL is still loading.
    void load(const QUrl &url);
    void load(const QWebEngineHttpRequest &request);
    void loadH5();
    void loadStaticHtml(const QString &text, bool isUrl);

    bool canGoBack() const;
    bool canGoForward() const;
    bool isWebActionEnabled(QWebEnginePage::WebAction webAction) const;
    void goBack();
    void goForward();
    void runJavaScript(const QString &script);
    void destroyLoadTimer();

    // Whether the page the main frame shows may call the client.
    bool mainFrameMayCall() const;

    // Where the profiles of this process keep their data: one folder of the cookie folder, an
    // own profile in a folder of its name inside it.
    static QString storagePath();

signals:
    void jsInvoke(const QString &msg, const QString &param, const QString &funID);
    void webActionEnabledChanged(QWebEnginePage::WebAction webAction, bool enabled);
    void schemeUrlLoadFinished(const QString &url);
    void onProcessTermination();
    void openJumpUrl(const QString &url);
    void onJSAlert(const QString &msg);
    // A load succeeded, or a failed one was not followed by another within the grace period.
    void loadFinished(bool success);

public slots:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void featurePermissionRequested(const QUrl &securityOrigin, QWebEnginePage::Feature feature);

protected:
    void timerEvent(QTimerEvent *event) override;
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void onBridgeCall(const QString &msg, const QString &param, const QString &funID);
    bool mayUseFeatures(const QUrl &origin) const;

    bool m_makerStyle = false;
    QMap<QByteArray, QByteArray> m_cookies;
    QStringList m_extraDomains;
    QBasicTimer m_failureTimer;
    int m_loadState = 0;
    QUrl m_requestedUrl;
    WebChannelOjbect *m_bridge = nullptr;
    KsWebEnginePage *m_page = nullptr;
};
