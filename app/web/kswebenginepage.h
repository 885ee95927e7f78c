#pragma once

#include <QWebEnginePage>

// The page of the client's web views: links of the in-app schemes are never loaded but handed
// on as signals (from the main frame only), and script alerts become a signal.
class KsWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY(KsWebEnginePage)

public:
    KsWebEnginePage(QWebEngineProfile *profile, QObject *parent);

signals:
    void schemeUrlLoadFinished(const QString &url);
    void openJumpUrl(const QString &url);
    void onJSAlert(const QString &msg);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
