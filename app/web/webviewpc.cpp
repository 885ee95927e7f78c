/*
 * Sets up a web view's profile, page and bridge, and stands between the page and its owner.
 * initWebView has to succeed first: until then there is no page, so cookies, history actions and
 * scripts do nothing. After that a load seeds the cookies and starts the engine, and the engine's
 * start and finish reports drive m_loadState and the failure timer, which decide when the owner
 * hears loadFinished. Calls from the page come in through the bridge object and are passed on as
 * jsInvoke once the page's address has been checked.
 */
#include "webviewpc.h"

#include "bridgeorigins.h"
#include "inappschemehandler.h"
#include "injectedscripts.h"
#include "kswebenginepage.h"
#include "redaction.h"
#include "requestinterceptor.h"
#include "systeminfo.h"
#include "utilpath.h"
#include "vntrace.h"
#include "webchannelojbect.h"
#include "websettings.h"

#include <QAction>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTimer>
#include <QTimerEvent>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

const int kTraceFailure = 4;
const int kTraceInfo = 2048;
const int kShellModule = 16;

// Goes up with each createProfile call, shared profile or not, so a name is never used twice in a
// process, though numbers may be skipped.
int s_profileCounter = 1;

// Made once a process from the system's generator, so no page can guess another run's folder.
const QString &storageSuffix()
{
    // The static is filled on the first call and then kept, so all profiles of the process agree
    // on the folder. Ten draws from 0 to 15 give ten hexadecimal digits; a 10 becomes "a".
    static const QString suffix = [] {
        QString digits;
        for (int i = 0; i < 10; ++i)
            digits += QString::number(QRandomGenerator::system()->bounded(16), 16);
        return digits;
    }();
    return suffix;
}

QString redacted(const QUrl &url)
{
    return kivcommon::redaction::url(url.toString());
}

} // namespace

WebviewPC::WebviewPC(QWidget *parent)
    : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &WebviewPC::onLoadFinished);
    connect(this, &QWebEngineView::loadStarted, this, &WebviewPC::onLoadStarted);
    connect(
        this, &QWebEngineView::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            const char *name
                = QMetaEnum::fromType<QWebEnginePage::RenderProcessTerminationStatus>().valueToKey(
                    status);
            // valueToKey returns null for a status the enum does not know, and null must not reach
            // %s.
            VN_TRACE(kTraceInfo, kShellModule, 0, "render process ended: %s, exit code %d",
                     name ? name : "?", exitCode);
            // The zero timer emits the signal from the event loop, after the engine's own signal
            // has returned, so a slot that replaces the page does not do it in the middle of that
            // call.
            QTimer::singleShot(0, this, &WebviewPC::onProcessTermination);
        });
}

WebviewPC::~WebviewPC()
{
    m_failureTimer.stop();
    // The page must go before an own profile, which is a child of this view too.
    delete m_page;
}

bool WebviewPC::initWebView(bool makerStyle, bool ownProfile,
                            const QMap<QByteArray, QByteArray> &cookies,
                            const QString &clientInfoScript)
{
    // A second call changes nothing: the cookies, style and script passed to it are ignored.
    if (m_page)
        return true;
    m_bridge = new WebChannelOjbect(this);
    m_makerStyle = makerStyle;
    connect(m_bridge, &WebChannelOjbect::webChannelInvoke, this, &WebviewPC::onBridgeCall);
    m_cookies = cookies;
    // The bridge object must exist by now, because its method index is written into the script the
    // profile injects.
    QWebEngineProfile *profile
        = createProfile(ownProfile, m_bridge->invokeIndex(), clientInfoScript);
    if (!profile)
        return false;
    m_page = new KsWebEnginePage(profile, this);
    // These are the actions whose enabled state the owner can follow through
    // webActionEnabledChanged.
    for (QWebEnginePage::WebAction action : { QWebEnginePage::Forward, QWebEnginePage::Back,
                                              QWebEnginePage::Reload, QWebEnginePage::Stop })
        createWebActionTrigger(m_page, action);
    setPage(m_page);
    connect(m_page, &KsWebEnginePage::schemeUrlLoadFinished, this,
            &WebviewPC::schemeUrlLoadFinished);
    connect(m_page, &KsWebEnginePage::openJumpUrl, this, &WebviewPC::openJumpUrl);
    connect(m_page, &KsWebEnginePage::onJSAlert, this, &WebviewPC::onJSAlert);
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
            &WebviewPC::featurePermissionRequested);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("vnInvoke"), m_bridge);
    // The channel goes into the world of the page's own scripts, the same one runJavaScript uses.
    m_page->setWebChannel(channel, QWebEngineScript::MainWorld);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    return true;
}

