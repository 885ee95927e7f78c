/*
 * Brings up the surroundings a main window needs, in dependency order, and takes them down in
 * reverse. The constructor starts the server, writes the ini file, loads the settings from it and
 * starts the kernel; createWindow() comes after that, and logIn() sends a scripted reply through
 * the kernel. What the program then does is read back from the process-wide journal, which the
 * constructor clears.
 */
#include "mainwindowfixture.h"

#include "customeventfilter.h"
#include "im.h"
#include "imessagelogin.h"
#include "journal.h"
#include "mainwindow.h"
#include "settings.h"
#include "utilvnbase.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

using localschool::AppServices;

int MainWindowFixture::waitMs()
{
    return 10000 * KIV_TEST_TIME_SCALE;
}

MainWindowFixture::MainWindowFixture(int appType, const QMap<QString, QString> &extra)
    : m_server(std::make_unique<localschool::SchoolServer>())
{
    if (!m_server->listen())
        qFatal("the local school service cannot listen");
    m_services = std::make_unique<AppServices>(m_server.get());
    m_services->setPackageTampered(true);
    const QString path = m_fixture.folder() + "/VarnukClass.ini";
    QString error;
    if (!m_services->writeAppSettings(path, &error))
        qFatal("%s", qPrintable(error));
    {
        // The inner scope ends the QSettings object, whose destructor writes pending values to the
        // file, before the reload below reads that file.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("app/type", appType);
        settings.setValue("app/language", "en");
        settings.setValue("kernel/pollMs", 50);
        // Written last, so an extra entry with the same key replaces a default set above.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    outside::VarnukSettings::reload(path);
    Settings::instance()->load();
    // main installs the bus once, for the process.
    static CustomEventFilter *s_filter = nullptr;
    if (!s_filter) {
        s_filter = new CustomEventFilter(qApp);
        qApp->installEventFilter(s_filter);
    }
    vn::UtilVnBase::init();
    outside::Journal::clear();
    vn::Trace::clear();
}

// The window goes first, while the kernel still runs; the services go before the server, whose
// bare pointer they were given.
MainWindowFixture::~MainWindowFixture()
{
    deleteWindow();
    vn::UtilVnBase::uninit();
    m_services.reset();
    m_server.reset();
}

void MainWindowFixture::createWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->hide();
    qApp->installEventFilter(m_window.get());
}

void MainWindowFixture::deleteWindow()
{
    m_window.reset();
}

bool MainWindowFixture::logIn(const QJsonObject &reply)
{
    QJsonObject scripted = reply;
    if (!scripted.contains("result"))
        scripted.insert("result", 2);
    m_services->setLoginReply(scripted);
    // The journal may already hold results of earlier logins. With 3 entries before, the wait
    // looks from index 3 on, so an old OnLoginResult cannot satisfy it.
    const int before = outside::Journal::entries("kernel").size();
    IMessageLogin *login = vn::UtilVnBase::getMessageLogin();
    if (!login)
        return false;
    // The request holds bare pointers: what they point at must outlive the login call.
    const QByteArray account = AppServices::learnerAccount();
    const QByteArray clubAuth = AppServices::learnerClubAuth();
    tLoginRequest request;
    request.account = account.constData();
    request.clubAuth = clubAuth.constData();
    login->login(&request, 1);
    login->release();
    // qWaitFor keeps processing events while it polls, so work queued on this thread goes on; it
    // gives false once waitMs() has passed.
    return QTest::qWaitFor(
        [before] {
            const QList<outside::JournalEntry> entries = outside::Journal::entries("kernel");
            for (int i = before; i < entries.size(); ++i) {
                if (entries.at(i).call == QLatin1String("OnLoginResult"))
                    return true;
            }
            return false;
        },
        waitMs());
}

bool MainWindowFixture::logInLearner(bool updateFailed)
{
    const QJsonObject reply { { "userId", qint64(AppServices::learnerId()) },
                              { "webUserId", qint64(learnerWebId()) },
                              { "account", QString::fromLatin1(AppServices::learnerAccount()) },
                              { "accessToken", "at-learner" },
                              { "refreshToken", "rt-learner" },
                              { "updateFailed", updateFailed } };
    return logIn(reply)
        && QTest::qWaitFor([] { return IM::getInstance() && IM::getInstance()->getMainForm(); },
                           waitMs());
}

QStringList journalCalls(const QStringList &libraries)
{
    QStringList calls;
    for (const outside::JournalEntry &entry : outside::Journal::entries()) {
        // An entry without arguments would end in the separating space; trimming it lets tests
        // compare with the bare call name.
        if (libraries.isEmpty() || libraries.contains(entry.library))
            calls << (entry.call + ' ' + entry.arguments.join(' ')).trimmed();
    }
    return calls;
}
