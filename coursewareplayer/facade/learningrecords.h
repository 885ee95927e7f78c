#pragma once

#include "coursewarerecord.h"

#include "runtime/runtimerecords.h"

#include <QString>

class QJsonObject;

namespace kivqplayer {

class Courseware;
class CoursewareStorage;

// One learner's progress in the open courseware: the courseware record, the live widget
// scores and summary flag of the runtime, the learned page count and four durations. Kept as
// one JSON document in the store under "<courseware id>_<user id>"; when the store has none,
// the older files in the courseware's temporary folder are read instead. One per player, GUI
// thread only.
class LearningRecords : public RuntimeRecords
{
public:
    // The store is not owned and may be closed.
    explicit LearningRecords(CoursewareStorage *store);

    // Replaces the record and the counters with the learner's; the widget scores stay unless
    // the older score file is the source. False when the document is not a JSON object, or
    // when the older score file was the only source and does not open. A document of another
    // publish time restores nothing and gives true.
    bool load(const QString &userId, Courseware &courseware);
    // Writes the whole document, replacing the stored one; a failing store logs by itself.
    void save(const Courseware &courseware) const;
    // Empties the record and the counters.
    void clear();

    QString userId() const { return m_userId; }
    QString coursewareId() const { return m_coursewareId; }

    CoursewareRecord record;
    int learnedPageCount = 0;
    qint64 totalPlayDuration = 0;
    qint64 totalStudyDuration = 0;
    qint64 reportPlayDuration = 0;
    qint64 reportStudyDuration = 0;

private:
    QString key() const;
    // The path of an older file of this learner and courseware; empty when the ids do not
    // make a plain file name.
    QString olderFile(const Courseware &courseware, const QString &suffix) const;
    void readDocument(const QJsonObject &document, const Courseware &courseware);

    CoursewareStorage *m_store;
    QString m_userId;
    QString m_coursewareId;
};

} // namespace kivqplayer
