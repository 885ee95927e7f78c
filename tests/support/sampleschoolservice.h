#pragma once

#include "contentservice.h"
#include "dictionaryservice.h"
#include "evaluationservice.h"
#include "pronunciationservice.h"
#include "resourcefiles.h"
#include "sampleschool.h"
#include "widgetstore.h"

#include <QString>
#include <QUrl>

namespace localschool {

class SchoolServer;

// The sample school on one school server: each courseware on the content service (with its
// playlists, its offline resource list and the cipher its description asks for), the files
// its coursewares, playlists, widgets and media link name (and nothing else of its folders),
// the dictionary and notebook, the widget store, the speech evaluation and the reading-out of
// texts (whose audio it does not serve), all under the paths the player's service table
// appends to one origin.
class SampleSchoolService
{
public:
    SampleSchoolService(SchoolServer *server, const SampleSchool &school);

    // Reads every courseware and playlist and serves them; false with *error when one is
    // missing. Call once, after the server listens (the bodies carry its address).
    bool publish(QString *error);

    QUrl origin() const;
    QUrl mediaLinkUrl() const;

    // The player's deployment settings with every service of every environment and line at
    // this server and the school's keys, and under "demo/" what the demo's host needs to sign
    // in and open: the courseware ids, the media link and the learner's credentials. Written
    // whole, readable by the owner only.
    bool writeDeploymentSettings(const QString &path, QString *error) const;

private:
    QByteArray resourceList(const SampleSchool::Courseware &courseware, qint64 *total,
                            QString *error) const;
    QByteArray contentBody(const SampleSchool::Courseware &courseware, const QUrl &list,
                           qint64 listSize, QString *error) const;

    SchoolServer *m_server;
    SampleSchool m_school;
    ContentService m_content;
    ResourceFiles m_lists;
    DictionaryService m_dictionary;
    WidgetStore m_widgets;
    EvaluationService m_evaluation;
    PronunciationService m_pronunciation;
};

} // namespace localschool
