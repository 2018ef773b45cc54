// The one way tests run the loopback web service: `startLoopbackService` starts a service whose
// scripts the test has registered on a free port and makes it the app's web service address;
// `stopLoopbackService` stops it and puts the app's addresses back to their defaults, so no later
// test talks to a closed port. Fixtures on other bases hold a `localservice::LocalService` and
// call the two; `LoopbackServiceTest` (the tests of the service itself) does it for its own, with
// an exchange over real HTTP through the app's URL session.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace orbtest {

// Use as ASSERT_TRUE(startLoopbackService(service)).
inline ::testing::AssertionResult startLoopbackService(localservice::LocalService& service) {
  if (!service.start(0))
    return ::testing::AssertionFailure() << "the loopback service did not start on 127.0.0.1";
  platform::Config::values().service = service.baseUrl();
  return ::testing::AssertionSuccess();
}

inline void stopLoopbackService(localservice::LocalService& service) {
  service.stop();
  platform::Config::reset();
}

// The deriving test registers its scripts and starts the service in SetUp.
class LoopbackServiceTest : public ManualTimeTest {
 protected:
  void TearDown() override {
    stopLoopbackService(service_);
    ManualTimeTest::TearDown();
  }

  // Sends a request and waits (bounded) for its response; an empty response when none came.
  net::Response exchange(net::Request request) {
    auto result = std::make_shared<std::optional<net::Response>>();
    net::UrlSession::shared().send(std::move(request), [result](net::Response r) {
      platform::mainQueue().async([result, r = std::move(r)] { *result = r; });
    });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    return result->value_or(net::Response{});
  }

  localservice::LocalService service_;
};

}  // namespace orbtest
