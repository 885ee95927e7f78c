#pragma once

#include "globalsettings.h"
#include "lessondownload.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

// A data root of the test's own: the home folder is a temporary one, so that tests running at
// the same time never share "corvane.dat".
class DownloadsRoot
{
public:
    DownloadsRoot()
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    static QString database() { return qcorvane::GlobalSettings::localDatabaseFileName(); }

private:
    QTemporaryDir m_home;
};

// Raw SQL on a file through a connection of its own, as another program would see it.
class RawFile
{
public:
    explicit RawFile(const QString &path, const QString &name = QStringLiteral("raw"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawFile() { QSqlDatabase::removeDatabase(m_name); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    bool exec(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.prepare(statement))
            return false;
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }
    // The first column of the first row, invalid when there is none.
    QVariant value(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.prepare(statement))
            return QVariant();
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }

private:
    QString m_name;
};

// A lesson the lesson view has just added.
inline qcorvane::LessonDownload addedLesson(int classId, int lessonId, int unitId = 1)
{
    qcorvane::LessonDownload download;
    download.classId = classId;
    download.className = QStringLiteral("class");
    download.unitId = unitId;
    download.unitName = QStringLiteral("unit");
    download.lessonId = lessonId;
    download.lessonName = QStringLiteral("lesson");
    download.downloadStatus = qcorvane::LessonDownload::Added;
    return download;
}
