/*
 * Requests the school list on construction and rebuilds the kernel's school store from the reply.
 * The constructor registers the loader as observer and keeps the request's handle; OnHttpComplete
 * waits for that handle, passes a reply without transport error to parseCompanyList and then emits
 * onLoadFinish. The static functions work on the JSON of one school, and parseCompanyList uses one
 * of them to bring back a current school that the rebuild lost.
 */
#include "companylistloader.h"

#include "idatacenter.h"
#include "kernelref.h"
#include "schooljson.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilvnbase.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QDebug>
#include <QJsonArray>

namespace {

// A student belongs to a few schools.
const qint64 kMostSchools = 200;

} // namespace

CompanyListLoader::CompanyListLoader(QObject *parent)
    : QObject(parent)
{
    KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() };
    if (!http)
        return;
    http->addObserver(this);
    const QByteArray cookie = Util::Data::getClubAuthCookie();
    m_handle = http->get(UrlEntries::companyList().toUtf8(), nullptr, 0, 0, 1, 18, nullptr, 0,
                         cookie.constData());
}

CompanyListLoader::~CompanyListLoader()
{
    if (KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() })
        http->removeObserver(this);
}

void CompanyListLoader::OnHttpComplete(unsigned handle, int error, unsigned, int, const char *body,
                                       int length, const char *)
{
    // m_handle is 0 while nothing is pending, so handle 0 has to be refused on its own or it would
    // match.
    if (handle == 0 || handle != m_handle)
        return;
    m_handle = 0;
    if (error == 0)
        parseCompanyList(length < 0 ? QByteArray(body) : QByteArray(body, length));
    emit onLoadFinish(error == 0);
}

bool CompanyListLoader::parseCompanyList(const QByteArray &reply)
{
    qDebug() << "school list" << reply;
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    if (!store)
        return false;
    QJsonObject root;
    // A missing or non-numeric status reads as -1 and counts as a refusal. This check comes before
    // clearCompanies, so a bad reply leaves the store as it was.
    if (!schooljson::readObject(reply, &root)
        || root.value(QLatin1String("status")).toInt(-1) != 0) {
        VN_TRACE(4, 1, 0, "%s msg: %s", "parseCompanyList", reply.constData());
        return false;
    }
    ICompany *current = store->getCurrentCompany();
    // The JSON has to be read before clearCompanies; `current` is not used after it.
    const QByteArray kept = current ? current->getJson() : QByteArray();
    store->clearCompanies();
    const QJsonArray items
        = root.value(QLatin1String("data")).toObject().value(QLatin1String("items")).toArray();
    // Each school is a row widget of the choice page with a logo of its own to fetch.
    const qint64 limit
        = qMax<qint64>(1, outside::VarnukSettings::number("limits/schoolsInList", kMostSchools));
    int added = 0;
    for (const QJsonValue &value : items) {
        if (!value.isObject())
            continue;
        // The limit is at least 1, even if the setting is 0 or negative. Just added schools count:
        // with a limit of 200, entries that are not objects or that addCompany refused take no
        // place, and the next object after the 200th school ends the loop.
        if (added == limit) {
            VN_TRACE(4, 1, 0,
                     "%s: more than %lld schools listed, the rest dropped "
                     "(limits/schoolsInList)",
                     "parseCompanyList", limit);
            break;
        }
        const QJsonObject item = value.toObject();
        if (ICompany *company = store->addCompany(schooljson::companyId(item), 1)) {
            schooljson::fill(company, item);
            ++added;
        }
    }
    // Needed when the reply no longer leaves a current school: the saved JSON then adds it again.
    if (!store->getCurrentCompany())
        setCurrentComapnyByJson(kept);
    return true;
}

bool CompanyListLoader::setCurrentComapnyByJson(const QByteArray &json)
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    QJsonObject school;
    if (!store || !schooljson::readObject(json, &school))
        return false;
    const unsigned id = schooljson::companyId(school);
    if (id == 0)
        return false;
    ICompany *company = store->addCompany(id, 1);
    if (!company)
        return false;
    VN_TRACE(4, 7, 0, "setCurrentComapnyByJson");
    schooljson::fillTexts(company, school);
    company->setJson(json.constData());
    // The school is added and filled first, because this call names it by id alone.
    store->setCurrentCompany(id);
    return true;
}

QMap<QString, QString> CompanyListLoader::parseSingleCompanyHostMap(const QByteArray &json)
{
    QMap<QString, QString> hosts;
    QJsonObject school;
    if (!schooljson::readObject(json, &school))
        return hosts;
    for (const QJsonValue &value : school.value(QLatin1String("hosts")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject host = value.toObject();
        // If an origin occurs twice, the later target replaces the earlier one.
        hosts.insert(host.value(QLatin1String("origin")).toString(),
                     host.value(QLatin1String("target")).toString());
    }
    return hosts;
}

QString CompanyListLoader::parseHomePage(const QByteArray &json)
{
    QJsonObject school;
    if (!schooljson::readObject(json, &school))
        return QString();
    return school.value(QLatin1String("homepage")).toString();
}
