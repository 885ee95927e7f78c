/*
 * Shows a widget page in a web profile of its own and answers the calls its script makes. A call
 * comes through the bridge to onCall(), which first checks that the page on show has the origin
 * that was loaded, then takes a JSON answer from answerTo(), returns it with callBack() and emits
 * the signals for the owner. load() sets that origin, and server redirects may move it until
 * loading finishes. Wheel events of the engine's child widget are swallowed.
 */
#include "widgetview.h"

#include "logstream.h"
#include "widgetbridge_p.h"
#include "widgetpage_p.h"

#include <QChildEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <climits>

namespace kivqbase {

namespace {

// Scheme, host and port: what decides which page may hear the user's data.
QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    // The default port is filled in, so an https URL without a port equals the same one with :443.
    origin.setPort(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    return origin;
}

// A whole number goes as a bare JSON number with every digit; anything else as a text, so
// the answer stays valid JSON.
QString userIdJson(const QString &id)
{
    bool ok = false;
    // "42" goes as 42 and "a42" as a quoted text; a number too large for 64 bits fails the
    // conversion and is quoted too.
    const qlonglong number = id.toLongLong(&ok);
    return ok ? QString::number(number) : WidgetBridge::jsonText(id);
}

bool readCount(const QJsonObject &object, const QString &key, int *count)
{
    const QJsonValue value = object.value(key);
    const double number = value.toDouble(-1);
    // The range is tested before the cast, since converting a double too large for int is
    // undefined. 3 is accepted; 2.5, -1 and the text "3" are refused, and the count is then left
    // untouched.
    if (!value.isDouble() || number < 0 || number > INT_MAX || number != int(number))
        return false;
    *count = int(number);
    return true;
}

} // namespace

WidgetView::WidgetView(const QString &businessId, QWidget *parent)
    : QWebEngineView(parent)
    , m_businessId(businessId)
{
    // A profile made without a name is off the record: its cookies and cache stay in memory and
    // are not shared with other views.
    auto *profile = new QWebEngineProfile(this);
    m_page = new WidgetPage(profile, this);
    m_bridge = new WidgetBridge(
        [this](const QString &method, const QString &params, const QString &callbackId) {
            onCall(method, params, callbackId);
        },
        [this](const QString &callbackId, const QString &answer) { callBack(callbackId, answer); },
        this);
    auto *channel = new QWebChannel(m_page);
    // The name must equal the object name that the injected script writes into its messages.
    channel->registerObject(QStringLiteral("VNApp"), m_bridge);
    m_page->setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("kiv.widget.bridge"));
    script.setSourceCode(m_bridge->script());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Sub-frames need the script too, as it gives them the version of invoke that refuses.
    script.setRunsOnSubFrames(true);
    m_page->scripts().insert(script);

    connect(m_page, &WidgetPage::mainFrameRedirected, this, [this](const QUrl &url) {
        // Only redirects during a load() move the origin. After that, a redirect to another origin
        // leaves it as it was, and calls from the new page are refused.
        if (m_followRedirects)
            m_loadedOrigin = originOf(url);
    });
    connect(this, &QWebEngineView::loadFinished, this, [this] { m_followRedirects = false; });
    setPage(m_page);
}

WidgetView::~WidgetView()
{
    // The page must go before its profile.
    delete m_page;
}

void WidgetView::load(const QUrl &url)
{
    // Both fields are set before the load starts, so a redirect during it finds them ready.
    m_loadedOrigin = originOf(url);
    m_followRedirects = true;
    QWebEngineView::load(url);
}

bool WidgetView::showsLoadedPage() const
{
    // Before the first load(), and for a URL without a host, the origin has no host and every call
    // is refused.
    return !m_loadedOrigin.host().isEmpty() && originOf(m_page->url()) == m_loadedOrigin;
}

