/*
 * Brings up one test's environment in a fixed order: the local server listens first, the two
 * service objects get a pointer to it, the settings file is written and loaded, and the kernel
 * starts last and gets its own user's account and tokens. Later settings go to the file path that
 * start() keeps, so setSetting() needs a start() before it. The static store helpers reach the
 * kernel's data center directly and depend on a running kernel.
 */
#include "schoolfixture.h"

#include "idatacenter.h"
#include "iuserinfo.h"
#include "kernelref.h"
#include "schooljson.h"
#include "settings.h"
#include "utildata.h"
#include "utilvnbase.h"
#include "varnuksettings.h"

#include <QSettings>

SchoolFixture::SchoolFixture() = default;

SchoolFixture::~SchoolFixture()
{
    // The members are destroyed after this body, so the kernel stops while the server is still
    // there.
    if (m_started)
        vn::UtilVnBase::uninit();
}

bool SchoolFixture::start(QString *error)
{
    m_server = std::make_unique<localschool::SchoolServer>();
    if (!m_server->listen()) {
        *error = QStringLiteral("the school service cannot listen");
        return false;
    }
    m_app = std::make_unique<localschool::AppServices>(m_server.get());
    m_schools = std::make_unique<localschool::SchoolServices>(m_server.get());
    m_schools->addSampleSchools();
    m_settingsPath = m_outside.folder() + QStringLiteral("/VarnukClass.ini");
    const QString &path = m_settingsPath;
    if (!m_app->writeAppSettings(path, error))
        return false;
    {
        // The inner scope ends the QSettings object, which writes its values to the file before
        // reload() reads it.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("app/type", 16);
        settings.setValue("app/language", "en");
    }
    outside::VarnukSettings::reload(path);
    Settings::instance()->load();
    vn::UtilVnBase::init();
    // Set before the user check, so that a start failing there still has its kernel stopped by the
    // destructor.
    m_started = true;
    KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
    if (!user) {
        *error = QStringLiteral("the kernel has no own user");
        return false;
    }
    tAccountInfo account;
    qstrncpy(account.account, localschool::AppServices::learnerAccount().constData(),
             sizeof account.account);
    user->setAccountInfo(account);
    user->setClubAuthName(Settings::clubAuthName().toUtf8().constData());
    user->setClubAuth(localschool::AppServices::learnerClubAuth().constData());
    user->setAccessToken("at-learner&1%2B");
    user->setRefreshToken("rt-learner+1=2");
    return true;
}

void SchoolFixture::setSetting(const QString &key, const QVariant &value)
{
    {
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    outside::VarnukSettings::reload(m_settingsPath);
}

IDataCenter *SchoolFixture::store()
{
    // The kernel's store outlives the reference: counted kernel objects are never deleted by
    // their count.
    KernelRef<IDataCenter> store { vn::UtilVnBase::getDataCenter() };
    return store.get();
}

QString SchoolFixture::storeText()
{
    IDataCenter *data = store();
    QVector<ICompany *> companies(data->getCompanyCount());
    companies.resize(data->getCompanies(companies.data(), companies.size()));
    ICompany *current = data->getCurrentCompany();
    QStringList shown;
    for (ICompany *company : companies) {
        // Both marks can follow one id: a current and finished 11 gives "11*!".
        shown << QString::number(company->getId()) + (company == current ? "*" : "")
                + (company->isFinished() ? "!" : "");
    }
    return shown.join(' ');
}

void SchoolFixture::fillStore(const QList<unsigned> &ids, localschool::SchoolServices &schools)
{
    IDataCenter *data = store();
    data->clearCompanies();
    // Records are added in the order of ids, which storeText() then shows.
    for (unsigned id : ids)
        schooljson::fill(data->addCompany(id, 1), schools.item(id));
}
