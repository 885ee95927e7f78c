// The widget page's bridge "VNApp" under a real web engine: the answers, the page signals,
// and who is refused (sub-frames, other origins, unknown methods).
#include "schoolserver.h"
#include "widgetbridge_p.h"
#include "widgetview.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QtTest>

#include <unistd.h>

using kivqbase::WidgetView;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// A widget page: it keeps every answer by callback id, and the answers its frame hears.
const char kWidgetPage[] = R"(<!DOCTYPE html><html><body><div style="height:5000px">widget</div>
<script>
window.answers = {};
window.frameAnswers = {};
window.RUDUD = { callbackFromNative: function (id, answer) { window.answers[id] = answer; } };
window.addEventListener('message', function (e) { window.frameAnswers[e.data.id] = e.data.answer; });
function call(name, data, id) {
  var request = { functionName: name };
  if (data !== null) request.data = data;
  VNApp.invoke(JSON.stringify(request), id);
}
</script>%1</body></html>)";

// A frame of the widget page's own origin: it calls the bridge, and writes to the channel
// transport itself when it can reach one.
const char kFramePage[] = R"(<!DOCTYPE html><html><body><script>
window.RUDUD = { callbackFromNative: function (id, answer) {
  parent.postMessage({ id: id, answer: answer }, '*'); } };
VNApp.invoke(JSON.stringify({ functionName: 'widget.getUser' }), 'frame');
try {
  qt.webChannelTransport.send(JSON.stringify({ type: 6, object: 'VNApp', id: 9, method: %1,
    args: [JSON.stringify({ functionName: 'widget.getUser' }), 'raw'] }));
  parent.postMessage({ id: 'transport', answer: 'reached' }, '*');
} catch (e) {
  parent.postMessage({ id: 'transport', answer: 'none' }, '*');
}
</script></body></html>)";

// Turns the asynchronous runJavaScript() into a call that returns the value, by keeping the event
// loop turning until the callback has run. If no result comes, the caller gets an invalid
// QVariant, which reads as an empty string or 0.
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

// The answer kept under `id` in the page's table, once there is one.
QString answer(QWebEnginePage *page, const QString &table, const QString &id)
{
    // The script gives an empty string while the table has no entry, so an empty text means "not
    // yet" to the loop below. The id is put between single quotes and must not contain one itself.
    const QString script = QStringLiteral("window.%1 && window.%1['%2'] || ''").arg(table, id);
    QString text;
    const bool arrived = QTest::qWaitFor(
        [&] {
            // Each round asks the page again, because an answer reaches it some time after the
            // call that caused it. On a timeout the text stays empty and the caller's comparison
            // fails.
            text = evaluate(page, script).toString();
            return !text.isEmpty();
        },
        10000);
    if (!arrived)
        qWarning() << "no answer for" << id;
    return text;
}

// The content type is set explicitly so that the engine shows the body as a page and runs its
// scripts.
ScriptedReply html(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "text/html; charset=utf-8");
}

} // namespace

// The tests share one loaded page in m_view where they only call the bridge or turn the wheel.
// Those that need another page, or leave their page, make a view of their own, so the shared one
// stays on the address it was loaded with.
class WidgetViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, and cleanupTestCase() once after the last. Starting the
    // engine and loading a page is slow, so it is not repeated for each row.
    void initTestCase();
    void cleanupTestCase();
    void answersEachMethod_data();
    void answersEachMethod();
    void pageCallsRaiseSignals();
    void subFramesAreRefused();
    void otherOriginsAreRefused();
    void redirectedLoadKeepsItsBridge();
    void wheelNeverReachesThePage();

private:
    void loadInto(WidgetView *view, const QUrl &url);
    QByteArray widgetPage(const QByteArray &extra = {}) const;

    // Two servers on the same machine listen on different ports, which makes them two different
    // origins to the web engine. Both are children of the test object; m_view has no parent and is
    // deleted in cleanupTestCase().
    localschool::SchoolServer *m_server = nullptr;
    localschool::SchoolServer *m_other = nullptr;
    WidgetView *m_view = nullptr;
};

// Puts the extra markup in place of the %1 at the end of the page; with no argument the place
// stays empty.
QByteArray WidgetViewTest::widgetPage(const QByteArray &extra) const
{
    return QString::fromUtf8(kWidgetPage).arg(QString::fromUtf8(extra)).toUtf8();
}

