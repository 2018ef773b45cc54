// The loopback web service: routing, request parsing, the log and the test hooks.
#include <memory>
#include <set>
#include <stdexcept>

#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

using localservice::LocalService;
using localservice::ServiceData;
using localservice::ServiceReply;
using localservice::ServiceRequest;
using net::Response;

class LocalServiceTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(service_.start(0));
  }

  net::Request post(const std::string& script, std::string body, std::string contentType) {
    net::Request request;
    request.method = "POST";
    request.url = service_.url(script);
    request.body = std::move(body);
    if (!contentType.empty()) request.headers.push_back("Content-Type: " + contentType);
    return request;
  }
};

TEST_F(LocalServiceTest, StartsOnAFreePortAndRefusesABusyOne) {
  EXPECT_GT(service_.port(), 0);
  EXPECT_EQ(service_.baseUrl(), "http://127.0.0.1:" + std::to_string(service_.port()) + "/");
  LocalService second;
  EXPECT_FALSE(second.start(service_.port()));
  EXPECT_FALSE(second.running());
  ASSERT_TRUE(second.start(0));
  EXPECT_NE(second.port(), service_.port());
  second.stop();
  second.stop();
  EXPECT_FALSE(second.running());
}

TEST_F(LocalServiceTest, FieldsComeFromTheQueryThenAFormBodyDecodedAsAFormServerDoes) {
  ServiceRequest seen;
  service_.addScript("probe.php", [&](const ServiceRequest& request, ServiceData&) {
    seen = request;
    return ServiceReply::text("ok");
  });
  Response response = exchange(post("probe.php?from=query", "a=x+y&b=%2B1&c&d=", ""));
  EXPECT_EQ(response.data, "ok");
  EXPECT_EQ(seen.path, "probe.php");
  EXPECT_EQ(seen.query, "from=query");
  // No content type given: the client's default for a POST body is a form.
  EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen.fields,
            (net::QueryItems{
                {"from", "query"}, {"a", "x y"}, {"b", "+1"}, {"c", std::nullopt}, {"d", ""}}));
  EXPECT_EQ(seen.field("a"), "x y");
  EXPECT_EQ(seen.field("c"), "");
  EXPECT_TRUE(seen.hasField("c"));
  EXPECT_FALSE(seen.hasField("zz"));
  EXPECT_FALSE(seen.json.has_value());
}

TEST_F(LocalServiceTest, AJsonBodyIsParsedWhenItIsJson) {
  ServiceRequest seen;
  service_.addScript("probe.php", [&](const ServiceRequest& request, ServiceData&) {
    seen = request;
    return ServiceReply::json({{"ok", true}});
  });
  Response response = exchange(post("probe.php", R"({"pageNumber":2})", "application/json"));
  EXPECT_EQ(response.data, R"({"ok":true})");
  ASSERT_TRUE(seen.json.has_value());
  EXPECT_EQ((*seen.json)["pageNumber"], 2);
  EXPECT_TRUE(seen.fields.empty());

  exchange(post("probe.php", "{broken", "application/json"));
  EXPECT_FALSE(seen.json.has_value());
  EXPECT_EQ(seen.body, "{broken");
}

TEST_F(LocalServiceTest, UnknownScriptsAnswer404AndAFailingHandler500AllLogged) {
  service_.addScript("throws.php", [](const ServiceRequest&, ServiceData&) -> ServiceReply {
    throw std::runtime_error("boom");
  });
  net::Request get;
  get.url = service_.url("appNothing.php?x=1");
  EXPECT_EQ(exchange(get).status, 404);
  EXPECT_EQ(exchange(post("throws.php", "", "")).status, 500);

  auto log = service_.requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "appNothing.php");
  EXPECT_EQ(log[0].field("x"), "1");
  EXPECT_EQ(log[1].path, "throws.php");
  EXPECT_EQ(service_.requestCount("throws.php"), 1u);
  service_.clearLog();
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(LocalServiceTest, HoldsAndFaultsApplyOnlyToTheirScript) {
  service_.addScript(
      "other.php", [](const ServiceRequest&, ServiceData&) { return ServiceReply::text("other"); });
  service_.hold("ping.php");
  service_.failWith("other.php", 503);

  auto held = std::make_shared<std::optional<Response>>();
  net::UrlSession::shared().get(service_.url("ping.php"), {}, [held](Response r) {
    platform::mainQueue().async([held, r = std::move(r)] { *held = r; });
  });
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("ping.php") == 1; }));

  net::Request other;
  other.url = service_.url("other.php");
  EXPECT_EQ(exchange(other).status, 503);
  service_.clearFaults("other.php");
  EXPECT_EQ(exchange(other).data, "other");
  EXPECT_FALSE(held->has_value());

  // A fault set while a request is held applies when it is let go.
  service_.failWith("ping.php", 500);
  service_.release("ping.php");
  ASSERT_TRUE(waitUntil([&] { return held->has_value(); }));
  EXPECT_EQ((*held)->status, 500);
}

TEST_F(LocalServiceTest, StoppingLetsHeldRequestsGoAsTransportErrors) {
  service_.hold("ping.php");
  auto held = std::make_shared<std::optional<Response>>();
  net::UrlSession::shared().get(service_.url("ping.php"), {}, [held](Response r) {
    platform::mainQueue().async([held, r = std::move(r)] { *held = r; });
  });
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("ping.php") == 1; }));
  service_.stop();
  ASSERT_TRUE(waitUntil([&] { return held->has_value(); }));
  EXPECT_FALSE((*held)->ok());
  EXPECT_EQ((*held)->status, 0);
}

TEST_F(LocalServiceTest, DataChangesReachTheHandlersUnderOneLock) {
  int calls = 0;
  service_.addScript("count.php", [&](const ServiceRequest&, ServiceData&) {
    return ServiceReply::text(std::to_string(++calls));
  });
  bool ran = false;
  service_.update([&](ServiceData&) { ran = true; });
  EXPECT_TRUE(ran);
  std::vector<std::shared_ptr<std::optional<Response>>> results;
  for (int i = 0; i < 8; ++i) {
    results.push_back(std::make_shared<std::optional<Response>>());
    net::UrlSession::shared().get(service_.url("count.php"), {}, [r = results.back()](Response x) {
      platform::mainQueue().async([r, x = std::move(x)] { *r = x; });
    });
  }
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& r : results) {
      if (!r->has_value()) return false;
    }
    return true;
  }));
  std::set<std::string> answers;
  for (const auto& r : results) answers.insert((*r)->data);
  EXPECT_EQ(answers.size(), 8u);  // no two handlers ran at once and lost an increment
}

}  // namespace
