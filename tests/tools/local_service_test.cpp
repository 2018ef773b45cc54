// The loopback web service: routing, request parsing, the log, the test hooks and how large
// replies are encoded.
#include <curl/curl.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/json/Json.h"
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
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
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
  EXPECT_FALSE(seen.json);
}

TEST_F(LocalServiceTest, AJsonBodyIsParsedWhenItIsJson) {
  ServiceRequest seen;
  service_.addScript("probe.php", [&](const ServiceRequest& request, ServiceData&) {
    seen = request;
    return ServiceReply::json({{"ok", true}});
  });
  Response response = exchange(post("probe.php", R"({"pageNumber":2})", "application/json"));
  EXPECT_EQ(response.data, R"({"ok":true})");
  ASSERT_TRUE(seen.json);
  EXPECT_EQ((*seen.json)["pageNumber"], 2);
  EXPECT_TRUE(seen.fields.empty());

  exchange(post("probe.php", "{broken", "application/json"));
  EXPECT_FALSE(seen.json);
  EXPECT_EQ(seen.body, "{broken");
}

// What no script is sent is refused before a script sees it: a JSON body nested deeper than the
// app's reader takes (copying its document would recurse once per level on a server thread), a
// body larger than the largest request a script takes, and a body whose size the bound cannot be
// held to before it is read (chunked, or deflated: a few hundred kilobytes of it inflate to
// hundreds of megabytes). None is logged; the service answers on.
TEST_F(LocalServiceTest, DeepOrOversizedBodiesAreRefusedBeforeAScriptSeesThem) {
  size_t reached = 0;
  std::shared_ptr<const nlohmann::json> lastJson;
  service_.addScript("probe.php", [&](const ServiceRequest& request, ServiceData&) {
    ++reached;
    lastJson = request.json;
    return ServiceReply::text("ok");
  });
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // A JSON text of `size` bytes: one string.
  auto jsonText = [](size_t size) { return '"' + std::string(size - 2, 'x') + '"'; };
  // `text` in the zlib form of the "deflate" content coding.
  auto deflated = [](const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(text.data()), text.size()) != Z_OK)
      return std::string();
    out.resize(size);
    return out;
  };
  struct Case {
    const char* name;
    std::string body;
    const char* contentType;
    long status;
    const char* header = nullptr;  // one more request header
  };
  const Case cases[] = {
      {"1,000,000 levels", nested(1000000), "application/json", 400},
      {"one level deeper than the app reads", nested(json::kMaxNesting + 1), "application/json",
       400},
      {"as deep as the app reads", nested(json::kMaxNesting), "application/json", 200},
      // A form is not parsed as JSON, however it nests.
      {"brackets in a form", "a=" + nested(1000), "application/x-www-form-urlencoded", 200},
      {"one byte over the largest body", jsonText(localservice::kMaxRequestBody + 1),
       "application/json", 413},
      {"the largest body", jsonText(localservice::kMaxRequestBody), "application/json", 200},
      {"a chunked body", R"({"pageNumber":2})", "application/json", 411,
       "Transfer-Encoding: chunked"},
      {"a deflated body", deflated(jsonText(1000)), "application/json", 415,
       "Content-Encoding: deflate"},
      {"a body in the identity coding", R"({"pageNumber":2})", "application/json", 200,
       "Content-Encoding: identity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.clearLog();
    reached = 0;
    lastJson.reset();
    net::Request request = post("probe.php", c.body, c.contentType);
    if (c.header) request.headers.push_back(c.header);
    const Response response = exchange(request);
    EXPECT_EQ(response.status, c.status);
    const bool taken = c.status == 200;
    EXPECT_EQ(reached, taken ? 1u : 0u);
    EXPECT_EQ(service_.requestCount("probe.php"), taken ? 1u : 0u);
    if (taken && std::string(c.contentType) == "application/json") {
      ASSERT_TRUE(lastJson);
      EXPECT_EQ(lastJson->dump().size(), c.body.size());
      // The log's copy of the request shares the parsed body.
      EXPECT_EQ(service_.requestsFor("probe.php").at(0).json, lastJson);
    }
    net::Request ping;
    ping.url = service_.url("ping.php");
    EXPECT_EQ(exchange(ping).status, 200);
  }
}

