#pragma once

#include "appservices.h"
#include "outsidefixture.h"
#include "schoolserver.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <memory>

class MainWindow;

// One main window as main makes it, over the outside libraries and the local school service:
// the command bus on the application object, the kernel started, the window installed as the
// application's event filter.
class MainWindowFixture
{
public:
    // extra: more settings ("group/key").
    explicit MainWindowFixture(int appType, const QMap<QString, QString> &extra = {});
    ~MainWindowFixture();

    MainWindow *window() const { return m_window.get(); }
    localschool::AppServices *services() const { return m_services.get(); }
    localschool::SchoolServer *server() const { return m_server.get(); }
    QString folder() const { return m_fixture.folder(); }

    void createWindow();
    // Deletes the window as main does at the end.
    void deleteWindow();
    // The kernel logs in with this reply (result 2 unless it says otherwise); true once the
    // kernel has handed the result out.
    bool logIn(const QJsonObject &reply);
    // The sample learner logged in as user 1001 with web user id 5001, the main form up.
    bool logInLearner(bool updateFailed = false);

    static unsigned learnerWebId() { return 5001; }
    static int waitMs();

private:
    OutsideFixture m_fixture;
    std::unique_ptr<localschool::SchoolServer> m_server;
    std::unique_ptr<localschool::AppServices> m_services;
    std::unique_ptr<MainWindow> m_window;
};

// The outside libraries' calls since the last clear, one "call arguments…" line each, of the
// libraries named (all when none is).
QStringList journalCalls(const QStringList &libraries = {});
