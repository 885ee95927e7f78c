#pragma once

class IUserStore;

// The kernel's user store, with a reference for the caller to release; null when the kernel
// has none.
IUserStore *kernelUserStore();
