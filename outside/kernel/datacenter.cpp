/*
 * Holds the known companies, which of them is current, and a table of host mappings, all in
 * memory. Companies are added by id and then filled in through the returned pointer. The current
 * one is kept as an id and looked up at each request, with 0 meaning none. Calls on the center
 * that change its state are journaled before their arguments are checked, so refused ones appear
 * too; setters on a company are not.
 */
#include "datacenter.h"

#include "journal.h"

namespace vnkernel {

namespace {

const QString kLibrary = QStringLiteral("kernel");

// Copies the C string, so the caller's buffer may go afterwards; null becomes an empty array
// instead of being read.
QByteArray text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

} // namespace

// A record whose id is fixed at creation; the other fields start empty, and unfinished, until set.
class DataCenter::Company : public ICompany
{
public:
    explicit Company(unsigned id)
        : m_id(id)
    {
    }
    unsigned getId() override { return m_id; }
    QByteArray getName() override { return m_name; }
    void setName(const char *name) override { m_name = text(name); }
    QByteArray getLogo() override { return m_logo; }
    void setLogo(const char *url) override { m_logo = text(url); }
    QByteArray getCategoryName() override { return m_category; }
    void setCategoryName(const char *name) override { m_category = text(name); }
    QByteArray getDomain() override { return m_domain; }
    void setDomain(const char *domain) override { m_domain = text(domain); }
    bool isFinished() override { return m_finished; }
    void setFinished(bool finished) override { m_finished = finished; }
    QByteArray getJson() override { return m_json; }
    void setJson(const char *json) override { m_json = text(json); }

private:
    unsigned m_id;
    QByteArray m_name, m_logo, m_category, m_domain, m_json;
    bool m_finished = false;
};

DataCenter::DataCenter() = default;
DataCenter::~DataCenter() = default;

ICompany *DataCenter::getCurrentCompany()
{
    return m_current ? getCompany(m_current) : nullptr;
}

void DataCenter::setCurrentCompany(unsigned id)
{
    outside::Journal::record(kLibrary, "IDataCenter::setCurrentCompany", { QString::number(id) });
    // An id that was not added clears the choice rather than keeping the previous company.
    m_current = getCompany(id) ? id : 0;
}

ICompany *DataCenter::addCompany(unsigned id, int source)
{
    outside::Journal::record(kLibrary, "IDataCenter::addCompany",
                             { QString::number(id), QString::number(source) });
    // 0 stands for "no current company", so it cannot be a company's id.
    if (id == 0)
        return nullptr;
    // A repeated id returns the existing company with its fields untouched; the source is only
    // journaled.
    if (ICompany *known = getCompany(id))
        return known;
    // Each company is allocated on its own, so pointers handed out earlier stay valid while the
    // list grows. They end with clearCompanies() or the center.
    m_companies.push_back(std::make_unique<Company>(id));
    return m_companies.back().get();
}

void DataCenter::clearCompanies()
{
    outside::Journal::record(kLibrary, "IDataCenter::clearCompanies");
    m_companies.clear();
    // Reset along with the list, or a company added later under the same id would become current
    // unasked.
    m_current = 0;
}

int DataCenter::getCompanyCount()
{
    return int(m_companies.size());
}

int DataCenter::getCompanies(ICompany **companies, int max)
{
    int count = 0;
    // Fills at most max places and returns how many were filled: 5 companies with max 3 give 3,
    // and a null array gives 0. The pointers remain owned by the center.
    for (; companies && count < max && count < int(m_companies.size()); ++count)
        companies[count] = m_companies[count].get();
    return count;
}

ICompany *DataCenter::getCompany(unsigned id)
{
    for (const auto &company : m_companies) {
        if (company->getId() == id)
            return company.get();
    }
    return nullptr;
}

void DataCenter::setHostMapping(const char *origin, const char *target)
{
    outside::Journal::record(kLibrary, "IDataCenter::setHostMapping",
                             { QString::fromUtf8(text(origin)), QString::fromUtf8(text(target)) });
    m_hosts.insert(text(origin), text(target));
}

QByteArray DataCenter::getHostMapping(const char *origin)
{
    // An origin without a mapping gives an empty array, just as one mapped to null does.
    return m_hosts.value(text(origin));
}

} // namespace vnkernel
