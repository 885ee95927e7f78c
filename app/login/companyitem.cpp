/*
 * Fills a school's row widget from its record and hands the widget to the view, whose parent then
 * takes it over.
 */
#include "companyitem.h"

#include "formcompanyitem.h"
#include "idatacenter.h"

#include <QCoreApplication>

CompanyItem::CompanyItem(ICompany *company, bool current)
    : m_widget(new FormCompanyItem)
    , m_current(current)
{
    if (!company)
        return;
    m_companyId = company->getId();
    m_widget->setCompanyName(QString::fromUtf8(company->getName()));
    m_widget->setLogoUrl(QString::fromUtf8(company->getLogo()), m_companyId);
    if (current)
        m_widget->setEnterBtn(false, QCoreApplication::translate("QObject", "my school"));
    if (company->isFinished())
        m_widget->setEnterBtn(false, QString());
    m_widget->setViewItem(this);
}

CompanyItem::~CompanyItem()
{
    // The QPointer is null once a parent has deleted the widget, so this frees just a widget that
    // never got a parent.
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

QWidget *CompanyItem::createItemWidget(QWidget *parent)
{
    m_widget->setParent(parent);
    return m_widget;
}
