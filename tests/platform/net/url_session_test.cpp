// The URL session against the loopback web service: real HTTP over 127.0.0.1.
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/net/TimeLimits.h"
#include "platform/net/UrlSession.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "support/TimeLimits.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

using localservice::LocalService;
using net::QueryItems;
using net::Response;

// What one completion delivered. The completion thread sets `arrived` directly; the rest reaches
// the test through the main queue, as the screens do it.
struct Outcome {
  // Set directly on the completion thread, so a test can tell whether the completion ran at all
  // even before the main queue is drained.
  std::atomic<bool> arrived{false};
  // Counts completion calls; await expects exactly one per request.
  std::atomic<int> calls{0};
  // Written only from the main queue, so the test thread reads it without locking.
  std::optional<Response> response;
  bool offMainThread = false;
};

// The outcome is shared between the test and the completion, so it stays alive even if the
// completion runs after the test has let go of its handle.
net::Completion capture(const std::shared_ptr<Outcome>& outcome) {
  return [outcome](Response response) {
    // Read before posting, since inside the posted block the code always runs on the main queue.
    const bool offMain = !platform::mainQueue().isMainThread();
    ++outcome->calls;
    outcome->arrived = true;
    // await waits for this field, so its waitUntil can succeed only once this queued block has
    // run.
    platform::mainQueue().async([outcome, offMain, response = std::move(response)] {
      outcome->response = response;
      outcome->offMainThread = offMain;
    });
  };
}

// Builds the shape the ping script echoes: an array of name and value pairs, with null for an item
// without value, so {"bare", none} becomes ["bare", null].
nlohmann::json fieldsJson(const QueryItems& items) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : items) {
    out.push_back({item.name, item.value ? nlohmann::json(*item.value) : nlohmann::json()});
  }
  return out;
}

class UrlSessionTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    // Scripts are registered before the service starts; a failed start stops the test in SetUp.
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override { orbtest::stopLoopbackService(service_); }

  // Waits for the outcome on the main queue and returns its response.
  Response await(const std::shared_ptr<Outcome>& outcome) {
    EXPECT_TRUE(waitUntil([&] { return outcome->response.has_value(); }));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->offMainThread);
    // After a failed wait, value_or gives an empty Response so the remaining checks fail instead
    // of throwing.
    return outcome->response.value_or(Response{});
  }

  // The shared session lives across tests, so request counts are compared before and after rather
  // than as totals.
  net::UrlSession& session() { return net::UrlSession::shared(); }
  std::string ping() const { return service_.url("ping.php"); }

  LocalService service_;
};

TEST_F(UrlSessionTest, FormPostCarriesUserTextExactlyAsTyped) {
  // The items hold &, =, +, %, ?, non-ASCII bytes, ">" separators, an empty value and an item
  // without value; the service must read back exactly these fields, so encoding and decoding
  // agree.
  const QueryItems items = {
      {"userID", "-1"},
      {"content", "fish & chips = 2+2 for 100% of us?"},
      {"name", "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x9A\x80"},
      {"satID", "5>7>"},
      {"empty", ""},
      {"bare", std::nullopt},
  };
  auto outcome = std::make_shared<Outcome>();
  session().postForm(ping(), items, capture(outcome));
  Response response = await(outcome);

  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.status, 200);
  auto seen = service_.requestsFor("ping.php");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  // A form post leaves the query empty and sends encodeQuery(items) as the body.
  EXPECT_EQ(seen[0].query, "");
  EXPECT_EQ(seen[0].body, net::encodeQuery(items));
  EXPECT_EQ(seen[0].fields, items);

  auto echo = nlohmann::json::parse(response.data);
  EXPECT_EQ(echo["fields"], fieldsJson(items));
}

TEST_F(UrlSessionTest, JsonPostSendsItsContentTypeAndBodyUnchanged) {
  const std::string body = R"({"searchText":"a&b=c+d","pageNumber":1,"favorites":"5,7"})";
  auto outcome = std::make_shared<Outcome>();
  session().postJson(ping(), body, capture(outcome));
  Response response = await(outcome);

  EXPECT_EQ(response.status, 200);
  auto seen = service_.requestsFor("ping.php");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/json");
  EXPECT_EQ(seen[0].body, body);
  // The service parsed the body as JSON, and a JSON body yields no form fields.
  ASSERT_TRUE(seen[0].json);
  EXPECT_EQ((*seen[0].json)["searchText"], "a&b=c+d");
  EXPECT_TRUE(seen[0].fields.empty());
}

