// The combination widget under a real engine, with pages of the local school service: its
// web ids, the page commands and who may call them, its three states, and render losses.
#include "commandrecorder.h"
#include "commonmessagebox.h"
#include "customevent.h"
#include "journal.h"
#include "kernelcore.h"
#include "kswebcombinationwidget.h"
#include "outsidefixture.h"
#include "ownuser.h"
#include "pngmovie.h"
#include "schoolserver.h"
#include "systeminfo.h"
#include "utilpath.h"
#include "utilvnbase.h"
#include "vntrace.h"
#include "webchannelojbect.h"
#include "webenginetest.h"
#include "webviewpc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <signal.h>

using localschool::RecordedRequest;
using localschool::SchoolServer;
using localschool::ScriptedReply;

namespace {

// A page that keeps every answer it is given, and the alerts it raised.
const QByteArray kBridgePage = R"(<!DOCTYPE html><html><body><script>
window.answers = [];
function callbackFromClient(id, text, code) { window.answers.push(id + ' ' + code + ' ' + text); }
</script><input type="password"></body></html>)";

// A frame that tries every way to reach the client: the bridge, the channel transport itself
// and an in-app link.
const char kFramePage[] = R"(<!DOCTYPE html><html><body><script>
try { invokeQT('singleChat', '{"userId":66}', 'frame'); } catch (e) {}
try {
  qt.webChannelTransport.send(JSON.stringify({ type: 6, object: 'vnInvoke', id: 6, method: %1,
    args: ['singleChat', '{"userId":67}', 'raw'] }));
} catch (e) {}
location.href = 'vnim://sendmsg?talkuserid=68';
</script></body></html>)";

// The quote would end a single-quoted script string, and the percent with a digit is a place
// marker for QString::arg. A callback id that comes back unchanged therefore shows that neither
// the script quoting nor a later arg() touched it.
const QString kCallbackId = QStringLiteral("c'b%2");
// What a page takes to load, and the page to answer its calls.
const int kLoadMs = 20000 * KIV_TEST_TIME_SCALE;
const int kAnswerMs = 10000 * KIV_TEST_TIME_SCALE;
// A page that commits well after the events around its ask, within the widget's load time-out.
const int kLatePageMs = 300;

ScriptedReply html(const QByteArray &body)
{
    return ScriptedReply::text(body).withHeader("Content-Type", "text/html; charset=utf-8");
}

// Keeps files the page asks to open off the desktop.
class FileCatcher : public QObject
{
    Q_OBJECT

public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to stay an invokable slot
    // named "open" that takes one QUrl. It keeps the local path, without the file scheme, because
    // the expected effects are written as plain paths.
    void open(const QUrl &url) { opened << url.toLocalFile(); }

public:
    QStringList opened;
};

// Reduces the widget to one word the tests can compare. Qt keeps child widgets in stacking order
// and raise() moves one to the end, so the last widget among the children is the one on top.
// isVisibleTo() asks about visibility relative to the widget itself, whatever the state of its
// window.
QString stateOf(KsWebCombinationWidget &widget)
{
    const bool loading = widget.findChild<QWidget *>("widgetLoading")->isVisibleTo(&widget);
    const bool failed = widget.findChild<QWidget *>("widgetFailed")->isVisibleTo(&widget);
    QWidget *top = nullptr;
    for (QObject *child : widget.children()) {
        if (child->isWidgetType())
            top = static_cast<QWidget *>(child);
    }
    // The view may be null, for instance after the renderer losses have been used up. The pointer
    // check keeps a null view from counting as being on top.
    const bool viewOnTop = widget.webview() && top == widget.webview();
    // The view may be visible underneath the loading page; only its being on top rules this state
    // out.
    if (loading && !failed && !viewOnTop)
        return "Loading";
    if (failed && !loading && !viewOnTop)
        return "Failed";
    if (!loading && !failed && viewOnTop && widget.webview()->isVisibleTo(&widget))
        return "Shown";
    // Any other combination, such as both pages visible or the view visible but covered with no
    // page shown. It equals none of the expected states, so a comparison with it fails.
    return "mixed";
}

