#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// What the web view tests share: the engine started with host names of the deployment mapped
// to the local school service, and reading a page's state back.
namespace webtest {

// Before the application object: the engine's flags (with `extraFlags`), and its sandbox off
// when the tests run as root, which the sandbox refuses.
void prepareEngine(const char *extraFlags = "");

QVariant evaluate(QWebEnginePage *page, const QString &script);
// The script's text once it is not empty; empty when it stays so for the time-out.
QString waitForText(QWebEnginePage *page, const QString &script, int timeoutMs = 10000);

} // namespace webtest

#define WEB_TEST_MAIN(TestObject, extraFlags)                                                      \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        webtest::prepareEngine(extraFlags);                                                        \
        QApplication application(argc, argv);                                                      \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
