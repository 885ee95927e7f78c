/*
 * Shows a lesson's evaluation web page in a dialog and lets the page close it or report a
 * submission. Scripts placed in the page before it loads send web-channel messages to the bridge,
 * which calls the dialog. A submission shrinks the dialog and emits checkEvaluatedRequested,
 * leaving the window open.
 */
#include "evaluatepagedialog.h"

#include "evaluationbridge_p.h"
#include "globalsettings.h"
#include "titlebar.h"

#include <QFrame>
#include <QMetaMethod>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace qcorvane {

namespace {

// Both injected scripts carry this name, which is how injectScripts recognises a page it has
// already prepared.
const QString kScriptName = QStringLiteral("vnapp.qt.injectionscript");

// A raw web-channel invoke message (type 6) of the bridge's method by its index, as a window
// function of the method's name.
const char kScriptTemplate[] = "function qtBridgeInvoke%1(method_name){\n"
                               "try{\n"
                               "qt.webChannelTransport.send(JSON.stringify({\n"
                               "type:6,\n"
                               "object:'VNApp',\n"
                               "id:6,\n"
                               "method:%1,\n"
                               "args:[]\n"
                               "}))\n"
                               "}catch(e){console.warn('invokeQT call failed', e)}\n"
                               "}\n"
                               "window.%2 = qtBridgeInvoke%1\n";

} // namespace

EvaluationBridge::EvaluationBridge(EvaluatePageDialog *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
}

void EvaluationBridge::closeEvaluationWindow()
{
    m_dialog->closeEvaluationWindow();
}

void EvaluationBridge::submitEvaluation()
{
    m_dialog->submitEvaluation();
}

// Channel and scripts are set up before load(), so the page finds its functions from the first
// document on.
EvaluatePageDialog::EvaluatePageDialog(int classId, int lessonId, QWidget *parent)
    : Dialog(parent, Qt::MSWindowsFixedSizeDialogHint, false, 8, 0)
    , m_view(new QWebEngineView(clientFrame()))
    , m_channel(new QWebChannel(this))
    , m_bridge(new EvaluationBridge(this))
{
    auto *layout = new QVBoxLayout(clientFrame());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->setObjectName(QStringLiteral("view_"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_view);

    // The name must match the object named in the script template, or the messages find no
    // receiver.
    m_channel->registerObject(QStringLiteral("VNApp"), m_bridge);
    m_view->page()->profile()->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    m_view->page()->setWebChannel(m_channel);
    injectScripts(m_view->page());

    // The title bar is in no layout: it lies over the web view, so it is sized by hand and raised.
    m_titleBar = new TitleBar(this, 0, 0, false, clientFrame());
    m_titleBar->setObjectName(QStringLiteral("dialog"));
    m_titleBar->resize(527, 40);
    m_titleBar->raise();
    resize(572, 530);

    const QString pattern
        = GlobalSettings::instance()->serviceEnvironment.urls.value("evaluate_page").url;
    m_view->load(QUrl(pattern.arg(classId).arg(lessonId)));
}

// Deleting a child also takes it from its parent, so it is not deleted a second time.
EvaluatePageDialog::~EvaluatePageDialog()
{
    // The page goes before the channel and the bridge it talks to.
    delete m_view;
}

// The method's index in the bridge's meta-object, counted with the inherited methods, goes into
// the message. If closeEvaluationWindow had index 5, the page would get qtBridgeInvoke5, also
// reachable as window.closeEvaluationWindow.
void EvaluatePageDialog::injectScripts(QWebEnginePage *page)
{
    QWebEngineScriptCollection &scripts = page->scripts();
    if (!scripts.findScript(kScriptName).isNull())
        return;
    const QMetaObject *meta = m_bridge->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        if (name != "closeEvaluationWindow" && name != "submitEvaluation")
            continue;
        QWebEngineScript script;
        script.setName(kScriptName);
        // The two-argument arg() fills every %1 with the index and %2 with the name in one pass.
        script.setSourceCode(QString::fromLatin1(kScriptTemplate)
                                 .arg(QString::number(i), QString::fromLatin1(name)));
        // The main world is the one the page's own scripts run in; in an isolated world they would
        // not see the new window functions.
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(true);
        scripts.insert(script);
    }
}

void EvaluatePageDialog::closeEvaluationWindow()
{
    close();
}

void EvaluatePageDialog::submitEvaluation()
{
    resize(330, 330);
    m_titleBar->resize(285, 40);
    m_titleBar->raise();
    makeCenter();
    emit checkEvaluatedRequested();
}

// Centred on showing, not in the constructor, because the caller may resize the dialog in between.
void EvaluatePageDialog::showEvent(QShowEvent *event)
{
    Dialog::showEvent(event);
    makeCenter();
}

// The dialog is a window placed in screen coordinates, so the parent's corner is mapped to the
// screen first. A 1000 x 600 parent at (100, 100) has its centre at (600, 400), and the dialog's
// centre goes 20 higher, to (600, 380). Without a parent it stays where it is.
void EvaluatePageDialog::makeCenter()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QPoint topLeft = parent->mapToGlobal(QPoint(0, 0));
    const QPoint centre = topLeft + QPoint(parent->width() / 2, parent->height() / 2);
    QRect rect = geometry();
    rect.moveCenter(centre);
    rect.translate(0, -20);
    setGeometry(rect);
}

} // namespace qcorvane