// The log holds on to bodies only up to a bound: a run of large requests does not stay in memory.
TEST_F(LocalServiceTest, TheLogKeepsTheNewestBodiesUpToItsBound) {
  service_.addScript("probe.php",
                     [](const ServiceRequest&, ServiceData&) { return ServiceReply::text("ok"); });
  const size_t size = localservice::kMaxLoggedBodyBytes / 4;
  for (char mark : std::string("abcde")) {
    const std::string body = '"' + std::string(size - 2, mark) + '"';
    ASSERT_EQ(exchange(post("probe.php", body, "application/json")).status, 200);
  }
  const auto log = service_.requestsFor("probe.php");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log.front().body[1], 'b');
  EXPECT_EQ(log.back().body[1], 'e');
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

// A GET with the given Accept-Encoding header ("" for none), read as sent: the bytes are not
// decoded. Gives the Content-Encoding header ("" for none) and the body.
std::pair<std::string, std::string> rawGet(const std::string& url,
                                           const std::string& acceptEncoding) {
  std::pair<std::string, std::string> reply;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  if (!acceptEncoding.empty())
    headers = curl_slist_append(headers, ("Accept-Encoding: " + acceptEncoding).c_str());
  using Sink = size_t (*)(char*, size_t, size_t, void*);
  Sink onHeader = [](char* data, size_t size, size_t count, void* out) {
    std::string line(data, size * count);
    const std::string name = "content-encoding:";
    std::string lower = line.substr(0, name.size());
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name) {
      std::string value = line.substr(name.size());
      value.erase(0, value.find_first_not_of(' '));
      value.erase(value.find_last_not_of(" \r\n") + 1);
      *static_cast<std::string*>(out) = value;
    }
    return size * count;
  };
  Sink onBody = [](char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  };
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &reply.first);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.second);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  EXPECT_EQ(curl_easy_perform(easy), CURLE_OK) << url;
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return reply;
}

// Large replies (the catalogue) go out as they are, or gzipped once per reply and kept; the
// server's own per-request compression (Brotli above all) never runs on them. The app's session
// asks for gzip only and gets the reply decoded.
TEST_F(LocalServiceTest, LargeRepliesGoPlainOrWithGzipMadeOnce) {
  auto makeBody = [](char seed) {
    std::string body;
    for (size_t i = 0; body.size() < 3 * localservice::kLargeReply; ++i)
      body += "{\"id\":" + std::to_string(i) + ",\"name\":\"" + seed + "\"},";
    return body;
  };
  auto body = std::make_shared<std::string>(makeBody('a'));
  service_.addScript("big.php", [body](const ServiceRequest&, ServiceData&) {
    ServiceReply reply = ServiceReply::text(*body);
    reply.contentType = "application/json";
    return reply;
  });
  const std::string url = service_.url("big.php");
  struct Case {
    const char* acceptEncoding;
    const char* expectedEncoding;
  };
  const Case cases[] = {
      {"gzip, deflate, br", "gzip"},
      {"br;q=1.0, gzip;q=0.5", "gzip"},
      {"x-gzip", "gzip"},
      {"br", ""},
      {"", ""},
      {"gzip;q=0, br", ""},
      {"deflate", ""},
  };
  for (const Case& c : cases) {
    const auto [encoding, bytes] = rawGet(url, c.acceptEncoding);
    EXPECT_EQ(encoding, c.expectedEncoding) << c.acceptEncoding;
    if (encoding.empty()) {
      EXPECT_EQ(bytes, *body) << c.acceptEncoding;
    } else {
      ASSERT_GE(bytes.size(), 2u);
      EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);  // the gzip magic
      EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
      EXPECT_LT(bytes.size(), body->size() / 4) << c.acceptEncoding;
    }
  }
  EXPECT_EQ(service_.compressionCount(), 1u) << "the same reply was compressed again";

  // The app's session: gzip only, decoded back to the reply.
  net::Request request;
  request.url = url;
  EXPECT_EQ(exchange(request).data, *body);
  EXPECT_EQ(service_.requestsFor("big.php").back().acceptEncoding, "gzip");
  EXPECT_EQ(service_.compressionCount(), 1u);

  // A changed reply is compressed anew, and what goes out is the new reply.
  service_.update([&](ServiceData&) { *body = makeBody('b'); });
  EXPECT_EQ(exchange(request).data, *body);
  EXPECT_EQ(service_.compressionCount(), 2u);
}

