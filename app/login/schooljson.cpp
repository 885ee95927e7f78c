/*
 * Converts between school JSON and company records. fill combines the other helpers: it copies the
 * texts, derives the finished flag and stores the compact JSON that build makes, whose id has
 * passed the range check of companyId.
 */
#include "schooljson.h"

#include "idatacenter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace schooljson {

// On failure the target object is left untouched; empty text counts as a failure too.
bool readObject(const QByteArray &text, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

unsigned companyId(const QJsonObject &school)
{
    const double value = school.value(QLatin1String("companyId")).toDouble();
    // The range is tested before the cast, so 4294967296 gives 0 instead of an undefined
    // conversion.
    return value > 0 && value <= 4294967295.0 ? unsigned(value) : 0;
}

QByteArray build(const QJsonObject &item)
{
    // Missing fields become empty strings or an empty array, so all five keys are present in the
    // output.
    const QJsonObject school { { "companyId", qint64(companyId(item)) },
                               { "companyName",
                                 item.value(QLatin1String("companyName")).toString() },
                               { "domain", item.value(QLatin1String("domain")).toString() },
                               { "homepage", item.value(QLatin1String("homepage")).toString() },
                               { "hosts", item.value(QLatin1String("hosts")).toArray() } };
    return QJsonDocument(school).toJson(QJsonDocument::Compact);
}

void fillTexts(ICompany *company, const QJsonObject &school)
{
    const auto utf8 = [&school](const char *name) {
        return school.value(QLatin1String(name)).toString().toUtf8();
    };
    // The byte array is a temporary: the pointer is valid only until the setter returns.
    company->setName(utf8("companyName").constData());
    company->setLogo(utf8("logo").constData());
    company->setCategoryName(utf8("categoryName").constData());
    company->setDomain(utf8("domain").constData());
}

void fill(ICompany *company, const QJsonObject &item)
{
    fillTexts(company, item);
    // A missing or non-boolean "isActive" reads as false, which marks the school finished.
    company->setFinished(!item.value(QLatin1String("isActive")).toBool());
    company->setJson(build(item).constData());
}

} // namespace schooljson
