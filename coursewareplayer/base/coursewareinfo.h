#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace kivqbase {

// The information record of one courseware, copied by value.
struct CoursewareInfo
{
    QString coursewareId;
    // -1 when unset, 1000 for a plain media link.
    int coursewareType = -1;
    QString coursewareName;
    QString description;
    QDateTime updateAt;
    QDateTime publishAt;
    int publishState = 0;
    // URL of the copyright picture.
    QString copyrightWatermark;
    // Decimal text of the editor's id; empty for none.
    QString editorUser;
    QString editorUserName;
    int version = 0;

    // Absent keys read as empty texts, 0 and invalid times.
    static CoursewareInfo fromJsonObject(const QJsonObject &object);
    QJsonObject toObject() const;
};

} // namespace kivqbase
