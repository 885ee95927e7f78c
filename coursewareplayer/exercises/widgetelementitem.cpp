/*
 * Drives one web widget from its key to a finished page. connectToLayerItem() wires the outgoing
 * signals and calls setSettings(), which fetches the entry page address either through a
 * WidgetTransport or through requestEntryPage(). Both routes lead to loadUrl(), and failures on
 * the way as well as the end of the page load meet in endLoad(). The error state, the page-loading
 * flag and the load timer are shared by these steps, and they decide which panel covers the view
 * and whether a late signal still counts. Scores, page changes and invoked methods come back from
 * the view as signals and are passed on to the element or the layer item.
 */
#include "widgetelementitem.h"

#include "stage/graphicsproxywidget.h"
#include "stage/layeritem.h"
#include "stage/loadingwidget.h"
#include "stage/pagegraphicsscene.h"
#include "stage/stagehost.h"

#include "runtime/courseware.h"
#include "runtime/widgetelement.h"

#include "model/elementwidget.h"

#include "base/deploymentsettings.h"
#include "base/logstream.h"
#include "base/widgeterrorwidget.h"
#include "base/widgettransport.h"
#include "base/widgetview.h"
#include "loading/requesttransport.h"
#include "redaction.h"
#include "settings/bidata.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

namespace kivqplayer {

namespace {

constexpr int kSceneType = 2;
constexpr int kBusinessType = 4;
// Used when the deployment settings give no value of their own.
constexpr int kDefaultLoadTimeoutMs = 120000;
constexpr qint64 kAuthExpiryMs = 3600000;
constexpr int kAuthUid = 1;
const char kLoadingFrames[] = ":/kivqplayer/style/images/player/widget_loading/loading_round%1.png";
constexpr int kLoadingFrameSide = 75;
constexpr int kLoadingLastFrame = 7;
const char kOfflinePicture[] = ":/kivqplayer/style/images/player/widget_offline_error.png";
const char kErrorPicture[] = ":/kivqplayer/style/images/player/widget_error.png";

// Takes the element as an argument because the constructor needs the id in its initializer list.
// An element without a courseware gives an empty id.
QString coursewareId(const Element *element)
{
    const Courseware *courseware = element->courseware();
    return courseware ? courseware->id() : QString();
}

// The widget type the package is chosen by: the "type" of the widget's own data.
QString widgetType(const Element *element)
{
    // The cast gives null for another kind of core element, and the type is then empty. Data that
    // is not valid JSON, or has no string under "type", also ends as an empty type, because Qt's
    // JSON classes return empty values instead of failing.
    const auto *widget = dynamic_cast<const kiv::ElementWidget *>(element->coreElement);
    if (!widget)
        return QString();
    const QJsonDocument data = QJsonDocument::fromJson(QByteArray::fromStdString(widget->userData));
    return data.object().value(QLatin1String("type")).toString();
}

} // namespace

// The view is created without a parent and handed to the proxy in the body, which then owns it.
// The timer is a child of the item. The loading and error overlays are not built here but on first
// use.
WidgetElementItem::WidgetElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : QObject(nullptr)
    , ElementItem(layerItem, element, parent)
    , m_view(new kivqbase::WidgetView(coursewareId(element)))
    , m_proxy(new GraphicsProxyWidget(this))
    , m_loadTimer(new QTimer(this))
{
    m_view->setMinimumSize(0, 0);
    m_view->setSceneType(kSceneType);
    m_view->setBusinessType(kBusinessType);
    m_view->setTeacher(false);
    m_view->setAttribute(Qt::WA_InputMethodEnabled);
    m_view->setFocusPolicy(Qt::StrongFocus);
    connect(m_view, &kivqbase::WidgetView::done, this, &WidgetElementItem::onDone);
    // A load ended by the item itself (failure, time-out) is over already when the view says so.
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_pageLoading = true; });
    // The flag lets one load be ended once: whichever of the view's signal and the timer comes
    // first clears it in endLoad(), and a later loadFinished is then ignored.
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (m_pageLoading)
            endLoad(ok);
    });
    // A page change waits until the bridge call that asked for it has returned.
    connect(m_view, &kivqbase::WidgetView::nextPage, this, &WidgetElementItem::onNextPage,
            Qt::QueuedConnection);
    connect(m_view, &kivqbase::WidgetView::prevPage, this, &WidgetElementItem::prevPageRequested,
            Qt::QueuedConnection);
    connect(m_view, &kivqbase::WidgetView::invoked, this, &WidgetElementItem::onInvoked);

    m_proxy->setWidget(m_view);
    m_proxy->setMinimumSize(0, 0);
    m_proxy->setContentsMargins(0, 0, 0, 0);
    // The flags are added to those the proxy already has. Being a panel lets it be activated on
    // its own in setFocusAndActivate(), and the input method flag lets composed text reach the
    // page.
    m_proxy->setFlags(m_proxy->flags() | ItemAcceptsInputMethod | ItemIsFocusable | ItemIsPanel
                      | ItemIsSelectable);
    m_proxy->setFocusPolicy(Qt::StrongFocus);
    setFlag(ItemClipsToShape, false);
    setFlag(ItemClipsChildrenToShape, false);
    setFlag(ItemIsSelectable);

    // One expiry ends one load as failed. The timer is started in loadUrl(), so the time spent
    // waiting for the entry page address is not counted.
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(loadTimeoutMs());
    connect(m_loadTimer, &QTimer::timeout, this, [this] { endLoad(false); });
}

