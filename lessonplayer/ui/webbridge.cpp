/*
 * Lets a web page call registered native handlers and get answers back. injectToPage adds a script
 * that gives the page an invoke function, which sends its arguments over the web channel to invoke
 * here; that finds the handler by name and passes on the parameters and callback id. A handler
 * replies with callJsCallback, which runs a function of the page. trust has to be called first,
 * since calls are dropped unless the page's current address has the origin set there.
 */
#include "webbridge.h"

#include "logstream.h"
#include "redaction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace qcorvane {

namespace {

const QString kScriptName = QStringLiteral("vnapp.qt.injectionscript");

// The page side: a raw web-channel invoke message (type 6) naming the bridge's method by its
// index, so that the page needs no channel script of its own.
const char kScriptTemplate[] = "function qtBridgeInvoke(funcName, params, funcID) { \n"
                               "try{\n"
                               "if (typeof(params) == 'undefined') { params = ''};\n"
                               "if (typeof(funcID) == 'undefined') { funcID = ''};\n"
                               "qt.webChannelTransport.send(JSON.stringify({\n"
                               "type:6,\n"
                               "object:'VNApp',\n"
                               "id:6,\n"
                               "method:%1,\n"
                               "args:[funcName, params, funcID]\n"
                               "}))\n"
                               "}catch(e){console.warn('qtBridgeInvoke call failed' + e)}\n"
                               "}\n"
                               "window.external = window.external || {}\n"
                               "window.external.invoke = qtBridgeInvoke\n"
                               "window.VNApp = window.VNApp || {} \n"
                               "window.VNApp.invoke = qtBridgeInvoke \n";

// Path, query and fragment are dropped, so pages that share scheme, host and port compare equal.
// The port is -1 when the address names none, so an https address with an explicit 443 differs
// from one without it.
QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    origin.setPort(url.port());
    return origin;
}

// The index counts inherited methods too, as the channel message expects. The first match wins, so
// with overloads of invoke their order in the meta-object decides which one the page calls.
int invokeMethodIndex(const QMetaObject *meta)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == "invoke")
            return i;
    }
    return -1;
}

} // namespace

WebBridge::WebBridge(QObject *parent)
    : QObject(parent)
{
}

void WebBridge::trust(QWebEnginePage *page, const QUrl &url)
{
    m_page = page;
    m_origin = originOf(url);
}

bool WebBridge::injectToPage(QWebEnginePage &page)
{
    QWebEngineScriptCollection &scripts = page.scripts();
    // The name marks a page that already has the script; a second call changes nothing and returns
    // false.
    if (!scripts.findScript(kScriptName).isNull())
        return false;
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(QString::fromLatin1(kScriptTemplate).arg(invokeMethodIndex(metaObject())));
    // The page's own code runs in the main world and could not see a window.VNApp set in another
    // one.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Frames of other documents inside the page get no bridge.
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
    return true;
}

bool WebBridge::callerTrusted() const
{
    // Checked at each call against the address the page has now, so calls are refused once it has
    // moved to another origin and accepted again when it returns.
    return m_page && !m_origin.isEmpty() && originOf(m_page->url()) == m_origin;
}

// Takes a call as one JSON text: {"functionName":"f","data":{"a":1}} reaches the other overload as
// f with {"a":1}. Data that is no object becomes empty parameters, and a text without a string
// functionName is dropped with no answer to the callback.
void WebBridge::invoke(const QString &request, const QString &callbackId)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.toUtf8());
    const QJsonValue name = document.object().value("functionName");
    if (!document.isObject() || !name.isString())
        return;
    const QJsonValue data = document.object().value("data");
    const QString params = data.isObject()
        ? QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact))
        : QString();
    invoke(name.toString(), params, callbackId);
}

void WebBridge::invoke(const QString &method, const QString &params, const QString &callbackId)
{
    if (!callerTrusted()) {
        logStream(0) << "js invoke dropped, not the trusted page: " << method
                     << kivcommon::redaction::url(m_page ? m_page->url().toString() : QString());
        return;
    }
    logStream(0) << "js invoke: " << method << params << callbackId;
    const auto found = m_methods.constFind(method);
    if (found == m_methods.constEnd())
        return;
    // A guarded handler is tied to a receiver and is skipped once that object is gone; an
    // unguarded one only has to be callable. Nothing is answered for an unknown or skipped method.
    if (found->guarded ? !found->receiver.isNull() : bool(found->handler))
        found->handler(params, callbackId);
}

// Makes text fit inside a single-quoted JavaScript string. One pass over the input keeps an added
// backslash from being escaped again: it's becomes it\'s, and a line feed becomes a backslash and
// an n.
QString WebBridge::escapeForSingleQuotes(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\'':
            escaped += QLatin1String("\\'");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        // The line and paragraph separators count as line ends in older JavaScript, where they
        // would break the string literal.
        case 0x2028:
            escaped += QLatin1String("\\u2028");
            break;
        case 0x2029:
            escaped += QLatin1String("\\u2029");
            break;
        case '/':
            // "</" could close a script element the text were written into.
            escaped += i > 0 && text.at(i - 1) == QLatin1Char('<') ? QLatin1String("\\/")
                                                                   : QLatin1String("/");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

void WebBridge::callJsCallback(QWebEnginePage &page, const QString &callbackId,
                               const QString &result)
{
    // Both values go in with one arg call, which replaces in a single pass: a %2 inside callbackId
    // stays as it is, where chained calls would put result there. The page receives result as a
    // string, so JSON in it still has to be parsed.
    page.runJavaScript(QStringLiteral("window.RUDUD.callbackFromNative('%1','%2')")
                           .arg(escapeForSingleQuotes(callbackId), escapeForSingleQuotes(result)),
                       QWebEngineScript::MainWorld);
}

} // namespace qcorvane
