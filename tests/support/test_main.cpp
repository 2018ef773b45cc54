// Test entry: quiet console echo unless ORB_TEST_ECHO is set; loopback hosts only; no session
// bus launched.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/UrlSession.h"
#include "platform/system/Console.h"
#include "platform/system/SessionBus.h"

int main(int argc, char** argv) {
  // A window opened without a session bus launches none (before any thread starts).
  platform::startNoSessionBus();
  ::testing::InitGoogleTest(&argc, argv);
  platform::setConsoleEcho(std::getenv("ORB_TEST_ECHO") != nullptr);
  // Tests reach the loopback service only; an outside address (a default tile server, a picture
  // link) fails at once instead of going out.
  net::UrlSession::setLoopbackOnly(true);
  return RUN_ALL_TESTS();
}
