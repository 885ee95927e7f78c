/*
 * Fetches the kernel's user store through the file module and builds its per-account keys,
 * "companykeyJson-" followed by the account.
 */
#include "kerneluserstore.h"

#include "iuserstore.h"
#include "kernelref.h"
#include "utilvnbase.h"

IUserStore *kernelUserStore()
{
    KernelRef<IFileModule> files { vn::UtilVnBase::getFileModule() };
    return files ? files->getUserStore() : nullptr;
}

QByteArray rememberedCompanyKey(const QByteArray &account)
{
    return QByteArray("companykeyJson-") + account;
}
