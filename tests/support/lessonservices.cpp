/*
 * Plays a school's lesson services from memory: sign-in, lessons, notes, uploads, reports and
 * pages. publish loads school.json, makes a key pair, builds the route table and makes answer the
 * server's fallback. answer takes the first pattern that fits method and path, checks the token
 * where one is needed, runs the route and lets m_tamper change the reply. The routes share the
 * class data, tokens and notes, so what one request changes shows in later replies. Note and
 * upload calls pass through noteCall, which can play a scripted misstep.
 */
#include "lessonservices.h"

#include "formdata.h"
#include "schoolserver.h"
#include "serviceanswer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace localschool {

namespace {

// The ten services of the library's deployment settings.
const char *const kServices[] = { "note",      "upload",   "lesson", "pass",       "classWeb",
                                  "logReport", "tracking", "survey", "vocabulary", "content" };

QJsonObject bodyObject(const RecordedRequest &request)
{
    // A body that is not a JSON object becomes an empty object, so its fields read as 0, an empty
    // string or false. The routes therefore check values and do not see a parse error.
    return QJsonDocument::fromJson(request.body).object();
}

QString randomText()
{
    // Id128 is 32 hexadecimal digits without braces or hyphens, so the text fits into JSON, a
    // header or a query without escaping.
    return QUuid::createUuid().toString(QUuid::Id128);
}

ScriptedReply unauthorised()
{
    return ScriptedReply::json(R"({"message":"The access token is missing or not issued."})", 401);
}

} // namespace

// Owns the RSA key and frees it at the end. The pointer is null until publish makes the key, and
// EVP_PKEY_free accepts null.
struct LessonServices::KeyPair
{
    EVP_PKEY *key = nullptr;
    ~KeyPair() { EVP_PKEY_free(key); }
};

// One row of the route table. The capture groups of the path become the string list that the route
// receives, in the order they stand in the pattern.
struct LessonServices::Pattern
{
    QByteArray method;
    QRegularExpression path;
    bool needsToken;
    Route route;
};

LessonServices::LessonServices(SchoolServer *server)
    : m_server(server)
    , m_keys(std::make_unique<KeyPair>())
{
}

// Defaulted here, where KeyPair is a complete type: the unique_ptr needs that to delete it.
LessonServices::~LessonServices() = default;

