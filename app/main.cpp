/*
 * Starts the client, runs its event loop and takes it down again. Settings are loaded first,
 * because the environment and the attributes that Qt reads at startup must be in place before the
 * Application object is built. The kernel is then initialised, the hidden MainWindow brings up the
 * login, and exec() runs until something quits the loop. Afterwards the warmup goes first, then
 * shutDown runs, and the Application object goes last.
 */
#include "application.h"
#include "customeventfilter.h"
#include "domainqrv.h"
#include "fentra.h"
#include "imessagelogin.h"
#include "inappschemehandler.h"
#include "mainwindow.h"
#include "quitsignals.h"
#include "settings.h"
#include "startupwarmup.h"
#include "systeminfo.h"
#include "systemmonitorwaper.h"
#include "utili18n.h"
#include "utilmisc.h"
#include "utilpath.h"
#include "utilvnbase.h"

#include <QDir>
#include <QThread>

#include <memory>

namespace {

QByteArray remoteDebuggingPort()
{
    if (Settings::checkApptype(Settings::SchoolEdition))
        return "54314";
    if (Settings::checkApptype(Settings::StandardEdition))
        return "54321";
    return "54313";
}

// Everything that ran is taken down in this order once the event loop has ended.
void shutDown(DomainQRV *qrv, MainWindow *mainWindow)
{
    Util::Misc::removeFolderContent(vn::UtilPath::cookiePath(false));
    IMessageLogin *login = vn::UtilVnBase::getMessageLogin();
    if (login)
        login->logout();
    QThread::msleep(100);
    if (login)
        login->release();
    delete qrv;
    // The MainWindow destructor still fetches the login interface to remove its observers, so the
    // window must go before UtilVnBase::uninit.
    delete mainWindow;
    vn::UtilVnBase::uninit();
    if (Util::Misc::needsRestartApplication())
        Util::Misc::restartApplication();
    Settings::delInstance();
}

} // namespace

int main(int argc, char *argv[])
{
    Settings::instance()->setAppType(Settings::StandardEdition);
    Settings::instance()->load();
    if (QDir(vn::UtilPath::appDataPath(false)).exists())
        Settings::instance()->setFirstInstall(false);
    // The web engine reads this variable when it starts, so it is set before any page can exist.
    if (Settings::instance()->openQWebEngineRemoteDebugging())
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", remoteDebuggingPort());
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    Q_INIT_RESOURCE(app_resources);
    InAppSchemeHandler::registerSchemes();

    auto *app = new Application(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    // True ends this run with exit code 0 before the kernel is initialised or a window is made.
    if (VnUpdateMgr::getInstance()->onProgramStarted()) {
        delete app;
        return 0;
    }
    auto warmup = std::make_unique<StartupWarmup>();
    new QuitSignals(app);

    auto *filter = new CustomEventFilter(app);
    app->installEventFilter(filter);
    SystemMonitorWaper::monitorCrash();
    vn::UtilVnBase::init();
    auto *qrv = new DomainQRV;
    qrv->requestQRV();
    qputenv("GLOABLE_MASK_STYLE",
            Util::Misc::hasGlobalMask() ? "background-color:rgba(129,116,38,0.2);"
                                        : "background-color:rgba(129,116,38,0);");
    Util::I18N::instance()->setLanguage(false, Util::Misc::getAppLanguage());

    auto *mainWindow = new MainWindow;
    QObject::connect(filter, &CustomEventFilter::clickedOnDock, mainWindow,
                     &MainWindow::clickedOnDock);
    mainWindow->hide();
    // Qt runs the application filter installed last first, so the main window sees an event before
    // CustomEventFilter does.
    app->installEventFilter(mainWindow);
    mainWindow->parseUrlProtocol(app->getSchemeURLAndStopMonitor());

    const int exitCode = app->exec();
    warmup.reset();
    shutDown(qrv, mainWindow);
    delete app;
    return exitCode;
}
