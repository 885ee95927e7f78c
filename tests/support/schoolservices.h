#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace localschool {

class SchoolServer;

// The school edition's services on one school server: the learner's schools ("/school/list"),
// a school looked up by its authorization code ("/school/info?authCode="), joining one
// ("/school/join", a JSON POST of "authCode" and "realName") and the schools' logos
// ("/school/logo/<id>.png", PNG, public). The first three answer only a request that carries
// the learner's club-auth cookie; others get 401.
class SchoolServices
{
public:
    struct School
    {
        unsigned id = 0;
        QString name;
        QString authCode;
        bool active = true;
        QJsonArray hosts;
    };

    explicit SchoolServices(SchoolServer *server);
    ~SchoolServices();

    // A school the service knows, with its logo.
    void addSchool(const School &school);
    // The learner's schools, in the list's order; a join appends.
    void setJoined(const QList<unsigned> &ids);
    QList<unsigned> joined() const;
    // The list's item of a known school, as the list and the join send it.
    QJsonObject item(unsigned id) const;
    QString logoUrl(unsigned id) const;
    // The PNG every logo is.
    static QByteArray logoPicture();

    // Harbour (11, with two host mappings), Hill (12, a code with "&" and "="), Mill (13,
    // finished) and River (14, a name in Chinese); none joined.
    void addSampleSchools();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace localschool
