// The web widget item against the local widget store under a real web engine: both start-ups,
// the loading mask and the page's word that it is ready, each failure's error panel, the
// network state, skip and reload through the view, the score, and each report in order.
#include "widgetfixture.h"

#include "runtime/widgetelement.h"
#include "settings/bidata.h"

#include <QJsonDocument>
#include <QJsonObject>

using kivqplayer::BIData;
using kivqplayer::WidgetElementItem;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// A widget page that calls the bridge when the test tells it to.
const char kWidgetPage[] = R"(<!DOCTYPE html><html><body>widget<script>
window.RUDUD = { callbackFromNative: function () {} };
var calls = 0;
function call(name, data) {
  var request = { functionName: name };
  if (data) request.data = data;
  VNApp.invoke(JSON.stringify(request), 'c' + (++calls));
}
</script></body></html>)";

// One report of the widget, taken from the scene's signal: its key and its JSON text already
// parsed.
struct Report
{
    QString key;
    QJsonObject payload;
};

// The signal carries the kind of event, the key and the payload as JSON text, in that order.
// Reports of another kind are skipped, and the rest keep their order. A text that is not a JSON
// object gives an empty payload.
QList<Report> reports(const QSignalSpy &spy)
{
    QList<Report> list;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(0).toInt() != BIData::kWidgetEvent)
            continue;
        list.append({ arguments.at(1).toString(),
                      QJsonDocument::fromJson(arguments.at(2).toString().toUtf8()).object() });
    }
    return list;
}

// Repeats are kept, so a comparison with a list also fails when a report is sent twice.
QStringList keys(const QSignalSpy &spy)
{
    QStringList list;
    for (const Report &report : reports(spy))
        list << report.key;
    return list;
}

} // namespace

class WidgetItemTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsUpAndWaitsForThePage_data();
    void startsUpAndWaitsForThePage();
    void failedLoadShowsTheErrorPanel_data();
    void failedLoadShowsTheErrorPanel();
    void emptyKeyShowsNothing();
    void offlineAtStartSendsNothing();
    void goingOfflineAndRetry();
    void skipSetsTheFirstTryFlagOnlyWhenNotDone_data();
    void skipSetsTheFirstTryFlagOnlyWhenNotDone();
    void submittedAnswersMarkTheWidgetDone();
    void leavingThePageReportsTheCloseOnce();

private:
    // Tests add the widget to the store, set the network state and attach their spies between this
    // call and showInView(), which starts the loading.
    std::unique_ptr<WidgetStage> stageFor(const QString &attributes);

    std::unique_ptr<TestSettings> m_settings;
    localschool::SchoolServer *m_server = nullptr;
};

void WidgetItemTest::initTestCase()
{
    // Comes before the first web view is made, because Chromium reads its switches when it starts.
    allowWebEngineAsRoot();
    // Three seconds for a page to load. The row whose page never answers ends only through this
    // limit.
    m_settings = std::make_unique<TestSettings>("widgetLoadMs=3000\n");
    kivqplayer::registerExerciseItems();
}

void WidgetItemTest::init()
{
    m_server = new localschool::SchoolServer;
    QVERIFY(m_server->listen());
    // The content type makes the engine run the reply as a page, and its script with it.
    m_server->route("/quiz/index.html", [](const RecordedRequest &) {
        return ScriptedReply::text(kWidgetPage).withHeader("Content-Type", "text/html");
    });
    // Accepts the request and never answers, which leaves the load hanging until the item gives
    // up.
    m_server->route("/silent.html",
                    [](const RecordedRequest &) { return ScriptedReply::silence(); });
}

void WidgetItemTest::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

std::unique_ptr<WidgetStage> WidgetItemTest::stageFor(const QString &attributes)
{
    return std::make_unique<WidgetStage>(m_server, attributes);
}

void WidgetItemTest::startsUpAndWaitsForThePage_data()
{
    QTest::addColumn<bool>("verifiable");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("expected");

    // The order is part of the check: the store is asked first, then the page is loaded, and the
    // last report comes from the page's own call over the bridge.
    const QStringList plain { BIData::kWidgetGetInfo, BIData::kWidgetLoadUrl,
                              BIData::kWidgetInvoke };
    QTest::newRow("plain") << false << true << plain;
    // No request for the widget's information here: the sign-in takes its place.
    QTest::newRow("verifiable") << true << true
                                << QStringList { BIData::kWidgetLoadUrl, BIData::kWidgetInvoke };
    QTest::newRow("page never says it is ready")
        << false << false << QStringList { BIData::kWidgetGetInfo, BIData::kWidgetLoadUrl };
}

