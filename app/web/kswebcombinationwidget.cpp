#include "kswebcombinationwidget.h"

#include "basewidgets.h"
#include "commonmessagebox.h"
#include "pngmovie.h"
#include "systeminfo.h"
#include "ui_kswebcombinationwidget.h"
#include "websettings.h"
#include "webviewpc.h"

#include <QMouseEvent>
#include <QNetworkCookie>
#include <QTimer>
#include <QTimerEvent>

namespace {

const int kWebIdWrap = 99999999;
const int kWebIdRestart = 9527;
const quint32 kRecoveries = 3;

// Clicks on a label, which has no signal of its own for them.
class ClickCatcher : public QObject
{
public:
    ClickCatcher(QObject *parent, std::function<void()> onClick)
        : QObject(parent)
        , m_onClick(std::move(onClick))
    {
    }

    // Does not swallow the event: the base filter returns false, so the label handles the release
    // as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

QMap<QByteArray, QByteArray> seedCookies(bool makerStyle)
{
    QMap<QByteArray, QByteArray> cookies;
    // Keyed by name alone: when two cookies share a name, the later one in the list replaces the
    // earlier.
    for (const QNetworkCookie &cookie : Util::SystemInfo::getCookies(makerStyle))
        cookies.insert(cookie.name(), cookie.value());
    return cookies;
}

} // namespace

int KsWebCombinationWidget::m_webcombinationId = 100;

KsWebCombinationWidget::KsWebCombinationWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui_KsWebCombinationWidget>())
{
    // The counter is tested before use, so 99999998 is the last id handed out before the wrap; the
    // next widget gets 9527 and the counter moves on to 9528.
    if (m_webcombinationId >= kWebIdWrap)
        m_webcombinationId = kWebIdRestart;
    m_webId = quint32(m_webcombinationId++);
    m_ui->setupUi(this);
    QVector<QString> frames;
    for (int frame = 0; frame <= 16; ++frame)
        frames << QStringLiteral(":/res/common/loading/loading_blue_30_000%1.png")
                      .arg(frame, 2, 10, QLatin1Char('0'));
    m_ui->loadingMovie->setFrames(frames);
    m_ui->loadingMovie->setLoop(true);
    m_ui->loadingMovie->setSpeed(100);
    // It runs for the widget's life.
    m_ui->loadingMovie->start();
    m_ui->refreshPage->installEventFilter(new ClickCatcher(this, [this] { reload(); }));
    forceSetLoadState(true, false);
}

KsWebCombinationWidget::~KsWebCombinationWidget()
{
    m_loadTimer.stop();
    if (m_view) {
        // Cut off first, so no late signal reaches a half-destroyed widget; then unparented, or
        // the QWidget destructor would delete the view at once instead of leaving it to the event
        // loop.
        m_view->disconnect(this);
        m_view->setParent(nullptr);
        m_view->deleteLater();
    }
}

void KsWebCombinationWidget::setVNWebview(bool makerStyle)
{
    m_makerStyle = makerStyle;
}

void KsWebCombinationWidget::setInitWebview(bool seedCookiesFlag, bool ownProfile)
{
    m_seedCookies = seedCookiesFlag;
    m_ownProfile = ownProfile;
}

void KsWebCombinationWidget::setInitialData(const QString &data)
{
    m_initialData = data;
}

void KsWebCombinationWidget::setLoadFailedPicShow(bool show)
{
    m_failedPicture = show;
}

