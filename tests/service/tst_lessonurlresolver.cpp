// A lesson link resolved against the local school service: the token exchange with the
// link's credentials, then the class configuration; failures, cancelling and stale replies.
#include "lessonfixture.h"
#include "lessoninfoparser.h"
#include "lessonurlresolver.h"
#include "logstream.h"
#include "serviceanswer.h"

#include <QJsonArray>

using namespace qcorvane;

// Lets a scripted reply be stored in a QVariant, which addColumn and QFETCH need. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(localschool::ScriptedReply)

namespace {

const QByteArray kTokenPath = "/v1/authorization/oem/access_token";

QByteArray configPath(int classId)
{
    return "/webapi/v1/classExtion/homework_answer/" + QByteArray::number(classId);
}

// QJsonObject keeps its keys sorted, so the text is the same whatever order the pairs are listed
// in, and it can be compared byte for byte with a request body.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Every test and data row gets its own school service and resolver, so request counts start at
// zero and no state of an earlier link remains.
class LessonUrlResolverTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        m_resolver = std::make_unique<LessonUrlResolver>(m_school->client.get());
    }
    void cleanup()
    {
        // The resolver was given a raw pointer to the fixture's client, so it has to go before the
        // fixture that owns the client.
        m_resolver.reset();
        m_school.reset();
    }

    // What the link gives, and the token exchange's exact body.
    void link_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("playSecond");
        // The adjacent literals join to "s%202", which decodes to "s 2". The play second of 90 is
        // not part of the body; it shows up only in the resolver's lessonPlaySecond.
        QTest::newRow("full") << "x://activate?classId=12&lessonId=34&ticket=t%2B1&sign=s%20"
                                 "2&tokenType=3&lessonPlaySecond=90"
                              << true
                              << compact(
                                     { { "class_id", 12 },
                                       { "lesson_id", 34 },
                                       { "sign", "s 2" },
                                       // The query's default form keeps an encoded "+" as it is.
                                       { "ticket", "t%2B1" },
                                       { "tokenType", 3 } })
                              << 90;
        // The host alone decides acceptance. Missing numbers become 0 and missing texts become
        // empty, and the exchange is still sent with them.
        QTest::newRow("no query") << "x://activate" << true
                                  << compact({ { "class_id", 0 },
                                               { "lesson_id", 0 },
                                               { "sign", "" },
                                               { "ticket", "" },
                                               { "tokenType", 0 } })
                                  << 0;
        // "1x", "2.5", an empty value and "-" are no whole numbers; each gives 0 instead of its
        // leading digits, and the link is still accepted.
        QTest::newRow("values not numbers")
            << "x://activate?classId=1x&lessonId=2.5&tokenType=&lessonPlaySecond=-" << true
            << compact({ { "class_id", 0 },
                         { "lesson_id", 0 },
                         { "sign", "" },
                         { "ticket", "" },
                         { "tokenType", 0 } })
            << 0;
        // The host must match as a whole; beginning with "activate" is not enough.
        QTest::newRow("another host")
            << "x://activated?classId=1&lessonId=2" << false << QByteArray() << 0;
        // Without "//" the word "activate" is the URL's path and its host is empty, so the link is
        // refused.
        QTest::newRow("host in the path") << "x:activate?classId=1" << false << QByteArray() << 0;
    }
    void link()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, body);
        QFETCH(int, playSecond);
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QSignalSpy received(&m_school->server, &localschool::SchoolServer::requestReceived);
        QCOMPARE(m_resolver->resolve(link), accepted);
        if (!accepted) {
            // A pendingSeq of -1 means that no request is under way.
            QCOMPARE(m_resolver->pendingSeq, -1);
            // A lesson link that follows is the first request the service sees.
            QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
                m_school->services.schoolClass().lessons.first().lessonId)));
            QVERIFY(received.wait(kWaitMs));
            QCOMPARE(m_school->server.requests().first().body.contains("\"class_id\":"), true);
            // Had the refused link sent anything, the service would have counted it before this
            // one. The configuration request can't disturb the count, as it follows only after the
            // token reply.
            QCOMPARE(m_school->server.requests().size(), 1);
            return;
        }
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(m_school->server.requests().first().path, kTokenPath);
        // Compared as bytes, so a number sent as text or an additional field fails as well.
        QCOMPARE(m_school->server.requests().first().body, body);
        // The play second is read from the link itself, so it is set even though the exchange
        // fails.
        QCOMPARE(m_resolver->lessonPlaySecond, playSecond);
        // The service refuses made-up credentials.
        QCOMPARE(resolved.first().at(0).toInt(), 257);
    }

    // The sample lesson's link: token, cookie and user from the exchange, then the switch.
    void sampleLink()
    {
        const auto &lessonClass = m_school->services.schoolClass();
        // This answer turns questionOpen on, which the test checks after the link has resolved.
        m_school->server.route(configPath(lessonClass.classId), [](const auto &) {
            return localschool::serviceSuccess(QJsonObject { { "isAnswerQuestionOpen", true } });
        });
        QStringList lines;
        QObject guard;
        // The handler appends to a local list by reference. The guard object is declared after
        // that list and is therefore destroyed before it.
        installLogHandler({ [&](int, const QString &line) { lines << line; }, &guard });
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QVERIFY(m_resolver->resolve(
            m_school->services.lessonLink(lessonClass.lessons.first().lessonId, 75)));
        // A second link is refused while the first is still running. The single signal and the two
        // requests counted below show that it left the running one undisturbed.
        QVERIFY(!m_resolver->resolve(m_school->services.lessonLink(1)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(resolved.first().at(0).toInt(), 0);
        QCOMPARE(resolved.first().at(1).toString(), QString());

        const QList<localschool::RecordedRequest> requests = m_school->server.requests();
        // One token exchange and then one class configuration, in that order; the refused link
        // added no request.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, kTokenPath);
        QCOMPARE(requests.at(1).path, configPath(lessonClass.classId));
        QCOMPARE(m_resolver->authInfo.classId, lessonClass.classId);
        QCOMPARE(m_resolver->authInfo.ticket, lessonClass.ticket);
        QCOMPARE(m_resolver->authInfo.sign, lessonClass.sign);
        QCOMPARE(m_resolver->lessonPlaySecond, 75);
        // A reference, not a copy: the check after the second link reads what that run left in the
        // resolver.
        const TokenCookie &cookie = m_resolver->tokenCookie;
        QCOMPARE(cookie.token, m_school->services.token());
        QCOMPARE(cookie.cookieName, QStringLiteral("club_auth"));
        QCOMPARE(cookie.cookieValue, m_school->services.clubAuth());
        // The domain is the host name of the service's origin, without scheme or port.
        QCOMPARE(cookie.cookieDomains, QStringList { m_school->services.origin().host() });
        QCOMPARE(cookie.userId, lessonClass.userId);
        QCOMPARE(cookie.userName, lessonClass.userName);
        QVERIFY(m_resolver->questionOpen);

        // A second link from the same host adds no domain twice.
        resolved.clear();
        // Accepted this time, because the first run has ended.
        QVERIFY(m_resolver->resolve(
            m_school->services.lessonLink(lessonClass.lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(cookie.cookieDomains, QStringList { m_school->services.origin().host() });

        const QString log = lines.join('\n');
        // The log must hold the parameter line first; with an empty log the search for secrets
        // would pass without testing anything.
        QVERIFY2(log.contains("url parameters: "), qPrintable(log));
        for (const QString &secret : { lessonClass.ticket, lessonClass.sign,
                                       m_school->services.token(), m_school->services.clubAuth() })
            QVERIFY2(!log.contains(secret), qPrintable(log));
    }

    // The road of a lesson: its link resolved, then its lesson information read into the
    // record the player gets, with the flags the service signed.
    void sampleLessonInformation()
    {
        const auto &lessonClass = m_school->services.schoolClass();
        const auto &lesson = lessonClass.lessons.first();
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(lesson.lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.first().at(0).toInt(), 0);
        const QString token = m_resolver->tokenCookie.token;
        // The token exists only once the link has resolved, so the headers can't be filled
        // earlier.
        m_school->client->headers = { { "access_token", token },
                                      { "Varnuk-Access-Token", token },
                                      { "Varnuk-App-Key", DeploymentSettings::appKey() } };
        Answers answers;
        // The user id comes from the token exchange, while the class and lesson ids come from the
        // link.
        m_school->client->getLessonInfo(m_resolver->tokenCookie.userId,
                                        m_resolver->authInfo.classId, m_resolver->authInfo.lessonId,
                                        answers.handler());
        QVERIFY(answers.waitOne());
        QCOMPARE(answers.responses.first().status, 0);
        LessonInfo info;
        utility::parseLessonInfo(answers.responses.first().data.toObject(), info);
        QCOMPARE(info.classId, lessonClass.classId);
        QCOMPARE(info.lessonId, lesson.lessonId);
        QCOMPARE(info.coursewareId, lesson.coursewareId);
        QCOMPARE(info.tenantId, lessonClass.tenantId);
        QCOMPARE(info.userSign, lessonClass.userSign);
        // A lesson of version 4 is expected as kind 3, and one of another version as kind 5.
        QCOMPARE(info.coursewareKind, lesson.kivVersion == 4 ? 3 : 5);
        // The unsigned flags are all off; the signed ones decide.
        QCOMPARE(info.breathingWatermark, lessonClass.breathingWatermark);
        QCOMPARE(info.twillWatermark, lessonClass.twillWatermark);
        QCOMPARE(info.marqueeWatermark, lessonClass.marqueeWatermark);
        // At least one signed flag has to be on; if the sample had none, a parser that reads only
        // the unsigned flags would pass the three comparisons too.
        QVERIFY(info.breathingWatermark || info.twillWatermark || info.marqueeWatermark);
    }

    // An empty message in a row means that the text is not compared; the code 257 is expected for
    // each row.
    void tokenExchangeFails_data()
    {
        QTest::addColumn<localschool::ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        // The service's own code 4003 is not passed on, but its message is.
        QTest::newRow("refused") << localschool::serviceRefusal(4003, "refused") << "refused";
        // The service reports success here, yet an array holds no token fields, so the exchange
        // still counts as failed.
        QTest::newRow("data not an object")
            << localschool::serviceSuccess(QJsonArray { 1 }) << QString();
        QTest::newRow("http error") << localschool::ScriptedReply::text("no", 500) << QString();
        // The service never answers, so the run ends by the client's timeout. kWaitMs has to be
        // longer than that timeout, or the wait for the signal gives up first.
        QTest::newRow("silent") << localschool::ScriptedReply::silence() << "Timeout";
    }
    void tokenExchangeFails()
    {
        QFETCH(localschool::ScriptedReply, reply);
        QFETCH(QString, message);
        // A token set beforehand shows that a failed exchange leaves the previous one in place
        // instead of clearing it.
        m_resolver->tokenCookie.token = "kept";
        m_school->server.route(kTokenPath, [reply](const auto &) { return reply; });
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
            m_school->services.schoolClass().lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.first().at(0).toInt(), 257);
        if (!message.isEmpty())
            QCOMPARE(resolved.first().at(1).toString(), message);
        QCOMPARE(m_resolver->tokenCookie.token, QStringLiteral("kept"));
        // The class configuration is not asked once the exchange has failed.
        QCOMPARE(m_school->server.requests().size(), 1);
        // The resolver is idle again after a failure, ready for another link.
        QCOMPARE(m_resolver->pendingSeq, -1);
    }

    // A failed configuration does not fail the link; the switch keeps its value.
    void classConfigFails()
    {
        const int classId = m_school->services.schoolClass().classId;
        m_school->server.route(configPath(classId),
                               [](const auto &) { return localschool::serviceRefusal(4, "late"); });
        // Set to true beforehand, so that a failure resetting the switch to false would be seen.
        m_resolver->questionOpen = true;
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QVERIFY(m_resolver->resolve(m_school->services.lessonLink(
            m_school->services.schoolClass().lessons.first().lessonId)));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.first().at(0).toInt(), 0);
        QVERIFY(m_resolver->questionOpen);
    }

    // Cancelled while the configuration is asked: no signal for that run, even when its
    // reply comes after the next run's.
    void cancelBetweenRequests()
    {
        // The handler counts its calls. The first answer says true and is held back for 300 ms;
        // the second says false and leaves at once. The value is built before the counter rises,
        // so both conditions see 0 on the first call.
        const auto &lessonClass = m_school->services.schoolClass();
        int configs = 0;
        m_school->server.route(configPath(lessonClass.classId), [&configs](const auto &) {
            auto reply = localschool::serviceSuccess(
                QJsonObject { { "isAnswerQuestionOpen", configs == 0 } });
            if (configs++ == 0)
                reply.delayMs = 300;
            return reply;
        });
        m_resolver->questionOpen = true;
        QSignalSpy resolved(m_resolver.get(), &LessonUrlResolver::resolved);
        QSignalSpy received(&m_school->server, &localschool::SchoolServer::requestReceived);
        const QString link = m_school->services.lessonLink(lessonClass.lessons.first().lessonId);
        QVERIFY(m_resolver->resolve(link));
        // The second request received is the configuration, so the cancel falls after the token
        // reply and before the configuration's reply.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, kWaitMs);
        m_resolver->cancel();
        // Cancelling also turns the switch off, unlike a failed configuration, which keeps it.
        QVERIFY(!m_resolver->questionOpen);
        QCOMPARE(m_resolver->pendingSeq, -1);

        // Accepted at once: a cancelled run does not block the next one, even with its reply still
        // to come.
        QVERIFY(m_resolver->resolve(link));
        QVERIFY(resolved.wait(kWaitMs));
        QCOMPARE(resolved.size(), 1);
        // The two runs answer differently, so the switch tells which answer was taken: true would
        // belong to the cancelled run.
        QVERIFY(!m_resolver->questionOpen);
    }

private:
    // Members are destroyed in reverse order, so the resolver must stay declared after the fixture
    // whose client it uses.
    std::unique_ptr<LessonFixture> m_school;
    std::unique_ptr<LessonUrlResolver> m_resolver;
};

QTEST_GUILESS_MAIN(LessonUrlResolverTest)
#include "tst_lessonurlresolver.moc"
