#pragma once

#include <QObject>

namespace vnkernel {

class HttpEngine;
class OwnUser;
class LoginService;
class PassService;
class UserStore;
class GlobalStore;
class FileModule;
class DataCenter;
class NetSetting;
class OfflinePackage;
class MinorServices;

// The running kernel: every service, made by UtilVnBase::init on the GUI thread and gone
// after uninit.
class KernelCore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KernelCore)

public:
    KernelCore();
    ~KernelCore() override;

    static KernelCore *instance();

    HttpEngine *http;
    OwnUser *user;
    LoginService *login;
    PassService *pass;
    UserStore *userStore;
    GlobalStore *globalStore;
    FileModule *files;
    DataCenter *dataCenter;
    NetSetting *netSetting;
    OfflinePackage *package;
    MinorServices *minor;
};

// The origin of the kernel's own service ("services/kernel").
QString kernelRoute(const QString &path);

} // namespace vnkernel