void KsWebCombinationWidget::initWebwidget()
{
    if (m_initialised)
        return;
    m_initialised = true;
    const QString clientInfo = Util::SystemInfo::getWebClientInfo(m_ownProfile);
    const QMap<QByteArray, QByteArray> cookies
        = m_seedCookies ? seedCookies(m_makerStyle) : QMap<QByteArray, QByteArray>();
    m_view = new WebviewPC(this);
    m_view->show();
    m_view->move(0, 0);
    m_view->resize(size());
    m_view->lower();
    m_view->initWebView(m_makerStyle, m_ownProfile, cookies, clientInfo);
    connect(m_view, &QWebEngineView::titleChanged, this, &KsWebCombinationWidget::titleChanged);
    connect(m_view, &WebviewPC::jsInvoke, this, &KsWebCombinationWidget::onJsInvoke);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_viewLoading = true; });
    connect(m_view, &QWebEngineView::loadStarted, this, &KsWebCombinationWidget::loadStarted);
    connect(m_view, &QWebEngineView::urlChanged, this, [this] { m_earlierFinishPending = false; });
    connect(m_view, &WebviewPC::openJumpUrl, this, &KsWebCombinationWidget::onOpenJumpUrl);
    connect(m_view, &WebviewPC::schemeUrlLoadFinished, this,
            &KsWebCombinationWidget::schemeUrlLoadFinished);
    connect(m_view, &WebviewPC::onProcessTermination, this,
            &KsWebCombinationWidget::onProcessTermination);
    connect(m_view, &WebviewPC::onJSAlert, this, &KsWebCombinationWidget::onJSAlert_ks);
    connect(m_view, &WebviewPC::loadFinished, this, &KsWebCombinationWidget::onViewLoadFinished);
}

void KsWebCombinationWidget::uninitWebwidget()
{
    stopLoadTimer();
    dropView();
}

void KsWebCombinationWidget::dropView()
{
    m_initialised = false;
    m_viewLoading = false;
    m_earlierFinishPending = false;
    if (!m_view)
        return;
    // Often called from one of the view's own signals: it goes once that has returned, and
    // is heard no more from here on.
    m_view->disconnect(this);
    m_view->hide();
    m_view->deleteLater();
    m_view = nullptr;
}

void KsWebCombinationWidget::load(const QString &url, bool showLoading)
{
    initWebwidget();
    m_ui->widgetLoading->setVisible(showLoading);
    m_ui->widgetFailed->setVisible(false);
    if (showLoading) {
        m_view->lower();
    } else {
        m_view->raise();
        m_view->show();
    }
    m_lastUrl = url;
    navigate(url);
    startLoadTimer();
}

void KsWebCombinationWidget::loadH5(const QString &url)
{
    initWebwidget();
    m_h5 = true;
    if (!url.isEmpty()) {
        m_lastH5Url = url;
        navigate(url);
    }
    stopLoadTimer();
    showViewLater();
}

void KsWebCombinationWidget::loadStaticHtml(const QString &text, bool isUrl)
{
    initWebwidget();
    if (text.isEmpty())
        return;
    m_view->loadStaticHtml(text, isUrl);
    stopLoadTimer();
    showViewLater();
}

void KsWebCombinationWidget::showViewLater()
{
    // Bound to this, so it lapses if the widget is deleted before the delay is over.
    QTimer::singleShot(WebSettings::showDelayMs(), this,
                       [this] { forceSetLoadState(false, false); });
}

void KsWebCombinationWidget::reload()
{
    forceSetLoadState(true, false);
    if (m_view)
        m_view->reload();
    startLoadTimer();
}

void KsWebCombinationWidget::startLoadTimer()
{
    // Starting a running QBasicTimer restarts it, so a new load gets the full time and at most one
    // time-out is pending.
    m_loadTimer.start(WebSettings::loadTimeoutMs(), this);
}

void KsWebCombinationWidget::stopLoadTimer()
{
    m_loadTimer.stop();
}

void KsWebCombinationWidget::goBack()
{
    if (m_view)
        m_view->goBack();
}

void KsWebCombinationWidget::goForward()
{
    if (m_view)
        m_view->goForward();
}

bool KsWebCombinationWidget::canGoBack() const
{
    return m_view && m_view->canGoBack();
}

bool KsWebCombinationWidget::canGoForward() const
{
    return m_view && m_view->canGoForward();
}

void KsWebCombinationWidget::stopLoad()
{
    if (m_view)
        m_view->stop();
}

void KsWebCombinationWidget::clearAllCookies()
{
    if (m_view)
        m_view->clearAllCookies();
}

void KsWebCombinationWidget::runJavaScript(const QString &script)
{
    if (m_view)
        m_view->runJavaScript(script);
}

