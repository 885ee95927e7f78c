// The lesson service client's calls as the lesson services receive them, its checks before it
// sends, and that a caller's requests leave nothing behind on it.
#include "formdata.h"
#include "lessonfixture.h"
#include "logstream.h"
#include "requesttask.h"

#include <QImage>
#include <QNetworkReply>

#include <functional>

using qcorvane::NoteType;
using qcorvane::RequestTransport;
using qcorvane::ResponseHandler;
using Call = std::function<int(RequestTransport &, const ResponseHandler &)>;
using Headers = QMap<QString, QString>;

// A test row stores its call in a QVariant, which takes a std::function only once it is declared
// here. Headers needs no such line, as Qt registers maps of known types by itself.
Q_DECLARE_METATYPE(Call)

namespace {

// The three ids differ on purpose of the comparisons below: getLessonList takes user, lesson,
// class, while getLessonInfo takes user, class, lesson, and a swapped pair would show in the query
// or body.
constexpr int C = 3101;
constexpr int L = 5101;
constexpr int U = 20001;

// Sets the two ids and leaves the other fields at their defaults. The checks before sending pass
// -1 here to get a lesson with an unusable class.
qcorvane::LessonInfo lesson(int classId = C)
{
    qcorvane::LessonInfo info;
    info.classId = classId;
    info.lessonId = L;
    return info;
}

// Extra headers a caller hands to the token calls. The rows expect each one back under the same
// name with the same value, and the last one covers an empty value.
const Headers kPass { { "vn_appkey", "9bf3e80e38380178010abe63a2a547b3" },
                      { "vn_appsign", "e41d7a0c9b3f4e25a8c6d1f0b7e2a963" },
                      { "vn_signmethod", "" } };

// A caller that can tell how many connections its destruction has.
class Caller : public QObject
{
public:
    // QObject::receivers() is protected, so counting takes a subclass.
    int destroyedConnections() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

} // namespace

// Each data row runs against a fixture of its own: the client sends to a local server, the server
// records what arrives, and the tests compare that record with the expected request. No row can
// see requests or headers left by another.
class LessonClientTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LessonFixture> m_school;

private slots:
    // Runs before each data row, not just once per function. If signing in fails, Qt Test skips
    // the row instead of running it without a token.
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        QVERIFY(m_school->signIn());
    }
    // Runs after a failed test too, so the next row never starts with the old client and server
    // still alive.
    void cleanup() { m_school.reset(); }

    void callsAsTheServicesReceiveThem_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("timeoutMs");

        // Gives "lessonId=5101&classId=3101&userId=20001", in that order. Three calls share it
        // although their own argument orders differ.
        const QString ids = QStringLiteral("lessonId=%1&classId=%2&userId=%3").arg(L).arg(C).arg(U);
        // Turns each generic lambda into a Call, so all rows have one column type. Rows that name
        // no headers or timeout expect no extra headers and 10000 ms.
        auto row = [](const char *name, Call call, const char *method, const QByteArray &path,
                      const QString &query, const QByteArray &body, const Headers &headers = {},
                      int timeoutMs = 10000) {
            QTest::newRow(name) << call << QByteArray(method) << path << query << body << headers
                                << timeoutMs;
        };
        row(
            "getClassConfig", [](auto &c, auto &h) { return c.getClassConfig(C, h); }, "GET",
            "/webapi/v1/classExtion/homework_answer/3101", "", "");
        row(
            "getLessonList", [](auto &c, auto &h) { return c.getLessonList(U, L, C, h); }, "GET",
            "/v1/lessonplay/navigation", ids, "");
        row(
            "getLessonInfo", [](auto &c, auto &h) { return c.getLessonInfo(U, C, L, h); }, "GET",
            "/v1/lessonplay/play", ids, "");
        // The eight numbers follow the order of the progress fields, not of the JSON keys: the
        // third is status and the fourth realStudyTime. All differ, so two exchanged fields would
        // change the body. The keys are in sorted order because QJsonObject writes them that way.
        row(
            "submitLearnProgress",
            [](auto &c, auto &h) {
                return c.submitLearnProgress(lesson(), { 1, 2, 3, 4, 5, 6, 7, 8 }, U, h);
            },
            "POST", "/v1/lessonplay/progress", ids,
            "{\"class_id\":3101,\"learnPlatform\":0,\"lesson_id\":5101,\"playPageNum\":1,"
            "\"playPosition\":2,\"realStudyTime\":4,\"status\":3,\"studyDuration\":5,"
            "\"studyPageNum\":6,"
            "\"totalPageNum\":7,\"totalTime\":8,\"user_id\":20001}");
        row(
            "submitLearnResult with questions",
            [](auto &c, auto &h) {
                qcorvane::StudyResult result;
                result.playTime = 30;
                result.questionCount = 4;
                result.rightQuestionCount = 3;
                result.studyTime = 20;
                result.arriveResultsPage = true;
                result.studyRate = 0.75;
                result.isStudy = true;
                // These three fields must not be sent. The value 99 appears nowhere in the
                // expected body, so a leak would be plain to see.
                result.totalPlayTime = result.pageCount = result.duration = 99;
                return c.submitLearnResult(lesson(), result, U, h);
            },
            "POST", "/learningRecords/submitStudyInfo", "",
            "{\"IsStudy\":true,\"arriveResultsPage\":true,\"class_id\":3101,\"learnPlatform\":0,"
            "\"lessonID\":5101,\"playTime\":30,\"questionCount\":4,\"rightQuestionCount\":3,"
            "\"studyRate\":0.75,\"studyTime\":20,\"user_id\":20001}");
        // A default result drops questionCount, rightQuestionCount and studyRate from the body,
        // while the study fields stay as 0 or false.
        row(
            "submitLearnResult without questions",
            [](auto &c, auto &h) { return c.submitLearnResult(lesson(), {}, U, h); }, "POST",
            "/learningRecords/submitStudyInfo", "",
            "{\"IsStudy\":false,\"arriveResultsPage\":false,\"class_id\":3101,\"learnPlatform\":0,"
            "\"lessonID\":5101,\"playTime\":0,\"studyTime\":0,\"user_id\":20001}");
        // Shared by the two evaluation calls, which use the same path and body. Only the query
        // tells them apart: checkEvaluation adds menteeActive=1 and showEvaluation has none.
        const QByteArray evaluation
            = "{\"class_id\":3101,\"lessonType\":1,\"lesson_id\":5101,"
              "\"locationId\":0,\"locationType\":0,\"platform\":3,\"user_id\":20001}";
        row(
            "checkEvaluation", [](auto &c, auto &h) { return c.checkEvaluation(U, C, L, h); },
            "POST", "/webapi/v1/satisfaction/check/menteeEvaluate", "menteeActive=1", evaluation);
        row(
            "showEvaluation", [](auto &c, auto &h) { return c.showEvaluation(U, C, L, h); }, "POST",
            "/webapi/v1/satisfaction/check/menteeEvaluate", "", evaluation);
        // The note type picks the last part of the path, "my" or "all", and the page goes into the
        // query.
        row(
            "getNoteList mine",
            [](auto &c, auto &h) { return c.getNoteList(NoteType::Mine, C, L, 2, h); }, "GET",
            "/v1/note_oem/classes/3101/lessons/5101/my", "pageNum=2", "");
        row(
            "getNoteList all",
            [](auto &c, auto &h) { return c.getNoteList(NoteType::All, C, L, 1, h); }, "GET",
            "/v1/note_oem/classes/3101/lessons/5101/all", "pageNum=1", "");
        // The quotes in the content must arrive escaped, and the user name must not arrive at all.
        // isDisplayTime is expected as true although the note here does not set it.
        row(
            "addNote",
            [](auto &c, auto &h) {
                qcorvane::NoteItemData note;
                note.classId = C;
                note.lessonId = L;
                note.noteContent = "a \"note\"";
                note.secondPoint = 12;
                note.userName = "not sent";
                return c.addNote(note, h);
            },
            "POST", "/v1/note_oem", "",
            "{\"class_id\":3101,\"isDisplayTime\":true,\"isPublic\":false,\"lesson_id\":5101,"
            "\"noteContent\":\"a \\\"note\\\"\",\"notePicture\":\"\",\"secondPoint\":12}");
        // The note id moves into the path and the body holds just three keys. secondPoint is set
        // to 99 to show that an edit leaves it out.
        row(
            "editNote",
            [](auto &c, auto &h) {
                qcorvane::NoteItemData note;
                note.noteId = 7;
                note.isPublic = true;
                note.noteContent = "changed";
                note.notePicture = "http://127.0.0.1/uploads/1.png";
                note.secondPoint = 99;
                return c.editNote(note, h);
            },
            "PUT", "/v1/note_oem/7", "",
            "{\"isPublic\":true,\"noteContent\":\"changed\",\"notePicture\":\"http://127.0.0.1/"
            "uploads/1.png\"}");
        row(
            "delNote", [](auto &c, auto &h) { return c.delNote(7, h); }, "DELETE", "/v1/note_oem/7",
            "", "");
        row(
            "markOtherNote", [](auto &c, auto &h) { return c.markOtherNote(7, h); }, "POST",
            "/v1/note_oem/noteId/7/favorite", "", "");
        row(
            "getAuthorizationInfo",
            [](auto &c, auto &h) { return c.getAuthorizationInfo(C, L, h); }, "GET",
            "/v1/authorization/oem/ticket", "classId=3101&lessonId=5101", "");
        // The "&" stays as it is inside a JSON body, unlike in the query rows below. The slash at
        // the end of the path is part of the address, and this call waits ten times as long as the
        // default.
        row(
            "getRefreshToken",
            [](auto &c, auto &h) { return c.getRefreshToken("club a&b", h, kPass); }, "POST",
            "/v1.1/access_token/convert/", "", "{\"club_auth_cookie\":\"club a&b\"}", kPass,
            100000);
        // A raw "&" or "=" in the value would split the query into other parameters, so they must
        // travel as %26 and %3D.
        row(
            "updateClubAuth", [](auto &c, auto &h) { return c.updateClubAuth("a&b=c", h, kPass); },
            "GET", "/v1.1/clubauth/refresh", "club_auth=a%26b%3Dc", "", kPass);
        // The plus sign matters as well: many servers read a raw "+" in a query as a space, which
        // would change the token.
        row(
            "updateAccessToken",
            [](auto &c, auto &h) { return c.updateAccessToken("t/k+n&x=1", h, kPass); }, "GET",
            "/v1.1/refresh_token", "refresh_token=t%2Fk%2Bn%26x%3D1", "", kPass);
        // The braces before the timeout stand for "no extra headers"; they are needed only to
        // reach the last argument.
        row(
            "getAccessTokenAndClubAuth",
            [](auto &c, auto &h) {
                return c.getAccessTokenAndClubAuth({ C, L, "s", "t", 2 }, h);
            },
            "POST", "/v1/authorization/oem/access_token", "",
            "{\"class_id\":3101,\"lesson_id\":5101,\"sign\":\"s\",\"ticket\":\"t\",\"tokenType\":"
            "2}",
            {}, kTokenExchangeTimeoutMs);
        // relationId 0 and type 1 come from the client, as the caller passes only the word, its id
        // and the two languages.
        row(
            "addNewWord",
            [](auto &c, auto &h) { return c.addNewWord("w1", "colour", "en", "fr", h); }, "POST",
            "/notebookweb/addprogress", "",
            "{\"fromLang\":\"en\",\"relationId\":0,\"toLang\":\"fr\",\"type\":1,\"word\":"
            "\"colour\",\"wordId\":\"w1\"}");
        row(
            "checkClassExpiration",
            [](auto &c, auto &h) {
                return c.checkClassExpiration({ C, 7, 1 }, h);
            },
            "POST", "/v1/class/userBatchClass/expiredInfo", "", "{\"classIds\":[3101,7,1]}");
        // The courseware id is one path segment, so its slash and question mark must be encoded.
        // Left raw, "/" would start a new segment and "?" would start the query. Tenant and sign
        // travel as headers.
        row("getCoursewareLastModifiedDate",
            [](auto &c, auto &h) {
                return c.getCoursewareLastModifiedDate("sample lesson/1?x", "tenant", "sign", h);
            },
            "HEAD", "/v5.1/courseware_contents/sample%20lesson%2F1%3Fx", "", "",
            { { "X-Tenant-Id", "tenant" }, { "X-User-Sign", "sign" } });
    }
    // Makes the row's call, looks at the running task, waits for the answer and then compares the
    // server's record piece by piece.
    void callsAsTheServicesReceiveThem()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        QFETCH(int, timeoutMs);

        Answers answers;
        const int seq = call(*m_school->client, answers.handler());
        // Read before the event loop runs again, while the request cannot have ended yet. The
        // timeout is visible only on the task, since nothing of it reaches the server.
        const auto tasks = m_school->client->findChildren<qcorvane::RequestTask *>();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first()->id(), seq);
        QCOMPARE(tasks.first()->timeout(), timeoutMs);
        QVERIFY(answers.waitOne());
        QCOMPARE(answers.requests.first().seq, seq);

        // Exactly one request per call: neither a repeat nor an extra call beside it.
        QCOMPARE(m_school->server.requests().size(), 1);
        const localschool::RecordedRequest seen = m_school->server.requests().first();
        QCOMPARE(seen.method, method);
        QCOMPARE(seen.path, path);
        // Compared fully encoded, because a decoded query would hide whether "&" was sent as %26.
        QCOMPARE(seen.query.query(QUrl::FullyEncoded), query);
        QCOMPARE(seen.body, body);
        // Expected on every row, the calls without a body included. The access token likewise goes
        // along even where the caller gives headers of its own.
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(seen.header("Varnuk-Access-Token"), m_school->services.token().toUtf8());
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
            QCOMPARE(seen.header(it.key().toUtf8()), it.value().toUtf8());
    }

    // takesNumber says whether the refused call still uses up a sequence number.
    void checksBeforeSending_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("takesNumber");
        QTest::newRow("progress, class -1")
            << Call([](auto &c, auto &h) { return c.submitLearnProgress(lesson(-1), {}, U, h); })
            << false;
        QTest::newRow("result, user -1")
            << Call([](auto &c, auto &h) { return c.submitLearnResult(lesson(), {}, -1, h); })
            << false;
        QTest::newRow("note page 0")
            << Call([](auto &c, auto &h) { return c.getNoteList(NoteType::Mine, C, L, 0, h); })
            << true;
    }
    void checksBeforeSending()
    {
        QFETCH(Call, call);
        QFETCH(bool, takesNumber);

        // Asking for the next number takes it. With before at 10, a call refused early returns -1
        // and the next number is 11; one that takes a number returns 11 and the next is 12.
        const int before = RequestTransport::getNextSeq();
        Answers answers;
        const int seq = call(*m_school->client, answers.handler());
        QCOMPARE(seq, takesNumber ? before + 1 : -1);
        QCOMPARE(RequestTransport::getNextSeq(), before + (takesNumber ? 2 : 1));
        // That nothing happens can only be seen by waiting, so a passing row spends these 200 ms.
        // The handler must stay uncalled and the server must see no request.
        QVERIFY(!answers.waitOne(200));
        QVERIFY(m_school->server.requests().isEmpty());
    }

    void pictureUploadSendsOnePngPart()
    {
        QImage picture(24, 16, QImage::Format_ARGB32);
        picture.fill(Qt::magenta);
        Answers answers;
        m_school->client->addPicImg(picture, answers.handler());
        QVERIFY(answers.waitOne());
        const localschool::RecordedRequest seen = m_school->server.requests().first();
        QVERIFY(seen.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const auto parts = localschool::parseFormData(seen.header("Content-Type"), seen.body);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, QByteArray("file"));
        QCOMPARE(parts.first().contentType, QByteArray("image/png"));
        // Only the shape of the file name is checked: the prefix, fourteen digits and the ending.
        // On failure the name received is printed.
        QVERIFY2(QRegularExpression("^kiv_note_\\d{14}\\.png$")
                     .match(QString::fromLatin1(parts.first().fileName))
                     .hasMatch(),
                 parts.first().fileName.constData());
        // Images of different formats never compare equal, and the PNG reader chooses its own
        // format, so the picture read back is converted first.
        QCOMPARE(QImage::fromData(parts.first().body, "PNG").convertToFormat(QImage::Format_ARGB32),
                 picture);
        QCOMPARE(answers.responses.first().status, 0);

        // Sent again as it came back, the upload carries the very same bytes.
        Answers again;
        m_school->client->sendRequest(answers.requests.first(), again.handler(), false, kWaitMs);
        QVERIFY(again.waitOne());
        QCOMPARE(again.responses.first().status, 0);
        const localschool::RecordedRequest resent = m_school->server.requests().last();
        // The header names the boundary that separates the parts, so it has to match the body that
        // is sent again.
        QCOMPARE(resent.header("Content-Type"), seen.header("Content-Type"));
        QCOMPARE(resent.body, seen.body);
    }

    void tokenExchangeIsNeverLogged()
    {
        // Logging of this call's data must be on. Otherwise the token could be missing from the
        // log merely because nothing was to be logged.
        QVERIFY(m_school->client->urls.value("getToken").logData);
        QStringList lines;
        // Declared after lines and so destroyed before it; the log handler writes to lines by
        // reference.
        QObject guard;
        qcorvane::installLogHandler({ [&](int, const QString &line) { lines << line; }, &guard });
        // Signs in a second time, since the sign-in in init() came before the log handler was
        // installed.
        QVERIFY(m_school->signIn());
        // An ordinary call that is logged. Waiting for its "status:" line proves that the handler
        // receives lines, so the checks for absent text cannot pass on an empty log.
        m_school->client->submitLearnResult(lesson(), {}, U, {});
        QTRY_VERIFY_WITH_TIMEOUT(lines.join('\n').contains("status:"), kWaitMs);
        const QString log = lines.join('\n');
        QVERIFY2(!log.contains("oem/access_token")
                     && !log.contains(m_school->services.schoolClass().ticket),
                 qPrintable(log));
        QVERIFY(!log.contains(m_school->services.token()));
    }

    void lessonCallWithoutTokenIsRefused()
    {
        // Signing in left the token among these headers; clearing them makes the next call go
        // without one.
        m_school->client->headers.clear();
        Answers answers;
        m_school->client->getLessonInfo(U, C, L, answers.handler());
        QVERIFY(answers.waitOne());
        // The status is Qt's network error code, not the HTTP status.
        QCOMPARE(answers.responses.first().status, int(QNetworkReply::AuthenticationRequiredError));
        QVERIFY(answers.responses.first().message.contains("not issued"));
    }

    void callerKeepsNoConnectionOfEndedRequests()
    {
        Caller caller;
        // The count is compared with this starting value rather than with zero.
        const int before = caller.destroyedConnections();
        QList<int> answered;
        for (int i = 0; i < 12; ++i) {
            m_school->client->getLessonInfo(
                U, C, L,
                { &caller, [&](const auto &request, const auto &) { answered << request.seq; } });
        }
        // Checked before control returns to the event loop, so all twelve requests are still open
        // and each holds one connection to the caller.
        QCOMPARE(caller.destroyedConnections(), before + 12);
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 12, kWaitMs);
        // Waited for separately from the answers, so a connection released shortly after its
        // handler ran still counts as released.
        QTRY_COMPARE_WITH_TIMEOUT(caller.destroyedConnections(), before, kWaitMs);
    }
};

// A core application gives the network calls their event loop, and QImage works without a GUI
// application.
QTEST_GUILESS_MAIN(LessonClientTest)
#include "tst_lessonclient.moc"
