/*
 * Shows the schools in the kernel's store as rows, with their number above, and reports the user's
 * choice by signal. The constructor builds the widgets and then fills them once from the store;
 * the page does not follow later changes, so a changed store needs a new page. A double click on a
 * row emits the school's id, and the owner of the page decides what to do with it.
 */
#include "formchoosecompany.h"

#include "basewidgets.h"
#include "companyitem.h"
#include "elidedlabel.h"
#include "idatacenter.h"
#include "imessagelogin.h"
#include "kernelref.h"
#include "schoolbackbutton.h"
#include "styledwidgets.h"
#include "utilvnbase.h"
#include "vntrace.h"

#include <QDebug>
#include <QVector>

FormChooseCompany::FormChooseCompany(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormChooseCompany"));
    resize(370, 520);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QWidget#FormChooseCompany{\n\tbackground-color: rgba(255, 255, 255,1);\n}"));
    m_back = makeSchoolBackButton(this);
    auto *title = new PlatformElidedLabelBig3(this);
    title->setObjectName(QStringLiteral("titileBtn"));
    title->setGeometry(100, 0, 170, 24);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color:rgba(47,55,66,1);"));
    title->setText(tr("我的学校"));
    m_total = new PlatformLabelBig2(this);
    m_total->setObjectName(QStringLiteral("companyTotal"));
    m_total->setGeometry(19, 44, 250, 24);
    m_total->setStyleSheet(QStringLiteral("color: rgb(153, 153, 153);"));
    // The %1 stays in the label as a template until loadCompanyList puts the number in.
    m_total->setText(tr("你已加入%1个学校"));
    auto *join = new PlatformPushButtonBig(this);
    join->setObjectName(QStringLiteral("pushButton"));
    join->setGeometry(270, 44, 75, 22);
    join->setMinimumSize(75, 22);
    join->setFixedHeight(22);
    join->setText(tr("加入新学校"));
    join->setStyleSheet(QStringLiteral("QPushButton{border:none;color:rgba(47,90,255,1);}"
                                       "QPushButton:hover{color:rgba(80,116,255,1);}"));
    join->setCursor(Qt::PointingHandCursor);
    join->setFocusPolicy(Qt::NoFocus);
    m_list = new CommonTreeView(this);
    m_list->setObjectName(QStringLiteral("companylist"));
    m_list->setGeometry(12, 72, 350, 422);
    // Selection and hover use the white of the page itself, so rows show no highlight.
    m_list->setSelectedColor(QStringLiteral("background-color:rgba(255,255,255,1);"));
    m_list->setHoverColor(QStringLiteral("background-color:rgba(255,255,255,1);"));

    connect(m_back, &QPushButton::clicked, this, &FormChooseCompany::on_backBtn_clicked);
    connect(join, &QPushButton::clicked, this, &FormChooseCompany::on_pushButton_clicked);
    connect(m_list, &CommonTreeView::onTreeViewItemDBClicked, this,
            &FormChooseCompany::onCompanyItemDBClicked);
    // Comes last because it writes to m_total and m_list.
    loadCompanyList();
}

void FormChooseCompany::hideGoBack()
{
    m_back->hide();
}

void FormChooseCompany::on_backBtn_clicked()
{
    emit goBack();
}

void FormChooseCompany::on_pushButton_clicked()
{
    emit bindCompany();
}

void FormChooseCompany::loadCompanyList()
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    if (!store)
        return;
    const int count = store->getCompanyCount();
    // This uses up the %1, and the loop below appends to the list without clearing it, so the
    // function is meant for one run per page.
    m_total->setText(m_total->text().arg(count));
    ICompany *current = store->getCurrentCompany();
    QVector<ICompany *> companies(count);
    // The vector is cut to the number of records actually delivered, so a shorter answer leaves no
    // null pointers at the end for the loop.
    companies.resize(store->getCompanies(companies.data(), count));
    for (ICompany *company : companies) {
        VN_TRACE(4, 7, 0, "%s===%s==", company->getName().constData(),
                 company->getLogo().constData());
        // Both pointers come from the same store, so comparing addresses is enough. With no
        // current school `current` is null and no row is marked.
        const bool isCurrent = company == current;
        // The current school goes to the top and the others keep the store's order: from A, B, C
        // with B current the list becomes B, A, C.
        m_list->insertItem(new CompanyItem(company, isCurrent), CommonTreeView::RootParent,
                           isCurrent ? CommonTreeView::AtTop : CommonTreeView::AtEnd, isCurrent);
    }
}

void FormChooseCompany::onCompanyItemDBClicked(CommonTreeViewItem *itemSelected)
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() };
    // The view hands over its general item type; the cast gives null for no item or one of another
    // type, and the check below then drops the click.
    auto *row = dynamic_cast<CompanyItem *>(itemSelected);
    if (!store || !login || !row)
        return;
    qDebug() << row->companyId() << "onCompanyItemDBClicked";
    // Current and finished schools are reported like the others;
    // FormChangeCompany::onSelectedCompany filters them out.
    emit choosedCompany(row->companyId());
}