TEST_F(UrlSessionTest, GetPutsItemsInTheQueryIncludingAnItemWithoutValue) {
  // Encoded into the query as "userID=-1&satID=5%20%26%207&bare": space and & are percent-escaped
  // and the item without value is its bare name with no "=".
  const QueryItems items = {{"userID", "-1"}, {"satID", "5 & 7"}, {"bare", std::nullopt}};
  auto outcome = std::make_shared<Outcome>();
  session().get(ping(), items, capture(outcome));
  Response response = await(outcome);
  EXPECT_EQ(response.status, 200);

  // A URL that already has a query keeps it and gets the items after it.
  auto second = std::make_shared<Outcome>();
  // The existing query is kept and the items follow after "&", giving "lat=1.5&lon=-2&x=y".
  session().get(ping() + "?lat=1.5&lon=-2", {{"x", "y"}}, capture(second));
  await(second);

  auto seen = service_.requestsFor("ping.php");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].query, "userID=-1&satID=5%20%26%207&bare");
  EXPECT_EQ(seen[0].fields, items);
  EXPECT_TRUE(seen[0].body.empty());
  EXPECT_EQ(seen[1].query, "lat=1.5&lon=-2&x=y");
}

TEST_F(UrlSessionTest, AnHttpErrorStatusIsAReplyNotATransportError) {
  // ok() reports only that a reply arrived; a 500 from a script and a 404 for an unknown script
  // both count as replies with their status.
  service_.failWith("ping.php", 500);
  auto failed = std::make_shared<Outcome>();
  session().postForm(ping(), {{"a", "1"}}, capture(failed));
  Response response = await(failed);
  EXPECT_TRUE(response.ok());
  EXPECT_EQ(response.status, 500);

  auto missing = std::make_shared<Outcome>();
  session().get(service_.url("noSuchScript.php"), {}, capture(missing));
  response = await(missing);
  EXPECT_TRUE(response.ok());
  EXPECT_EQ(response.status, 404);
}

TEST_F(UrlSessionTest, ResourceDownloadsFollowHttpRedirectsButNeverToOtherSchemes) {
  // Each script made here answers 302 with a Location header naming the target.
  auto redirect = [](std::string target) {
    return [target](const localservice::ServiceRequest&, localservice::ServiceData&) {
      localservice::ServiceReply reply = localservice::ServiceReply::error(302);
      reply.headers.emplace_back("Location", target);
      return reply;
    };
  };
  service_.addScript("moved.php", redirect(ping() + "?from=moved"));
  service_.addScript("toFile.php", redirect("file:///etc/hostname"));

  auto moved = std::make_shared<Outcome>();
  // The redirect is followed to ping with from=moved, and the echo shows that field.
  session().getResource(service_.url("moved.php"), capture(moved));
  Response response = await(moved);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(nlohmann::json::parse(response.data)["fields"], fieldsJson({{"from", "moved"}}));

  auto toFile = std::make_shared<Outcome>();
  // A redirect to a file address is refused with an error mentioning "protocol", status 0 and no
  // data.
  session().getResource(service_.url("toFile.php"), capture(toFile));
  response = await(toFile);
  EXPECT_NE(response.error.find("protocol"), std::string::npos) << response.error;
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.data.empty());
}

TEST_F(UrlSessionTest, OnlyHttpAndHttpsAreFetched) {
  const uint64_t before = session().requestsStarted();
  // Upper-case schemes, an empty string and http without a host are all refused, and
  // requestsStarted unchanged afterwards shows none reached the network.
  for (const std::string url :
       {"file:///etc/passwd", "FILE:///etc/hostname", "ftp://127.0.0.1/x", "orbelune://open?x=1",
        "not a url", "", "http:///no-host", "gopher://127.0.0.1:70/"}) {
    auto outcome = std::make_shared<Outcome>();
    session().getResource(url, capture(outcome));
    Response response = await(outcome);
    EXPECT_FALSE(response.ok()) << url;
    EXPECT_EQ(response.status, 0) << url;
    EXPECT_TRUE(response.data.empty()) << url;
  }
  EXPECT_EQ(session().requestsStarted(), before);
}

