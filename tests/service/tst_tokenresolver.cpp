// The token resolver against the local school service: token exchange, then the pass
// service's refresh token, each resolution with its own pair.
#include "globalsettings.h"
#include "lessonfixture.h"
#include "serviceanswer.h"
#include "tokenresolver.h"

using namespace qcorvane;

namespace {

// The exchange comes first, and its reply supplies the cookie value that the request to the second
// path sends on.
const QByteArray kTokenPath = "/v1/authorization/oem/access_token";
const QByteArray kConvertPath = "/v1.1/access_token/convert/";

// A body that is not JSON yields an empty object, so a check on one of its keys fails with a plain
// mismatch.
QJsonObject bodyOf(const localschool::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TokenResolverTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so the routes and recorded requests of one test never reach the next.
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        // These addresses are shared by the whole process, so each test points them at its own
        // school before it makes the resolver.
        GlobalSettings::instance()->serviceEnvironment.urls = m_school->client->urls;
        m_resolver = std::make_unique<TokenResolver>();
    }
    void cleanup()
    {
        // The resolver goes first, while the school it talks to still exists.
        m_resolver.reset();
        m_school.reset();
    }

    void sampleLink()
    {
        QSignalSpy resolved(m_resolver.get(), &TokenResolver::resolved);
        // The return value says only that the link was accepted; the token and refresh token
        // arrive later with the signal.
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
            m_school->services.schoolClass().lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.first().at(0).toString(), m_school->services.token());
        const QString refresh = resolved.first().at(1).toString();
        QVERIFY(!refresh.isEmpty());
        const auto requests = m_school->server.requests();
        // One link costs two requests, and the second must carry the club-auth value from the
        // reply to the first.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).path, kConvertPath);
        QCOMPARE(bodyOf(requests.at(1)).value("club_auth_cookie").toString(),
                 m_school->services.clubAuth());
    }

    // The first link's refresh fails late, after the second link has resolved: neither
    // signal carries the other's values.
    void overlappingLinksKeepTheirPairs()
    {
        // Every value is built from the lesson id, so a mix-up shows: lesson 2 gives "token-2" and
        // "club-2", and from that "r-club-2".
        m_school->server.route(kTokenPath, [](const localschool::RecordedRequest &request) {
            const QString lesson = QString::number(bodyOf(request).value("lesson_id").toInt());
            return localschool::serviceSuccess(
                QJsonObject { { "token", "token-" + lesson },
                              { "cookie", QJsonObject { { "cookie_value", "club-" + lesson } } } });
        });
        m_school->server.route(kConvertPath, [](const localschool::RecordedRequest &request) {
            const QString club = bodyOf(request).value("club_auth_cookie").toString();
            // Only the first link's refresh is refused, and 300 ms late, which lets the second
            // link overtake it.
            if (club == "club-1") {
                auto refusal = localschool::serviceRefusal(4002, "refused");
                refusal.delayMs = 300;
                return refusal;
            }
            return localschool::serviceSuccess(QJsonObject { { "refresh_token", "r-" + club } });
        });
        QSignalSpy resolved(m_resolver.get(), &TokenResolver::resolved);
        QVERIFY(m_resolver->resolve("x://activate?classId=5&lessonId=1"));
        QVERIFY(m_resolver->resolve("x://activate?classId=5&lessonId=2"));
        QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 2, kWaitMs);
        // Signals come in the order in which the links are done, not the order in which they were
        // asked for.
        QCOMPARE(resolved.at(0), QVariantList({ "token-2", "r-club-2" }));
        // A failed refresh still delivers the token, with an empty refresh token rather than the
        // "r-club-2" received shortly before.
        QCOMPARE(resolved.at(1), QVariantList({ "token-1", "" }));
    }

    void tokenExchangeFails()
    {
        m_school->server.route(
            kTokenPath, [](const auto &) { return localschool::serviceRefusal(4003, "refused"); });
        QSignalSpy resolved(m_resolver.get(), &TokenResolver::resolved);
        QVERIFY(m_resolver->resolve("x://activate?classId=5&lessonId=1"));
        QVERIFY(resolved.wait(kWaitMs));
        // A failed exchange is announced as well, with both values empty, so a caller that waits
        // for the signal is not left hanging.
        QCOMPARE(resolved.first(), QVariantList({ "", "" }));
        // Without a club-auth value there is nothing to convert, so the second request is not
        // sent.
        QCOMPARE(m_school->server.requests().size(), 1);
    }

    void refreshFails()
    {
        // A failure at the HTTP level with a body that is not JSON, unlike the refusals above; the
        // outcome is the same.
        m_school->server.route(kConvertPath, [](const auto &) {
            return localschool::ScriptedReply::text("down", 503);
        });
        QSignalSpy resolved(m_resolver.get(), &TokenResolver::resolved);
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
            m_school->services.schoolClass().lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.first(), QVariantList({ m_school->services.token(), "" }));
    }

    void anotherHost()
    {
        QSignalSpy resolved(m_resolver.get(), &TokenResolver::resolved);
        // Both links are turned down at once by the return value, with neither a signal nor a
        // request.
        QVERIFY(!m_resolver->resolve("x://elsewhere?classId=5&lessonId=1"));
        QVERIFY(!m_resolver->resolve("not a link"));
        // The next link is the first the service hears of, and the one signal is its.
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
            m_school->services.schoolClass().lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.size(), 1);
        // Two requests are what a single link needs, so the two rejected ones sent none.
        QCOMPARE(m_school->server.requests().size(), 2);
    }

private:
    std::unique_ptr<LessonFixture> m_school;
    // Declared after the school, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<TokenResolver> m_resolver;
};

QTEST_GUILESS_MAIN(TokenResolverTest)
#include "tst_tokenresolver.moc"