// Searches the lines traced since init() last cleared them, so a match cannot stem from an earlier
// test or data row.
bool traced(const QString &fragment)
{
    for (const QString &line : vn::Trace::lines()) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and that order matters here:
// webIdsWrap() counts the widgets built in this process. Apart from the rows of pageCommands(),
// which share one widget, the tests that load pages build their own, so a crash or a failed load
// in one leaves the next with a new widget.
class WebCombinationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // Must stay ahead of every test that builds a widget: it expects the first two ids of the
    // process, 100 and 101.
    void webIdsWrap();
    void pageCommands_data();
    void pageCommands();
    void bridgeOrigins_data();
    void bridgeOrigins();
    void framesCannotCallTheClient();
    void fileDialogAnswersItsOwnCall();
    void alertsAreShownInTheKernelsBox();
    void refreshReloadsThePage();
    void loadShowsTheViewAtOnceOrAfterTheReport_data();
    void loadShowsTheViewAtOnceOrAfterTheReport();
    void aLoadReportsItsOwnFinishNotAnEarlierDocuments();
    void failures_data();
    void failures();
    void emptyStaticHtmlChangesNothing();
    void openWindowGoesToTheOwnerInH5Mode();
    void rendererLossIsRecoveredThreeTimes();
    void h5PageComesBackAfterALoss();

private:
    QUrl at(const QString &host, const QString &path) const;
    std::unique_ptr<KsWebCombinationWidget> makeWidget();
    bool loadAndWait(KsWebCombinationWidget *widget, const QString &url);
    QStringList answers(KsWebCombinationWidget *widget);
    // Calls the bridge from the page and waits until the call after it has been answered.
    QStringList callAndSettle(KsWebCombinationWidget *widget, const QString &name,
                              const QString &params, const QString &callbackId);
    int pageRequests() const;

    // Lives as long as the test object; its folder holds the files that count as outside the
    // downloads and outside the login package.
    std::unique_ptr<OutsideFixture> m_fixture;
    // The settings common to all tests. init() writes them again before each test and each data
    // row, which undoes the language a pageCommands() row has set.
    QMap<QString, QString> m_settings;
    // Owned by this object through the QObject parent, so it is not deleted by hand.
    SchoolServer *m_server = nullptr;
    // Built by the first pageCommands() row that runs and kept for the rows after it;
    // cleanupTestCase() releases it.
    std::unique_ptr<KsWebCombinationWidget> m_shared;
    FileCatcher m_files;
    QString m_downloads;
};

// Runs once, before all tests. The routes and settings are ready before the kernel is initialised,
// and the user is filled in after that.
void WebCombinationTest::initTestCase()
{
    m_fixture = std::make_unique<OutsideFixture>();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_files, "open");
    m_server = new SchoolServer(this);
    QVERIFY(m_server->listen());
    m_server->route("/bridge.html", [](const RecordedRequest &) { return html(kBridgePage); });
    // The frame's raw channel message names the bridge method by its number. The number is asked
    // of the bridge class itself, so the message still aims at the right method when others are
    // added to the class; a temporary object is enough for that.
    const QByteArray frame
        = QString::fromLatin1(kFramePage).arg(WebChannelOjbect(nullptr).invokeIndex()).toUtf8();
    m_server->route("/frame.html", [frame](const RecordedRequest &) { return html(frame); });
    // The frame comes from another host than the page around it, which makes it a foreign origin
    // inside an allowed page.
    const QByteArray framed = kBridgePage + "<iframe src=\""
        + at("stranger.varnuk.test", "/frame.html").toEncoded() + "\"></iframe>";
    m_server->route("/framed.html", [framed](const RecordedRequest &) { return html(framed); });
    m_server->route("/drop", [](const RecordedRequest &) { return ScriptedReply::drop(); });
    m_server->route("/late.html", [](const RecordedRequest &) {
        ScriptedReply reply = html("<!DOCTYPE html><html><body>late</body></html>");
        reply.delayMs = kLatePageMs;
        return reply;
    });
    m_server->route("/silent", [](const RecordedRequest &) { return ScriptedReply::silence(); });

    // The widget's own load time-out is short for the case that waits for it; sanitized, a new
    // profile's first page on a loaded machine can take several times as long.
    const int loadTimeoutMs = KIV_TEST_TIME_SCALE == 1 ? 2500 : 20000;
    m_settings = { { "web/bridgeOrigins", at("www.school.varnuk.test", "/").toString() },
                   { "hosts/productWeb", "web.varnuk.test" },
                   { "app/language", "en" },
                   { "urls/userFace", "https://face.varnuk.test/%1/%2" },
                   { "web/failureGraceMs", "600" },
                   { "web/loadTimeoutMs", QString::number(loadTimeoutMs) },
                   { "web/showDelayMs", "200" },
                   { "web/recoveryDelayMs", "100" } };
    m_fixture->writeSettings(m_settings);

    vn::UtilVnBase::init();
    vnkernel::OwnUser *user = vnkernel::KernelCore::instance()->user;
    user->setUserId(1001);
    user->setAccount("learner");
    // Holds both kinds of quote, so the answer about the user is right only if it is escaped once
    // for JSON and once more for the script that carries it.
    user->setNickName("Ann O'Neil \"A\"");

    m_downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(m_downloads));
    // Empty files are enough, since the tests only look at whether a path is handed over to be
    // opened.
    QFile inside(m_downloads + "/lesson.pdf");
    QVERIFY(inside.open(QIODevice::WriteOnly));
    QFile outside(m_fixture->folder() + "/secret.txt");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    // The link's name lies in the download folder and its target does not. It serves the row that
    // expects such a file to be refused.
    QVERIFY(QFile::link(outside.fileName(), m_downloads + "/leads-out.pdf"));
}

void WebCombinationTest::cleanupTestCase()
{
    // The shared widget has to go while the kernel is still up, so it is released before uninit().
    // No event loop runs between these lines, hence the explicit delivery of the deferred deletes.
    m_shared.reset();
    // The widget leaves its view to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vn::UtilVnBase::uninit();
}

