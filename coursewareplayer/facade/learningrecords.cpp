/*
 * Moves one learner's progress between a JSON document and the runtime. Loading fixes the two ids,
 * empties the counters, then tries the store, an older JSON file and an older score file, in that
 * order. Saving builds its key from the ids of the last load, so a load has to come first. The
 * record read here is only held; the caller applies it to the courseware.
 */
#include "learningrecords.h"

#include "coursewarestorage.h"
#include "jsontextwriter.h"
#include "offlineresourcelist.h"
#include "recordstorage.h"

#include "runtime/courseware.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivqplayer {

namespace {

constexpr int kVersion = 1;

// The publish time as the document keeps it: to the second, with a zone only when the time
// is not local time.
QString publishText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

LearningRecords::LearningRecords(CoursewareStorage *store)
    : m_store(store)
{
}

QString LearningRecords::key() const
{
    return m_coursewareId + QLatin1Char('_') + m_userId;
}

// The ids stand the other way round than in key(): user 7 and courseware 12 give
// "7_12_learning_records.json" here but "12_7" there.
QString LearningRecords::olderFile(const Courseware &courseware, const QString &suffix) const
{
    // The ids come from the host and the service; they must not lead out of the folder.
    const QString name = m_userId + QLatin1Char('_') + m_coursewareId + QLatin1Char('_') + suffix;
    if (!OfflineResourceList::isSafeFileName(name) || courseware.resourceTempDir().isEmpty())
        return QString();
    return QDir(courseware.resourceTempDir()).filePath(name);
}

void LearningRecords::clear()
{
    record.clear();
    learnedPageCount = 0;
    totalPlayDuration = 0;
    totalStudyDuration = 0;
    reportPlayDuration = 0;
    reportStudyDuration = 0;
    setArrivedSummaryPage(false);
}

bool LearningRecords::load(const QString &userId, Courseware &courseware)
{
    // Both ids are set first, because key() and olderFile() are built from them.
    m_userId = userId;
    m_coursewareId = courseware.id();
    clear();
    QString text = m_store ? m_store->getLearningRecords(key()) : QString();
    if (text.isEmpty()) {
        QFile older(olderFile(courseware, QStringLiteral("learning_records.json")));
        if (!older.fileName().isEmpty() && older.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(older.readAll());
    }
    if (text.isEmpty()) {
        const QString scores = olderFile(courseware, QStringLiteral("widget_score.dat"));
        bool loaded = false;
        // With no usable path the live scores are emptied, so that those of an earlier learner or
        // courseware do not linger.
        if (scores.isEmpty())
            widgetRecords().clear();
        else
            loaded = widgetRecords().load(scores);
        courseware.updateWidgetScores();
        return loaded;
    }
    // Text that does not parse gives a null document, and the record and counters stay as clear()
    // left them.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return false;
    readDocument(document.object(), courseware);
    return true;
}

void LearningRecords::readDocument(const QJsonObject &document, const Courseware &courseware)
{
    // A document without a publish time has nothing to compare and is restored.
    const QString publishAt = document.value(QLatin1String("publishAt")).toString();
    // A republished courseware starts afresh; the next save replaces the old progress.
    if (!publishAt.isEmpty()
        && QDateTime::fromString(publishAt, Qt::ISODate) != courseware.info().publishAt) {
        return;
    }
    learnedPageCount = RecordStorage::readInt(document, "learnedPageCount");
    setArrivedSummaryPage(document.value(QLatin1String("arriveSummaryPage")).toBool());
    // "studyDuration" has always held the play time and "remainDuration" the study time.
    totalPlayDuration = RecordStorage::readLong(document, "studyDuration");
    totalStudyDuration = RecordStorage::readLong(document, "remainDuration");
    // Without the report counters, both start at the totals: 5000 played and 8000 studied are
    // taken as already reported.
    if (document.contains(QLatin1String("reportStudyDuration"))) {
        reportPlayDuration = RecordStorage::readLong(document, "reportPlayDuration");
        reportStudyDuration = RecordStorage::readLong(document, "reportStudyDuration");
    } else {
        reportPlayDuration = totalPlayDuration;
        reportStudyDuration = totalStudyDuration;
    }
    QJsonObject object = document;
    RecordStorage(object).read(record);
}

void LearningRecords::save(const Courseware &courseware) const
{
    JsonTextWriter w;
    w.beginObject();
    // The record's keys go into the object already open, beside the counters, where readDocument()
    // looks for them.
    RecordStorage(w).write(record);
    w.key("learnedPageCount").value(learnedPageCount);
    // These crossed names match readDocument(); changing one side alone would swap the play and
    // study times of stored documents.
    w.key("studyDuration").value(totalPlayDuration);
    w.key("remainDuration").value(totalStudyDuration);
    w.key("reportPlayDuration").value(reportPlayDuration);
    w.key("reportStudyDuration").value(reportStudyDuration);
    w.key("arriveSummaryPage").value(hasArrivedSummaryPage());
    w.key("publishAt").value(publishText(courseware.info().publishAt));
    w.key("version").value(kVersion);
    w.endObject();
    if (m_store)
        m_store->insertLearningRecords(key(), QString::fromUtf8(w.text()));
}

} // namespace kivqplayer
