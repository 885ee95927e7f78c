#pragma once

#include "basewidgets.h"
#include "formcompanyitem.h"

#include <QPointer>

class ICompany;

// One row of the school list: the school's widget, whether it is the current school, and its
// id (0 for a row made without a record).
class CompanyItem : public CommonTreeViewItem
{
public:
    CompanyItem(ICompany *company, bool current);
    ~CompanyItem() override;
    CompanyItem(const CompanyItem &) = delete;
    CompanyItem &operator=(const CompanyItem &) = delete;

    QWidget *createItemWidget(QWidget *parent) override;
    int itemHeight() const override { return 94; }

    unsigned companyId() const { return m_companyId; }
    bool isCurrent() const { return m_current; }
    FormCompanyItem *itemWidget() const { return m_widget; }

private:
    // The view owns the widget once it shows it.
    QPointer<FormCompanyItem> m_widget;
    bool m_current;
    unsigned m_companyId = 0;
};
