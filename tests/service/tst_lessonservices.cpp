// The local school service's lesson services: what they refuse, the signed watermark flags,
// HEAD replies and the settings they write for the library.
#include "lessonfixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using localschool::LessonServices;
using qcorvane::AuthInfo;
using qcorvane::NoteType;
using qcorvane::Response;

// Calls the client's service methods against the fixture's local school and compares the answer
// with what the school's services hold: tokens, notes, marks and uploads. The calls are
// asynchronous; answerOf waits for the handler and returns the response, so a test reads as a
// plain sequence. Most tests sign in first, while the token exchange starts from a fresh fixture.
// Settings are read from the corvane.ini in the fixture's directory, and a test that changes it
// must reload it before the calls that depend on it.
Q_DECLARE_METATYPE(LessonServices::Misstep)

namespace {

// What the service signed, recovered with the public key the settings hold.
QByteArray recoverSigned(const QString &pem, const QByteArray &block)
{
    // The memory BIO reads these bytes in place and makes no copy, so the array has to live until
    // the key has been parsed.
    const QByteArray key = pem.toLatin1();
    BIO *bio = BIO_new_mem_buf(key.constData(), key.size());
    EVP_PKEY *publicKey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A text that is no public key gives a null key and then a null context; the chain below stops
    // at that and the result is empty.
    EVP_PKEY_CTX *context = publicKey ? EVP_PKEY_CTX_new(publicKey, nullptr) : nullptr;
    QByteArray out(512, '\0');
    // The size goes in as the room available and comes out as the number of bytes recovered. A
    // block is as long as the RSA key, so 512 bytes are enough for keys of up to 4096 bits.
    size_t size = size_t(out.size());
    // The order matters: the operation is initialised before the padding is set, and both come
    // before the recovery. OpenSSL returns 1 for success and may return negative values for
    // errors, so each result is compared with 1.
    const bool ok = context && EVP_PKEY_verify_recover_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_verify_recover(context, reinterpret_cast<unsigned char *>(out.data()), &size,
                                   reinterpret_cast<const unsigned char *>(block.constData()),
                                   size_t(block.size()))
            == 1;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(publicKey);
    // An empty result parses to an empty JSON object, in which the flags are undefined, so a
    // failed recovery fails the comparisons that follow.
    return ok ? out.left(int(size)) : QByteArray();
}

} // namespace

class LessonServicesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LessonFixture> m_school;

    // Turns a handler-based call into a returned value. The number the call itself returns is
    // ignored. The Answers object is local, so the wait has to end before it goes out of scope. If
    // no answer comes, the status is -1, which matches neither success nor an expected refusal.
    Response answerOf(const std::function<int(qcorvane::RequestTransport &,
                                              const qcorvane::ResponseHandler &)> &call)
    {
        Answers answers;
        call(*m_school->client, answers.handler());
        return answers.waitOne() ? answers.responses.first() : Response(-1, "no answer");
    }