QWebEngineProfile *WebviewPC::createProfile(bool ownProfile, int invokeIndex,
                                            const QString &clientInfoScript)
{
    const bool defaultReady = Util::SystemInfo::isInitWebengineProfile();
    const QString name = QStringLiteral("ks_%1").arg(s_profileCounter++);
    QWebEngineProfile *profile = nullptr;
    if (ownProfile) {
        profile = new QWebEngineProfile(name, this);
    } else {
        profile = QWebEngineProfile::defaultProfile();
        // A default profile that is already prepared is returned as it stands, since preparing it
        // again would insert the scripts twice. The clientInfoScript of the first view on it
        // therefore stays in force for later views.
        if (defaultReady || !profile)
            return profile;
        Util::SystemInfo::setWebengineProfile(true);
    }
    InAppSchemeHandler::installOn(profile);
    profile->scripts()->insert(injectedscripts::bridge(invokeIndex));
    profile->scripts()->insert(injectedscripts::wheel());
    profile->scripts()->insert(injectedscripts::clientInfo(clientInfoScript));

    const QByteArray header = QStringLiteral("VNClient 1.0/mac/%1/%2/qt")
                                  .arg(QSysInfo::productVersion(), WebSettings::appVersion())
                                  .toLocal8Bit();
    // The profile does not own its interceptor; the default one outlives every view and is
    // ended with the web engine, and its interceptor with it.
    QObject *interceptorOwner = ownProfile ? static_cast<QObject *>(this) : profile;
    profile->setUrlRequestInterceptor(
        new RequestInterceptor("VNUserAgent", header, interceptorOwner));

    // Profiles that shared one folder would lock each other out of their stores.
    profile->setPersistentStoragePath(ownProfile ? storagePath() + QLatin1Char('/') + name
                                                 : storagePath());
    profile->setCachePath(vn::UtilPath::cachePath(false));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);

    const QString suffix = QStringLiteral(" VNMAC/%1").arg(WebSettings::appVersion());
    const QString agent = profile->httpUserAgent();
    // Appended only when missing, so the agent string cannot gather the suffix twice.
    if (!agent.contains(suffix))
        profile->setHttpUserAgent(agent + suffix);
    return profile;
}

QString WebviewPC::storagePath()
{
    // Inside the cookie folder, which shutdown empties: runs do not pile up folders.
    return vn::UtilPath::cookiePath(false) + QLatin1Char('/') + storageSuffix();
}

void WebviewPC::createWebActionTrigger(QWebEnginePage *page, QWebEnginePage::WebAction webAction)
{
    QAction *action = page->action(webAction);
    // QAction reports any change of its properties here, so the signal can repeat a state the
    // owner already has.
    connect(action, &QAction::changed, this, [this, action, webAction] {
        emit webActionEnabledChanged(webAction, action->isEnabled());
    });
}

// Replaces the earlier list rather than adding to it. The domains count for cookies from the next
// load on, and for permission answers at once.
void WebviewPC::setExtraDomains(QList<QString> &domains)
{
    m_extraDomains = domains;
}

// Writes each non-empty cookie once for each domain: two domains and three cookies, one of them
// empty, make four writes. The settings are read anew on each call, so a changed domain list takes
// effect with the next load.
void WebviewPC::setCookies()
{
    QWebEngineCookieStore *store = m_page ? m_page->profile()->cookieStore() : nullptr;
    if (m_cookies.isEmpty() || !store)
        return;
    const bool secure = !WebSettings::allowsPlainHttp();
    const QStringList domains = WebSettings::cookieDomains(m_makerStyle) + m_extraDomains;
    for (const QString &domain : domains) {
        for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            QNetworkCookie cookie(it.key(), it.value());
            cookie.setDomain(domain);
            // The login cookie is for the server alone: no script reads it, no plain link
            // carries it unless the deployment allows plain HTTP.
            cookie.setPath(QStringLiteral("/"));
            cookie.setHttpOnly(true);
            cookie.setSecure(secure);
            store->setCookie(cookie);
        }
    }
}

// Works on the whole profile, so views sharing the default one lose their cookies too. m_cookies
// is kept, and the next load seeds them again.
void WebviewPC::clearAllCookies()
{
    QWebEngineCookieStore *store = m_page ? m_page->profile()->cookieStore() : nullptr;
    if (!store)
        return;
    store->deleteAllCookies();
    store->deleteSessionCookies();
}

void WebviewPC::load(const QUrl &url)
{
    // m_loadState is 1 from here until onLoadFinished, whatever the outcome, so the same URL can
    // be loaded again after a failure.
    if (m_loadState == 1 && url == m_requestedUrl)
        return;
    m_loadState = 1;
    m_requestedUrl = url;
    // A failure still waiting in its grace period belongs to the previous load and must not be
    // reported against this one.
    destroyLoadTimer();
    setCookies();
    // The base function is not virtual: a call through a QWebEngineView pointer would skip the
    // cookies and the state above.
    QWebEngineView::load(url);
}