WidgetElementItem::~WidgetElementItem()
{
    // The view goes with the proxy after this body; nothing it sends on its way may reach the
    // item.
    disconnect(m_view, nullptr, this, nullptr);
    // Sent from the destructor body because the view, whose scene type, business type and business
    // id go into the payload, still exists here.
    report(BIData::kWidgetClose,
           BIData::getWidgetOpenCloseString(widgetKey(), m_view->sceneType(),
                                            m_view->businessType(), m_view->businessId(), 0,
                                            QString()));
}

int WidgetElementItem::loadTimeoutMs()
{
    // Read again at each loadUrl(), so a changed setting applies from the next page load.
    return int(kivqbase::DeploymentSettings::number(QStringLiteral("timeouts/widgetLoadMs"),
                                                    kDefaultLoadTimeoutMs));
}

// The signals are connected before setSettings() is called, because that call can fail at once,
// for example without a transport, and its report would otherwise reach nobody.
void WidgetElementItem::connectToLayerItem(LayerItem &layerItem)
{
    connect(this, &WidgetElementItem::nextPageRequested, &layerItem, &LayerItem::nextPageRequested);
    connect(this, &WidgetElementItem::prevPageRequested, &layerItem, &LayerItem::prevPageRequested);
    connect(this, &WidgetElementItem::playRequested, &layerItem, &LayerItem::replayRequested);
    connect(this, &WidgetElementItem::reportRequested, &layerItem, &LayerItem::reportRequested);
    StageHost *stageHost = layerItem.host();
    // Without a host there is no user or package to pass on, so no entry page is requested.
    if (!stageHost)
        return;
    const QPair<QString, QString> package = stageHost->widgetPackageName(widgetType(element()));
    setSettings(stageHost->userName(), stageHost->userId(), package.first, package.second);
}

// Null when the element is of another class; callers test for it before they write to the element.
WidgetElement *WidgetElementItem::widgetElement() const
{
    return dynamic_cast<WidgetElement *>(element());
}

QString WidgetElementItem::widgetKey() const
{
    const auto *widget = dynamic_cast<const kiv::ElementWidget *>(element()->coreElement);
    return widget ? QString::fromStdString(widget->key) : QString();
}