void WidgetItemTest::startsUpAndWaitsForThePage()
{
    QFETCH(bool, verifiable);
    QFETCH(bool, ready);
    QFETCH(QStringList, expected);

    auto widget = stageFor(
        QStringLiteral("key=\"quiz-1\" verificatable=\"%1\"").arg(verifiable ? "true" : "false"));
    widget->store.addWidget("quiz-1", m_server->url("/quiz/index.html").toString());
    // Attached before the stage is shown, since the reports begin with the start-up.
    QSignalSpy reported(&widget->stage->scene, &kivqplayer::PageGraphicsScene::reportRequested);
    widget->stage->showInView();
    WidgetElementItem *item = widget->item();
    QVERIFY(item);
    QVERIFY(widget->loadingShown());
    // A long limit, because the first load also has to start the engine's own process.
    QTRY_VERIFY_WITH_TIMEOUT(keys(reported).contains(BIData::kWidgetLoadUrl), 20000);
    // A loaded page keeps the mask until it says it is ready.
    QVERIFY(widget->loadingShown());
    // The call goes from the page through the bridge to the item, which takes the mask away and
    // reports the call.
    if (ready)
        runInPage(item, "call('kiv.hideLoading')");
    // Compares the complete list, so a report too many fails as well as a missing one.
    QTRY_COMPARE_WITH_TIMEOUT(keys(reported), expected, 10000);
    QCOMPARE(item->errorState(), int(WidgetElementItem::NoError));
    QCOMPARE(widget->loadingShown(), !ready);
    auto *element = static_cast<kivqplayer::WidgetElement *>(widget->stage->element(7));
    QVERIFY(element->loaded);
    QCOMPARE(item->view()->userNickName(), QString("Ana"));
    QCOMPARE(item->view()->userId(), QString("u-7"));

    const QList<Report> sent = reports(reported);
    // The load report is the first one of a verifiable widget and the second of a plain one, which
    // has the information report before it.
    const Report open = sent.at(verifiable ? 0 : 1);
    QCOMPARE(open.payload.value("ctxId").toString(), QString("quiz-1"));
    // The two reports use errCode in opposite ways: a loaded page gives 1 and a failed one 0,
    // while the information report gives 0 for success.
    QCOMPARE(open.payload.value("errCode").toInt(), 1);
    QCOMPARE(open.payload.value("sceneType").toInt(), 2);
    QCOMPARE(open.payload.value("bizType").toInt(), 4);
    if (!verifiable)
        QCOMPARE(sent.first().payload.value("errCode").toInt(), 0);
    if (ready)
        QCOMPARE(sent.last().payload.value("method").toString(), QString("kiv.hideLoading"));
    const bool authenticated = std::any_of(
        m_server->requests().cbegin(), m_server->requests().cend(),
        [](const RecordedRequest &request) { return request.path.endsWith("v1/auth/obj"); });
    // Only the verifiable start may sign in at the store; a plain widget must not ask for it.
    QCOMPARE(authenticated, verifiable);
}

void WidgetItemTest::failedLoadShowsTheErrorPanel_data()
{
    QTest::addColumn<QString>("entryPage");
    // Used as a flag only. 0 leaves the widget out of the store, so the store's reply is an error;
    // 1 registers it with the row's entry page.
    QTest::addColumn<int>("storeStatus");

    QTest::newRow("error reply") << QString() << 0;
    QTest::newRow("empty entry page") << QString("") << 1;
    // The store answers properly here, and it is the address that is turned down because it is not
    // a web address.
    QTest::newRow("not a web page") << QString("file:///etc/passwd") << 1;
    QTest::newRow("page never answers") << QString("/silent.html") << 1;
}

