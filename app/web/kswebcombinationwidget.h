#pragma once

#include <QBasicTimer>
#include <QJsonObject>
#include <QString>
#include <QWebEnginePage>
#include <QWidget>

#include <memory>

class Ui_KsWebCombinationWidget;
class WebviewPC;

// Where the application shows a web page: one web view with a loading page and a failed page,
// a time-out for slow loads and recovery from the loss of the page's render process. Page
// calls go to its own command table first and to the owner (jsInvoke) otherwise; links the
// page does not load become commands of the command bus. All its timers are its own.
class KsWebCombinationWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(KsWebCombinationWidget)

public:
    explicit KsWebCombinationWidget(QWidget *parent = nullptr);
    ~KsWebCombinationWidget() override;

    void setVNWebview(bool makerStyle);
    // Take effect when the view is next made.
    void setInitWebview(bool seedCookies, bool ownProfile);
    void setInitialData(const QString &data);
    void setLoadFailedPicShow(bool show);

    void initWebwidget();
    void uninitWebwidget();

    void load(const QString &url, bool showLoading);
    void loadH5(const QString &url);
    void loadStaticHtml(const QString &text, bool isUrl);
    void reload();

    void startLoadTimer();
    void stopLoadTimer();

    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void stopLoad();
    void clearAllCookies();
    void runJavaScript(const QString &script);

    quint32 getWebId() const { return m_webId; }
    // The view, null before the first load and after the last recovery.
    WebviewPC *webview() const { return m_view; }

    void forceSetLoadState(bool showLoading, bool showFailed);

    // The page command table: true when the name is one of its commands.
    bool handleJsInvoke(const QString &msg, const QString &param, const QString &funID);
    void callbackInvoke(int code, const QString &funID, const QJsonObject &answer);
    void callbackInvoke(int code, const QString &funID, const QString &answer);

    // Link translation: true when a rule took the link.
    bool parseWebUrl(const QString &url);
    bool parseScheme(const QString &url);

    // The next widget's web id; it wraps to 9527 at 99,999,999.
    static int m_webcombinationId;

signals:
    void jsInvoke(const QString &msg, const QString &param, const QString &funID);
    void loadStarted();
    void loadFinished(bool ok);
    void loadState(bool isLoading, bool canGoBack, bool canGoForward);
    void openJumpUrl(const QString &url);
    void titleChanged(const QString &title);

public slots:
    void schemeUrlLoadFinished(const QString &url);
    void webActionEnabledChanged(QWebEnginePage::WebAction webAction, bool enabled);
    void onProcessTermination();
    void onJsInvoke(const QString &msg, const QString &param, const QString &funID);
    void onOpenJumpUrl(const QString &url);
    void onJSAlert_ks(const QString &msg);
    void onLoadProgress(int progress);

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onViewLoadFinished(bool ok);
    void navigate(const QString &url);
    void showViewLater();
    void dropView();
    bool invokeFromLink(const QString &method, const QString &params, const QString &callbackId);
    void openFileDialog(const QString &title, int type, const QString &accept,
                        const QString &fileName, const QString &funID);

    std::unique_ptr<Ui_KsWebCombinationWidget> m_ui;
    quint32 m_webId;
    quint32 m_recoveryCount = 0;
    bool m_makerStyle = false;
    bool m_initialised = false;
    bool m_seedCookies = true;
    bool m_ownProfile = false;
    bool m_failedPicture = true;
    QString m_initialData;
    bool m_inAppLink = false;
    bool m_viewLoading = false;
    // A load asked while the view was still loading another: until the asked one commits, a
    // finish is the other's.
    bool m_earlierFinishPending = false;
    QBasicTimer m_loadTimer;
    QString m_lastUrl;
    // The H5 address last asked for, loaded again after a recovery.
    QString m_lastH5Url;
    bool m_h5 = false;
    WebviewPC *m_view = nullptr;
};