// The test programs run loopback-only: outside hosts fail at once, loopback ones are reached.
TEST_F(UrlSessionTest, LoopbackOnlyRefusesOutsideHostsWithoutIo) {
  ASSERT_TRUE(net::UrlSession::loopbackOnly());
  const uint64_t before = session().requestsStarted();
  for (const std::string url : {"https://server.arcgisonline.com/tile/1/0/0",
                                "http://127.0.0.1.example.com/x", "http://10.0.0.1/x"}) {
    auto outcome = std::make_shared<Outcome>();
    session().getResource(url, capture(outcome));
    Response response = await(outcome);
    EXPECT_NE(response.error.find("loopback"), std::string::npos) << url;
    EXPECT_EQ(response.status, 0) << url;
  }
  EXPECT_EQ(session().requestsStarted(), before);
  auto local = std::make_shared<Outcome>();
  session().getResource(service_.url("ping.php").replace(7, 9, "localhost"), capture(local));
  EXPECT_EQ(await(local).status, 200);
}

TEST_F(UrlSessionTest, NothingListeningGivesStatusZeroAndAnError) {
  LocalService gone;
  // start(0) takes a free port; stopping it leaves the URL pointing at a port where nothing
  // listens.
  ASSERT_TRUE(gone.start(0));
  const std::string url = gone.url("ping.php");
  gone.stop();

  auto outcome = std::make_shared<Outcome>();
  session().postForm(url, {{"a", "1"}}, capture(outcome));
  Response response = await(outcome);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.data.empty());
}

TEST_F(UrlSessionTest, AConnectionClosedMidReplyIsATransportError) {
  // The service closes the connection mid-reply; after clearFaults a second request gets 200, so
  // the session stays usable.
  service_.dropConnection("ping.php");
  auto outcome = std::make_shared<Outcome>();
  session().get(ping(), {}, capture(outcome));
  Response response = await(outcome);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.data.empty());

  service_.clearFaults("ping.php");
  auto again = std::make_shared<Outcome>();
  session().get(ping(), {}, capture(again));
  EXPECT_EQ(await(again).status, 200);
}

TEST_F(UrlSessionTest, HeldRepliesArriveOnlyAfterReleaseAndManyCanBeInFlight) {
  service_.hold("ping.php");
  constexpr int kRequests = 12;
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (int i = 0; i < kRequests; ++i) {
    outcomes.push_back(std::make_shared<Outcome>());
    session().postForm(ping(), {{"n", std::to_string(i)}}, capture(outcomes.back()));
  }
  // All twelve held at once shows the requests are in flight together; the drain then proves no
  // completion has run yet.
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount("ping.php") == kRequests; }));
  // Every request has reached the service and none has been answered.
  queue().drain();
  for (const auto& outcome : outcomes) {
    EXPECT_FALSE(outcome->arrived);
    EXPECT_FALSE(outcome->response.has_value());
  }

  // After release each request gets its own reply: the echoed n matches its index, so replies are
  // not swapped.
  service_.release("ping.php");
  for (int i = 0; i < kRequests; ++i) {
    Response response = await(outcomes[i]);
    EXPECT_EQ(response.status, 200);
    auto echo = nlohmann::json::parse(response.data);
    EXPECT_EQ(echo["fields"], fieldsJson({{"n", std::to_string(i)}}));
  }
  EXPECT_EQ(service_.heldCount("ping.php"), 0u);
}

TEST_F(UrlSessionTest, ARequestIdleForItsTimeOutFails) {
  service_.hold("ping.php");
  net::Request request;
  request.url = ping();
  // With the reply held, no bytes arrive within the idle limit, so the request fails with "timed
  // out"; the release afterwards frees the held request.
  request.idleTimeout = 1.0;
  auto outcome = std::make_shared<Outcome>();
  session().send(request, capture(outcome));
  Response response = await(outcome);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 0);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  service_.release("ping.php");
}

