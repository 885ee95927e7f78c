#pragma once

#include "recordedrequest.h"
#include "scriptedreply.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace localschool {

class SchoolServer;

// The class-lesson library's services for the sample school's class ("lessonClass" in
// school.json), every key of the library's URL table on the one origin of a school server. The
// token exchange checks the class's ticket and sign and issues a token that every lesson call
// must carry; the pass calls check the pass service's headers; lesson information carries the
// watermark flags signed ("wmm") by a key pair made at start. Progress, results, notes, uploads
// (served at their "publishUrl") and reports are kept. The question and evaluation pages are
// the sample school's "pages/", and what they post back is kept too. It answers through the
// server's fallback and hands what is not its own to the fallback that was there before.
class LessonServices
{
public:
    struct Lesson
    {
        int lessonId = 0;
        QString lessonName;
        int lessonSequence = 0;
        int lessonType = 0;
        int unitId = 0;
        QString unitName;
        QString coursewareId;
        int kivVersion = 6;
        QString langs;
        bool isReview = false;
        int lockStat = 0;
        int publishStat = 1;
        int playPosition = 0;
        int studyStatus = 0;
    };

    struct Keys
    {
        QString app;
        QString report;
        QString passApp;
        QString passSign;
    };

    struct Class
    {
        int classId = 0;
        QString className;
        QString ticket;
        QString sign;
        int tokenType = 0;
        bool questionOpen = false;
        bool neverExpire = false;
        QDateTime expiredDate;
        bool breathingWatermark = false;
        bool twillWatermark = false;
        bool marqueeWatermark = false;
        QString tenantId;
        QString userSign;
        int userId = 0;
        QString userName;
        Keys keys;
        QList<Lesson> lessons;
    };

    explicit LessonServices(SchoolServer *server);
    ~LessonServices();

    // Reads the class from school.json of the sample school's folder and answers from then on;
    // false with *error when the class is missing or wrong, or no key pair can be made.
    bool publish(const QString &schoolRoot, QString *error);

    QUrl origin() const;
    const Class &schoolClass() const { return m_class; }
    // A lesson of the class beside those of school.json.
    void addLesson(const Lesson &lesson) { m_class.lessons.append(lesson); }
    // The credentials lesson information hands out for the content service from now on.
    void setCredentials(const QString &tenantId, const QString &userSign);
    // Changes the honest reply of a lesson service before it is sent: refusals, silence,
    // drops.
    using Tamper = std::function<ScriptedReply(const RecordedRequest &, ScriptedReply)>;
    void setTamper(Tamper tamper) { m_tamper = std::move(tamper); }
    // The token issued last; empty before the first exchange. Every token issued is accepted.
    QString token() const { return m_token; }
    QString clubAuth() const { return m_clubAuth; }
    QString publicKeyPem() const;
    // The link a host opens for a lesson of the class.
    QString lessonLink(int lessonId, int playSecond = 0) const;
    // The library's deployment settings (every service at this origin, the keys, the watermark
    // key) and under "demo/" the sample lesson's link. Written whole, readable by the owner only.
    bool writeLessonSettings(const QString &path, QString *error) const;

    // What the lesson information says of where the student is (seconds) and how far.
    void setLessonState(int lessonId, int playPosition, int studyStatus);
    // The evaluation check's "result": whether the lesson has been evaluated.
    void setEvaluated(bool evaluated) { m_evaluated = evaluated; }
    // A public note of a classmate on a lesson of the class, listed under "all"; its id.
    int addClassmateNote(int lessonId, const QString &userName, const QString &text,
                         int secondPoint = 0);
    // Note list pages hold pageSize notes and state statedTotal as their total count, or the
    // true count while it is below 0.
    void setNotePaging(int pageSize, int statedTotal = -1);
    enum class NoteCall { List, Add, Edit, Delete, Mark, Upload };
    enum class Misstep {
        Refuse, // a refusal; the call changes nothing
        Silence, // never answered; the call changes nothing
        Late // done, and answered after the given delay
    };
    // The next call of that kind goes wrong so; scripted missteps of one kind come in order.
    void scriptNoteCall(NoteCall call, Misstep misstep, int delayMs = 0);

    // What the services kept, in arrival order: bodies as JSON objects.
    QList<QJsonObject> progress() const { return m_progress; }
    QList<QJsonObject> results() const { return m_results; }
    QList<QJsonObject> notes() const;
    // Report bodies after "content=".
    QList<QJsonObject> reports() const { return m_reports; }
    QList<QByteArray> uploads() const { return m_uploads; }
    // What the question and evaluation pages posted of what the client told them.
    QList<QJsonObject> pageAnswers() const { return m_pageAnswers; }
    // The file name of each upload's part.
    QList<QByteArray> uploadNames() const { return m_uploadNames; }
    // The ids of the notes marked, in order.
    QList<int> marks() const { return m_marks; }

private:
    using Route = std::function<ScriptedReply(const RecordedRequest &, const QStringList &)>;
    struct Pattern;

    ScriptedReply answer(const RecordedRequest &request);
    void addRoutes();
    bool signedIn(const RecordedRequest &request) const;
    bool passHeadersOk(const RecordedRequest &request) const;
    const Lesson *lesson(int lessonId) const;
    QJsonObject lessonInfo(const Lesson &lesson) const;
    QString signedWatermark() const;
    ScriptedReply noteCall(NoteCall call, const std::function<ScriptedReply()> &honest);
    ScriptedReply notePage(const QString &userName, bool mine, const RecordedRequest &request,
                           int classId, int lessonId) const;

    SchoolServer *m_server;
    Class m_class;
    QHash<QString, QDateTime> m_lastModified; // courseware id → last change
    struct KeyPair;
    std::unique_ptr<KeyPair> m_keys;
    QList<Pattern> m_routes;
    std::function<ScriptedReply(const RecordedRequest &)> m_next;
    Tamper m_tamper;
    QString m_token;
    QSet<QString> m_issuedTokens;
    QString m_clubAuth;
    QString m_refreshToken;
    QList<QJsonObject> m_progress;
    QList<QJsonObject> m_results;
    QMap<int, QJsonObject> m_notes;
    int m_nextNoteId = 1;
    QList<QJsonObject> m_reports;
    QList<QByteArray> m_uploads;
    bool m_evaluated = true;
    QByteArray m_questionPage;
    QByteArray m_evaluationPage;
    QList<QJsonObject> m_pageAnswers;
    QList<QByteArray> m_uploadNames;
    QList<int> m_marks;
    int m_notePageSize = 10;
    int m_statedNoteTotal = -1;
    struct Scripted
    {
        NoteCall call;
        Misstep misstep;
        int delayMs;
    };
    QList<Scripted> m_scripted;
};

} // namespace localschool