// Has no same-URL check, as two requests to one URL can differ in method, headers or body.
void WebviewPC::load(const QWebEngineHttpRequest &request)
{
    setCookies();
    QWebEngineView::load(request);
}

void WebviewPC::loadH5()
{
    load(QUrl(QStringLiteral("qrc:///res/h5login/login.html")));
}

// Text given as HTML goes past load(), so no cookies are seeded for it, and with an empty base URL
// its relative links have nothing to resolve against.
void WebviewPC::loadStaticHtml(const QString &text, bool isUrl)
{
    if (isUrl)
        load(QUrl(text));
    else
        setHtml(text, QUrl());
}

bool WebviewPC::canGoBack() const
{
    return isWebActionEnabled(QWebEnginePage::Back);
}

bool WebviewPC::canGoForward() const
{
    return isWebActionEnabled(QWebEnginePage::Forward);
}

bool WebviewPC::isWebActionEnabled(QWebEnginePage::WebAction webAction) const
{
    return m_page && m_page->action(webAction)->isEnabled();
}

void WebviewPC::goBack()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Back);
}

void WebviewPC::goForward()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Forward);
}

// A script sent before initWebView is dropped, and a result is not handed back.
void WebviewPC::runJavaScript(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}

void WebviewPC::destroyLoadTimer()
{
    m_failureTimer.stop();
}

// Judges the address at the moment of the call, so the answer changes as the page navigates.
// Bridge calls and invoke links both depend on it.
bool WebviewPC::mainFrameMayCall() const
{
    return m_page && BridgeOrigins::allows(m_page->url());
}

void WebviewPC::onLoadStarted()
{
    destroyLoadTimer();
}

// Success is reported at once, failure only after the grace period. With the default 6000 ms, a
// load that fails and is followed by another start 2000 ms later is never reported as failed,
// because onLoadStarted stops the timer.
void WebviewPC::onLoadFinished(bool ok)
{
    m_loadState = 0;
    destroyLoadTimer();
    if (ok)
        emit loadFinished(true);
    else
        m_failureTimer.start(WebSettings::failureGraceMs(), this);
}

void WebviewPC::timerEvent(QTimerEvent *event)
{
    // The base classes may run timers on this object too, and their events have to reach them.
    if (event->timerId() != m_failureTimer.timerId())
        return QWebEngineView::timerEvent(event);
    // A QBasicTimer keeps firing until stopped; without this the failure would be reported again
    // after every period.
    m_failureTimer.stop();
    emit loadFinished(false);
}

void WebviewPC::featurePermissionRequested(const QUrl &securityOrigin,
                                           QWebEnginePage::Feature feature)
{
    // The view is the timer's context, so a view destroyed during the delay gets no call. Origin
    // and feature are copied because the signal's arguments are gone by then.
    QTimer::singleShot(WebSettings::permissionDelayMs(), this, [this, securityOrigin, feature] {
        if (!page())
            return;
        page()->setFeaturePermission(securityOrigin, feature,
                                     mayUseFeatures(securityOrigin)
                                         ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
    });
}

bool WebviewPC::mayUseFeatures(const QUrl &origin) const
{
    // A camera or a microphone only for the school's own pages, and only over TLS.
    if (origin.scheme() != QLatin1String("https"))
        return false;
    const QStringList domains
        = WebSettings::cookieDomains(true) + WebSettings::cookieDomains(false) + m_extraDomains;
    for (const QString &domain : domains) {
        if (WebSettings::domainCovers(domain, origin.host()))
            return true;
    }
    return false;
}

QWebEngineView *WebviewPC::createWindow(QWebEnginePage::WebWindowType)
{
    // The target of a new window becomes a link for the owner; no window opens.
    auto *catcher = new QWebEngineView(this);
    // The catcher shares this page's profile, so a request it makes carries the same header and
    // user agent.
    catcher->setPage(new QWebEnginePage(page()->profile(), catcher));
    catcher->hide();
    connect(catcher, &QWebEngineView::urlChanged, this, [this, catcher](const QUrl &url) {
        // Disconnected first, so a redirect that changes the address again cannot emit a second
        // link. The catcher is still sending its signal, which is why it goes through deleteLater.
        // One that never gets an address stays as a hidden child until this view ends.
        disconnect(catcher, nullptr, this, nullptr);
        emit openJumpUrl(url.toString());
        catcher->deleteLater();
    });
    return catcher;
}

void WebviewPC::onBridgeCall(const QString &msg, const QString &param, const QString &funID)
{
    if (!mainFrameMayCall()) {
        // The page gets no reply to a dropped call. The trace takes at most 64 characters of the
        // page's text and a redacted address.
        VN_TRACE(kTraceFailure, kShellModule, 0, "bridge call %s from %s dropped",
                 qUtf8Printable(msg.left(64)),
                 qUtf8Printable(redacted(m_page ? m_page->url() : QUrl())));
        return;
    }
    emit jsInvoke(msg, param, funID);
}