// Runs before each test and each data row. The catcher, the trace and the journal are emptied so
// that a row sees only its own effects; the shared widget and the server's request list carry
// over.
void WebCombinationTest::init()
{
    m_fixture->writeSettings(m_settings);
    m_files.opened.clear();
    vn::Trace::clear();
    outside::Journal::clear();
}

QUrl WebCombinationTest::at(const QString &host, const QString &path) const
{
    QUrl url(m_server->url(path));
    url.setHost(host);
    return url;
}

// The caller owns the widget. It starts in the "Loading" state before anything is loaded, and the
// tests of the load states rely on that.
std::unique_ptr<KsWebCombinationWidget> WebCombinationTest::makeWidget()
{
    auto widget = std::make_unique<KsWebCombinationWidget>();
    widget->setInitWebview(false, true);
    widget->resize(400, 300);
    widget->show();
    return widget;
}

// The spy is connected before the load starts, so a quick finish is not missed. False means either
// that no finish came within kLoadMs or that the finish reported a failure.
bool WebCombinationTest::loadAndWait(KsWebCombinationWidget *widget, const QString &url)
{
    QSignalSpy finished(widget, &KsWebCombinationWidget::loadFinished);
    widget->load(url, true);
    return finished.wait(kLoadMs) && finished.first().first().toBool();
}

// The array crosses from the page as JSON text, so quotes and line breaks in an answer survive. A
// page that has no such array yields an empty list, not an error. Each entry reads "id code text".
QStringList WebCombinationTest::answers(KsWebCombinationWidget *widget)
{
    const QString text
        = webtest::evaluate(widget->webview()->page(), "JSON.stringify(window.answers || [])")
              .toString();
    QStringList list;
    for (const QVariant &answer : QJsonDocument::fromJson(text.toUtf8()).toVariant().toList())
        list << answer.toString();
    return list;
}