void WidgetView::onCall(const QString &method, const QString &params, const QString &callbackId)
{
    if (!showsLoadedPage()) {
        logStream(2) << "kiv: widget bridge call from another page refused:" << method;
        return callBack(callbackId, WidgetBridge::outsiderAnswer());
    }
    // The answer is handed to the page before the page-turn signals, so a receiver that loads
    // something else does so afterwards.
    callBack(callbackId, answerTo(method, params));
    if (method == QLatin1String("kiv.nextPage"))
        emit nextPage();
    else if (method == QLatin1String("kiv.prevPage"))
        emit prevPage();
    // Emitted for methods that answerTo() refused as well; only calls from another origin never
    // get this far.
    emit invoked(method, params);
}

QString WidgetView::answerTo(const QString &method, const QString &params)
{
    const QString none = QStringLiteral("{}");
    if (method == QLatin1String("widget.getUser")) {
        // This form of arg() fills both markers in one pass, so a "%2" inside the id is not taken
        // for a marker.
        return WidgetBridge::successAnswer(
            QStringLiteral("{\"id\":%1,\"nickName\":%2,\"name\":\"\",\"avatar\":\"\"}")
                .arg(userIdJson(m_userId), WidgetBridge::jsonText(m_userNickName)));
    }
    if (method == QLatin1String("widget.getEnvironment")) {
        return WidgetBridge::successAnswer(
            QStringLiteral("{\"businessId\":%1,\"sceneType\":%2,\"businessType\":%3}")
                .arg(WidgetBridge::jsonText(m_businessId))
                .arg(m_sceneType)
                .arg(m_businessType));
    }
    // The data is the text "1" or "0", not a JSON boolean.
    if (method == QLatin1String("kiv.isTeacher"))
        return WidgetBridge::successAnswer(WidgetBridge::jsonText(m_teacher ? "1" : "0"));
    if (method == QLatin1String("kiv.exerciseSubmitSuccess")) {
        const QJsonObject result = QJsonDocument::fromJson(params.toUtf8()).object();
        int total = 0;
        int correct = 0;
        // Both counts must be readable before anything is emitted: a total of 5 with 4 successes
        // gives done(5, 4).
        if (!readCount(result, QStringLiteral("totalQuestionNum"), &total)
            || !readCount(result, QStringLiteral("successQuestionNum"), &correct)) {
            return WidgetBridge::refusalAnswer(tr("The exercise result is unreadable."));
        }
        emit done(total, correct);
        return WidgetBridge::successAnswer(none);
    }
    // These are only acknowledged here; onCall() emits the page-turn signals after the answer.
    if (method == QLatin1String("kiv.nextPage") || method == QLatin1String("kiv.prevPage")
        || method == QLatin1String("kiv.hideLoading")) {
        return WidgetBridge::successAnswer(none);
    }
    logStream(2) << "kiv: unknown widget bridge method:" << method;
    return WidgetBridge::refusalAnswer(tr("Unknown method."));
}

void WidgetView::callBack(const QString &callbackId, const QString &answer)
{
    // Both texts travel as JSON string literals, never pasted between quotes.
    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonArray { callbackId, answer }).toJson(QJsonDocument::Compact));
    // The answer reaches the callback as a text, not as an object. The call runs in the main
    // world, where the page's own RUDUD is visible; a page without that callback gets nothing.
    m_page->runJavaScript(QStringLiteral("(function (a) { var r = window.RUDUD;"
                                         " if (r && typeof r.callbackFromNative === 'function')"
                                         " r.callbackFromNative(a[0], a[1]); })(%1);")
                              .arg(arguments),
                          QWebEngineScript::MainWorld);
}

void WidgetView::childEvent(QChildEvent *event)
{
    // The page is drawn by a child widget the engine adds; its wheel events stop here.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool WidgetView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the wheel does not scroll the page; other events go
    // on as usual.
    if (event->type() == QEvent::Wheel)
        return true;
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace kivqbase
