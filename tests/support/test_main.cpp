// Test entry: quiet console echo unless ORB_TEST_ECHO is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/Console.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::setConsoleEcho(std::getenv("ORB_TEST_ECHO") != nullptr);
  return RUN_ALL_TESTS();
}