// Some calls are never answered, and silence cannot be waited for. A getVersion call with the id
// "sync" therefore follows in the same script: once its answer is the last in the list, an answer
// to the first call is in the list too, or is not expected. The page must be one that may use the
// bridge, or nothing settles.
QStringList WebCombinationTest::callAndSettle(KsWebCombinationWidget *widget, const QString &name,
                                              const QString &params, const QString &callbackId)
{
    // Passed as a JSON array, the arguments become a valid script literal whatever quotes or line
    // breaks they hold. The single arg() call does not look again at the text it inserts, so the
    // "%2" of the callback id stays as it is.
    const QJsonArray arguments { name, params, callbackId };
    const QString script
        = QStringLiteral("(function (a) { invokeQT(a[0], a[1], a[2]);"
                         " invokeQT('getVersion', '', 'sync'); })(%1);")
              .arg(QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    webtest::evaluate(widget->webview()->page(), script);
    QStringList seen;
    const bool settled = QTest::qWaitFor(
        [&] {
            seen = answers(widget);
            return !seen.isEmpty() && seen.last().startsWith("sync ");
        },
        kAnswerMs);
    // The page outlives this call. A "sync" answer left behind would make the next call on the
    // same page look settled at once.
    webtest::evaluate(widget->webview()->page(), "window.answers = [];");
    // Unanswered, the list says so and fails the comparison, also with one expected empty.
    if (!settled)
        return seen << QStringLiteral("(the page's calls were not answered)");
    // Takes off the answer to the helper's own getVersion call, leaving only what the tested call
    // brought.
    seen.removeLast();
    return seen;
}

// Counts requests for the page under any host name and over the whole run. Callers therefore take
// the number before and compare the difference.
int WebCombinationTest::pageRequests() const
{
    int count = 0;
    for (const RecordedRequest &request : m_server->requests())
        count += request.path == "/bridge.html" ? 1 : 0;
    return count;
}

void WebCombinationTest::webIdsWrap()
{
    const KsWebCombinationWidget first;
    const KsWebCombinationWidget second;
    // Puts the counter at its upper end directly. The next widget must then get 9527 and not 100,
    // and the one after it 9528: the ids start again at a different number than the first time.
    KsWebCombinationWidget::m_webcombinationId = 99999999;
    const KsWebCombinationWidget wrapped;
    const KsWebCombinationWidget next;
    QCOMPARE(first.getWebId(), 100u);
    QCOMPARE(second.getWebId(), 101u);
    QCOMPARE(wrapped.getWebId(), 9527u);
    QCOMPARE(next.getWebId(), 9528u);
}

// Each row lists all effects of its call, so a row with only a "post" also demands that the page
// gets no answer and the owner no signal. The entries must stand in the order pageCommands()
// collects them: opened, post, answer, notify, owner.
void WebCombinationTest::pageCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("language");
    // What came of the call: "post" and the command's "code value1 value2 flag1 text",
    // "answer" and the page's callback id, code and text, "notify" and the broadcast's type
    // and values, "owner" and the call as the owner received it, "opened" and a file.
    // %web stands for the widget's web id, %widget for its address, %downloads for the
    // download folder.
    QTest::addColumn<QStringList>("effects");

    const QString answer = "answer " + kCallbackId + " ";
    QTest::newRow("OpenUrl") << "OpenUrl"
                             << R"({"url":"https://a.varnuk.test/x","autologin":true})"
                             << "en" << QStringList { "post 7 1 0 1 https://a.varnuk.test/x" };
    // The command's name is matched in any case, but the parameter's key is not: "autoLogin" is
    // not read here and the flag stays 0. The openBrowser row shows the opposite, where
    // "autoLogin" is the key that counts and the flag becomes 1.
    QTest::newRow("OpenUrl reads autologin only") << "openurl"
                                                  << R"({"url":"u","autoLogin":true})"
                                                  << "en" << QStringList { "post 7 1 0 0 u" };
    // The quotes and the line break at the end must reach the page unchanged, the same text
    // pageCommands() gave to setInitialData().
    QTest::newRow("getInitialData") << "getInitialData"
                                    << ""
                                    << "en" << QStringList { answer + "0 initial 'data'\n" };
    QTest::newRow("getVersion in capitals")
        << "GETVERSION"
        << ""
        << "en" << QStringList { answer + R"(0 {"version":"2.0.19.4"})" };
    // The keys are expected in alphabetical order, as QJsonObject writes them, so the whole text
    // can be compared.
    QTest::newRow("getAuthUserInfo, a quote in the nickname")
        << "getAuthUserInfo"
        << ""
        << "en"
        << QStringList {
               answer
               + R"(0 {"avatar":"https://face.varnuk.test/1001/200","nickName":"Ann O'Neil \"A\"","userId":1001,"userName":"learner"})"
           };
    QTest::newRow("enterGroup") << "enterGroup"
                                << R"({"id":9})"
                                << "en" << QStringList { "post 5 4 9 0" };
    QTest::newRow("addGroup") << "addGroup"
                              << R"({"groupId":8})"
                              << "en" << QStringList { "post 14 8 0 0" };
    QTest::newRow("singleChat") << "singleChat"
                                << R"({"userId":7})"
                                << "en" << QStringList { "post 5 2 7 0" };
    // A missing number is read as 0 and the command is still posted. The next row differs: text
    // that is not JSON posts nothing at all.
    QTest::newRow("singleChat without userId") << "singleChat"
                                               << "{}"
                                               << "en" << QStringList { "post 5 2 0 0" };
    QTest::newRow("singleChat, not JSON") << "singleChat"
                                          << "userId=7"
                                          << "en" << QStringList();
    QTest::newRow("openWebview") << "openWebview"
                                 << R"({"url":"https%3A%2F%2Fa.varnuk.test%2Fw"})"
                                 << "en" << QStringList { "post 2 0 0 0 https://a.varnuk.test/w" };
    QTest::newRow("openBrowser") << "openBrowser"
                                 << R"({"url":"u","autoLogin":true})"
                                 << "en" << QStringList { "post 8 1 0 1 u" };
    // The url is percent-decoded before it is joined into the command's text, so "%3Fa%3D1"
    // arrives as "?a=1". The height left out becomes 0, and value1 carries the web id of the
    // asking widget.
    QTest::newRow("openWindow, encoded url, no height")
        << "openWindow"
        << R"({"url":"https%3A%2F%2Fa.varnuk.test%2Fw%3Fa%3D1","title":"T","width":800})"
        << "en"
        << QStringList {
               "post 12 %web 0 0 url=https://a.varnuk.test/w?a=1&title=T&width=800&height=0"
           };
    QTest::newRow("getRemarkName") << "getRemarkName"
                                   << R"({"userId":5})"
                                   << "en" << QStringList { answer + R"(0 {"remarkName":""})" };
    QTest::newRow("getSignature") << "getSignature"
                                  << R"({"userId":5})"
                                  << "en" << QStringList { answer + R"(0 {"signature":""})" };
    // The parameters are handed on as they stand, without being parsed, so even broken JSON is
    // posted.
    QTest::newRow("playWithKiv, not JSON") << "playWithKiv"
                                           << "lesson {"
                                           << "en" << QStringList { "post 13 0 0 0 lesson {" };
    QTest::newRow("getLanguage, English")
        << "getLanguage"
        << ""
        << "en" << QStringList { answer + R"(0 {"language":"en-US"})" };
    QTest::newRow("getLanguage, Chinese")
        << "getLanguage"
        << ""
        << "zh" << QStringList { answer + R"(0 {"language":"zh-CN"})" };
    QTest::newRow("previewImage") << "previewImage"
                                  << R"({"url":"https://a.varnuk.test/i.png"})"
                                  << "en"
                                  << QStringList { "post 16 0 0 0 https://a.varnuk.test/i.png" };
    // The file is opened and the page is told 0, both as the answer's code and inside its JSON.
    // The three refused rows after it expect code 1 and no "opened" entry.
    QTest::newRow("openFile, a download")
        << "openFile"
        << R"({"path":"%downloads/lesson.pdf"})"
        << "en" << QStringList { "opened %downloads/lesson.pdf", answer + R"(0 {"code":0})" };
    QTest::newRow("openFile, outside the downloads")
        << "openFile"
        << R"({"path":"/etc/hostname"})"
        << "en" << QStringList { answer + R"(1 {"code":1})" };
    QTest::newRow("openFile, a link leading out")
        << "openFile"
        << R"({"path":"%downloads/leads-out.pdf"})"
        << "en" << QStringList { answer + R"(1 {"code":1})" };
    QTest::newRow("openFile, climbing out") << "openFile"
                                            << R"({"path":"%downloads/../secret.txt"})"
                                            << "en" << QStringList { answer + R"(1 {"code":1})" };
    // The callback id travels as the command's text, and the page has no answer from this call
    // itself.
    QTest::newRow("setRemarkName") << "setRemarkName"
                                   << R"({"userId":6})"
                                   << "en" << QStringList { "post 15 %web 6 0 " + kCallbackId };
    QTest::newRow("getBoardContentList without a channel")
        << "getBoardContentList"
        << R"({"groupID":"12"})"
        << "en" << QStringList { answer + "0 {}" };
    // Parameters that cannot be parsed get the same empty object and code 0 as a request without a
    // channel, so the page's callback is run either way.
    QTest::newRow("getBoardContentList, not JSON") << "getBoardContentList"
                                                   << "12"
                                                   << "en" << QStringList { answer + "0 {}" };
    QTest::newRow("addBoardContentItem")
        << "addBoardContentItem"
        << R"({"type":1,"groupID":"12","itemID":77,"title":"T"})"
        << "en" << QStringList { "notify 22 %widget 12 1 77 " + kCallbackId + " T 0 10" };
    // There is no title in this call, so the broadcast has an empty value in its place. Joined
    // with blanks, that shows as two blanks before the 0.
    QTest::newRow("removeBoardContentItem")
        << "removeBoardContentItem"
        << R"({"type":1,"groupID":"12","itemID":77})"
        << "en" << QStringList { "notify 23 %widget 12 1 77 " + kCallbackId + "  0 10" };
    QTest::newRow("deviceManagement")
        << "deviceManagement"
        << ""
        << "en"
        << QStringList { answer + R"(0 {"businessDomain":"yyy_class","tracertNo":"%mac"})" };
    // A name the widget does not know goes to its owner through jsInvoke, with name, parameters
    // and callback id unchanged, and the page gets no answer.
    QTest::newRow("a name outside the table")
        << "notACommand"
        << R"({"a":1})"
        << "en" << QStringList { "owner notACommand {\"a\":1} " + kCallbackId };
}