void WidgetViewTest::loadInto(WidgetView *view, const QUrl &url)
{
    // The spy has to exist before load(), or a quick finish could be missed.
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    view->load(url);
    // The limit is generous because the first load also has to start the engine's processes.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), true);
}

void WidgetViewTest::initTestCase()
{
    // The web engine's sandbox refuses to start as root, which CI runs as; users never are.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    m_server = new localschool::SchoolServer(this);
    m_other = new localschool::SchoolServer(this);
    QVERIFY(m_server->listen());
    QVERIFY(m_other->listen());
    // The frame page writes to the channel by hand and has to name the method by its index, which
    // is looked up here so that it stays right when the bridge gains or loses methods. The
    // signature must be spelled without spaces, as moc normalises it.
    const int method
        = kivqbase::WidgetBridge::staticMetaObject.indexOfMethod("invoke(QString,QString)");
    const QByteArray frame = QString::fromUtf8(kFramePage).arg(method).toUtf8();
    // Both servers deliver the same page, so when one is refused and the other is not, only the
    // origin can be the reason.
    for (localschool::SchoolServer *server : { m_server, m_other })
        server->route("/widget.html",
                      [this](const RecordedRequest &) { return html(widgetPage()); });
    m_server->route("/frame.html", [frame](const RecordedRequest &) { return html(frame); });
    // The relative address keeps the frame on the origin of its page. A refusal then rests on its
    // being a frame and not on where it came from.
    const QByteArray framed = "<iframe src=\"/frame.html\"></iframe>";
    m_server->route("/framed.html",
                    [this, framed](const RecordedRequest &) { return html(widgetPage(framed)); });
    m_server->route("/redirect", [this](const RecordedRequest &) {
        // The redirect leads to the other server, so a load that starts at one origin ends at
        // another.
        ScriptedReply reply = ScriptedReply::text("moved", 302);
        return reply.withHeader("Location", m_other->url("/widget.html").toEncoded());
    });

    // "cw-42" is the value that the environment row expects back as businessId.
    m_view = new WidgetView("cw-42");
    m_view->resize(400, 300);
    m_view->show();
    loadInto(m_view, m_server->url("/widget.html"));
}

void WidgetViewTest::cleanupTestCase()
{
    // Deleted here, while the application object still exists, instead of being left until the
    // program ends.
    delete m_view;
}

void WidgetViewTest::answersEachMethod_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("method");
    // The data column holds JavaScript source that is pasted into the call as it stands; null
    // makes the page leave the data field out.
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("expected");

    const QString none = QStringLiteral("null");
    // The id is larger than a 32-bit integer and must still arrive as a number with all its
    // digits. The quotes and the angle brackets in the nickname check that the answer is escaped
    // properly on its way into the page.
    QTest::newRow("user")
        << "1234567890123" << false << "widget.getUser" << none
        << R"({"status":0,"data":{"id":1234567890123,"nickName":"Ann \"A\" <b>","name":"","avatar":""}})";
    // An id that is not a number is passed on as a JSON string instead of being turned into 0.
    QTest::newRow("user id not a number")
        << "u-7" << false << "widget.getUser" << none
        << R"({"status":0,"data":{"id":"u-7","nickName":"Ann \"A\" <b>","name":"","avatar":""}})";
    QTest::newRow("environment")
        << "1" << false << "widget.getEnvironment" << none
        << R"({"status":0,"data":{"businessId":"cw-42","sceneType":2,"businessType":4}})";
    // The answer is the text "0" or "1", not a JSON boolean or number.
    QTest::newRow("student") << "1" << false << "kiv.isTeacher" << none
                             << R"({"status":0,"data":"0"})";
    QTest::newRow("teacher") << "1" << true << "kiv.isTeacher" << none
                             << R"({"status":0,"data":"1"})";
    QTest::newRow("hide loading") << "1" << false << "kiv.hideLoading" << none
                                  << R"({"status":0,"data":{}})";
    QTest::newRow("submit") << "1" << false << "kiv.exerciseSubmitSuccess"
                            << R"({"totalQuestionNum":5,"successQuestionNum":3})"
                            << R"({"status":0,"data":{}})";
    // One count is text and the other is missing, so the call is answered with an error instead of
    // being taken as a result of 0.
    QTest::newRow("submit without counts")
        << "1" << false << "kiv.exerciseSubmitSuccess"
        << R"({"totalQuestionNum":"many"})"
        << R"({"status":1,"message":"The exercise result is unreadable."})";
    QTest::newRow("unknown") << "1" << false << "kiv.deleteEverything" << none
                             << R"({"status":1,"message":"Unknown method."})";
    // An empty method is sent as a JavaScript null, so the request has a functionName that is not
    // a string. This gets a different message from a name that is merely unknown.
    QTest::newRow("no method name")
        << "1" << false << "" << none << R"({"status":1,"message":"Bad request."})";
}

