#pragma once

#include <QByteArray>
#include <QJsonObject>

class ICompany;

// The school records of the school services' replies: an item of the school list or the
// data of a join, and the school JSON made of it (compact, exactly "companyId",
// "companyName", "domain", "homepage" and "hosts").
namespace schooljson {

// False when the text is not a JSON object.
bool readObject(const QByteArray &text, QJsonObject *object);
// 0 when missing or outside the unsigned 32-bit range.
unsigned companyId(const QJsonObject &school);
QByteArray build(const QJsonObject &item);
// Name, logo, category and domain of a school's record from a school object.
void fillTexts(ICompany *company, const QJsonObject &school);
// The texts, the finished flag (not "isActive") and the school JSON of an item.
void fill(ICompany *company, const QJsonObject &item);

} // namespace schooljson
