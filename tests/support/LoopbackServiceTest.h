// Set-up shared by the tests of the loopback web service: the service under test and an exchange
// over real HTTP through the app's URL session. The deriving test registers its scripts and
// starts the service in SetUp.
#pragma once

#include <memory>
#include <optional>

#include "platform/net/UrlSession.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace orbtest {

class LoopbackServiceTest : public ManualTimeTest {
 protected:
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