void WidgetItemTest::failedLoadShowsTheErrorPanel()
{
    QFETCH(QString, entryPage);
    QFETCH(int, storeStatus);

    auto widget = stageFor(QStringLiteral("key=\"quiz-1\""));
    // A path that starts with a slash belongs to the local server and gets its address in front.
    // The other values go into the store unchanged.
    if (storeStatus)
        widget->store.addWidget(
            "quiz-1", entryPage.startsWith('/') ? m_server->url(entryPage).toString() : entryPage);
    QSignalSpy reported(&widget->stage->scene, &kivqplayer::PageGraphicsScene::reportRequested);
    widget->stage->showInView();
    WidgetElementItem *item = widget->item();
    // Waits far longer than the three-second load limit, which the silent page has to run through
    // in full.
    QTRY_COMPARE_WITH_TIMEOUT(item->errorState(), int(WidgetElementItem::LoadFailed), 15000);
    QVERIFY(widget->errorPanel()->isVisible());
    QVERIFY(!widget->loadingShown());
    const QList<Report> sent = reports(reported);
    // The load report is sent even when the store gave no page to load, so a failure leaves the
    // same two reports in each row.
    QCOMPARE(keys(reported), QStringList({ BIData::kWidgetGetInfo, BIData::kWidgetLoadUrl }));
    // The information report carries an error only in the row where the store itself refused; in
    // the others the failure shows in the load report alone.
    QCOMPARE(sent.first().payload.value("errCode").toInt() != 0, !storeStatus);
    QCOMPARE(sent.last().payload.value("errCode").toInt(), 0);
    // The flag says that loading is over, not that it succeeded.
    QVERIFY(static_cast<kivqplayer::WidgetElement *>(widget->stage->element(7))->loaded);
}

void WidgetItemTest::emptyKeyShowsNothing()
{
    auto widget = stageFor(QStringLiteral("key=\"\""));
    widget->stage->showInView();
    // Without a key the item makes neither the mask nor the panel, so both lookups return null and
    // the server is never asked.
    QVERIFY(!widget->loadingMask());
    QVERIFY(!widget->errorPanel());
    QVERIFY(m_server->requests().isEmpty());
}

void WidgetItemTest::offlineAtStartSendsNothing()
{
    auto widget = stageFor(QStringLiteral("key=\"quiz-1\""));
    widget->store.addWidget("quiz-1", m_server->url("/quiz/index.html").toString());
    // Set directly on the host before the stage is shown, so the item meets this state at its
    // start and not as a change.
    widget->stage->host.online = false;
    widget->stage->showInView();
    QCOMPARE(widget->item()->errorState(), int(WidgetElementItem::Offline));
    QVERIFY(widget->errorPanel()->isVisible());
    // An item that starts offline does not sign up for network changes, so no later change can
    // reach it.
    QVERIFY(widget->stage->host.watchers.isEmpty());
    // Reload does nothing while offline.
    widget->clickPanelButton("reload_btn");
    // Runs what the click may have queued; a request started late would show up in the checks
    // below.
    QCoreApplication::processEvents();
    QCOMPARE(widget->item()->errorState(), int(WidgetElementItem::Offline));
    QVERIFY(m_server->requests().isEmpty());
}

void WidgetItemTest::goingOfflineAndRetry()
{
    // A verifiable widget starts through the store's sign-in; its retry asks plainly.
    auto widget = stageFor(QStringLiteral("key=\"quiz-1\" verificatable=\"true\""));
    widget->store.addWidget("quiz-1", m_server->url("/quiz/index.html").toString());
    QSignalSpy reported(&widget->stage->scene, &kivqplayer::PageGraphicsScene::reportRequested);
    widget->stage->showInView();
    QTRY_VERIFY_WITH_TIMEOUT(keys(reported).contains(BIData::kWidgetLoadUrl), 20000);
    // Goes through the host's setter, which tells the watchers. The item reacts within the call
    // and covers a page that had already loaded.
    widget->stage->host.setOnline(false);
    QCOMPARE(widget->item()->errorState(), int(WidgetElementItem::Offline));
    QVERIFY(widget->errorPanel()->isVisible());
    // Coming back changes nothing by itself; reload then asks again.
    widget->stage->host.setOnline(true);
    QCOMPARE(widget->item()->errorState(), int(WidgetElementItem::Offline));
    // Reports and requests of the first start are dropped, so the lists below hold only what the
    // retry has sent.
    reported.clear();
    m_server->clearRequests();
    widget->clickPanelButton("reload_btn");
    // The click itself takes the error away and brings the mask back, before the store has
    // answered.
    QCOMPARE(widget->item()->errorState(), int(WidgetElementItem::NoError));
    QVERIFY(!widget->errorPanel()->isVisible());
    QVERIFY(widget->loadingShown());
    // The sign-in start had no information report, so its presence here shows the plain way. The
    // page is not told to call the bridge, hence no third report.
    QTRY_COMPARE_WITH_TIMEOUT(
        keys(reported), QStringList({ BIData::kWidgetGetInfo, BIData::kWidgetLoadUrl }), 20000);
    QCOMPARE(m_server->requests().first().path.contains("v1/instance/entry_page"), true);
}

