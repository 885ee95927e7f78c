#pragma once

#include "vnunknown.h"

#include <QByteArray>

// One school of the user; the school store owns it. Texts are UTF-8.
class ICompany
{
public:
    virtual unsigned getId() = 0;
    virtual QByteArray getName() = 0;
    virtual void setName(const char *name) = 0;
    virtual QByteArray getLogo() = 0;
    virtual void setLogo(const char *url) = 0;
    virtual QByteArray getCategoryName() = 0;
    virtual void setCategoryName(const char *name) = 0;
    virtual QByteArray getDomain() = 0;
    virtual void setDomain(const char *domain) = 0;
    virtual bool isFinished() = 0;
    virtual void setFinished(bool finished) = 0;
    virtual QByteArray getJson() = 0;
    virtual void setJson(const char *json) = 0;

protected:
    virtual ~ICompany() = default;
};

// The school store (in memory), the current school and the host mappings.
class IDataCenter : public IVnUnknown
{
public:
    virtual ICompany *getCurrentCompany() = 0;
    // 0 clears it; an id the store lacks leaves no current school.
    virtual void setCurrentCompany(unsigned id) = 0;
    // The record of that id, made when new; source 1 is the school list, 0 a join.
    virtual ICompany *addCompany(unsigned id, int source) = 0;
    virtual void clearCompanies() = 0;
    virtual int getCompanyCount() = 0;
    // Up to max records in store order; returns how many were written.
    virtual int getCompanies(ICompany **companies, int max) = 0;
    virtual ICompany *getCompany(unsigned id) = 0;
    virtual void setHostMapping(const char *origin, const char *target) = 0;
    virtual QByteArray getHostMapping(const char *origin) = 0;
};
