// The token keep-alive against the local school service's pass service, on a short interval.
#include "keeptokenlive.h"
#include "lessonfixture.h"
#include "serviceanswer.h"
#include "usersettings.h"

#include <QTimer>

using namespace qcorvane;

namespace {

const QByteArray kClubAuthPath = "/v1.1/clubauth/refresh";
const QByteArray kConvertPath = "/v1.1/access_token/convert/";
const QByteArray kRefreshPath = "/v1.1/refresh_token";
// Short enough for many ticks to fit into kWaitMs.
constexpr int kIntervalMs = 100;

// Compares the whole path; the query is recorded apart from it.
int countPath(const QList<localschool::RecordedRequest> &requests, const QByteArray &path)
{
    return int(std::count_if(requests.begin(), requests.end(),
                             [&](const auto &request) { return request.path == path; }));
}

} // namespace

class KeepTokenLiveTest : public QObject
{
    Q_OBJECT

private slots:
    // Signing in clears the server's list of requests, so the sign-in itself does not show up in
    // the counts. The keep-alive is created but not started, which lets each test set up routes
    // and spies before the first tick.
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        QVERIFY(m_school->signIn());
        m_settings = std::make_unique<UserSettings>();
        m_settings->tokenCookie.cookieValue = m_school->services.clubAuth();
        m_keepAlive = std::make_unique<KeepTokenLive>(m_school->client.get(), m_settings.get(),
                                                      nullptr, kIntervalMs);
    }
    // Goes in reverse order of creation: the keep-alive was given plain pointers to the client and
    // the settings, so it has to end before both.
    void cleanup()
    {
        m_keepAlive.reset();
        m_settings.reset();
        m_school.reset();
    }

    // Leaves out the interval argument to see the default: 1800000 ms is 30 minutes. The timer is
    // a child of the keep-alive, which is how the tests find it; no tick is waited for.
    void defaultInterval()
    {
        KeepTokenLive keepAlive(m_school->client.get(), m_settings.get());
        keepAlive.start();
        const auto timers = keepAlive.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), 1800000);
    }

    // One tick: both pass requests with the pass headers, then the new access token.
    void tickRenewsToken()
    {
        m_keepAlive->start();
        // A second start must not add another timer, which would double the requests.
        m_keepAlive->start();
        QCOMPARE(m_keepAlive->findChildren<QTimer *>().size(), 1);
        const QString before = m_school->services.token();
        // Attached before the wait below lets the timer fire, so the first renewal cannot slip
        // past it.
        QSignalSpy changed(m_settings.get(), &UserSettings::tokenChanged);
        QVERIFY(changed.wait(kWaitMs));
        m_keepAlive->stop();
        // Checked without going back to the event loop, so stopping has to remove the timer at
        // once and not by a deferred delete.
        QVERIFY(m_keepAlive->findChildren<QTimer *>().isEmpty());
        QCOMPARE(m_settings->tokenCookie.token, m_school->services.token());
        // Equality with the service's token alone would also hold if nothing had been renewed,
        // hence the comparison with the one from before the tick.
        QVERIFY(m_settings->tokenCookie.token != before);
        QCOMPARE(m_settings->tokenCookie.cookieValue, m_school->services.clubAuth());

        const auto requests = m_school->server.requests();
        // At least one, not exactly one: at 100 ms a second tick may go out before the first chain
        // has ended.
        QVERIFY(countPath(requests, kClubAuthPath) >= 1);
        // The headers belong on each request of the chain, not just the first, and vn_signmethod
        // must be present although its value is empty.
        for (const auto &request : requests) {
            QCOMPARE(request.header("vn_appkey"),
                     m_school->services.schoolClass().keys.passApp.toUtf8());
            QCOMPARE(request.header("vn_appsign"),
                     m_school->services.schoolClass().keys.passSign.toUtf8());
            QVERIFY(request.headers.contains({ "vn_signmethod", "" }));
        }
        // The values travel percent-encoded and arrive as they were.
        const auto clubAuth = std::find_if(requests.begin(), requests.end(),
                                           [](const auto &r) { return r.path == kClubAuthPath; });
        QCOMPARE(clubAuth->query.queryItemValue("club_auth", QUrl::FullyDecoded),
                 m_school->services.clubAuth());
    }

    // The access token is renewed with the refresh token that the convert answer brings. When that
    // is empty the chain ends there and the refresh request is not sent, while the timer goes on
    // and later ticks start again from the beginning.
    void emptyRefreshTokenEndsChain()
    {
        m_school->server.route(kConvertPath, [](const auto &) {
            return localschool::serviceSuccess(QJsonObject { { "refresh_token", "" } });
        });
        QSignalSpy received(&m_school->server, &localschool::SchoolServer::requestReceived);
        m_keepAlive->start();
        // Two ticks went out: the first one's chain would have gone on by then.
        QTRY_VERIFY_WITH_TIMEOUT(countPath(m_school->server.requests(), kConvertPath) >= 2,
                                 kWaitMs);
        QCOMPARE(countPath(m_school->server.requests(), kRefreshPath), 0);
    }

    // A renewal answered after stop leaves the token alone.
    void replyAfterStopChangesNothing()
    {
        m_school->server.route(kRefreshPath, [this](const auto &) {
            auto reply = localschool::serviceSuccess(QJsonObject { { "access_token", "late" } });
            // Holds the answer back for 300 ms, so that stop() comes while the renewal is still
            // under way.
            reply.delayMs = 300;
            return reply;
        });
        // A known value, so that an overwrite by the late answer would be seen even without the
        // signal.
        m_settings->tokenCookie.token = "current";
        QSignalSpy changed(m_settings.get(), &UserSettings::tokenChanged);
        m_keepAlive->start();
        QTRY_VERIFY_WITH_TIMEOUT(countPath(m_school->server.requests(), kRefreshPath) >= 1,
                                 kWaitMs);
        m_keepAlive->stop();
        // A later request on the same client, answered after the stale one would have been.
        m_school->server.route("/late", [](const auto &) {
            auto reply = localschool::serviceSuccess(QJsonObject());
            // Twice the 300 ms of the stale answer and well below kWaitMs: once this one arrives,
            // the stale one has had its chance to change the token.
            reply.delayMs = 600;
            return reply;
        });
        Answers answers;
        Request probe;
        probe.url = m_school->server.url("/late").toString();
        m_school->client->sendRequest(probe, answers.handler(), false, kWaitMs);
        QVERIFY(answers.waitOne());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_settings->tokenCookie.token, QStringLiteral("current"));
    }

private:
    // Members are destroyed in reverse order of declaration, so the keep-alive goes first here
    // too, just as in cleanup().
    std::unique_ptr<LessonFixture> m_school;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<KeepTokenLive> m_keepAlive;
};

QTEST_GUILESS_MAIN(KeepTokenLiveTest)
#include "tst_keeptokenlive.moc"
