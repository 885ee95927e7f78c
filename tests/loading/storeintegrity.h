#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// What SQLite says of a store file on a connection of its own: "ok" when whole.
inline QString storeIntegrity(const QString &file)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "integrity");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("PRAGMA integrity_check") && query.next())
                result = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("integrity");
    return result;
}
