/*
 * Creates and destroys the single KernelCore and hands out its services as counted interfaces.
 * init() must run before the getters can return anything; each getter looks the core up again,
 * picks one service, takes a reference through counted() and gives it to the caller.
 * initNetProxy() reads the stored proxy from the same core and applies it, so it does nothing
 * without a running kernel.
 */
#include "utilvnbase.h"

#include "datacenter.h"
#include "httpengine.h"
#include "journal.h"
#include "kernelcore.h"
#include "loginservice.h"
#include "minorservices.h"
#include "netsetting.h"
#include "offlinepackage.h"
#include "passservice.h"
#include "userstore.h"

#include <QNetworkProxy>

namespace vn {

namespace {

using vnkernel::KernelCore;

// The reference is added before the pointer leaves, so each getter call that returns an interface
// must be matched by one release(); a null service passes through uncounted.
template<typename Interface> Interface *counted(Interface *service)
{
    if (service)
        service->addRef();
    return service;
}

KernelCore *core()
{
    return KernelCore::instance();
}

} // namespace

void UtilVnBase::init()
{
    outside::Journal::record(QStringLiteral("kernel"), QStringLiteral("UtilVnBase::init"));
    // A second call keeps the running core. The new pointer is not stored here; later calls find
    // the object through KernelCore::instance().
    if (!core())
        new KernelCore;
}

void UtilVnBase::uninit()
{
    outside::Journal::record(QStringLiteral("kernel"), QStringLiteral("UtilVnBase::uninit"));
    delete core();
}

IMessageLogin *UtilVnBase::getMessageLogin()
{
    return core() ? counted<IMessageLogin>(core()->login) : nullptr;
}

IHttpKernel *UtilVnBase::getHttpKernel()
{
    return core() ? counted<IHttpKernel>(core()->http) : nullptr;
}

IFileModule *UtilVnBase::getFileModule()
{
    return core() ? counted<IFileModule>(core()->files) : nullptr;
}

IDataCenter *UtilVnBase::getDataCenter()
{
    return core() ? counted<IDataCenter>(core()->dataCenter) : nullptr;
}

IMessagePassApi *UtilVnBase::getMessagePassApi()
{
    return core() ? counted<IMessagePassApi>(core()->pass) : nullptr;
}

IMessageUserInfo *UtilVnBase::getMessageUserInfo()
{
    return core() ? counted(core()->minor->userInfo()) : nullptr;
}

IMessageNetseting *UtilVnBase::getMessageNetseting()
{
    return core() ? counted<IMessageNetseting>(core()->netSetting) : nullptr;
}

IH5OfflinePkg *UtilVnBase::getH5OfflinePkg()
{
    return core() ? counted<IH5OfflinePkg>(core()->package) : nullptr;
}

IDataReportLogin *UtilVnBase::getDataReportLogin()
{
    return core() ? counted(core()->minor->reports()) : nullptr;
}

IUserFace *UtilVnBase::getUserFace()
{
    return core() ? counted(core()->minor->userFace()) : nullptr;
}

void UtilVnBase::initNetProxy()
{
    outside::Journal::record(QStringLiteral("kernel"), QStringLiteral("UtilVnBase::initNetProxy"));
    if (!core())
        return;
    vnkernel::GlobalStore *store = core()->globalStore;
    const int kind = store->getProxyType();
    const auto type = QNetworkProxy::ProxyType(vnkernel::NetSetting::qtProxyType(kind));
    // Starts from an explicit NoProxy, so a kind that maps to none replaces a proxy applied
    // earlier.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (type != QNetworkProxy::NoProxy) {
        // Address, port, user and password are looked up for the chosen kind; a port text that is
        // not a number becomes 0.
        proxy = QNetworkProxy(type, QString::fromUtf8(store->getProxyAddress(kind)),
                              quint16(store->getProxyPort(kind).toUInt()),
                              QString::fromUtf8(store->getProxyUser(kind)),
                              QString::fromUtf8(store->getProxyPassword(kind)));
    }
    // The application proxy reaches the web views too.
    QNetworkProxy::setApplicationProxy(proxy);
    core()->http->network()->setProxy(proxy);
}

} // namespace vn
