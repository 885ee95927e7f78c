#pragma once

#include <cstdint>

// The kernel's account record: a fixed layout that its user store keeps and that the login
// chain copies field by field. Text fields hold NUL-terminated UTF-8.
struct tAccountInfo
{
    char account[256] = {};
    char password[256] = {};
    char accessToken[128] = {};
    char refreshToken[128] = {};
    uint32_t userId = 0;
    uint8_t flag1 = 0;
    uint8_t webLogin = 0;
    uint8_t flag3 = 0;
    uint8_t flag4 = 0;
    uint32_t value5 = 0;
    uint8_t flag6 = 0;
    // 1: the kernel refuses the login (result 16) while the account broadcasts elsewhere.
    uint8_t broadcastCheck = 1;
};

// The argument of IMessageLogin::login; its texts belong to the caller for the call only.
struct tLoginRequest
{
    const char *account = nullptr;
    const char *password = nullptr;
    const char *clubAuth = nullptr;
    const char *accessToken = nullptr;
    const char *refreshToken = nullptr;
    uint32_t companyId = 0;
    uint8_t broadcastCheck = 1;
};
