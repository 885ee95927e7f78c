#pragma once

class IMessageLogin;
class IHttpKernel;
class IFileModule;
class IDataCenter;
class IMessagePassApi;
class IMessageUserInfo;
class IMessageNetseting;
class IH5OfflinePkg;
class IDataReportLogin;
class IUserFace;

namespace vn {

// Starts and stops the kernel (GUI thread). Each getter returns the interface with a
// reference added, or null before init and after uninit; the caller releases it after use.
class UtilVnBase
{
public:
    static void init();
    static void uninit();

    static IMessageLogin *getMessageLogin();
    static IHttpKernel *getHttpKernel();
    static IFileModule *getFileModule();
    static IDataCenter *getDataCenter();
    static IMessagePassApi *getMessagePassApi();
    static IMessageUserInfo *getMessageUserInfo();
    static IMessageNetseting *getMessageNetseting();
    static IH5OfflinePkg *getH5OfflinePkg();
    static IDataReportLogin *getDataReportLogin();
    static IUserFace *getUserFace();

    // Applies the stored proxy to the kernel's connections and to the application.
    static void initNetProxy();
};

} // namespace vn
