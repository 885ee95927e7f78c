#pragma once

#include "appservices.h"
#include "outsidefixture.h"
#include "schoolserver.h"
#include "schoolservices.h"

#include <QString>
#include <QVariant>

#include <memory>

class ICompany;
class IDataCenter;

// One test's school edition against the local school service: the deployment settings with
// application type 16, the kernel started, the sample learner signed in on the kernel's own
// user (club auth, tokens, account) and the sample schools, none joined yet.
class SchoolFixture
{
public:
    SchoolFixture();
    ~SchoolFixture();

    // False with *error when the service or the kernel cannot start.
    bool start(QString *error);

    // One more deployment setting ("group/key"), in force at once.
    void setSetting(const QString &key, const QVariant &value);

    localschool::SchoolServer &server() { return *m_server; }
    localschool::AppServices &app() { return *m_app; }
    localschool::SchoolServices &schools() { return *m_schools; }
    // The kernel's school store (the kernel keeps it until it stops).
    static IDataCenter *store();
    // "id" per record in store order, "*" after the current one, "!" after a finished one.
    static QString storeText();
    // Rebuilds the store from these items, without a current school.
    static void fillStore(const QList<unsigned> &ids, localschool::SchoolServices &schools);

private:
    OutsideFixture m_outside;
    std::unique_ptr<localschool::SchoolServer> m_server;
    std::unique_ptr<localschool::AppServices> m_app;
    std::unique_ptr<localschool::SchoolServices> m_schools;
    QString m_settingsPath;
    bool m_started = false;
};