TEST_F(UrlSessionTest, AReplyTrickledAByteAtATimeEndsAtItsTotalLimit) {
  // 4000 bytes at one every 10 ms: 40 s, far past every limit scaled below, and never idle.
  service_.addScript("slow.php", [](const auto&, auto&) {
    // Each reply is 4000 bytes, which the trickle sends at one byte per step.
    return localservice::ServiceReply::text(std::string(4000, 'x'));
  });
  service_.trickle("slow.php", 0.01);
  // A minute becomes 0.3 s.
  orbtest::ScopedTotalTimeoutScale shorter(0.005);
  const std::string url = service_.url("slow.php");
  struct Case {
    const char* name;
    std::function<void(net::Completion)> send;
  };
  const Case cases[] = {
      {"get", [&](net::Completion c) { session().get(url, {}, std::move(c)); }},
      {"form post",
       [&](net::Completion c) {
         session().postForm(url, {{"a", "1"}}, std::move(c));
       }},
      {"json post", [&](net::Completion c) { session().postJson(url, "{}", std::move(c)); }},
      {"catalogue-sized limit",
       [&](net::Completion c) {
         net::Request request;
         request.url = url;
         request.totalTimeout = net::kCatalogueTotalTimeout;
         session().send(std::move(request), std::move(c));
       }},
      {"resource", [&](net::Completion c) { session().getResource(url, std::move(c)); }},
  };
  // Every way of sending must end with a time-out, status 0 and no partial data.
  for (const Case& c : cases) {
    auto outcome = std::make_shared<Outcome>();
    c.send(capture(outcome));
    Response response = await(outcome);
    EXPECT_FALSE(response.ok()) << c.name;
    EXPECT_EQ(response.status, 0) << c.name;
    EXPECT_TRUE(response.data.empty()) << c.name;
    EXPECT_NE(response.error.find("timed out"), std::string::npos)
        << c.name << ": " << response.error;
  }
}

TEST_F(UrlSessionTest, AReplyOverTheSizeCapIsRefused) {
  net::Request request;
  request.url = ping();
  // The ping echo is larger than 16 bytes, so the reply is refused whole and the error names the
  // cap.
  request.maxBytes = 16;
  auto outcome = std::make_shared<Outcome>();
  session().send(request, capture(outcome));
  Response response = await(outcome);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.data.empty());
  EXPECT_NE(response.error.find("larger than 16 bytes"), std::string::npos) << response.error;
}

TEST_F(UrlSessionTest, AResourceUpToTheCapArrivesWholeAndOneByteMoreIsRefused) {
  service_.addScript(
      "tile.png", [](const localservice::ServiceRequest& request, localservice::ServiceData&) {
        // The reply is exactly kResourceMaxBytes long, or one byte longer when the request carries
        // "over", as "tile.png?over" does.
        const size_t size = net::kResourceMaxBytes + (request.hasField("over") ? 1 : 0);
        localservice::ServiceReply reply = localservice::ServiceReply::text(std::string(size, 'x'));
        reply.contentType = "image/png";
        return reply;
      });
  auto whole = std::make_shared<Outcome>();
  session().getResource(service_.url("tile.png"), capture(whole));
  Response response = await(whole);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.data.size(), net::kResourceMaxBytes);

  auto over = std::make_shared<Outcome>();
  session().getResource(service_.url("tile.png?over"), capture(over));
  response = await(over);
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.data.empty());
  EXPECT_NE(response.error.find("larger than"), std::string::npos) << response.error;
}

TEST_F(UrlSessionTest, ASessionDestroyedWithRequestsInFlightDropsThemQuietly) {
  service_.hold("ping.php");
  auto outcome = std::make_shared<Outcome>();
  {
    net::UrlSession own;
    own.get(ping(), {}, capture(outcome));
    ASSERT_TRUE(waitUntil([&] { return service_.heldCount("ping.php") == 1; }));
  }
  service_.release("ping.php");
  queue().drain();
  // arrived is set before anything is posted, so false here means the completion itself was never
  // called.
  EXPECT_FALSE(outcome->arrived);
}

}  // namespace
