/*
 * Leads the user from loading the school list to choosing a school, with a detour for joining
 * another, and ends in a relaunch of the client. The pages share one stack: the loading page comes
 * first, CompanyListLoader fills the store, and then choice and join pages replace each other
 * through signals. The choice page reads the store in its constructor, so it may be made only
 * after the store is filled.
 */
#include "formchangecompany.h"

#include "basewidgets.h"
#include "commonmessagebox.h"
#include "companylistloader.h"
#include "formbindcompany.h"
#include "formchoosecompany.h"
#include "formloadingcompany.h"
#include "idatacenter.h"
#include "iuserinfo.h"
#include "kernelref.h"
#include "relaunchlink.h"
#include "retiredpage.h"
#include "toasthint.h"
#include "utildata.h"
#include "utilmisc.h"
#include "utilvnbase.h"

#include <QDebug>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The user speaks in a live class right now.
bool isSpeaking()
{
    const Util::TgroupChannel *live = Util::Data::getFirstActivityTgroupChannel();
    // With no live class there is no channel, which counts as not speaking.
    return live && live->speakerId == Util::Data::getMyselfID();
}

QString relaunchLink(ICompany *company)
{
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    if (!user)
        return QString();
    return RelaunchLink::build({ user->getRefreshToken(), user->getAccessToken(),
                                 user->getAccount(), company->getJson(), user->getClubAuth() });
}

} // namespace

FormChangeCompany::FormChangeCompany(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormChangeCompany"));
    resize(370, 536);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *dragBar = new CommonDragMoveBar(this);
    dragBar->setObjectName(QStringLiteral("dragBar"));
    dragBar->setFixedHeight(25);
    layout->addWidget(dragBar);
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("container"));
    layout->addWidget(container);
    m_stack = new QStackedLayout(container);
    m_loading = new FormLoadingCompany(this);
    m_stack->addWidget(m_loading);
    m_stack->setCurrentWidget(m_loading);
    // As a child of this page the loader goes with it if no reply arrives; otherwise onLoadFinish
    // disposes of it. The lambda captures it because the signal carries just the result.
    auto *loader = new CompanyListLoader(this);
    connect(loader, &CompanyListLoader::onLoadFinish, this,
            [this, loader](bool success) { onLoadFinish(loader, success); });
}

QWidget *FormChangeCompany::currentPage() const
{
    return m_stack->currentWidget();
}

void FormChangeCompany::onLoadFinish(CompanyListLoader *loader, bool success)
{
    if (success) {
        if (KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() })
            showChooseCompany();
    } else {
        m_loading->stop();
        // No close button and no time: it stays until the dialog goes.
        ToastHint::showToast(this, tr("Network error. Please try later."), false, 3000, false,
                             ToastHint::ToastLayoutCenter, 0);
    }
    loader->deleteLater();
}

void FormChangeCompany::showChooseCompany()
{
    // A new page is made each time, also on the way back from the join page, so a school joined
    // there shows up in the list. The signals have to be connected again for the same reason.
    retiredpage::replace(m_stack, m_choose, this);
    // The list is the first page after loading, so there is nothing to go back to.
    m_choose->hideGoBack();
    connect(m_choose, &FormChooseCompany::choosedCompany, this,
            &FormChangeCompany::onSelectedCompany);
    connect(m_choose, &FormChooseCompany::bindCompany, this, &FormChangeCompany::showBindCompany);
}

void FormChangeCompany::showBindCompany()
{
    retiredpage::replace(m_stack, m_bind, this);
    connect(m_bind, &FormBindCompany::goBack, this, &FormChangeCompany::showChooseCompany);
    // Going back and a successful join lead to the same place; the new list makes the difference
    // visible.
    connect(m_bind, &FormBindCompany::bindSuccess, this, &FormChangeCompany::showChooseCompany);
}

void FormChangeCompany::onSelectedCompany(uint32_t compID)
{
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    ICompany *current = store ? store->getCurrentCompany() : nullptr;
    // Choosing the school that is already current would relaunch for nothing, so it is ignored.
    if (!current || compID == current->getId())
        return;
    ICompany *company = store->getCompany(compID);
    // The row of a finished school can still be double-clicked, so the refusal has to happen here.
    if (!company || company->isFinished())
        return;
    qDebug() << company->getJson() << "FormChangeCompany::showChooseCompany" << compID;
    // The link is built now and captured by value, so the answer to the box needs no `company`
    // pointer, which a rebuild of the store could have left dangling.
    const QString link = relaunchLink(company);
    auto *box = new CommonMessageBox(this, CommonMessageBox::Confirmation);
    box->setTitle(tr("switch school"));
    const QString name = QString::fromUtf8(company->getName());
    // The switch restarts the client and so ends a running broadcast; someone who is speaking gets
    // a question that says so.
    box->setText(isSpeaking()
                     ? tr("Are you sure stop current broadcast then swicth to %1").arg(name)
                     : tr("Are you sure swicth to %1").arg(name),
                 false);
    box->showModal();
    connect(box, &CommonMessageBox::onEndByClickedYes, this,
            [link] { Util::Misc::requestRestartApplication(link); });
}
