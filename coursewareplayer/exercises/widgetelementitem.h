#pragma once

#include "stage/elementitem.h"

#include "base/request.h"
#include "base/response.h"

#include <QObject>
#include <QString>

class QTimer;

namespace kivqbase {
class WidgetErrorWidget;
class WidgetTransport;
class WidgetView;
} // namespace kivqbase

namespace kivqplayer {

class GraphicsProxyWidget;
class LoadingWidget;
class StageHost;
class WidgetElement;

// A web widget of the widget store on the stage: asks the store for the widget's entry page
// (through the authenticated start-up for verifiable widgets), shows it in a widget view, keeps
// a loading animation over it until the page says it is ready, shows an offline or error panel
// with skip and reload when it cannot be shown, hands the widget's score to its element and
// reports every step (type 5600). GUI thread only.
class WidgetElementItem : public QObject, public ElementItem
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetElementItem)

public:
    static constexpr const char *kType = "widget";
    enum ErrorState { NoError = 0, Offline = 1, LoadFailed = 2 };

    WidgetElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent);
    ~WidgetElementItem() override;

    // The learner and the widget package; starts the entry-page request. Called once.
    void setSettings(const QString &userName, const QString &userId, const QString &packageName,
                     const QString &packageVersion);
    void setFocusAndActivate() override;
    void onUpdateFromElement() override;
    void connectToLayerItem(LayerItem &layerItem) override;

    int errorState() const { return m_errorState; }
    kivqbase::WidgetView *view() const { return m_view; }
    // The load time-out, "timeouts/widgetLoadMs" of the deployment settings (120000 ms).
    static int loadTimeoutMs();

signals:
    void nextPageRequested();
    void prevPageRequested();
    void playRequested();
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);

public slots:
    void onEntryPageResponse(const kivqbase::Request &request, const kivqbase::Response &response);

private:
    WidgetElement *widgetElement() const;
    QString widgetKey() const;
    StageHost *host() const;
    bool isOnline() const;
    void requestEntryPage();
    void loadUrl(const QString &url);
    void endLoad(bool ok);
    void onInvoked(const QString &method);
    void onDone(int total, int correct);
    void onNextPage();
    void onRetry();
    void showLoading();
    void hideLoading();
    void setErrorVisible(int state);
    QRect overlayRect() const;
    void report(const QString &key, const QString &payload);

    kivqbase::WidgetView *m_view;
    GraphicsProxyWidget *m_proxy;
    kivqbase::WidgetTransport *m_transport = nullptr;
    LoadingWidget *m_loading = nullptr;
    kivqbase::WidgetErrorWidget *m_error = nullptr;
    QTimer *m_loadTimer;
    int m_errorState = NoError;
    bool m_watchingNetwork = false;
    // A page load runs whose end has not been handled.
    bool m_pageLoading = false;
};

} // namespace kivqplayer