// Runs one call on the shared page and gathers what it set off from five places into one list.
// Comparing the whole list catches a missing effect as well as an extra one.
void WebCombinationTest::pageCommands()
{
    QFETCH(QString, name);
    QFETCH(QString, params);
    QFETCH(QString, language);
    QFETCH(QStringList, effects);
    QMap<QString, QString> settings = m_settings;
    settings.insert("app/language", language);
    m_fixture->writeSettings(settings);
    // The page is loaded by whichever row runs first, so a single row can also be run alone. Later
    // rows change the language under the loaded page, which means the setting has to take effect
    // without a new load.
    if (!m_shared) {
        m_shared = makeWidget();
        m_shared->setInitialData("initial 'data'\n");
        QVERIFY(
            loadAndWait(m_shared.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
    }
    // Works on a copy, since replace() edits the string in place. It is used for the parameters as
    // well as for the expected effects, because the web id, the address and the folders are known
    // only at run time. The "%2" of the callback id matches no placeholder.
    const auto fill = [this](QString text) {
        return text.replace("%web", QString::number(m_shared->getWebId()))
            .replace("%widget", QString::number(quint64(quintptr(m_shared.get()))))
            .replace("%downloads", m_downloads)
            .replace("%mac", ComputerInfo::getLocalMachineMac());
    };
    for (QString &effect : effects)
        effect = fill(effect);

    // Recorder and spy have to be in place before the call, as neither can tell of what happened
    // earlier.
    CommandRecorder recorder;
    QSignalSpy owner(m_shared.get(), &KsWebCombinationWidget::jsInvoke);
    const QStringList answered = callAndSettle(m_shared.get(), name, fill(params), kCallbackId);
    QStringList seen;
    for (const QString &file : m_files.opened)
        seen << "opened " + file;
    for (const QString &command : recorder.take())
        seen << "post " + command;
    for (const QString &text : answered)
        seen << "answer " + text;
    for (const outside::JournalEntry &entry : outside::Journal::entries("common")) {
        if (entry.call == "CommonNotify::pushNotify")
            seen << "notify " + entry.arguments.join(' ');
    }
    // The three-value form of arg() fills all places in one pass. Chained calls would take the
    // "%2" inside the callback id for a place marker.
    for (const QList<QVariant> &call : owner)
        seen << QStringLiteral("owner %1 %2 %3")
                    .arg(call[0].toString(), call[1].toString(), call[2].toString());
    QCOMPARE(seen, effects);
}

void WebCombinationTest::bridgeOrigins_data()
{
    // Pages of the local service by host name, or files: "%package" stands for the kernel's
    // login package folder, "%home" for a folder outside it.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("answered");
    QTest::newRow("allowed page, bridge") << "www.school.varnuk.test"
                                          << "bridge" << true;
    QTest::newRow("foreign page, bridge") << "stranger.varnuk.test"
                                          << "bridge" << false;
    QTest::newRow("allowed page, invoke link") << "www.school.varnuk.test"
                                               << "link" << true;
    QTest::newRow("foreign page, invoke link") << "stranger.varnuk.test"
                                               << "link" << false;
    QTest::newRow("login package") << "%package/login.html"
                                   << "bridge" << true;
    QTest::newRow("file elsewhere") << "%home/login.html"
                                    << "bridge" << false;
    // The path lies inside the package, but the file it leads to does not, so the bridge must stay
    // shut.
    QTest::newRow("link into the package from elsewhere") << "%package/linked.html"
                                                          << "bridge" << false;
}

void WebCombinationTest::bridgeOrigins()
{
    QFETCH(QString, page);
    QFETCH(QString, way);
    QFETCH(bool, answered);
    const QString package = vn::UtilPath::h5Downloadpath(true);
    // The same page is written to both folders, so the rows for files differ only in where the
    // file lies.
    for (const QString &folder : { package, m_fixture->folder() }) {
        QFile file(folder + "/login.html");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBridgePage);
    }
    // The result is not checked: the folders last for the whole run, and from the second row on
    // the link is already there, in which case the call returns false and leaves it alone.
    QFile::link(m_fixture->folder() + "/login.html", package + "/linked.html");
    const QString url = page.startsWith('%')
        ? QUrl::fromLocalFile(
              QString(page).replace("%package", package).replace("%home", m_fixture->folder()))
              .toString()
        : at(page, "/bridge.html").toString();
    const auto widget = makeWidget();
    QVERIFY(loadAndWait(widget.get(), url));
    QWebEnginePage *shown = widget->webview()->page();
    if (way == "bridge")
        webtest::evaluate(shown, "invokeQT('getVersion', '', 'v')");
    else
        webtest::evaluate(shown,
                          "location.href = 'vnim://web.varnuk.test/invoke?"
                          "method=getVersion&callbackId=v'");
    if (answered) {
        QCOMPARE(webtest::waitForText(shown, "window.answers.join()"),
                 QString(R"(v 0 {"version":"2.0.19.4"})"));
    } else {
        // That no answer comes cannot be waited for, but the refusal is traced. Once "dropped" is
        // in the trace the call has been dealt with, and only then does an empty list mean
        // something.
        QTRY_VERIFY(traced("dropped"));
        QCOMPARE(answers(widget.get()), QStringList());
    }
}

void WebCombinationTest::framesCannotCallTheClient()
{
    const auto widget = makeWidget();
    // The frame makes its attempts while the page loads, so all three observers have to exist
    // before the load.
    CommandRecorder recorder;
    QSignalSpy owner(widget.get(), &KsWebCombinationWidget::jsInvoke);
    QSignalSpy jumps(widget.get(), &KsWebCombinationWidget::openJumpUrl);
    QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/framed.html").toString()));
    // The frame's last attempt, its in-app link, has been refused once this is traced.
    QTRY_VERIFY_WITH_TIMEOUT(traced("sub-frame refused"), kAnswerMs);
    // The page around the frame is still served, so the empty results below come from refusing the
    // frame and not from a dead bridge.
    QCOMPARE(callAndSettle(widget.get(), "getVersion", "", "main"),
             QStringList { R"(main 0 {"version":"2.0.19.4"})" });
    QCOMPARE(recorder.take(), QStringList());
    QCOMPARE(owner.size(), 0);
    QCOMPARE(jumps.size(), 0);
}

void WebCombinationTest::fileDialogAnswersItsOwnCall()
{
    const auto widget = makeWidget();
    QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
    QWebEnginePage *page = widget->webview()->page();
    const QString path = m_downloads + "/saved.txt";
    // "fileName" is given the download folder, so the dialog starts there and a bare "saved.txt"
    // typed into it resolves to the expected path.
    webtest::evaluate(page,
                      QStringLiteral("invokeQT('openFileDialog', '{\"title\":\"Save\","
                                     "\"type\":1,\"fileName\":\"%1\"}', 'dialog');")
                          .arg(m_downloads));
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = widget->findChild<QFileDialog *>()) != nullptr);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Another call while the dialog is up is answered on its own id.
    webtest::evaluate(page, "invokeQT('getVersion', '', 'meanwhile')");
    QCOMPARE(webtest::waitForText(page, "window.answers.join()"),
             QString(R"(meanwhile 0 {"version":"2.0.19.4"})"));
    // This is the object name of the line edit in Qt's own file dialog; a native dialog has no
    // such child.
    QLineEdit *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(name);
    name->setText("saved.txt");
    // QFileDialog declares accept() as protected, so the slot is reached through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    // The dialog's answer is second, after "meanwhile". value(1) gives an empty string while it is
    // not there yet, so the polling can go on.
    QTRY_COMPARE(answers(widget.get()).value(1), QString(R"(dialog 0 {"path":"%1"})").arg(path));
}