// Returns false at the first problem, with the reason in *error, so error must not be null. The
// server's fallback is replaced last, so a failed call leaves the server answering as before. Call
// it once per object: lessons and routes are appended, not replaced.
bool LessonServices::publish(const QString &schoolRoot, QString *error)
{
    QFile file(QDir(schoolRoot).filePath(QStringLiteral("school.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + QStringLiteral(" cannot be read");
        return false;
    }
    // Broken JSON gives an empty object here; the check on class, ticket, sign and lessons further
    // down is what reports it.
    const QJsonObject school = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject lessonClass = school.value("lessonClass").toObject();
    const QJsonObject keys = school.value("keys").toObject();
    const QJsonObject classKeys = lessonClass.value("keys").toObject();
    const QJsonObject watermark = lessonClass.value("watermark").toObject();
    m_class.classId = lessonClass.value("classId").toInt();
    m_class.className = lessonClass.value("className").toString();
    m_class.ticket = lessonClass.value("ticket").toString();
    m_class.sign = lessonClass.value("sign").toString();
    m_class.tokenType = lessonClass.value("tokenType").toInt();
    m_class.questionOpen = lessonClass.value("questionOpen").toBool();
    m_class.neverExpire = lessonClass.value("courseWareNeverExpire").toBool();
    m_class.expiredDate
        = QDateTime::fromString(lessonClass.value("expiredDate").toString(), Qt::ISODate);
    m_class.breathingWatermark = watermark.value("breathingWatermark").toBool();
    m_class.twillWatermark = watermark.value("twillWatermark").toBool();
    m_class.marqueeWatermark = watermark.value("marqueeWatermark").toBool();
    m_class.tenantId = keys.value("tenantId").toString();
    m_class.userSign = keys.value("userSign").toString();
    // The file holds userId as a string, so "42" becomes 42. A JSON number would read as an empty
    // string and give 0.
    m_class.userId = keys.value("userId").toString().toInt();
    m_class.userName = keys.value("userName").toString();
    // The four keys are filled in by position, so their order here must stay that of the members.
    m_class.keys
        = { classKeys.value("app").toString(), classKeys.value("report").toString(),
            classKeys.value("passApp").toString(), classKeys.value("passSign").toString() };
    for (const QJsonValue &value : lessonClass.value("lessons").toArray()) {
        const QJsonObject item = value.toObject();
        Lesson lesson;
        lesson.lessonId = item.value("lessonId").toInt();
        lesson.lessonName = item.value("lessonName").toString();
        lesson.lessonSequence = item.value("lessonSequence").toInt();
        lesson.lessonType = item.value("lessonType").toInt();
        lesson.unitId = item.value("unitId").toInt();
        lesson.unitName = item.value("unitName").toString();
        lesson.coursewareId = item.value("coursewareId").toString();
        // A lesson without kivVersion counts as version 6 and one without publishStat as 1; the
        // other numbers fall back to 0.
        lesson.kivVersion = item.value("kivVersion").toInt(6);
        lesson.langs = item.value("langs").toString();
        lesson.isReview = item.value("isReview").toBool();
        lesson.lockStat = item.value("lockStat").toInt();
        lesson.publishStat = item.value("publishStat").toInt(1);
        m_class.lessons.append(lesson);
    }
    for (const QJsonValue &value : school.value("coursewares").toArray()) {
        const QJsonObject courseware = value.toObject();
        // The courseware HEAD route looks ids up in this map, so an id that is not listed in the
        // file gets a 404 there.
        m_lastModified.insert(
            courseware.value("id").toString(),
            QDateTime::fromString(courseware.value("lastModified").toString(), Qt::ISODate));
    }
    // Sign-in compares the posted ticket and sign with these, so an empty one would match a
    // request that leaves it out. writeLessonSettings takes the first lesson and needs the list to
    // have one.
    if (m_class.classId <= 0 || m_class.ticket.isEmpty() || m_class.sign.isEmpty()
        || m_class.lessons.isEmpty()) {
        *error
            = QStringLiteral("school.json has no lesson class with a ticket, a sign and lessons");
        return false;
    }
    // Each page goes straight into its member through the pointer. This has to come before
    // addRoutes, which copies the bytes into the page routes.
    for (auto [page, name] : { std::pair { &m_questionPage, "pages/question.html" },
                               std::pair { &m_evaluationPage, "pages/evaluation.html" } }) {
        QFile html(QDir(schoolRoot).filePath(QLatin1String(name)));
        if (!html.open(QIODevice::ReadOnly)) {
            *error = html.fileName() + QStringLiteral(" cannot be read");
            return false;
        }
        *page = html.readAll();
    }
    // 1024 bits make a signature block of 128 bytes, which sets how much text signedWatermark can
    // sign.
    m_keys->key = EVP_RSA_gen(1024);
    if (!m_keys->key) {
        *error = QStringLiteral("no key pair for the watermark settings");
        return false;
    }
    addRoutes();
    // Whatever answered before still answers what is not a lesson service's.
    m_next = m_server->fallback();
    // m_next has to be taken before this call. Afterwards the server's fallback is answer itself,
    // and a request without a matching route would be handed round in a circle. The lambda holds
    // this object, which must outlive its use by the server.
    m_server->setFallback([this](const RecordedRequest &request) { return answer(request); });
    return true;
}

QUrl LessonServices::origin() const
{
    QUrl url = m_server->url();
    // Without a path the address can be joined with paths that start with a slash, as the upload
    // route does.
    url.setPath(QString());
    return url;
}

// Call it after publish, which sets both values from the file. From then on lessonInfo sends the
// new pair and the courseware HEAD route accepts no other, so a client that still sends the old
// pair gets a 404.
void LessonServices::setCredentials(const QString &tenantId, const QString &userSign)
{
    m_class.tenantId = tenantId;
    m_class.userSign = userSign;
}

// Gives the public half of the key as PEM text, or an empty string when OpenSSL cannot write it.
// This is the half a client needs to check the signed watermark block.
QString LessonServices::publicKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    QString pem;
    if (bio && PEM_write_bio_PUBKEY(bio, m_keys->key) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // data points into memory that the BIO owns, so the text is copied out before BIO_free.
        pem = QString::fromLatin1(data, int(size));
    }
    BIO_free(bio);
    return pem;
}

// The flags in one block signed with the private key, as the lesson service sends them.
QString LessonServices::signedWatermark() const
{
    // With PKCS#1 padding a block of 128 bytes has room for 128 - 11 = 117 bytes of data. With all
    // three flags false the compact JSON takes 76 bytes, so it fits; a new flag has to stay within
    // the limit.
    const QByteArray flags = QJsonDocument(QJsonObject {
                                               { "breathingWatermark", m_class.breathingWatermark },
                                               { "twillWatermark", m_class.twillWatermark },
                                               { "marqueeWatermark", m_class.marqueeWatermark },
                                           })
                                 .toJson(QJsonDocument::Compact);
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(m_keys->key, nullptr);
    QByteArray block(EVP_PKEY_get_size(m_keys->key), '\0');
    // Goes in as the room in the block and comes back as the length of the signature.
    size_t size = size_t(block.size());
    // No digest is set, so the JSON itself is padded and signed, and the public key gives it back.
    // The chain stops at the first step that fails, a null context included.
    const bool signedOk = context && EVP_PKEY_sign_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_sign(context, reinterpret_cast<unsigned char *>(block.data()), &size,
                         reinterpret_cast<const unsigned char *>(flags.constData()),
                         size_t(flags.size()))
            == 1;
    EVP_PKEY_CTX_free(context);
    // A full block of 128 bytes becomes 172 Base64 characters. A failed signature gives an empty
    // string, which lessonInfo sends on as "wmm" without an error.
    return signedOk ? QString::fromLatin1(block.left(int(size)).toBase64()) : QString();
}

QString LessonServices::lessonLink(int lessonId, int playSecond) const
{
    QUrlQuery query;
    query.addQueryItem("classId", QString::number(m_class.classId));
    query.addQueryItem("lessonId", QString::number(lessonId));
    // Encoded beforehand because QUrlQuery leaves a "+" as it stands, and form decoders commonly
    // read that as a space. "a+b" goes into the link as "a%2Bb".
    query.addQueryItem("ticket", QString::fromLatin1(QUrl::toPercentEncoding(m_class.ticket)));
    query.addQueryItem("sign", QString::fromLatin1(QUrl::toPercentEncoding(m_class.sign)));
    query.addQueryItem("tokenType", QString::number(m_class.tokenType));
    query.addQueryItem("lessonPlaySecond", QString::number(playSecond));
    return QStringLiteral("varnukcorvane://activate?") + query.toString(QUrl::FullyEncoded);
}

// Needs a publish that succeeded, since it uses the key pair and the first lesson. A file already
// at the path is removed, so settings from an earlier run do not survive in it.
bool LessonServices::writeLessonSettings(const QString &path, QString *error) const
{
    // The file exists, empty and private, before the keys go into it.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    const QString school = origin().toString(QUrl::StripTrailingSlash);
    // The services share one origin, so only the method and path in the route table tell them
    // apart.
    for (const char *service : kServices)
        settings.setValue(QStringLiteral("services/") + QLatin1String(service), school);
    settings.setValue("keys/app", m_class.keys.app);
    settings.setValue("keys/report", m_class.keys.report);
    settings.setValue("keys/passApp", m_class.keys.passApp);
    settings.setValue("keys/passSign", m_class.keys.passSign);
    settings.setValue("watermark/publicKey", publicKeyPem());
    settings.setValue("demo/lessonLink", lessonLink(m_class.lessons.first().lessonId));
    // Writes now rather than when the object goes away, so the status below covers write errors
    // too.
    settings.sync();
    // Saving may put a new file in place of the old one, so the owner-only permissions are set
    // once more.
    if (settings.status() != QSettings::NoError
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    return true;
}

QList<QJsonObject> LessonServices::notes() const
{
    return m_notes.values();
}

bool LessonServices::signedIn(const RecordedRequest &request) const
{
    // A new token leaves the earlier ones valid, as the host's own sign-in stays valid when a
    // lesson link signs the student in again.
    const auto issued = [this](const QByteArray &token) {
        return !token.isEmpty() && m_issuedTokens.contains(QString::fromUtf8(token));
    };
    // One valid token in either header is enough.
    return issued(request.header("Varnuk-Access-Token")) || issued(request.header("access_token"));
}

// The three routes under /v1.1 that convert and refresh are registered without a token check and
// call this instead. Both values must match exactly.
bool LessonServices::passHeadersOk(const RecordedRequest &request) const
{
    return request.header("vn_appkey") == m_class.keys.passApp.toUtf8()
        && request.header("vn_appsign") == m_class.keys.passSign.toUtf8();
}

// Gives null for an unknown id. The pointer leads into m_class.lessons, so it holds only while
// that list is not changed.
const LessonServices::Lesson *LessonServices::lesson(int lessonId) const
{
    for (const Lesson &candidate : m_class.lessons) {
        if (candidate.lessonId == lessonId)
            return &candidate;
    }
    return nullptr;
}

// The play position and status are read from the stored lesson, so a progress post, a study result
// or setLessonState shows in the next play reply. The watermark is signed anew for each reply.
QJsonObject LessonServices::lessonInfo(const Lesson &lesson) const
{
    return {
        { "lessonInfo",
          QJsonObject { { "lessonId", lesson.lessonId },
                        { "classId", m_class.classId },
                        { "className", m_class.className },
                        { "lessonName", lesson.lessonName },
                        { "lessonType", lesson.lessonType },
                        { "kivCoursewareId", lesson.coursewareId },
                        { "isReview", lesson.isReview },
                        { "langs", lesson.langs },
                        { "kivVersion", lesson.kivVersion } } },
        { "playUserInfo",
          QJsonObject { { "userSign", m_class.userSign },
                        { "tenantId", m_class.tenantId },
                        { "lessonResult",
                          QJsonObject { { "playPosition", lesson.playPosition },
                                        { "status", lesson.studyStatus } } } } },
        // The unsigned flags say nothing: only the signed ones count.
        { "watermarkModel",
          QJsonObject { { "breathingWatermark", false },
                        { "twillWatermark", false },
                        { "marqueeWatermark", false } } },
        { "wmm", signedWatermark() },
    };
}

ScriptedReply LessonServices::notePage(const QString &userName, bool mine,
                                       const RecordedRequest &request, int classId,
                                       int lessonId) const
{
    // At least 1, so the slice below moves forward even with a page size of 0 or less; the reply
    // still states the size as it was set.
    const int pageSize = qMax(1, m_notePageSize);
    const int page = request.query.queryItemValue("pageNum").toInt();
    // A missing or unreadable pageNum converts to 0 and is refused here too.
    if (page <= 0)
        return serviceRefusal(400, QStringLiteral("pageNum counts from 1"));
    QJsonArray listed;
    for (const QJsonObject &note : m_notes) {
        // "my" lists the user's own notes, public or not; "all" lists the public ones, whoever
        // wrote them.
        if (note.value("class_id").toInt() != classId || note.value("lesson_id").toInt() != lessonId
            || (mine ? note.value("userName").toString() != userName
                     : !note.value("isPublic").toBool()))
            continue;
        listed.append(note);
    }
    QJsonArray pageNotes;
    // With 5 notes and a page size of 2, page 2 takes the indexes 2 and 3 and page 3 takes index 4
    // alone. A page past the end comes out empty, not refused.
    for (int i = (page - 1) * pageSize; i < qMin(listed.size(), page * pageSize); ++i)
        pageNotes.append(listed.at(i));
    // A stated total of 0 or more replaces the real count, so the pagination can disagree with the
    // notes sent. A negative one gives the real count.
    return serviceSuccess(QJsonObject {
        { "resultData", pageNotes },
        { "pagination",
          QJsonObject {
              { "currentPageIndex", page },
              { "pageSize", m_notePageSize },
              { "totalCount", m_statedNoteTotal >= 0 ? m_statedNoteTotal : listed.size() } } } });
}

// Stores a note directly, without a request, and so without using up a scripted misstep. It is
// public, so it shows in the "all" list of its lesson. The lesson id is not checked.
int LessonServices::addClassmateNote(int lessonId, const QString &userName, const QString &text,
                                     int secondPoint)
{
    m_notes.insert(m_nextNoteId,
                   QJsonObject { { "class_id", m_class.classId },
                                 { "lesson_id", lessonId },
                                 { "isDisplayTime", true },
                                 { "isPublic", true },
                                 { "noteContent", text },
                                 { "notePicture", QString() },
                                 { "secondPoint", secondPoint },
                                 { "noteId", m_nextNoteId },
                                 { "userName", userName },
                                 { "isFavoriteByOne", false } });
    // Counted up only here, because the map key, the note's own "noteId" and the result must be
    // the same number.
    return m_nextNoteId++;
}

void LessonServices::setNotePaging(int pageSize, int statedTotal)
{
    m_notePageSize = pageSize;
    m_statedNoteTotal = statedTotal;
}

// Steps add up and each one is used once. delayMs matters for Misstep::Late alone.
void LessonServices::scriptNoteCall(NoteCall call, Misstep misstep, int delayMs)
{
    m_scripted.append({ call, misstep, delayMs });
}

// Takes the first step scripted for this kind of call, or runs the honest reply if there is none.
// With Add late, List refused and Add refused in the queue, the first list is refused, the first
// add comes late, the second is refused and the third is honest. Refuse and Silence do not run
// honest, so the notes and uploads stay unchanged.
ScriptedReply LessonServices::noteCall(NoteCall call, const std::function<ScriptedReply()> &honest)
{
    const auto scripted = std::find_if(m_scripted.begin(), m_scripted.end(),
                                       [call](const Scripted &s) { return s.call == call; });
    if (scripted == m_scripted.end())
        return honest();
    // A copy, because erase makes the iterator invalid and the step is still needed.
    const Scripted step = *scripted;
    m_scripted.erase(scripted);
    switch (step.misstep) {
    case Misstep::Refuse:
        return serviceRefusal(500, QStringLiteral("The note service is not available."));
    case Misstep::Silence:
        return ScriptedReply::silence();
    case Misstep::Late:
        break;
    }
    // The work is done at once and only the reply waits, so other requests see the change before
    // this client hears of it.
    ScriptedReply reply = honest();
    reply.delayMs = step.delayMs;
    return reply;
}

void LessonServices::addRoutes()
{
    // The pattern is anchored at both ends: "/v1/file" does not take "/v1/file/1". Rows are tried
    // in the order they are added here.
    auto add = [this](const char *method, const char *path, bool needsToken, Route route) {
        m_routes.append({ method,
                          QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(path))),
                          needsToken, std::move(route) });
    };
    auto ok = [](const QJsonValue &data = QJsonObject()) { return serviceSuccess(data); };

    add("POST", "/v1/authorization/oem/access_token", false,
        [this](const RecordedRequest &request, const QStringList &) {
            const QJsonObject body = bodyObject(request);
            if (body.value("class_id").toInt() != m_class.classId
                || !lesson(body.value("lesson_id").toInt())
                || body.value("ticket").toString() != m_class.ticket
                || body.value("sign").toString() != m_class.sign)
                return serviceRefusal(4003, QStringLiteral("The ticket or the sign is refused."));
            // Each sign-in adds a token to the issued ones, but m_clubAuth holds a single value.
            // An earlier club cookie therefore stops working while earlier tokens go on.
            m_token = randomText();
            m_issuedTokens.insert(m_token);
            m_clubAuth = randomText();
            return serviceSuccess(QJsonObject {
                { "token", m_token },
                { "cookie",
                  QJsonObject { { "cookie_name", "club_auth" },
                                { "cookie_value", m_clubAuth },
                                { "cookie_domains", QJsonArray { origin().host() } } } },
                { "user",
                  QJsonObject { { "userId", m_class.userId },
                                { "userName", m_class.userName } } } });
        });
    add("GET", "/webapi/v1/classExtion/homework_answer/(\\d+)", true,
        [this](const RecordedRequest &, const QStringList &ids) {
            // Digits too long for an int convert to 0, which cannot match, as publish accepts only
            // class ids above 0.
            if (ids.at(0).toInt() != m_class.classId)
                return serviceRefusal(404, QStringLiteral("No such class."));
            return serviceSuccess(QJsonObject { { "isAnswerQuestionOpen", m_class.questionOpen } });
        });
    add("GET", "/v1/lessonplay/play", true,
        [this](const RecordedRequest &request, const QStringList &) {
            const Lesson *found = lesson(request.query.queryItemValue("lessonId").toInt());
            if (!found || request.query.queryItemValue("classId").toInt() != m_class.classId)
                return serviceRefusal(404, QStringLiteral("No such lesson."));
            return serviceSuccess(lessonInfo(*found));
        });
    // The lessons of the class in no particular order; the client sorts them.
    add("GET", "/v1/lessonplay/navigation", true,
        [this](const RecordedRequest &request, const QStringList &) {
            if (request.query.queryItemValue("classId").toInt() != m_class.classId)
                return serviceRefusal(404, QStringLiteral("No such class."));
            QJsonArray rows;
            // Walks the list backwards: lessons stored as 1, 2, 3 go out as 3, 2, 1.
            for (auto it = m_class.lessons.crbegin(); it != m_class.lessons.crend(); ++it) {
                rows.append(QJsonObject { { "classId", m_class.classId },
                                          { "className", m_class.className },
                                          { "lessonId", it->lessonId },
                                          { "lessonName", it->lessonName },
                                          { "lessonSequence", it->lessonSequence },
                                          { "lessonType", it->lessonType },
                                          { "studyStat", it->studyStatus },
                                          { "lockStat", it->lockStat },
                                          { "publishStat", it->publishStat },
                                          { "unitId", it->unitId },
                                          { "unitName", it->unitName } });
            }
            return serviceSuccess(rows);
        });
    add("POST", "/v1/lessonplay/progress", true,
        [this, ok](const RecordedRequest &request, const QStringList &) {
            const QJsonObject body = bodyObject(request);
            // Kept as it came, even when the lesson is unknown; the reply is a success in both
            // cases.
            m_progress.append(body);
            for (Lesson &kept : m_class.lessons) {
                if (kept.lessonId == body.value("lesson_id").toInt()) {
                    kept.playPosition = body.value("playPosition").toInt();
                    // Lifts 0 to 1 but leaves 2 alone, so progress sent after a finished lesson
                    // does not undo the finish.
                    kept.studyStatus = qMax(kept.studyStatus, 1);
                }
            }
            return ok();
        });
    add("POST", "/learningRecords/submitStudyInfo", true,
        [this, ok](const RecordedRequest &request, const QStringList &) {
            const QJsonObject body = bodyObject(request);
            m_results.append(body);
            // The id is under "lessonID" here and under "lesson_id" in a progress post, and JSON
            // keys are case-sensitive. A result without a true "IsStudy" is recorded but leaves
            // the status as it is.
            for (Lesson &kept : m_class.lessons) {
                if (kept.lessonId == body.value("lessonID").toInt()
                    && body.value("IsStudy").toBool())
                    kept.studyStatus = 2;
            }
            return ok();
        });
    add("GET", "/v1/authorization/oem/ticket", true,
        [ok](const RecordedRequest &, const QStringList &) { return ok(); });
    // The first step of renewal: the club cookie from sign-in buys a refresh token here, and the
    // next route trades that for an access token. Each conversion replaces the refresh token
    // before it.
    add("POST", "/v1.1/access_token/convert/", false,
        [this](const RecordedRequest &request, const QStringList &) {
            if (!passHeadersOk(request))
                return serviceRefusal(4001, QStringLiteral("The application is not known."));
            // Before the first sign-in m_clubAuth is empty, and without this test a request with
            // no cookie would match it.
            if (m_clubAuth.isEmpty()
                || bodyObject(request).value("club_auth_cookie").toString() != m_clubAuth)
                return serviceRefusal(4002, QStringLiteral("The club authorisation is refused."));
            m_refreshToken = randomText();
            return serviceSuccess(QJsonObject { { "refresh_token", m_refreshToken } });
        });
    add("GET", "/v1.1/refresh_token", false,
        [this](const RecordedRequest &request, const QStringList &) {
            if (!passHeadersOk(request))
                return serviceRefusal(4001, QStringLiteral("The application is not known."));
            if (m_refreshToken.isEmpty()
                || request.query.queryItemValue("refresh_token", QUrl::FullyDecoded)
                    != m_refreshToken)
                return serviceRefusal(4002, QStringLiteral("The refresh token is refused."));
            // The refresh token is not used up: it works again until the next conversion replaces
            // it.
            m_token = randomText();
            m_issuedTokens.insert(m_token);
            return serviceSuccess(QJsonObject { { "access_token", m_token } });
        });
    add("GET", "/v1.1/clubauth/refresh", false,
        [this](const RecordedRequest &request, const QStringList &) {
            if (!passHeadersOk(request))
                return serviceRefusal(4001, QStringLiteral("The application is not known."));
            if (m_clubAuth.isEmpty()
                || request.query.queryItemValue("club_auth", QUrl::FullyDecoded) != m_clubAuth)
                return serviceRefusal(4002, QStringLiteral("The club authorisation is refused."));
            // The value goes back unchanged, so the cookie the client holds stays good.
            return serviceSuccess(QJsonObject { { "club_auth", m_clubAuth } });
        });
    add("GET", "/v1/note_oem/classes/(\\d+)/lessons/(\\d+)/(my|all)", true,
        [this](const RecordedRequest &request, const QStringList &parts) {
            // noteCall runs the lambda before it returns, so the lambda may hold request and parts
            // by reference.
            return noteCall(NoteCall::List, [&] {
                return notePage(m_class.userName, parts.at(2) == QLatin1String("my"), request,
                                parts.at(0).toInt(), parts.at(1).toInt());
            });
        });
    add("POST", "/v1/note_oem", true, [this](const RecordedRequest &request, const QStringList &) {
        return noteCall(NoteCall::Add, [&] {
            // The note is stored as the client sent it, apart from the three fields set below,
            // which overwrite what the client put there. The lists filter on "class_id" and
            // "lesson_id", so the body has to carry both.
            QJsonObject note = bodyObject(request);
            note.insert("noteId", m_nextNoteId);
            note.insert("userName", m_class.userName);
            note.insert("isFavoriteByOne", false);
            m_notes.insert(m_nextNoteId++, note);
            return serviceSuccess(note);
        });
    });
    add("PUT", "/v1/note_oem/(\\d+)", true,
        [this](const RecordedRequest &request, const QStringList &ids) {
            return noteCall(NoteCall::Edit, [&] {
                auto note = m_notes.find(ids.at(0).toInt());
                if (note == m_notes.end())
                    return serviceRefusal(404, QStringLiteral("No such note."));
                const QJsonObject body = bodyObject(request);
                // The three fields are replaced together. A key missing from the body reads as
                // undefined, and inserting undefined removes the key from the note, so an edit
                // without "isPublic" takes the note out of the "all" list.
                for (const char *key : { "isPublic", "noteContent", "notePicture" })
                    note->insert(key, body.value(key));
                return serviceSuccess(*note);
            });
        });
    add("DELETE", "/v1/note_oem/(\\d+)", true,
        [this, ok](const RecordedRequest &, const QStringList &ids) {
            return noteCall(NoteCall::Delete, [&] {
                // remove tells how many notes went, so deleting the same id a second time gives
                // the 404.
                return m_notes.remove(ids.at(0).toInt())
                    ? ok()
                    : serviceRefusal(404, QStringLiteral("No such note."));
            });
        });
    add("POST", "/v1/note_oem/noteId/(\\d+)/favorite", true,
        [this, ok](const RecordedRequest &, const QStringList &ids) {
            return noteCall(NoteCall::Mark, [&] {
                auto note = m_notes.find(ids.at(0).toInt());
                if (note == m_notes.end())
                    return serviceRefusal(404, QStringLiteral("No such note."));
                note->insert("isFavoriteByOne", true);
                // Each mark is recorded: marking a note twice leaves its flag true but adds the id
                // twice.
                m_marks.append(ids.at(0).toInt());
                return ok();
            });
        });
    add("POST", "/v1/file", true, [this](const RecordedRequest &request, const QStringList &) {
        return noteCall(NoteCall::Upload, [&] {
            const QList<FormPart> parts
                = parseFormData(request.header("Content-Type"), request.body);
            // A malformed form parses to no parts, so the size test refuses that as well.
            if (parts.size() != 1 || parts.first().name != "file")
                return serviceRefusal(400, QStringLiteral("One part named file is expected."));
            m_uploads.append(parts.first().body);
            m_uploadNames.append(parts.first().fileName);
            // Counted after the append, so the first upload is "/uploads/1.png". The two upload
            // lists grow together and share their indexes.
            const QString url = origin().toString(QUrl::StripTrailingSlash)
                + QStringLiteral("/uploads/%1.png").arg(m_uploads.size());
            return serviceSuccess(QJsonArray { QJsonObject { { "publishUrl", url } } });
        });
    });
    add("GET", "/uploads/(\\d+)\\.png", false,
        [this](const RecordedRequest &, const QStringList &ids) {
            // Turns the number back into an index: 3 reads entry 2. Both 0 and a number too long
            // for an int end at -1 and get the 404.
            const int index = ids.at(0).toInt() - 1;
            if (index < 0 || index >= m_uploads.size())
                return ScriptedReply::text("not found", 404);
            return ScriptedReply::text(m_uploads.at(index)).withHeader("Content-Type", "image/png");
        });
    auto report = [this, ok](const RecordedRequest &request, const QStringList &) {
        if (!request.body.startsWith("content="))
            return serviceRefusal(400, QStringLiteral("A report starts with content="));
        // Drops the 8 characters of "content=" and parses the rest as JSON without
        // percent-decoding. A report that does not parse is recorded as an empty object.
        m_reports.append(QJsonDocument::fromJson(request.body.mid(8)).object());
        return ok();
    };
    add("POST", "/razor-0.7/web/index.php", false, report);
    add("POST", "/postEvent", false, report);
    add("POST", "/webapi/v1/satisfaction/check/menteeEvaluate", true,
        [this](const RecordedRequest &, const QStringList &) {
            return serviceSuccess(QJsonObject { { "result", m_evaluated } });
        });
    // Makes a route that holds its own copy of the page, so a later change to the member would not
    // reach it.
    auto page = [](const QByteArray &html) {
        return [html](const RecordedRequest &, const QStringList &) {
            ScriptedReply reply;
            reply.body = html;
            return reply.withHeader("Content-Type", "text/html; charset=utf-8");
        };
    };
    add("GET", "/educate/oemquestion", false, page(m_questionPage));
    add("GET", "/satisfaction/evaluation", false, page(m_evaluationPage));
    add("POST", "/pages/answers", false,
        [this, ok](const RecordedRequest &request, const QStringList &) {
            m_pageAnswers.append(bodyObject(request));
            return ok();
        });
    add("POST", "/notebookweb/addprogress", true,
        [ok](const RecordedRequest &, const QStringList &) { return ok(); });
    add("POST", "/v1/class/userBatchClass/expiredInfo", true,
        [this](const RecordedRequest &request, const QStringList &) {
            QJsonArray answers;
            // Other classes are left out rather than refused, so a request that names none of ours
            // gets an empty list. An id given twice is answered twice.
            for (const QJsonValue &id : bodyObject(request).value("classIds").toArray()) {
                if (id.toInt() != m_class.classId)
                    continue;
                answers.append(
                    QJsonObject { { "classId", m_class.classId },
                                  { "courseWareNeverExpire", m_class.neverExpire },
                                  { "expiredDate", m_class.expiredDate.toString(Qt::ISODate) } });
            }
            return serviceSuccess(answers);
        });
    add("HEAD", "/v5.1/courseware_contents/(.+)", true,
        [this](const RecordedRequest &request, const QStringList &ids) {
            // The pattern takes slashes too, and the id is decoded before the lookup: "a%2Fb" is
            // looked up as "a/b".
            const QString id = QUrl::fromPercentEncoding(ids.at(0).toUtf8());
            // An unknown id and wrong credentials give the same 404, so the status does not tell a
            // client which of them was at fault.
            if (!m_lastModified.contains(id)
                || request.header("X-Tenant-Id") != m_class.tenantId.toUtf8()
                || request.header("X-User-Sign") != m_class.userSign.toUtf8())
                return ScriptedReply::text(QByteArray(), 404);
            // HTTP dates are in GMT with English day and month names, hence toUTC and the C
            // locale. A time of 10:00 at +02:00 goes out as 08:00:00 GMT.
            return ScriptedReply::text(QByteArray())
                .withHeader("Last-Modified",
                            QLocale::c()
                                .toString(m_lastModified.value(id).toUTC(),
                                          QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                .toLatin1());
        });
}

// Sets both values as given, so unlike a progress post it can also lower the status. An unknown id
// changes nothing.
void LessonServices::setLessonState(int lessonId, int playPosition, int studyStatus)
{
    for (Lesson &kept : m_class.lessons) {
        if (kept.lessonId == lessonId) {
            kept.playPosition = playPosition;
            kept.studyStatus = studyStatus;
        }
    }
}

ScriptedReply LessonServices::answer(const RecordedRequest &request)
{
    const QString path = QString::fromUtf8(request.path);
    for (const Pattern &pattern : qAsConst(m_routes)) {
        const QRegularExpressionMatch match = pattern.path.match(path);
        // A known path with another method is passed over like an unknown path, so it ends at
        // m_next or the 404.
        if (pattern.method != request.method || !match.hasMatch())
            continue;
        // Checked before the route runs, so a request without a valid token changes nothing. This
        // 401 does not pass through m_tamper, nor does it use up a scripted note step.
        if (pattern.needsToken && !signedIn(request))
            return unauthorised();
        QStringList captured = match.capturedTexts();
        // The first text is the whole match. "/v1/note_oem/7" gives that path and "7", and the
        // route should see "7" as ids.at(0).
        captured.removeFirst();
        ScriptedReply reply = pattern.route(request, captured);
        // Runs after the route, so a tampered reply does not take back what the route stored.
        if (m_tamper)
            reply = m_tamper(request, reply);
        // A HEAD reply has the headers of the reply alone.
        if (request.method == "HEAD")
            reply.body.clear();
        return reply;
    }
    return m_next ? m_next(request) : ScriptedReply::text("not found", 404);
}

} // namespace localschool
