// Test entry: quiet console echo unless ORB_TEST_ECHO is set; loopback hosts only; no session
// bus launched; TZ always set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/UrlSession.h"
#include "platform/system/Console.h"
#include "platform/system/SessionBus.h"

int main(int argc, char** argv) {
  // A window opened without a session bus launches none (before any thread starts).
  platform::startNoSessionBus();
  // Tests move TZ while other threads run (font loading reads the environment on a thread of its
  // own). Changing a variable that exists only swaps its value; adding or removing one moves the
  // environment's array under a reader. So TZ exists from the start, meaning what no TZ means.
  if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 1);
  ::testing::InitGoogleTest(&argc, argv);
  platform::setConsoleEcho(std::getenv("ORB_TEST_ECHO") != nullptr);
  // Tests reach the loopback service only; an outside address (a default tile server, a picture
  // link) fails at once instead of going out.
  net::UrlSession::setLoopbackOnly(true);
  return RUN_ALL_TESTS();
}
