#pragma once

#include <QString>

namespace localschool {

class LessonServices;
class SchoolServer;
class SchoolServices;

// The school edition's sample school: the one school of the sample learner, whose home page
// ("/school/<id>/home", a bridge origin of the application) greets the user, lists the sample
// lesson with a Play button (the page command "playWithKiv") and shows its launch link. For
// the demo and the end-to-end test the page and the login page can be given a user's hands:
// Play pressed, or the learner's name and password typed and Log in pressed, some time after
// each page showed.
class SampleHome
{
public:
    SampleHome(SchoolServer *server, SchoolServices *schools, const LessonServices *lessons);

    static unsigned schoolId() { return 21; }
    static int sampleLessonId() { return 5101; }

    // Reads the page from the sample school's folder and serves it; false with *error when it
    // is missing. A negative delay gives no hands.
    bool publish(const QString &schoolRoot, int playDelayMs, QString *error);
    // The login page the package serves, with the hands when the delay is not negative.
    static QByteArray loginPage(const QByteArray &page, int delayMs);

    QString homeUrl() const;
    // The sample lesson's link for the lesson library, and as the client's launch link.
    QString lessonLink() const;
    QString launchLink() const;
    // The school edition in VarnukClass.ini: the type, the page's origin as a bridge origin
    // and, when given, the folder of the lesson window plugin.
    bool writeAppSettings(const QString &path, const QString &lessonHostDir, QString *error) const;

private:
    SchoolServer *m_server;
    SchoolServices *m_schools;
    const LessonServices *m_lessons;
};

} // namespace localschool