StageHost *WidgetElementItem::host() const
{
    return layerItem() ? layerItem()->host() : nullptr;
}

bool WidgetElementItem::isOnline() const
{
    const StageHost *stageHost = host();
    // A missing host counts as online, so a load is not blocked just because the network state is
    // unknown.
    return !stageHost || stageHost->isNetworkOnline();
}

void WidgetElementItem::setSettings(const QString &userName, const QString &userId,
                                    const QString &packageName, const QString &packageVersion)
{
    m_view->setUserNickName(userName);
    m_view->setUserId(userId);
    // An offline start ends here with the panel shown and no request sent. The panel's reload
    // button starts the request later through onRetry().
    if (!isOnline()) {
        kivqbase::logStream(0) << "kivplayer: not online, show error widget directly.";
        setErrorVisible(Offline);
        return;
    }
    StageHost *stageHost = host();
    // The flag keeps the item from subscribing twice. Only the loss of the network is acted on:
    // when it returns, the panel stays until reload is pressed.
    if (!m_watchingNetwork && stageHost) {
        m_watchingNetwork = true;
        stageHost->watchNetworkState(this, [this](bool online) {
            kivqbase::logStream(0).noquote()
                << "kivplayer: widget network state changed:" << (online ? "true" : "false");
            if (!online)
                setErrorVisible(Offline);
        });
    }
    if (element()->type() != QLatin1String(kType))
        return;
    const QString key = widgetKey();
    if (key.isEmpty()) {
        kivqbase::logStream(0) << "kivplayer: WidgetElementItem widget key empty!";
        return;
    }
    // Shown before the request, so the animation covers the wait for the address as well as the
    // page load.
    showLoading();
    const auto *widget = dynamic_cast<const kiv::ElementWidget *>(element()->coreElement);
    PageGraphicsScene *scene = pageScene();
    RequestTransport *transport = scene ? scene->transport() : nullptr;
    if (widget && widget->Verificatable()) {
        // The expiry is an absolute time in milliseconds, one hour after this moment: a clock at
        // 1000000 gives 4600000.
        m_transport = new kivqbase::WidgetTransport(
            transport, userName, QStringLiteral("vn"), key, kAuthUid,
            QDateTime::currentMSecsSinceEpoch() + kAuthExpiryMs, this);
        // Both signals are connected before getEntryPage(), so a reply that comes during that call
        // is not lost.
        connect(m_transport, &kivqbase::WidgetTransport::loadError, this,
                [this] { endLoad(false); });
        connect(m_transport, &kivqbase::WidgetTransport::entryPageResponse, this,
                [this](const QString &url) {
                    if (url.isEmpty())
                        endLoad(false);
                    else
                        loadUrl(url);
                });
        m_transport->setInfomation(packageName, packageVersion, QString());
        m_transport->getEntryPage();
        return;
    }
    requestEntryPage();
}

void WidgetElementItem::requestEntryPage()
{
    PageGraphicsScene *scene = pageScene();
    RequestTransport *transport = scene ? scene->transport() : nullptr;
    // No scene or no transport is handled like a failed load, so the animation ends and the error
    // panel appears.
    if (!transport) {
        kivqbase::logStream(0) << "kivplayer: get entry page err: no transport";
        endLoad(false);
        return;
    }
    // SLOT() matches by text at run time. Renaming the slot or changing its parameter types still
    // compiles, but the reply would no longer arrive.
    transport->widgetEntryPage(widgetKey(), this,
                               SLOT(onEntryPageResponse(kivqbase::Request, kivqbase::Response)));
}