private slots:
    void init() { m_school = std::make_unique<LessonFixture>(); }
    void cleanup() { m_school.reset(); }

    void tokenExchangeChecksTicketAndSign_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<bool>("issued");
        QTest::newRow("the class's") << "sample-ticket-58c1e2"
                                     << "sample-sign-b7a04d" << true;
        QTest::newRow("other ticket") << "sample-ticket-000000"
                                      << "sample-sign-b7a04d" << false;
        // An empty sign stands for the wrong one here, so leaving it out must be refused just like
        // a wrong ticket.
        QTest::newRow("other sign") << "sample-ticket-58c1e2"
                                    << "" << false;
    }
    void tokenExchangeChecksTicketAndSign()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, sign);
        QFETCH(bool, issued);
        const auto &lessonClass = m_school->services.schoolClass();
        // There is no signIn before this call, because the exchange itself is what issues the
        // token.
        const Response response = answerOf([&](auto &client, auto &handler) {
            return client.getAccessTokenAndClubAuth(AuthInfo { lessonClass.classId,
                                                               lessonClass.lessons.first().lessonId,
                                                               sign, ticket, 1 },
                                                    handler);
        });
        QCOMPARE(response.status == 0, issued);
        // Checks the service's side as well: a refused exchange must leave it without a token, not
        // merely return an error.
        QCOMPARE(!m_school->services.token().isEmpty(), issued);
        if (issued) {
            const QJsonObject data = response.data.toObject();
            QCOMPARE(data.value("token").toString(), m_school->services.token());
            QCOMPARE(data.value("user").toObject().value("userId").toInt(), lessonClass.userId);
            // The cookie handed out here is the same value that the refresh call in the next test
            // presents.
            QCOMPARE(data.value("cookie").toObject().value("cookie_value").toString(),
                     m_school->services.clubAuth());
        }
    }

    void passCallsCheckTheirHeaders_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("status");
        QTest::newRow("known application") << true << 0;
        QTest::newRow("unknown application") << false << 4001;
    }
    void passCallsCheckTheirHeaders()
    {
        QFETCH(bool, known);
        QFETCH(int, status);
        // "0123" stands for a key the service does not know; the sign header stays correct, so the
        // key alone causes the refusal.
        const QString appKey = known ? qcorvane::DeploymentSettings::passAppKey() : QString("0123");
        // Signing in comes first because the refresh call needs the club value, and the last
        // comparison needs a token to exist.
        QVERIFY(m_school->signIn());
        const QMap<QString, QString> headers { { "vn_appkey", appKey },
                                               { "vn_appsign",
                                                 qcorvane::DeploymentSettings::passSign() },
                                               { "vn_signmethod", "" } };
        const Response refresh = answerOf([&](auto &client, auto &handler) {
            return client.getRefreshToken(m_school->services.clubAuth(), handler, headers);
        });
        QCOMPARE(refresh.status, status);
        // A refused refresh returns no refresh token, so the second step has nothing to work with.
        if (status != 0)
            return;
        // The chain runs from the club value to a refresh token and from that to an access token,
        // which must equal the one the service currently holds.
        const QString refreshToken = refresh.data.toObject().value("refresh_token").toString();
        const Response access = answerOf([&](auto &client, auto &handler) {
            return client.updateAccessToken(refreshToken, handler, headers);
        });
        QCOMPARE(access.status, 0);
        QCOMPARE(access.data.toObject().value("access_token").toString(),
                 m_school->services.token());
    }

    void lessonInformationCarriesSignedFlags()
    {
        QVERIFY(m_school->signIn());
        const auto &lessonClass = m_school->services.schoolClass();
        const Response response = answerOf([&](auto &client, auto &handler) {
            return client.getLessonInfo(lessonClass.userId, lessonClass.classId,
                                        lessonClass.lessons.first().lessonId, handler);
        });
        QCOMPARE(response.status, 0);
        const QJsonObject data = response.data.toObject();
        QCOMPARE(data.value("lessonInfo").toObject().value("kivCoursewareId").toString(),
                 QString("sample-lesson"));
        // Follows the path a client takes: the public key comes from the settings file, "wmm" is
        // decoded from base64 to the signed block, and the recovery gives back the JSON with the
        // flags.
        const QByteArray flags
            = recoverSigned(QSettings(m_school->dir() + "/corvane.ini", QSettings::IniFormat)
                                .value("watermark/publicKey")
                                .toString(),
                            QByteArray::fromBase64(data.value("wmm").toString().toLatin1()));
        const QJsonObject signedFlags = QJsonDocument::fromJson(flags).object();
        // Comparing QJsonValue objects keeps a missing flag apart from a false one; toBool() would
        // return false for both.
        QCOMPARE(signedFlags.value("breathingWatermark"),
                 QJsonValue(lessonClass.breathingWatermark));
        QCOMPARE(signedFlags.value("marqueeWatermark"), QJsonValue(lessonClass.marqueeWatermark));
        QCOMPARE(signedFlags.value("twillWatermark"), QJsonValue(lessonClass.twillWatermark));
    }

    void headAnswersWithHeadersOnly()
    {
        QVERIFY(m_school->signIn());
        const auto &lessonClass = m_school->services.schoolClass();
        const Response response = answerOf([&](auto &client, auto &handler) {
            return client.getCoursewareLastModifiedDate("sample-lesson", lessonClass.tenantId,
                                                        lessonClass.userSign, handler);
        });
        QCOMPARE(response.status, 0);
        // A reply to HEAD has no body, so the date has to come from the headers alone.
        QVERIFY(response.raw.isEmpty());
        QCOMPARE(response.lastModified, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    }

    void notePagesFollowTheSetPaging_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("statedTotal");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("total");
        // Five notes at two a page fill pages 1 and 2, which leaves one note on page 3. The -1
        // means that no total is stated, so the real count of 5 is reported.
        QTest::newRow("last partial page") << 2 << -1 << 3 << 1 << 5;
        // A page beyond the last is not an error: the list is empty, the status stays 0 and the
        // total is still 5.
        QTest::newRow("past the end") << 2 << -1 << 4 << 0 << 5;
        // A stated total replaces the count without adding notes: 5 are listed while 25 are
        // reported, so a client can be led to expect more pages.
        QTest::newRow("stated total") << 10 << 25 << 1 << 5 << 25;
    }
    void notePagesFollowTheSetPaging()
    {
        QFETCH(int, pageSize);
        QFETCH(int, statedTotal);
        QFETCH(int, page);
        QVERIFY(m_school->signIn());
        auto &services = m_school->services;
        const int lessonId = services.schoolClass().lessons.first().lessonId;
        // The notes belong to a classmate, so they show up in the list of all notes but not in the
        // user's own, which is checked at the end.
        for (int i = 0; i < 5; ++i)
            services.addClassmateNote(lessonId, "Mara", QString::number(i));
        services.setNotePaging(pageSize, statedTotal);
        const Response all = answerOf([&](auto &client, auto &handler) {
            return client.getNoteList(NoteType::All, services.schoolClass().classId, lessonId, page,
                                      handler);
        });
        QCOMPARE(all.status, 0);
        const QJsonObject data = all.data.toObject();
        // QTEST compares with the current row's column of that name, which is why "listed" and
        // "total" are not fetched above.
        QTEST(data.value("resultData").toArray().size(), "listed");
        const QJsonObject pagination = data.value("pagination").toObject();
        QCOMPARE(pagination.value("pageSize").toInt(), pageSize);
        QTEST(pagination.value("totalCount").toInt(), "total");
        // Asks for page 1, so an empty list means that there are no own notes, not that the page
        // lies past the end.
        const Response mine = answerOf([&](auto &client, auto &handler) {
            return client.getNoteList(NoteType::Mine, services.schoolClass().classId, lessonId, 1,
                                      handler);
        });
        QCOMPARE(mine.data.toObject().value("resultData").toArray().size(), 0);
    }

    void scriptedNoteMisstepsComeOnceEach_data()
    {
        QTest::addColumn<LessonServices::Misstep>("misstep");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("kept");
        // "answered" tells whether a reply arrives in time, "kept" whether the service stores the
        // note. A refusal replies without storing, silence does neither, and a late reply does
        // both.
        QTest::newRow("refusal") << LessonServices::Misstep::Refuse << true << false;
        QTest::newRow("silence") << LessonServices::Misstep::Silence << false << false;
        QTest::newRow("late") << LessonServices::Misstep::Late << true << true;
    }
    void scriptedNoteMisstepsComeOnceEach()
    {
        QFETCH(LessonServices::Misstep, misstep);
        QFETCH(bool, answered);
        QFETCH(bool, kept);
        // The temporary settings object writes the file when it is destroyed at the end of this
        // statement, so the reload that follows sees the new value. With 500 ms the silent row
        // ends quickly, and the late reply's 200 ms still fit in.
        QSettings(m_school->dir() + "/corvane.ini", QSettings::IniFormat)
            .setValue("timeouts/serviceMs", 500);
        qcorvane::DeploymentSettings::reload(m_school->dir() + "/corvane.ini");
        QVERIFY(m_school->signIn());
        auto &services = m_school->services;
        // The misstep is set for adding notes alone and has to be in place before the call it
        // affects.
        services.scriptNoteCall(LessonServices::NoteCall::Add, misstep, 200);
        qcorvane::NoteItemData note;
        note.classId = services.schoolClass().classId;
        note.lessonId = services.schoolClass().lessons.first().lessonId;
        note.noteContent = "first";
        QElapsedTimer clock;
        clock.start();
        const Response first
            = answerOf([&](auto &client, auto &handler) { return client.addNote(note, handler); });
        // In the silent row both are false and the status is the timeout; in the refusal row an
        // answer comes, but with a status other than 0; in the late row the status is 0.
        QCOMPARE(first.status == 0, answered && kept);
        QCOMPARE(first.status == Response::Timeout, !answered);
        if (misstep == LessonServices::Misstep::Late)
            QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(services.notes().size(), kept ? 1 : 0);
        note.noteContent = "second";
        // The same call again, with nothing newly scripted, must succeed: a misstep is used up by
        // the first call it meets.
        const Response second
            = answerOf([&](auto &client, auto &handler) { return client.addNote(note, handler); });
        QCOMPARE(second.status, 0);
        // The last note is checked and not the count, since the late row holds two notes by now
        // and the other rows one.
        QCOMPARE(services.notes().last().value("noteContent").toString(), QString("second"));
    }

    void marksAndUploadNamesAreKept()
    {
        QVERIFY(m_school->signIn());
        auto &services = m_school->services;
        const int id = services.addClassmateNote(services.schoolClass().lessons.first().lessonId,
                                                 "Mara", "hers", 42);
        QCOMPARE(answerOf([&](auto &client, auto &handler) {
                     return client.markOtherNote(id, handler);
                 }).status,
                 0);
        // The list must hold exactly this note, so a mark recorded twice or for another note would
        // fail.
        QCOMPARE(services.marks(), QList<int> { id });
        // PNG is lossless, so a pixel of the decoded upload can be compared exactly with the
        // original.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QCOMPARE(answerOf([&](auto &client, auto &handler) {
                     return client.addPicImg(picture, handler);
                 }).status,
                 0);
        QCOMPARE(services.uploadNames().size(), 1);
        // The name's digits change from run to run, so just its form is checked: the prefix,
        // fourteen digits and the extension, with nothing before or after.
        QVERIFY(QRegularExpression("^kiv_note_\\d{14}\\.png$")
                    .match(QString::fromLatin1(services.uploadNames().first()))
                    .hasMatch());
        QCOMPARE(QImage::fromData(services.uploads().first(), "PNG").pixel(1, 1),
                 picture.pixel(1, 1));
    }

    void settingsPointAtTheServices()
    {
        QSettings settings(m_school->dir() + "/corvane.ini", QSettings::IniFormat);
        // The settings hold the origin without a closing slash, so it is removed here before the
        // comparison.
        const QString origin = m_school->services.origin().toString(QUrl::StripTrailingSlash);
        settings.beginGroup("services");
        // The count guards the loop: with an empty group it would compare nothing and pass.
        QCOMPARE(settings.childKeys().size(), 10);
        for (const QString &key : settings.childKeys())
            QCOMPARE(settings.value(key).toString(), origin);
        // While the group is open, keys are looked up beneath "services", so the full names used
        // next would not be found.
        settings.endGroup();
        QVERIFY(settings.value("watermark/publicKey")
                    .toString()
                    .startsWith("-----BEGIN PUBLIC KEY-----"));
        const QUrl link(settings.value("demo/lessonLink").toString());
        QCOMPARE(link.host(), QString("activate"));
        // The sign is taken out of the parsed query, so the position and order of the link's other
        // parameters do not matter.
        QCOMPARE(QUrlQuery(link).queryItemValue("sign"), m_school->services.schoolClass().sign);
        // Masks out everything except the read rights of group and others and expects none of them
        // to be set.
        QCOMPARE(QFileInfo(m_school->dir() + "/corvane.ini").permissions()
                     & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(LessonServicesTest)
#include "tst_lessonservices.moc"
