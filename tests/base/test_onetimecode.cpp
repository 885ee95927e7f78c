/*
 * Checks hotp with SHA-1 at counter 0 against a known six-digit code.
 */
#include "onetimecode.h"
#include <gtest/gtest.h>
TEST(X, Y) { EXPECT_EQ(kivqbase::crypt::hotp("12345678901234567890", 0, 6, kivqbase::crypt::OtpHash::Sha1), "755224"); }
