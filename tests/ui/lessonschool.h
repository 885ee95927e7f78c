#pragma once

#include "lessoninfo.h"
#include "lessonservices.h"
#include "requesttransport.h"
#include "sampleschool.h"
#include "schoolserver.h"
#include "usersettings.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace localschool {
class SampleSchoolService;
}

// What a test waits for one answer of the local school service, or one step of the player.
constexpr int kWaitMs = 10000 * KIV_TEST_TIME_SCALE;
// The lesson player's delay after the network returns, short for the tests.
constexpr int kNetworkReturnMs = 300;

// The sample school on one local school service in the test: its coursewares on the content
// service and its class on the lesson services, both libraries' settings pointing at it, the
// data folders in a home of the test's own, and a student signed in (the client's headers and
// the user settings' token cookie), as the library's facade leaves them.
class LessonSchool
{
public:
    LessonSchool();
    ~LessonSchool();
    Q_DISABLE_COPY(LessonSchool)

    // False with the reason in *error.
    bool start(QString *error);
    // The lesson record the lesson view would open: the lesson service's information on it.
    qcorvane::LessonInfo lessonInfo(int lessonId);
    // Downloads the lesson's courseware into the library's data root for offline opening.
    bool download(const QString &coursewareId, QString *error);
    // The school's page, as another host would serve it.
    QByteArray page(const QString &name) const;

    QTemporaryDir home;
    localschool::SampleSchool school;
    localschool::SchoolServer server;
    std::unique_ptr<localschool::SampleSchoolService> content;
    localschool::LessonServices lessons { &server };
    qcorvane::RequestTransport client;
    qcorvane::UserSettings user;
    int firstLessonId = 0;
};
