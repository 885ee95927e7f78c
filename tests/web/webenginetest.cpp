/*
 * Starts the engine for the web view tests and turns its asynchronous script results into plain
 * return values. prepareEngine must run before the application object, and waitForText repeats
 * evaluate until text arrives.
 */
#include "webenginetest.h"

#include "inappschemehandler.h"

#include <QCoreApplication>
#include <QTest>
#include <QWebEnginePage>

#include <unistd.h>

namespace webtest {

void prepareEngine(const char *extraFlags)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = "--disable-gpu --host-resolver-rules=\"MAP *.varnuk.test 127.0.0.1\"";
    if (*extraFlags)
        flags += QByteArray(" ") + extraFlags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    InAppSchemeHandler::registerSchemes();
}

// Runs the event loop until the callback has come. After ten seconds it warns and returns an
// invalid value.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool ready = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        ready = true;
    });
    if (!QTest::qWaitFor([&] { return ready; }, 10000))
        qWarning() << "no result from" << script;
    return result;
}

QString waitForText(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    QString text;
    (void)QTest::qWaitFor(
        [&] {
            text = evaluate(page, script).toString();
            // Null and undefined also convert to empty text, so they count as not there yet.
            return !text.isEmpty();
        },
        timeoutMs);
    return text;
}

} // namespace webtest