void WidgetViewTest::answersEachMethod()
{
    QFETCH(QString, userId);
    QFETCH(bool, teacher);
    QFETCH(QString, method);
    QFETCH(QString, data);
    QFETCH(QString, expected);

    // The page is already loaded when these values are set, so the rows also show that the bridge
    // answers with the current values and needs no reload.
    m_view->setSceneType(2);
    m_view->setBusinessType(4);
    m_view->setUserId(userId);
    m_view->setUserNickName(QStringLiteral("Ann \"A\" <b>"));
    m_view->setTeacher(teacher);
    // The page keeps its answers from row to row. An id made from the row's name ensures that an
    // earlier answer is not taken for this one.
    const QString id = QStringLiteral("cb-%1").arg(QTest::currentDataTag());
    const QString name
        = method.isEmpty() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(method);
    evaluate(m_view->page(), QStringLiteral("call(%1, %2, '%3')").arg(name, data, id));
    // The answer is compared as text, so the order of the fields and the absence of spaces are
    // part of what is checked.
    QCOMPARE(answer(m_view->page(), "answers", id), expected);
}

void WidgetViewTest::pageCallsRaiseSignals()
{
    QSignalSpy done(m_view, &WidgetView::done);
    QSignalSpy next(m_view, &WidgetView::nextPage);
    QSignalSpy prev(m_view, &WidgetView::prevPage);
    QSignalSpy invoked(m_view, &WidgetView::invoked);
    // All four calls are made in one script, so the order in which invoked reports them can be
    // checked by position.
    evaluate(
        m_view->page(),
        "call('kiv.exerciseSubmitSuccess', {totalQuestionNum: 7, successQuestionNum: 6}, 's1');"
        "call('kiv.nextPage', null, 'n1'); call('kiv.prevPage', null, 'p1');"
        "call('kiv.somethingElse', {a: 1}, 'x1');");
    // Four, not three: a method the bridge does not know still raises invoked, although the page
    // gets an error for it.
    QTRY_COMPARE(invoked.size(), 4);
    QCOMPARE(done.size(), 1);
    // The total comes first, then the number of right answers.
    QCOMPARE(done.first(), (QVariantList { 7, 6 }));
    QCOMPARE(next.size(), 1);
    QCOMPARE(prev.size(), 1);
    // The page wrote totalQuestionNum first, but the signal carries the data as compact JSON with
    // its keys sorted, so successQuestionNum leads.
    QCOMPARE(invoked.at(0),
             (QVariantList { "kiv.exerciseSubmitSuccess",
                             R"({"successQuestionNum":6,"totalQuestionNum":7})" }));
    QCOMPARE(invoked.at(3), (QVariantList { "kiv.somethingElse", R"({"a":1})" }));
    // Each signal follows its answer.
    QCOMPARE(answer(m_view->page(), "answers", "n1"), QString(R"({"status":0,"data":{}})"));
}

void WidgetViewTest::subFramesAreRefused()
{
    WidgetView view("cw-1");
    view.setUserId("99");
    view.setUserNickName("Secret Name");
    view.resize(400, 300);
    view.show();
    // The frame calls the bridge while the page is still loading, so this spy has to be in place
    // before the load.
    QSignalSpy invoked(&view, &WidgetView::invoked);
    loadInto(&view, m_server->url("/framed.html"));
    // The frame has its own window and its own callback, which posts the answer to the parent;
    // that is why it is looked up in frameAnswers and not in answers. The exact text also shows
    // that no user data came along.
    const QString refusal = answer(view.page(), "frameAnswers", "frame");
    QCOMPARE(refusal, QString(R"({"status":1,"message":"Only the widget page may call."})"));
    const QString transport = answer(view.page(), "frameAnswers", "transport");
    // Either outcome is accepted, as it depends on whether the engine gives the frame a transport.
    // What counts is checked below: the raw call must have had no effect.
    QVERIFY(transport == "none" || transport == "reached");

    // A main-frame call after the frame's: once it is answered, the frame's have been seen.
    evaluate(view.page(), "call('kiv.isTeacher', null, 'main')");
    QCOMPARE(answer(view.page(), "answers", "main"), QString(R"({"status":0,"data":"0"})"));
    // Only the main frame's call was let through; neither of the frame's two attempts may raise
    // the signal.
    QCOMPARE(invoked.size(), 1);
    // The raw message used the id 'raw'. If it had been carried out, its answer would stand in the
    // main page's table next to "main".
    QCOMPARE(evaluate(view.page(), "JSON.stringify(Object.keys(window.answers))").toString(),
             QString(R"(["main"])"));
}

