/*
 * Answers the application's service requests inside a test: token exchange, the page's sign-in,
 * avatar upload, login, event polling, logout and the login package. The constructor makes a
 * signing key and registers a handler for each address, and all but the sign-in work on one shared
 * State. An exchange issues the access token that a login asks for, and a login issues the session
 * that polling asks for. Tests steer the answers through the setters, and writeAppSettings() gives
 * the application the matching addresses and keys.
 */
#include "appservices.h"

#include "formdata.h"
#include "recordedrequest.h"
#include "schoolserver.h"
#include "scriptedreply.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QUrlQuery>

#include <openssl/evp.h>

namespace localschool {

namespace {

const QByteArray kPassAppKey = "0123456789abcdef0123456789abcdef";
const QByteArray kAvatarSalt = "avatar-salt-20-chars";
const int kLargestAvatar = 524288;

// The pass service's sample accounts: name, MD5 of the password, the club-auth value issued.
struct SampleAccount
{
    const char *account;
    const char *passwordMd5;
    const char *clubAuth;
};
const SampleAccount kSampleAccounts[] = {
    // "learner-pass"
    { "learner", "ee3ad1e796f587fe6749c77f5e003e48", "club-learner-1001" },
};

// The 64 random bits make each issued value differ from the last, so an outdated one is noticed.
// The hex digits are not padded, so the length can vary.
QByteArray token(const char *prefix)
{
    return QByteArray(prefix) + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

ScriptedReply json(const QJsonObject &object)
{
    return ScriptedReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

struct AppServices::State
{
    SchoolServer *server = nullptr;
    // The deleter is part of the type, so the key is freed with the state.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key { nullptr, EVP_PKEY_free };
    QByteArray accessToken;
    QByteArray refreshToken;
    QByteArray session;
    // A reply set by the test answers one login and is then gone.
    std::optional<QJsonObject> loginReply;
    QList<QJsonObject> events;
    QByteArray page = "<html><body>login</body></html>";
    QSet<QString> usedOnces;
    bool tampered = false;

    QByteArray sign(const QByteArray &data) const
    {
        // An Ed25519 signature is 64 bytes long. The length goes in as the room in the buffer and
        // comes back as the bytes written.
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // Ed25519 hashes by itself, so no digest is named, and the data has to be signed in one
        // call instead of piece by piece.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

    ScriptedReply exchange(const RecordedRequest &request)
    {
        const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
        // The key is checked first: a request with both values wrong gets 1012, not 1011.
        if (asked.value("appKey").toString().toLatin1() != kPassAppKey)
            return json({ { "result", 1012 } });
        if (asked.value("clubAuth").toString().toLatin1() != learnerClubAuth())
            return json({ { "result", 1011 } });
        // Each exchange replaces the tokens, so a login with an access token from an earlier one
        // is refused.
        accessToken = token("at-");
        refreshToken = token("rt-");
        return json({ { "result", 0 },
                      { "userId", qint64(learnerId()) },
                      { "accessToken", QString::fromLatin1(accessToken) },
                      { "refreshToken", QString::fromLatin1(refreshToken) } });
    }

    // The page's own sign-in: a form body, answered to any page origin.
    static ScriptedReply signIn(const RecordedRequest &request)
    {
        // A browser asks with OPTIONS before it posts across origins; without these headers it
        // would not send the form.
        if (request.method == "OPTIONS")
            return ScriptedReply::text("", 204)
                .withHeader("Access-Control-Allow-Origin", "*")
                .withHeader("Access-Control-Allow-Methods", "POST")
                .withHeader("Access-Control-Allow-Headers", "*");
        const QUrlQuery form(QString::fromUtf8(request.body));
        const QString account = form.queryItemValue("account");
        const QString password = form.queryItemValue("password");
        // The unknown account is the answer to begin with, and a matching entry replaces it.
        QJsonObject reply { { "status", 1001 }, { "message", "This account does not exist." } };
        for (const SampleAccount &sample : kSampleAccounts) {
            if (account != QLatin1String(sample.account))
                continue;
            // The page sends the MD5 of the password as hex text. The comparison is exact, so
            // upper-case digits would not match.
            if (password == QLatin1String(sample.passwordMd5))
                reply = { { "status", 0 },
                          { "message", "" },
                          { "data", QJsonObject { { "club_auth", sample.clubAuth } } } };
            else
                reply = { { "status", 1002 }, { "message", "The password is wrong." } };
        }
        // The header is needed on the reply as well, or the page could not read it.
        return json(reply).withHeader("Access-Control-Allow-Origin", "*");
    }

    // The avatar service: the address must carry a fresh once and the sign over the length of
    // the file that came.
    ScriptedReply avatar(const RecordedRequest &request)
    {
        const QString uid = request.query.queryItemValue("uid");
        const QString once = request.query.queryItemValue("once");
        const QString sign = request.query.queryItemValue("sign");
        QByteArray file;
        bool hasFile = false;
        // If several parts are named "file", the last one counts. An empty file still counts as
        // present.
        for (const FormPart &part : parseFormData(request.header("Content-Type"), request.body)) {
            if (part.name == "file") {
                file = part.body;
                hasFile = true;
            }
        }
        // The sign covers the length of the file, not its bytes. For 1000 bytes, once "abcdefghij"
        // and uid 1001 the hash runs over "filelength=1000&once=abcdefghij&uid=1001" followed by
        // the salt.
        const QByteArray expected
            = QCryptographicHash::hash(QStringLiteral("filelength=%1&once=%2&uid=%3")
                                               .arg(file.size())
                                               .arg(once, uid)
                                               .toUtf8()
                                           + kAvatarSalt,
                                       QCryptographicHash::Md5)
                  .toHex();
        int code = 0;
        // A file of exactly 524288 bytes is accepted. The checks run in a fixed order, so a file
        // that is too large gives 1003 even if its sign is wrong too.
        if (!hasFile || file.size() > kLargestAvatar)
            code = 1003;
        else if (once.size() != 10 || usedOnces.contains(once))
            code = 1002;
        else if (sign.toLatin1() != expected)
            code = 1001;
        if (code != 0)
            return json({ { "code", code } });
        // The once is used up by a successful upload alone; after a refusal the same one can be
        // sent again.
        usedOnces << once;
        return json(
            { { "code", 0 }, { "data", server->url("/avatar/" + uid + ".png").toString() } });
    }

    ScriptedReply login(const RecordedRequest &request)
    {
        // A prepared reply comes before any check of the token, so a test can have any outcome
        // without an exchange.
        if (loginReply) {
            QJsonObject reply = *loginReply;
            loginReply.reset();
            // Result 2 is the one that carries a session, so a fresh one is added and remembered
            // for the polling. Other results leave the current session as it is.
            if (reply.value("result").toInt() == 2) {
                session = token("s-");
                reply.insert("session", QString::fromLatin1(session));
            }
            return json(reply);
        }
        const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
        const QByteArray access = asked.value("accessToken").toString().toLatin1();
        // Before the first exchange the stored token is empty; without the first check a request
        // with no token would equal it and get in.
        if (accessToken.isEmpty() || access != accessToken)
            return json({ { "result", 10 } });
        session = token("s-");
        return json({ { "result", 2 },
                      { "userId", qint64(learnerId()) },
                      { "account", QString::fromLatin1(learnerAccount()) },
                      { "nickName", QStringLiteral("Sample Learner") },
                      { "session", QString::fromLatin1(session) } });
    }

    ScriptedReply pollEvents(const RecordedRequest &request)
    {
        // The empty session is refused on its own, since a missing header could otherwise compare
        // equal to it after a logout.
        if (session.isEmpty() || request.header("Varnuk-Session") != session)
            return ScriptedReply::json(R"({"message":"no session"})", 401);
        QJsonArray out;
        for (const QJsonObject &event : events)
            out.append(event);
        // Events are handed out once, in the order they were pushed. A refused poll returns
        // earlier and leaves them queued.
        events.clear();
        return json({ { "events", out } });
    }

    ScriptedReply package() const
    {
        QByteArray served = page;
        // The addition goes into the served copy, while the signature below is made over the page
        // as set, so the two no longer match.
        if (tampered)
            served.append("<script>evil()</script>");
        return json({ { "version", QStringLiteral("1") },
                      { "html", QString::fromUtf8(served) },
                      { "signature", QString::fromLatin1(sign(page).toBase64()) } });
    }
};

AppServices::AppServices(SchoolServer *server)
    : m_state(std::make_unique<State>())
{
    m_state->server = server;
    // The key is new for each object, so settings written from another one do not fit its
    // signatures.
    EVP_PKEY *made = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &made);
    EVP_PKEY_CTX_free(context);
    m_state->key.reset(made);

    // The handlers keep this plain pointer, so the object has to live as long as the server may
    // still call them.
    State *state = m_state.get();
    server->route("/pass/exchange",
                  [state](const RecordedRequest &r) { return state->exchange(r); });
    server->route("/pass/signin", &State::signIn);
    server->route("/avatar/upload", [state](const RecordedRequest &r) { return state->avatar(r); });
    server->route("/kernel/login", [state](const RecordedRequest &r) { return state->login(r); });
    server->route("/kernel/events",
                  [state](const RecordedRequest &r) { return state->pollEvents(r); });
    server->route("/kernel/logout", [state](const RecordedRequest &) {
        // Polling gets 401 from here on, but the access token stays valid for another login.
        state->session.clear();
        return ScriptedReply::json(R"({"status":0})");
    });
    server->route("/login/package", [state](const RecordedRequest &) { return state->package(); });
}

// Defaulted here, where State is complete; its unique_ptr could not be destroyed in the header.
AppServices::~AppServices() = default;

void AppServices::setLoginReply(const QJsonObject &reply)
{
    m_state->loginReply = reply;
}

void AppServices::pushEvent(const QJsonObject &event)
{
    m_state->events << event;
}

void AppServices::setLoginPage(const QByteArray &page)
{
    m_state->page = page;
}

void AppServices::setPackageTampered(bool tampered)
{
    m_state->tampered = tampered;
}

QByteArray AppServices::publicKey() const
{
    // A raw Ed25519 public key has 32 bytes. It goes out as Base64 without any wrapping format.
    QByteArray raw(32, '\0');
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(m_state->key.get(), reinterpret_cast<unsigned char *>(raw.data()),
                                &length);
    return raw.toBase64();
}

bool AppServices::writeAppSettings(const QString &path, QString *error) const
{
    {
        // Made owner-only before a value is in it; the settings writer keeps the permissions.
        QFile file(path);
        // The inner scope closes the file before QSettings opens the same path. On failure the
        // reason goes to error, which must not be null.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    const QString origin = m_state->server->url(QString()).toString();
    QSettings settings(path, QSettings::IniFormat);
    settings.clear();
    settings.setValue("services/kernel", origin);
    settings.setValue("urls/urlAuthAPI", origin + "/pass/exchange");
    settings.setValue("urls/h5LoginDownloadUrl", origin + "/login/package");
    // This is the host alone, without scheme or port, unlike the origin used for the addresses.
    settings.setValue("urls/getLoginAutoFirstAddr", m_state->server->url("/").host());
    settings.setValue("app/type", 32);
    settings.setValue("app/clubAuthName", "club_auth");
    settings.setValue("app/cookieDomains", m_state->server->url("/").host());
    settings.setValue("keys/packagePublicKey", QString::fromLatin1(publicKey()));
    // Both sets of keys get the same values, so it does not matter which one the application
    // picks.
    for (const char *prefix : { "keys/pass", "keys/passTest" }) {
        settings.setValue(prefix + QStringLiteral("AppKey"), QString::fromLatin1(kPassAppKey));
        settings.setValue(prefix + QStringLiteral("AppSign"), "1123456789abcdef0123456789abcdef");
        settings.setValue(prefix + QStringLiteral("Credential3"),
                          "2123456789abcdef0123456789abcdef");
        settings.setValue(prefix + QStringLiteral("Credential4"),
                          "3123456789abcdef0123456789abcdef");
    }
    settings.setValue("urls/companyList", origin + "/school/list");
    settings.setValue("urls/companyInfo", origin + "/school/info");
    settings.setValue("urls/companyJoin", origin + "/school/join");
    // The three placeholders stay in the stored text; they mark where the uid, the once and the
    // sign go in the query that avatar() reads.
    settings.setValue("urls/avatarUpload", origin + "/avatar/upload?uid=%1&once=%2&sign=%3");
    settings.setValue("keys/avatarSalt", QString::fromLatin1(kAvatarSalt));
    for (const char *name : { "urls/apiSld", "urls/apiSldTest", "urls/apiSldStaging" })
        settings.setValue(name, origin);
    // Writes the values out now, so the status below covers the writing and the file is complete
    // when this returns.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace localschool