// A prepared reply (the program prepares the catalogue before it listens) is made and compressed
// once, unlogged; the first request for it is answered from the kept gzip form.
TEST_F(LocalServiceTest, PreparedLargeReplyIsNotMadeOrCompressedAgainAtTheFirstRequest) {
  std::string body;
  for (size_t i = 0; body.size() < 2 * localservice::kLargeReply; ++i)
    body += "{\"row\":" + std::to_string(i) + "},";
  int made = 0;
  service_.addScript("big.php", [&](const ServiceRequest&, ServiceData&) {
    ++made;
    return ServiceReply::text(body);
  });
  service_.addScript("broken.php", [](const ServiceRequest&, ServiceData&) -> ServiceReply {
    throw std::runtime_error("no data");
  });
  ServiceRequest request;
  request.method = "GET";
  request.path = "big.php";
  EXPECT_EQ(service_.prepare(request), 200);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(service_.compressionCount(), 1u);
  EXPECT_EQ(service_.requestCount("big.php"), 0u) << "a preparation is no request";

  net::Request get;
  get.url = service_.url("big.php");
  EXPECT_EQ(exchange(get).data, body);
  EXPECT_EQ(service_.compressionCount(), 1u) << "the prepared gzip form was not used";

  for (const auto& [script, status] :
       std::vector<std::pair<const char*, int>>{{"none.php", 404}, {"broken.php", 500}}) {
    request.path = script;
    EXPECT_EQ(service_.prepare(request), status) << script;
  }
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

TEST_F(LocalServiceTest, AHandlerWaitingOutsideTheLockLetsTheOtherScriptsAnswer) {
  // The long script waits, with the handlers' lock let go, until the test lets it end (bounded, so
  // a service that kept the lock ends the test instead of hanging it).
  std::mutex mutex;
  std::condition_variable changed;
  bool waiting = false, letGo = false;
  service_.addScript("long.php", [&](const ServiceRequest&, ServiceData&) {
    localservice::whileHandlersWait([&] {
      std::unique_lock<std::mutex> lock(mutex);
      waiting = true;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(20), [&] { return letGo; });
    });
    return ServiceReply::text("long");
  });
  service_.addScript(
      "quick.php", [](const ServiceRequest&, ServiceData&) { return ServiceReply::text("quick"); });

  auto longReply = std::make_shared<std::optional<Response>>();
  net::UrlSession::shared().get(service_.url("long.php"), {}, [longReply](Response r) {
    platform::mainQueue().async([longReply, r = std::move(r)] { *longReply = r; });
  });
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return waiting;
  }));
  net::Request quick;
  quick.url = service_.url("quick.php");
  EXPECT_EQ(exchange(quick).data, "quick");
  EXPECT_FALSE(longReply->has_value());
  {
    std::lock_guard<std::mutex> lock(mutex);
    letGo = true;
  }
  changed.notify_all();
  ASSERT_TRUE(waitUntil([&] { return longReply->has_value(); }));
  EXPECT_EQ((*longReply)->data, "long");

  // Outside a handler the work just runs.
  bool ran = false;
  localservice::whileHandlersWait([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