void WidgetViewTest::otherOriginsAreRefused()
{
    WidgetView view("cw-1");
    view.setUserId("99");
    view.setUserNickName("Secret Name");
    view.resize(400, 300);
    view.show();
    loadInto(&view, m_server->url("/widget.html"));
    // Both spies start after the first load, so they see only what follows from the page leaving
    // its address.
    QSignalSpy invoked(&view, &WidgetView::invoked);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    // This time the page itself goes to the other origin, unlike the redirect test, where the
    // application's own load ends there.
    evaluate(view.page(),
             QStringLiteral("location.href = '%1'").arg(m_other->url("/widget.html").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    // The bridge is still present on the new page and does reply, but with a refusal in place of
    // the user's data.
    evaluate(view.page(), "call('widget.getUser', null, 'u')");
    QCOMPARE(answer(view.page(), "answers", "u"),
             QString(R"({"status":1,"message":"Only the widget page may call."})"));
    QCOMPARE(invoked.size(), 0);
}

void WidgetViewTest::redirectedLoadKeepsItsBridge()
{
    WidgetView view("cw-1");
    view.setUserId("5");
    view.resize(400, 300);
    view.show();
    loadInto(&view, m_server->url("/redirect"));
    // Makes sure that the redirect was really followed; otherwise the answer below would prove
    // nothing about another origin.
    QCOMPARE(view.page()->url().port(), int(m_other->port()));
    evaluate(view.page(), "call('widget.getUser', null, 'u')");
    // The page where the application's load ended is accepted, even though it is not the address
    // that was asked for. Values that were never set come back as empty strings and are not left
    // out.
    QCOMPARE(answer(view.page(), "answers", "u"),
             QString(R"({"status":0,"data":{"id":5,"nickName":"","name":"","avatar":""}})"));
}

void WidgetViewTest::wheelNeverReachesThePage()
{
    // The same wheel turn scrolls a plain view, so the check below can see a scroll.
    QWebEngineView plain;
    plain.resize(400, 300);
    plain.show();
    QSignalSpy plainLoaded(&plain, &QWebEngineView::loadFinished);
    plain.load(m_server->url("/widget.html"));
    QTRY_COMPARE_WITH_TIMEOUT(plainLoaded.size(), 1, 20000);

    // Builds one notch downwards and sends it directly to the target. The tests pass the view's
    // focus proxy, the inner widget that takes the input for a web engine view.
    const auto turnWheel = [](QWidget *target) {
        QVERIFY(target);
        const QPoint at(100, 100);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    };
    // Gives back a condition to be asked later, as qWaitFor() needs one. The limit y is copied
    // into it, while the plain view is reached by reference and must outlive it.
    const auto scrolledPast = [&](int y) {
        return [&plain, y] { return evaluate(plain.page(), "window.scrollY").toInt() > y; };
    };
    // Turned until the freshly loaded page takes wheel events.
    if (!QTest::qWaitFor(
            [&] {
                // A page can ignore wheel events for a moment after loading, so the turn is
                // repeated in each round, and a missing widget would fail the test here.
                turnWheel(plain.focusProxy());
                return scrolledPast(0)();
            },
            5000))
        QSKIP("wheel events do not scroll a page on this display");

    // The same turn at once on both: once the plain view has scrolled again, the widget view
    // has had the wheel as long.
    const int before = evaluate(plain.page(), "window.scrollY").toInt();
    // The widget view gets its turn first. When the plain view has visibly moved, the other has
    // had at least as much time to react.
    turnWheel(m_view->focusProxy());
    turnWheel(plain.focusProxy());
    QVERIFY(QTest::qWaitFor(scrolledPast(before), 5000));
    // The page is 5000 pixels high in a view of 300, so it had room to scroll; staying at 0 means
    // that the wheel was kept from it.
    QCOMPARE(evaluate(m_view->page(), "window.scrollY").toInt(), 0);
}

// As in the other tests, the class is declared in the .cpp file, so its moc output is included
// below it.
QTEST_MAIN(WidgetViewTest)
#include "tst_widgetview.moc"
