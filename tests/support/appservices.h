#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace localschool {

class SchoolServer;

// The servers the application's kernel speaks to, on one school server: the pass service's
// token exchange ("/pass/exchange"), the kernel's login ("/kernel/login"), its events
// ("/kernel/events", for the session the login gave) and logout, and the login page package
// ("/login/package", Ed25519-signed with a key pair made at start). One sample learner.
class AppServices
{
public:
    explicit AppServices(SchoolServer *server);
    ~AppServices();

    // The club-auth value the pass service issued to the sample learner.
    static QByteArray learnerClubAuth() { return "club-learner-1001"; }
    static QByteArray learnerAccount() { return "learner"; }
    // What the learner types on the login page; the pass sign-in ("/pass/signin") takes its MD5.
    static QByteArray learnerPassword() { return "learner-pass"; }
    static unsigned learnerId() { return 1001; }

    // The next login gets this reply instead of the sample learner's.
    void setLoginReply(const QJsonObject &reply);
    // Handed out once by the next events poll of the logged-in session.
    void pushEvent(const QJsonObject &event);
    void setLoginPage(const QByteArray &page);
    // The package then carries the signature of the page before it was changed.
    void setPackageTampered(bool tampered);
    QByteArray publicKey() const;

    // VarnukClass.ini pointing the application at this server (the school services of
    // SchoolServices included), readable by the owner only.
    bool writeAppSettings(const QString &path, QString *error) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace localschool
