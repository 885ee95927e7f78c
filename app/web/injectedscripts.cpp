/*
 * Builds the scripts that web pages get from the client. Each public function only supplies a
 * name, a source text and whether embedded frames run it; the shared helper sets the rest.
 */
#include "injectedscripts.h"

namespace injectedscripts {

namespace {

QWebEngineScript script(const char *name, const QString &source, bool subFrames)
{
    QWebEngineScript made;
    made.setName(QString::fromLatin1(name));
    made.setSourceCode(source);
    // Page scripts can see these functions only in the main world, as other worlds keep their own
    // globals.
    made.setWorldId(QWebEngineScript::MainWorld);
    // At document creation the script runs before the page's own scripts, which can therefore use
    // its functions at once.
    made.setInjectionPoint(QWebEngineScript::DocumentCreation);
    made.setRunsOnSubFrames(subFrames);
    return made;
}

} // namespace

// The index fills the %1 of the message. With index 5, invokeQT('open') sends method 5 with args
// ['open', '', '']: missing arguments become empty strings. The transport is looked up at call
// time, so a missing one gives a console warning, not an exception in the page. An invoke function
// that already exists on external or VNApp is kept.
QWebEngineScript bridge(int invokeIndex)
{
    const QString source
        = QStringLiteral(
              "(function () {\n"
              "  function invokeQT(funcName, params, funcID) {\n"
              "    try {\n"
              "      if (typeof params === 'undefined') params = '';\n"
              "      if (typeof funcID === 'undefined') funcID = '';\n"
              "      qt.webChannelTransport.send(JSON.stringify({ type: 6, object: 'vnInvoke',\n"
              "        id: 6, method: %1, args: [funcName, params, funcID] }));\n"
              "    } catch (e) { console.warn('invokeQT call failed' + e); }\n"
              "  }\n"
              "  window.invokeQT = invokeQT;\n"
              "  if (!window.external) window.external = {};\n"
              "  if (!window.external.invoke) window.external.invoke = invokeQT;\n"
              "  if (!window.VNApp) window.VNApp = {};\n"
              "  if (!window.VNApp.invoke) window.VNApp.invoke = invokeQT;\n"
              "})();\n")
              .arg(invokeIndex);
    return script("kscustom.js", source, false);
}

// The handler cancels an event that has a wheelDelta while Control is held, or a nonzero detail. A
// wheelDelta of 120 without Control and with detail 0 passes, so normal scrolling works.
QWebEngineScript wheel()
{
    const QString source
        = QStringLiteral("(function () {\n"
                         "  function scrollFunc(e) {\n"
                         "    e = e || window.event;\n"
                         "    if ((e.wheelDelta && e.ctrlKey) || e.detail) {\n"
                         "      if (e.preventDefault) e.preventDefault();\n"
                         "      e.returnValue = false;\n"
                         "    }\n"
                         "  }\n"
                         "  if (document.addEventListener)\n"
                         "    document.addEventListener('DOMMouseScroll', scrollFunc, false);\n"
                         "  window.onmousewheel = document.onmousewheel = scrollFunc;\n"
                         "})();\n");
    return script("scrollFunc.js", source, true);
}

QWebEngineScript clientInfo(const QString &source)
{
    return script("vnclientinfo.js", source, true);
}

} // namespace injectedscripts