void WidgetElementItem::onEntryPageResponse(const kivqbase::Request &,
                                            const kivqbase::Response &response)
{
    // Reported before the reply is examined, so refused and failed requests are counted too.
    report(BIData::kWidgetGetInfo,
           BIData::getWidgetKeyInfo(m_view->sceneType(), m_view->businessType(),
                                    m_view->businessId(), response.status, response.message));
    // A successful status is not enough. Data that is no object falls through to the general error
    // below, while an object without a usable "entry_page" string is logged as having no entry
    // page. Both end in endLoad(false).
    if (response.status == kivqbase::Response::Success && response.data.isObject()) {
        const QString url = response.data.toObject().value(QLatin1String("entry_page")).toString();
        if (!url.isEmpty())
            return loadUrl(url);
        kivqbase::logStream(0) << "kivplayer: no entry page"
                               << kivcommon::redaction::text(QString::fromUtf8(response.body));
        return endLoad(false);
    }
    kivqbase::logStream(0) << "kivplayer: get entry page err:" << response.status
                           << kivcommon::redaction::text(response.message);
    endLoad(false);
}

void WidgetElementItem::loadUrl(const QString &url)
{
    // Checked again because the network may have gone between the request and its reply. No load
    // has begun, so the panel is shown without going through endLoad().
    if (!isOnline()) {
        setErrorVisible(Offline);
        return;
    }
    // The page comes from the store's reply: only a web page is shown.
    const QUrl page(url);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        kivqbase::logStream(0) << "kivplayer: entry page refused, scheme:" << scheme;
        endLoad(false);
        return;
    }
    // Timer and flag are set before load(), so that a quick loadFinished already finds a running
    // load to end. Starting a running timer begins its interval anew.
    m_loadTimer->start(loadTimeoutMs());
    m_pageLoading = true;
    m_view->load(page);
}

// The common end of a load, reached from the view, the timer, either transport route and a refused
// address. The flag is cleared first because setErrorVisible() stops the view, and a loadFinished
// raised by that must not enter here again and report twice.
void WidgetElementItem::endLoad(bool ok)
{
    m_pageLoading = false;
    if (WidgetElement *widget = widgetElement())
        widget->loaded = true;
    report(BIData::kWidgetLoadUrl,
           BIData::getWidgetOpenCloseString(widgetKey(), m_view->sceneType(),
                                            m_view->businessType(), m_view->businessId(),
                                            ok ? 1 : 0, QString()));
    // After a success the animation is left running; the page itself takes it away by invoking
    // "kiv.hideLoading".
    if (!ok) {
        setErrorVisible(LoadFailed);
        hideLoading();
    }
    m_loadTimer->stop();
}

// One method name has an effect here. Each call is reported, that one included.
void WidgetElementItem::onInvoked(const QString &method)
{
    if (method == QLatin1String("kiv.hideLoading"))
        hideLoading();
    report(BIData::kWidgetInvoke,
           BIData::getWidgetInvokeString(widgetKey(), m_view->sceneType(), m_view->businessType(),
                                         m_view->businessId(), method));
}

void WidgetElementItem::onDone(int total, int correct)
{
    kivqbase::logStream(0) << "kivplayer: widget done." << total << correct;
    // Both correct fields get the same number: onDone(5, 3) gives total 5, correct 3 and fcorrect
    // 3.
    WidgetScore score;
    score.total = total;
    score.correct = correct;
    score.fcorrect = correct;
    score.done = true;
    if (WidgetElement *widget = widgetElement())
        widget->done(score);
}

// Serves the page's own request and the error panel's skip button. The element is marked skipped
// only while an error state is set and the widget is not done, so an ordinary page change does not
// count as a skip. playRequested is emitted before the page change.
void WidgetElementItem::onNextPage()
{
    WidgetElement *widget = widgetElement();
    if (m_errorState != NoError && widget && !widget->isDone)
        widget->skipped = true;
    emit playRequested();
    emit nextPageRequested();
}

