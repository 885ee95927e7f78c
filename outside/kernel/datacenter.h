/*
 * Keeps school records, the id of the current one and a table of host mappings, all in memory
 * behind IDataCenter.
 */
#pragma once

#include "idatacenter.h"

#include <QHash>

#include <memory>
#include <vector>

namespace vnkernel {

class DataCenter : public CUnknownObject<IDataCenter>
{
public:
    DataCenter();
    ~DataCenter() override;

    ICompany *getCurrentCompany() override;
    void setCurrentCompany(unsigned id) override;
    ICompany *addCompany(unsigned id, int source) override;
    void clearCompanies() override;
    int getCompanyCount() override;
    int getCompanies(ICompany **companies, int max) override;
    ICompany *getCompany(unsigned id) override;
    void setHostMapping(const char *origin, const char *target) override;
    QByteArray getHostMapping(const char *origin) override;

private:
    class Company;
    // Each record is allocated on its own, so a pointer to it stays valid when the vector grows
    // and moves its elements.
    std::vector<std::unique_ptr<Company>> m_companies;
    unsigned m_current = 0;
    QHash<QByteArray, QByteArray> m_hosts;
};

} // namespace vnkernel
