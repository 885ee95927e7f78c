/*
 * Builds the kernel's services, wires them together and destroys them so that users go before what
 * they use. The HTTP engine and the own user are made first because later services take pointers
 * to them. KernelCore::instance gives the core built last.
 */
#include "kernelcore.h"

#include "datacenter.h"
#include "httpengine.h"
#include "loginservice.h"
#include "minorservices.h"
#include "netsetting.h"
#include "offlinepackage.h"
#include "ownuser.h"
#include "passservice.h"
#include "userstore.h"
#include "utilpath.h"
#include "varnuksettings.h"

#include <QPointer>

namespace vnkernel {

namespace {

// Turns null by itself when the core is destroyed, so instance returns null afterwards.
QPointer<KernelCore> s_core;

// Members are built in declaration order and destroyed in reverse, so database must stay first and
// files last.
struct Stores
{
    explicit Stores(const QString &folder)
        : database(folder)
        , users(&database)
        , global(&database)
        , files(&users, &global)
    {
    }
    KernelDatabase database;
    UserStore users;
    GlobalStore global;
    FileModule files;
};

// The stores are plain objects; one holder keeps them for the core's lifetime.
class StoreHolder : public QObject
{
public:
    StoreHolder(const QString &folder, QObject *parent)
        : QObject(parent)
        , stores(folder)
    {
    }
    Stores stores;
};

} // namespace

KernelCore::KernelCore()
{
    http = new HttpEngine(this);
    user = new OwnUser;
    login = new LoginService(http, user, this);
    pass = new PassService(http, this);
    auto *holder = new StoreHolder(vn::UtilPath::appDataPath(true), this);
    userStore = &holder->stores.users;
    globalStore = &holder->stores.global;
    files = &holder->stores.files;
    dataCenter = new DataCenter;
    netSetting = new NetSetting(this);
    package = new OfflinePackage(http, this);
    minor = new MinorServices;
    s_core = this;
}

KernelCore::~KernelCore()
{
    // The services that send go first, with their pending requests.
    delete login;
    delete pass;
    delete package;
    delete http;
    delete user;
    delete dataCenter;
    delete minor;
}

KernelCore *KernelCore::instance()
{
    return s_core;
}

// path must bring its leading slash, since trailing ones are cut from the origin. With no origin
// set the result is empty, not a bare path.
QString kernelRoute(const QString &path)
{
    QString origin = outside::VarnukSettings::text("services/kernel");
    // "https://host/" and "https://host" name the same origin.
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin.isEmpty() ? QString() : origin + path;
}

} // namespace vnkernel
