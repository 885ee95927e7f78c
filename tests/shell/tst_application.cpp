/*
 * Sends open-URL events straight to the application object and checks which link it hands out
 * afterwards. The object filters its own events, so init() installs it on itself again before each
 * case, and reading the link ends the capture. The last case looks at the trace instead and checks
 * that query values stay out of it.
 */
#include "application.h"
#include "vntrace.h"

#include <QFileOpenEvent>
#include <QTest>

// The application object's capture of open-URL events before the main window exists.
class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void capturesTheLastNonEmptyLink_data();
    void capturesTheLastNonEmptyLink();
    void capturesNothingOnceStopped();
    void tracedLinkKeepsNoSecret();

private:
    static void open(const QString &link)
    {
        // sendEvent delivers before it returns, so the event may live on the stack and the link is
        // already captured when open() ends.
        QFileOpenEvent event { QUrl(link) };
        QCoreApplication::sendEvent(qApp, &event);
    }
};

// Just the filter is renewed; a link captured by an earlier case is not cleared here, so each case
// has to open its own.
void ApplicationTest::init()
{
    // Each case starts capturing afresh, as after the application object's construction.
    qApp->removeEventFilter(qApp);
    qApp->installEventFilter(qApp);
}

void ApplicationTest::capturesTheLastNonEmptyLink_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("captured");
    QTest::newRow("one") << QStringList { "vnclass://webv?url=a" } << "vnclass://webv?url=a";
    QTest::newRow("second wins") << QStringList { "vnclass://a", "vnclass://b" } << "vnclass://b";
    QTest::newRow("empty keeps the link") << QStringList { "vnclass://c", "" } << "vnclass://c";
}

void ApplicationTest::capturesTheLastNonEmptyLink()
{
    QFETCH(QStringList, links);
    QFETCH(QString, captured);
    for (const QString &link : links)
        open(link);
    QCOMPARE(static_cast<Application *>(qApp)->getSchemeURLAndStopMonitor(), captured);
}

// The second read gives the first link again: reading does not empty it, and the link opened in
// between was no longer seen.
void ApplicationTest::capturesNothingOnceStopped()
{
    auto *app = static_cast<Application *>(qApp);
    open("vnclass://before");
    QCOMPARE(app->getSchemeURLAndStopMonitor(), QStringLiteral("vnclass://before"));
    open("vnclass://after");
    QCOMPARE(app->getSchemeURLAndStopMonitor(), QStringLiteral("vnclass://before"));
}

void ApplicationTest::tracedLinkKeepsNoSecret()
{
    vn::Trace::clear();
    open("varnukcorvane://activate?ticket=T1cket&sign=S1gn");
    const QString lines = vn::Trace::lines().join('\n');
    // Finding the traced link first gives the two checks below their meaning, since an empty trace
    // would pass them as well.
    QVERIFY2(lines.contains(
                 "eventFilter parseUrlProtocol  Application varnukcorvane://activate?ticket="),
             qPrintable(lines));
    QVERIFY(!lines.contains("T1cket"));
    QVERIFY(!lines.contains("S1gn"));
}

// A main of its own is needed because the cases cast qApp to Application, which the object made by
// QTEST_MAIN would not be.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
