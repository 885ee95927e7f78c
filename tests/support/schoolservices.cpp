/*
 * Answers the school list, code lookup and join requests out of one State held in memory. The
 * constructor registers handlers that keep a plain pointer to that State, so this object has to
 * live as long as its server may still call them. addSchool and setJoined fill the State, and a
 * join request appends to the same list that the school list is built from, so the next list shows
 * it. Refusals travel as HTTP 200 with a nonzero "status" in the JSON, while a request that is not
 * signed in gets a real 401.
 */
#include "schoolservices.h"

#include "recordedrequest.h"
#include "schoolserver.h"
#include "scriptedreply.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QMap>

namespace localschool {

namespace {

const QByteArray kLearnerCookie = "club_auth=club-learner-1001";

ScriptedReply json(const QJsonObject &object, int status = 200)
{
    return ScriptedReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// Splits the Cookie header at ";" and trims each piece, so the login is found among other cookies:
// "a=1; club_auth=club-learner-1001" matches at its second piece. Name and value must both match
// exactly.
bool signedIn(const RecordedRequest &request)
{
    for (const QByteArray &cookie : request.header("Cookie").split(';')) {
        if (cookie.trimmed() == kLearnerCookie)
            return true;
    }
    return false;
}

// The code goes only into the JSON; the HTTP status stays at json()'s default of 200, so a client
// has to read the body to notice the refusal.
ScriptedReply refused(const QString &message, int status)
{
    return json({ { "status", status }, { "message", message } });
}

ScriptedReply signedOut()
{
    return json({ { "status", 401 }, { "message", QStringLiteral("Please log in.") } }, 401);
}

} // namespace

struct SchoolServices::State
{
    SchoolServer *server = nullptr;
    QMap<unsigned, School> schools;
    // Kept in the order the list sends. The ids are not checked against schools when setJoined
    // stores them.
    QList<unsigned> joined;

    // Compares codes exactly, case included, in ascending id order, since a QMap iterates by key;
    // of two schools with one code the lower id wins. The result points into the map, so use it
    // before the map changes, and test it for null.
    const School *byCode(const QString &code) const
    {
        for (const School &school : schools) {
            if (school.authCode == code)
                return &school;
        }
        return nullptr;
    }

    QJsonObject item(const School &school) const
    {
        const QString id = QString::number(school.id);
        // The cast is needed because QJsonValue has no constructor for unsigned, and the
        // conversion would be ambiguous.
        return { { "companyId", qint64(school.id) },
                 { "companyName", school.name },
                 { "logo", server->url("/school/logo/" + id + ".png").toString() },
                 { "categoryName", QStringLiteral("Language school") },
                 { "domain", QStringLiteral("s%1.school.test").arg(id) },
                 { "homepage", server->url("/school/" + id + "/home").toString() },
                 { "isActive", school.active },
                 { "hosts", school.hosts } };
    }

    ScriptedReply list(const RecordedRequest &request) const
    {
        if (!signedIn(request))
            return signedOut();
        QJsonArray items;
        // value() gives a default School for an id that was never added, so such an id still
        // yields an item, with companyId 0 and an empty name.
        for (unsigned id : joined)
            items.append(item(schools.value(id)));
        return json({ { "status", 0 },
                      { "message", QString() },
                      { "data", QJsonObject { { "items", items } } } });
    }

    ScriptedReply lookup(const RecordedRequest &request) const
    {
        if (!signedIn(request))
            return signedOut();
        // Full decoding turns "HILL%2612%3Dok" back into "HILL&12=ok", the form in which the code
        // is stored and compared.
        const School *school = byCode(request.query.queryItemValue("authCode", QUrl::FullyDecoded));
        if (!school)
            return refused(QStringLiteral("No school has this code."), 2001);
        QJsonObject data = item(*school);
        // A lookup answers with less than the list and the join do: a client learns these three
        // fields only from those two.
        for (const char *unsent : { "homepage", "isActive", "hosts" })
            data.remove(QLatin1String(unsent));
        return json({ { "status", 0 }, { "message", QString() }, { "data", data } });
    }

    // The first check that fails decides the answer: login, then code, then name. An unknown code
    // sent with an empty name therefore gives 2001, not 2002.
    ScriptedReply join(const RecordedRequest &request)
    {
        if (!signedIn(request))
            return signedOut();
        // A body that is not a JSON object parses to an empty object, so both fields then read as
        // empty strings.
        const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
        const School *school = byCode(asked.value("authCode").toString());
        if (!school)
            return refused(QStringLiteral("No school has this code."), 2001);
        if (asked.value("realName").toString().isEmpty())
            return refused(QStringLiteral("Please give your name."), 2002);
        // Joining a second time leaves the list as it is and still answers with success.
        if (!joined.contains(school->id))
            joined << school->id;
        return json({ { "status", 0 }, { "message", QString() }, { "data", item(*school) } });
    }
};

SchoolServices::SchoolServices(SchoolServer *server)
    : m_state(std::make_unique<State>())
{
    m_state->server = server;
    State *state = m_state.get();
    server->route("/school/list", [state](const RecordedRequest &r) { return state->list(r); });
    server->route("/school/info", [state](const RecordedRequest &r) { return state->lookup(r); });
    server->route("/school/join", [state](const RecordedRequest &r) { return state->join(r); });
}

// Defined here because deleting the State needs its full type, which the header only declares.
SchoolServices::~SchoolServices() = default;

// Adding an id again replaces the school stored under it. The logo route does not look at the
// cookie, so logos load without a login.
void SchoolServices::addSchool(const School &school)
{
    m_state->schools.insert(school.id, school);
    m_state->server->route(
        "/school/logo/" + QByteArray::number(school.id) + ".png", [](const RecordedRequest &) {
            return ScriptedReply::text(logoPicture()).withHeader("Content-Type", "image/png");
        });
}

void SchoolServices::setJoined(const QList<unsigned> &ids)
{
    m_state->joined = ids;
}

QList<unsigned> SchoolServices::joined() const
{
    return m_state->joined;
}

QJsonObject SchoolServices::item(unsigned id) const
{
    return m_state->item(m_state->schools.value(id));
}

QString SchoolServices::logoUrl(unsigned id) const
{
    return item(id).value("logo").toString();
}

QByteArray SchoolServices::logoPicture()
{
    QImage picture(54, 54, QImage::Format_RGB32);
    picture.fill(QColor(47, 90, 255));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return png;
}

void SchoolServices::addSampleSchools()
{
    const auto host = [](const char *origin, const char *target) {
        return QJsonObject { { "origin", origin }, { "target", target } };
    };
    addSchool({ 11, QStringLiteral("Harbour School"), QStringLiteral("HARBOUR-11"), true,
                QJsonArray { host("api.school.test", "api.harbour.test"),
                             host("www.school.test", "www.harbour.test") } });
    // A client has to percent-encode this code: sent raw, "authCode=HILL&12=ok" splits into
    // authCode "HILL" and a second item named "12".
    addSchool({ 12, QStringLiteral("Hill School"), QStringLiteral("HILL&12=ok"), true, {} });
    addSchool({ 13, QStringLiteral("Mill School"), QStringLiteral("MILL-13"), false, {} });
    addSchool({ 14, QStringLiteral("河边学校"), QStringLiteral("RIVER-14"), true, {} });
}

} // namespace localschool
