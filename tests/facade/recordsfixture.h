#pragma once

#include "coursewarestorage.h"
#include "learningrecords.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"

#include <QDateTime>
#include <QFile>
#include <QString>

// A courseware text from the fixtures folder.
inline QString fixtureText(const QString &name)
{
    QFile file(QStringLiteral(KIV_FACADE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// One opening of a courseware as the player makes it: learning records over the store, the
// runtime courseware over them and its started interpreter.
struct OpenCourseware
{
    OpenCourseware(kivqplayer::CoursewareStorage *store, const QString &xml,
                   const QString &tempDir = QString(), const QDateTime &publishAt = QDateTime())
        : records(store)
    {
        courseware.loadFromXml(xml);
        courseware.setId(QStringLiteral("c1"));
        courseware.setResourceTempDir(tempDir);
        kivqbase::CoursewareInfo info;
        info.publishAt = publishAt;
        courseware.setInfo(info);
        interpreter.initialise();
    }

    kivqplayer::Element *element(int pageId, int elementId) const
    {
        return courseware.elementById(pageId, elementId, true);
    }

    // Loads the learner's record and applies it, as the player does after a load.
    bool restore(const QString &userId)
    {
        const bool loaded = records.load(userId, courseware);
        records.record.apply(courseware, interpreter);
        return loaded;
    }

    // Takes a record of the runtime state and saves it, as the player does.
    void keep()
    {
        records.record.reset(courseware, interpreter);
        records.save(courseware);
    }

    kivqplayer::LearningRecords records;
    kivqplayer::Courseware courseware { &records };
    kivqplayer::ScriptInterpreter interpreter { &courseware };
};