void WebCombinationTest::alertsAreShownInTheKernelsBox()
{
    const auto widget = makeWidget();
    QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
    // alert() blocks the page's script until the box is closed. Started from a timer, it lets
    // evaluate() return first, and the test gets to look at the box.
    webtest::evaluate(widget->webview()->page(),
                      "setTimeout(function () { alert('Ann\\'s note'); })");
    CommonMessageBox *box = nullptr;
    QTRY_VERIFY((box = widget->window()->findChild<CommonMessageBox *>()) != nullptr);
    QCOMPARE(box->type(), 5);
    QStringList texts;
    for (const QLabel *label : box->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains("Ann's note"), qPrintable(texts.join('|')));
}

void WebCombinationTest::refreshReloadsThePage()
{
    const auto widget = makeWidget();
    QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
    const int before = pageRequests();
    // Connected after the first load, so it counts only the finish of the refresh.
    QSignalSpy finished(widget.get(), &KsWebCombinationWidget::loadFinished);
    webtest::evaluate(widget->webview()->page(), "invokeQT('refresh')");
    QTRY_COMPARE(stateOf(*widget), QString("Loading"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadMs);
    QCOMPARE(stateOf(*widget), QString("Shown"));
    // Exactly one more request: the page came from the server again, and was not asked for twice.
    QCOMPARE(pageRequests(), before + 1);
}

void WebCombinationTest::loadShowsTheViewAtOnceOrAfterTheReport_data()
{
    QTest::addColumn<bool>("showLoading");
    QTest::addColumn<QString>("whileLoading");
    QTest::newRow("without the loading page") << false << "Shown";
    QTest::newRow("with the loading page") << true << "Loading";
}

void WebCombinationTest::loadShowsTheViewAtOnceOrAfterTheReport()
{
    QFETCH(bool, showLoading);
    QFETCH(QString, whileLoading);
    const auto widget = makeWidget();
    QCOMPARE(stateOf(*widget), QString("Loading"));
    QVERIFY(!widget->findChild<PngMovie *>("loadingMovie")->isStopped());
    QSignalSpy finished(widget.get(), &KsWebCombinationWidget::loadFinished);
    widget->load(at("www.school.varnuk.test", "/bridge.html").toString(), showLoading);
    // Compared straight after load(), before any event is processed: the widget has to choose its
    // state within the call itself.
    QCOMPARE(stateOf(*widget), whileLoading);
    QVERIFY(finished.wait(kLoadMs));
    QCOMPARE(stateOf(*widget), QString("Shown"));
}

void WebCombinationTest::aLoadReportsItsOwnFinishNotAnEarlierDocuments()
{
    const QString host = QStringLiteral("www.school.varnuk.test");
    const auto widget = makeWidget();
    // The view is needed before the load, to send its signals by hand.
    widget->initWebwidget();
    QStringList finishedAt;
    connect(widget.get(), &KsWebCombinationWidget::loadFinished, widget.get(),
            [&] { finishedAt << widget->webview()->url().path(); });
    // As the view reports a document set on it directly when the page is asked while the main
    // thread is busy: the document's start, then its finish only after the ask.
    emit widget->webview()->loadStarted();
    // The page answers only after kLatePageMs, so the finish sent on the next line arrives while
    // this load is still under way. Had the widget taken it as its own, the list would start with
    // an extra entry and could no longer equal the single expected path.
    widget->load(at(host, "/late.html").toString(), false);
    emit widget->webview()->loadFinished(true);
    QTRY_COMPARE_WITH_TIMEOUT(finishedAt, QStringList { "/late.html" }, kLoadMs);
}

void WebCombinationTest::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inAppLinkFirst");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("state");
    QTest::newRow("failed load") << "/drop" << false << true << false << "Failed";
    QTest::newRow("failed load, no picture") << "/drop" << false << false << false << "Failed";
    // The server never replies, so the widget's own time-out ends the load. It is 2500 ms at a
    // time scale of 1, well inside the 20000 ms the test waits.
    QTest::newRow("load time-out") << "/silent" << false << true << false << "Failed";
    // Right after an in-app link, a failed load is expected to be reported as a success and to
    // leave the view shown.
    QTest::newRow("failed load after an in-app link") << "/drop" << true << true << true << "Shown";
}