void WidgetItemTest::skipSetsTheFirstTryFlagOnlyWhenNotDone_data()
{
    QTest::addColumn<bool>("done");
    QTest::newRow("not done") << false;
    QTest::newRow("done") << true;
}

void WidgetItemTest::skipSetsTheFirstTryFlagOnlyWhenNotDone()
{
    QFETCH(bool, done);
    auto widget = stageFor(QStringLiteral("key=\"quiz-1\""));
    // Being offline is the quickest way to the error panel and its skip button: no page is loaded
    // and no request is sent.
    widget->stage->host.online = false;
    widget->stage->showInView();
    auto *element = static_cast<kivqplayer::WidgetElement *>(widget->stage->element(7));
    // Set on the element directly, because no page is there to submit answers.
    element->isDone = done;
    QSignalSpy next(&widget->stage->scene, &kivqplayer::PageGraphicsScene::nextPageRequested);
    QSignalSpy replay(&widget->stage->scene, &kivqplayer::PageGraphicsScene::replayRequested);
    widget->clickPanelButton("skip_btn");
    // The page changes once the click has returned.
    QCOMPARE(next.size(), 0);
    QVERIFY(next.wait(2000));
    // Skipping asks for a replay as well as for the next page, once each, whether or not the
    // widget is done.
    QCOMPARE(replay.size(), 1);
    // A widget already done keeps its flag unset, so skipping does not spoil a finished result.
    QCOMPARE(element->skipped, !done);
}

void WidgetItemTest::submittedAnswersMarkTheWidgetDone()
{
    auto widget = stageFor(QStringLiteral("key=\"quiz-1\""));
    widget->store.addWidget("quiz-1", m_server->url("/quiz/index.html").toString());
    QSignalSpy reported(&widget->stage->scene, &kivqplayer::PageGraphicsScene::reportRequested);
    widget->stage->showInView();
    QTRY_VERIFY_WITH_TIMEOUT(keys(reported).contains(BIData::kWidgetLoadUrl), 20000);
    auto *element = static_cast<kivqplayer::WidgetElement *>(widget->stage->element(7));
    // Loading alone does not finish a widget; only the page's submit call does.
    QVERIFY(!element->isDone);
    // The page sends the totals along with the call: three of four questions right.
    runInPage(widget->item(),
              "call('kiv.exerciseSubmitSuccess', {totalQuestionNum: 4, successQuestionNum: 3})");
    QTRY_VERIFY_WITH_TIMEOUT(element->isDone, 10000);
    QCOMPARE(element->score.total, 4);
    QCOMPARE(element->score.correct, 3);
    // On this first submission fcorrect takes the same 3 as correct.
    QCOMPARE(element->score.fcorrect, 3);
    QCOMPARE(reports(reported).last().payload.value("method").toString(),
             QString("kiv.exerciseSubmitSuccess"));
}

void WidgetItemTest::leavingThePageReportsTheCloseOnce()
{
    auto widget = stageFor(QStringLiteral("key=\"quiz-1\""));
    widget->store.addWidget("quiz-1", m_server->url("/quiz/index.html").toString());
    QSignalSpy reported(&widget->stage->scene, &kivqplayer::PageGraphicsScene::reportRequested);
    widget->stage->showInView();
    QTRY_VERIFY_WITH_TIMEOUT(keys(reported).contains(BIData::kWidgetLoadUrl), 20000);
    // Drops the start-up reports, so the comparison below sees only what leaving the page sends.
    reported.clear();
    // The close is reported within this call, while the item still knows its key, so no wait is
    // needed.
    widget->stage->scene.setPage(nullptr);
    // A list with exactly one entry: a second close report, or one of another kind, would fail
    // here.
    QCOMPARE(keys(reported), QStringList { BIData::kWidgetClose });
    QCOMPARE(reports(reported).first().payload.value("ctxId").toString(), QString("quiz-1"));
}

// The web view needs the QApplication and the event loop that come with this main function.
QTEST_MAIN(WidgetItemTest)
#include "tst_widgetitem.moc"