// The two flags give three states: true, false is the loading page; false, true the failed page;
// false, false the web page itself. It must work without a view too, since the constructor and the
// last failed recovery call it then.
void KsWebCombinationWidget::forceSetLoadState(bool showLoading, bool showFailed)
{
    m_ui->widgetLoading->setVisible(showLoading);
    m_ui->widgetFailed->setVisible(showFailed);
    if (showFailed)
        m_ui->loadFailedPic->setVisible(m_failedPicture);
    if (!m_view)
        return;
    if (showLoading || showFailed) {
        m_view->lower();
    } else {
        m_view->raise();
        m_view->show();
    }
    m_view->update();
}

// A document the view was still loading, one set on it directly for instance, can finish after
// this load is asked and before this one commits.
void KsWebCombinationWidget::navigate(const QString &url)
{
    m_earlierFinishPending = m_viewLoading;
    m_view->load(QUrl::fromUserInput(url));
}

void KsWebCombinationWidget::onViewLoadFinished(bool ok)
{
    m_viewLoading = false;
    if (m_earlierFinishPending) {
        m_earlierFinishPending = false;
        m_inAppLink = false;
        return;
    }
    stopLoadTimer();
    const bool success = ok || m_inAppLink;
    m_inAppLink = false;
    forceSetLoadState(false, !success);
    emit loadFinished(success);
}

void KsWebCombinationWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_loadTimer.timerId())
        return QWidget::timerEvent(event);
    // A QBasicTimer repeats until stopped; without this the failure would be announced again each
    // period.
    stopLoadTimer();
    emit loadFinished(false);
    m_inAppLink = false;
    forceSetLoadState(false, true);
}

void KsWebCombinationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->resize(size());
}

void KsWebCombinationWidget::schemeUrlLoadFinished(const QString &)
{
    m_inAppLink = true;
    if (!m_view)
        return;
    m_view->runJavaScript(
        QStringLiteral("(function () { var field = document.querySelector('input[type=password]');"
                       " if (field) field.addEventListener('focus', function () {"
                       " invokeQT('password_focus', ''); }); })();"));
}

void KsWebCombinationWidget::onJsInvoke(const QString &msg, const QString &param,
                                        const QString &funID)
{
    // The H5 page's host opens its windows itself.
    if (m_h5 && msg.compare(QLatin1String("openWindow"), Qt::CaseInsensitive) == 0)
        return emit jsInvoke(msg, param, funID);
    // False only for a name outside the table; a known command with unreadable parameters counts
    // as handled and does not reach the owner.
    if (!handleJsInvoke(msg, param, funID))
        emit jsInvoke(msg, param, funID);
}

void KsWebCombinationWidget::onJSAlert_ks(const QString &msg)
{
    auto *box = new CommonMessageBox(window(), CommonMessageBox::Alert);
    box->setText(msg, false);
    box->showModal();
}

void KsWebCombinationWidget::webActionEnabledChanged(QWebEnginePage::WebAction webAction,
                                                     bool enabled)
{
    // The signal carries only one of the two states, so the other is asked of the view.
    if (webAction == QWebEnginePage::Forward)
        emit loadState(false, canGoBack(), enabled);
    else if (webAction == QWebEnginePage::Back)
        emit loadState(false, enabled, canGoForward());
}

void KsWebCombinationWidget::onLoadProgress(int progress)
{
    emit loadState(progress != 100, canGoBack(), canGoForward());
}

void KsWebCombinationWidget::onProcessTermination()
{
    // The count is not set back after a good load: terminations one to three each get a new view,
    // the fourth ends on the failed page.
    if (m_recoveryCount < kRecoveries) {
        ++m_recoveryCount;
        QTimer::singleShot(WebSettings::recoveryDelayMs(), this, [this] {
            stopLoadTimer();
            // Must come before initWebwidget: dropView clears m_initialised, without which
            // initWebwidget would return at once and keep the dead view.
            dropView();
            initWebwidget();
            // An H5 page comes back at the address it last had, never empty.
            if (m_h5)
                loadH5(m_lastH5Url);
            else
                load(m_lastUrl, true);
        });
        return;
    }
    stopLoadTimer();
    dropView();
    forceSetLoadState(false, true);
}