void WebCombinationTest::failures()
{
    QFETCH(QString, path);
    QFETCH(bool, inAppLinkFirst);
    QFETCH(bool, picture);
    QFETCH(bool, reported);
    QFETCH(QString, state);
    const auto widget = makeWidget();
    widget->setLoadFailedPicShow(picture);
    if (inAppLinkFirst) {
        QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
        QSignalSpy jumps(widget.get(), &KsWebCombinationWidget::openJumpUrl);
        webtest::evaluate(widget->webview()->page(),
                          "location.href = 'vnim://sendmsg?talkuserid=3'");
        // The link must have been handled before the failing load starts, as this row is about
        // that order.
        QTRY_COMPARE_WITH_TIMEOUT(jumps.size(), 1, kAnswerMs);
    }
    // A new spy, so the finish of the page loaded first is not mistaken for this one. Failures and
    // time-outs come through the same signal, with false as its value.
    QSignalSpy finished(widget.get(), &KsWebCombinationWidget::loadFinished);
    widget->load(at("www.school.varnuk.test", path).toString(), true);
    QVERIFY(finished.wait(kLoadMs));
    QCOMPARE(finished.first().first().toBool(), reported);
    QCOMPARE(stateOf(*widget), state);
    if (state == "Failed")
        QCOMPARE(widget->findChild<QWidget *>("loadFailedPic")->isVisibleTo(widget.get()), picture);
}