void WidgetElementItem::onRetry()
{
    if (!isOnline())
        return;
    // Reset before the new attempt, because setErrorVisible() ignores a state equal to the current
    // one and a second failure of the same kind would otherwise show no panel.
    setErrorVisible(NoError);
    if (element()->type() != QLatin1String(kType))
        return;
    if (widgetKey().isEmpty()) {
        kivqbase::logStream(3) << "kivplayer: WidgetElementItem widget key empty!";
        return;
    }
    showLoading();
    requestEntryPage();
}

// Callers use only the size, since the overlays are children of the view and start at its origin.
QRect WidgetElementItem::overlayRect() const
{
    return boundingRect().toRect();
}

void WidgetElementItem::showLoading()
{
    // Created once and reused. raise() puts it above an error panel that was created earlier under
    // the same parent.
    if (!m_loading) {
        m_loading = new LoadingWidget(QString::fromLatin1(kLoadingFrames),
                                      QSize(kLoadingFrameSide, kLoadingFrameSide),
                                      kLoadingLastFrame, m_view);
        m_loading->setGeometry(QRect(QPoint(0, 0), overlayRect().size()));
    }
    m_loading->show();
    m_loading->raise();
    m_loading->start();
    m_proxy->update();
}

void WidgetElementItem::hideLoading()
{
    if (!m_loading)
        return;
    m_loading->hide();
    m_loading->stop();
    m_proxy->update();
}

// Moves between the three error states. A repeated state returns early, so further offline notices
// do not stop the view again. A change from Offline to LoadFailed reuses the panel and swaps its
// picture and text.
void WidgetElementItem::setErrorVisible(int state)
{
    if (state == m_errorState)
        return;
    m_errorState = state;
    if (state == NoError) {
        if (m_error)
            m_error->hide();
        m_proxy->update();
        return;
    }
    m_view->stop();
    if (!m_error) {
        m_error = new kivqbase::WidgetErrorWidget(m_view);
        m_error->setGeometry(QRect(QPoint(0, 0), overlayRect().size()));
        // Queued, so that the click handling inside the panel is over before the page changes.
        // Reload needs no such delay, as it only hides the panel and sends a request.
        connect(m_error, &kivqbase::WidgetErrorWidget::skipRequested, this,
                &WidgetElementItem::onNextPage, Qt::QueuedConnection);
        connect(m_error, &kivqbase::WidgetErrorWidget::reloadRequested, this,
                &WidgetElementItem::onRetry);
    }
    if (state == Offline) {
        m_error->setPixmap(QString::fromLatin1(kOfflinePicture));
        m_error->setText(tr("Network is offline, please check network."));
    } else {
        m_error->setPixmap(QString::fromLatin1(kErrorPicture));
        m_error->setText(tr("Can't load widget page."));
    }
    m_error->show();
    m_error->raise();
    m_proxy->update();
}

void WidgetElementItem::onUpdateFromElement()
{
    const QRectF rect = boundingRect();
    m_proxy->setGeometry(rect);
    // The proxy takes the item's rectangle, the overlays only its size: a rectangle at (100, 50)
    // of 640 by 360 gives overlays at (0, 0) of 640 by 360. Overlays not created yet take their
    // size when they are.
    const QRect pixels(QPoint(0, 0), rect.size().toSize());
    if (m_loading)
        m_loading->setGeometry(pixels);
    if (m_error)
        m_error->setGeometry(pixels);
}

void WidgetElementItem::setFocusAndActivate()
{
    QGraphicsScene *itemScene = scene();
    if (!itemScene)
        return;
    // The proxy is activated before it gets the focus, because focus given to an item in an
    // inactive panel is only remembered and receives no keys.
    itemScene->setActiveWindow(m_proxy);
    m_proxy->setFocus(Qt::ActiveWindowFocusReason);
    m_proxy->setFlag(ItemAcceptsInputMethod, true);
}

// Sends the item's reports under one event type; the key tells them apart.
void WidgetElementItem::report(const QString &key, const QString &payload)
{
    emit reportRequested(BIData::kWidgetEvent, key, payload);
}

} // namespace kivqplayer
