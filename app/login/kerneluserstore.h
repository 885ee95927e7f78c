#pragma once

class IUserStore;

// The kernel's user store, with a reference for the caller to release; null when the kernel
// has none.
IUserStore *kernelUserStore();

class QByteArray;
// The user store's key of the school an account chose last, kept between logins.
QByteArray rememberedCompanyKey(const QByteArray &account);