// An empty document must neither start a load nor change the page on show. The wait of 3000 ms
// outlasts the 2500 ms time-out used at a time scale of 1.
void WebCombinationTest::emptyStaticHtmlChangesNothing()
{
    const auto widget = makeWidget();
    QSignalSpy finished(widget.get(), &KsWebCombinationWidget::loadFinished);
    widget->loadStaticHtml(QString(), false);
    QCOMPARE(stateOf(*widget), QString("Loading"));
    // No load timer runs: nothing is reported when a time-out would have been.
    QVERIFY(!finished.wait(3000));
    QCOMPARE(stateOf(*widget), QString("Loading"));
}

void WebCombinationTest::openWindowGoesToTheOwnerInH5Mode()
{
    const auto widget = makeWidget();
    QSignalSpy owner(widget.get(), &KsWebCombinationWidget::jsInvoke);
    widget->loadH5(at("www.school.varnuk.test", "/bridge.html").toString());
    QTRY_COMPARE(stateOf(*widget), QString("Shown"));
    // The view can be shown before the page's script has run. "typeof" gives "undefined" until the
    // array exists and "object" afterwards, and calls can be answered only from then on.
    QTRY_COMPARE(webtest::evaluate(widget->webview()->page(), "typeof window.answers").toString(),
                 QString("object"));
    CommandRecorder recorder;
    // In this mode the call is not posted as a command, unlike in the openWindow row of
    // pageCommands(). The owner gets the name in the page's own spelling.
    QCOMPARE(callAndSettle(widget.get(), "OpenWindow", R"({"url":"u"})", "w"), QStringList());
    QCOMPARE(recorder.take(), QStringList());
    QCOMPARE(owner.size(), 1);
    QCOMPARE(owner.first().value(0).toString(), QString("OpenWindow"));
}

void WebCombinationTest::rendererLossIsRecoveredThreeTimes()
{
    const auto widget = makeWidget();
    QVERIFY(loadAndWait(widget.get(), at("www.school.varnuk.test", "/bridge.html").toString()));
    // Each of the three losses ends in a good load, and the fourth still fails. A successful
    // recovery therefore does not give the widget a new set of attempts.
    for (int loss = 1; loss <= 3; ++loss) {
        const WebviewPC *lost = widget->webview();
        const int before = pageRequests();
        QSignalSpy finished(widget.get(), &KsWebCombinationWidget::loadFinished);
        ::kill(widget->webview()->page()->renderProcessPid(), SIGKILL);
        QVERIFY2(finished.wait(kLoadMs), qPrintable(QString("loss %1").arg(loss)));
        QCOMPARE(finished.first().first().toBool(), true);
        // A lost view is replaced and not reused, so pointers to the view or its page must be
        // fetched again after a loss, as the loop does.
        QVERIFY(widget->webview() != lost);
        QCOMPARE(pageRequests(), before + 1);
        QCOMPARE(stateOf(*widget), QString("Shown"));
    }
    ::kill(widget->webview()->page()->renderProcessPid(), SIGKILL);
    // The loss is noticed only when the engine reports it through the event loop, hence the
    // polling. This time the view is gone for good and the failure page takes its place.
    QTRY_VERIFY(widget->webview() == nullptr);
    QCOMPARE(stateOf(*widget), QString("Failed"));
}

void WebCombinationTest::h5PageComesBackAfterALoss()
{
    const auto widget = makeWidget();
    widget->loadH5(at("www.school.varnuk.test", "/bridge.html").toString());
    QTRY_COMPARE(webtest::evaluate(widget->webview()->page(), "typeof window.answers").toString(),
                 QString("object"));
    const int before = pageRequests();
    ::kill(widget->webview()->page()->renderProcessPid(), SIGKILL);
    // Waits for the new request first, so the script check below talks to the page loaded after
    // the loss. The view is fetched anew on each try, because recovery may have replaced it.
    QTRY_COMPARE_WITH_TIMEOUT(pageRequests(), before + 1, kLoadMs);
    QTRY_COMPARE(webtest::evaluate(widget->webview()->page(), "typeof window.answers").toString(),
                 QString("object"));
}

// The moc output is included after this line because FileCatcher and WebCombinationTest declare
// Q_OBJECT in a source file and not in a header.
WEB_TEST_MAIN(WebCombinationTest, "")
#include "tst_webcombination.moc"
