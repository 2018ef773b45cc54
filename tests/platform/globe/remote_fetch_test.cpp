// Remote tiles fetched over real HTTP from a loopback service with a tile route of its own, stored
// in the source's disk cache (or the fetcher's memory), with refusals and retries.
#include <filesystem>
#include <string>

#include "platform/files/Files.h"
#include "platform/globe/RemoteTileFetch.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Notices.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/LocalService.h"

namespace {

using globe::RemoteTileFetch;
using globe::RemoteTileSource;
using localservice::LocalService;
using localservice::ServiceData;
using localservice::ServiceReply;
using localservice::ServiceRequest;

const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "tile-body";
const std::string kJpegBytes = std::string("\xff\xd8\xff\xe0", 4) + "jpeg-body";

class RemoteFetchTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override { orbtest::stopLoopbackService(service_); }

  // A tile route of this test's own: "tile/z/y/x" answers with the given bytes.
  void serveTile(const std::string& zyx, std::string bytes, int status = 200,
                 std::string contentType = "image/png") {
    service_.addScript("tile/" + zyx,
                       [bytes, status, contentType](const ServiceRequest&, ServiceData&) {
                         ServiceReply reply;
                         reply.status = status;
                         reply.body = bytes;
                         reply.contentType = contentType;
                         return reply;
                       });
  }

  std::shared_ptr<RemoteTileSource> source(bool withCache) {
    auto made = RemoteTileSource::make(service_.baseUrl() + "tile/{z}/{y}/{x}", "png", 0, 18);
    if (withCache) made->setCacheDirectory(platform::files::cachesDirectory() + "/stamentiles/");
    return made;
  }

  // Asks for a tile and waits until the fetcher has handled the reply.
  std::optional<std::string> fetchAndWait(RemoteTileFetch& fetch,
                                          const std::shared_ptr<RemoteTileSource>& src, int z,
                                          int x, int y, int* arrivals) {
    const size_t handled = fetch.stored() + fetch.failed();
    EXPECT_FALSE(fetch.tile(src, z, x, y, [arrivals] { ++*arrivals; }));
    EXPECT_TRUE(waitUntil([&] { return fetch.stored() + fetch.failed() > handled; }));
    return fetch.held(*src, z, x, y);
  }

  LocalService service_;
  net::UrlSession session_;
};

TEST_F(RemoteFetchTest, AStartUpSourceFetchesOnceAndKeepsTheTileInItsDiskCache) {
  serveTile("2/1/3", kPngBytes);
  auto src = source(/*withCache=*/true);
  RemoteTileFetch fetch(&session_);
  int arrivals = 0;

  EXPECT_EQ(fetchAndWait(fetch, src, 2, 3, 1, &arrivals).value_or("none"), kPngBytes);
  EXPECT_EQ(arrivals, 1);
  // Column 3, row 1 at zoom 2 goes out as {z}/{y}/{x} = 2/1/3 and lands in DIR/z/x/y.png.
  ASSERT_EQ(service_.requestCount("tile/2/1/3"), 1u);
  const std::string path = platform::files::cachesDirectory() + "/stamentiles/2/3/1.png";
  EXPECT_EQ(platform::files::readFile(path).value_or("none"), kPngBytes);

  // Held now: answered at once, no second request, also by a fresh fetcher (the disk cache).
  EXPECT_EQ(fetch.tile(src, 2, 3, 1).value_or("none"), kPngBytes);
  RemoteTileFetch later(&session_);
  EXPECT_EQ(later.tile(src, 2, 3, 1).value_or("none"), kPngBytes);
  EXPECT_EQ(service_.requestCount("tile/2/1/3"), 1u);
}

TEST_F(RemoteFetchTest, ASwitchedSourceWithoutCacheKeepsTilesInMemoryOnly) {
  serveTile("1/0/1", kJpegBytes, 200, "image/jpeg");
  auto src = source(/*withCache=*/false);
  RemoteTileFetch fetch(&session_);
  int arrivals = 0;
  EXPECT_EQ(fetchAndWait(fetch, src, 1, 1, 0, &arrivals).value_or("none"), kJpegBytes);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(fetch.tile(src, 1, 1, 0).value_or("none"), kJpegBytes);
  EXPECT_EQ(service_.requestCount("tile/1/0/1"), 1u);
  EXPECT_FALSE(std::filesystem::exists(platform::files::cachesDirectory() + "/stamentiles"));
  // Another fetcher has no memory of it.
  RemoteTileFetch other(&session_);
  EXPECT_FALSE(other.held(*src, 1, 1, 0));
}

TEST_F(RemoteFetchTest, BadRepliesAreNotCachedAndWaitAMinuteBeforeTheNextTry) {
  serveTile("3/2/5", "<html>rate limited</html>", 200, "text/html");
  serveTile("3/2/6", kPngBytes, 503);
  auto src = source(/*withCache=*/true);
  RemoteTileFetch fetch(&session_);
  int arrivals = 0;
  EXPECT_FALSE(fetchAndWait(fetch, src, 3, 5, 2, &arrivals));  // not an image
  EXPECT_FALSE(fetchAndWait(fetch, src, 3, 6, 2, &arrivals));  // not 200
  EXPECT_EQ(arrivals, 0);
  EXPECT_EQ(fetch.failed(), 2u);
  EXPECT_FALSE(
      platform::files::fileExists(platform::files::cachesDirectory() + "/stamentiles/3/5/2.png"));

  // Asked again within the minute: no request.
  advance(59);
  EXPECT_FALSE(fetch.tile(src, 3, 5, 2));
  EXPECT_EQ(fetch.inFlight(), 0u);
  EXPECT_EQ(service_.requestCount("tile/3/2/5"), 1u);

  // After it, the tile is asked for again and, now served well, stored.
  serveTile("3/2/5", kPngBytes);
  advance(2);
  EXPECT_EQ(fetchAndWait(fetch, src, 3, 5, 2, &arrivals).value_or("none"), kPngBytes);
  EXPECT_EQ(service_.requestCount("tile/3/2/5"), 2u);
}

TEST_F(RemoteFetchTest, NoNetworkMeansNoTilesAndNoCrash) {
  auto src = RemoteTileSource::make("http://127.0.0.1:1/tile/{z}/{y}/{x}", "png", 0, 18);
  src->setCacheDirectory(platform::files::cachesDirectory() + "/stamentiles/");
  RemoteTileFetch fetch(&session_);
  int arrivals = 0;
  EXPECT_FALSE(fetchAndWait(fetch, src, 0, 0, 0, &arrivals));
  EXPECT_EQ(arrivals, 0);
  EXPECT_EQ(fetch.failed(), 1u);
  // Invalid tiles are never asked for.
  EXPECT_FALSE(fetch.tile(src, 2, 4, 0));
  EXPECT_FALSE(fetch.tile(src, 19, 0, 0));
  EXPECT_EQ(fetch.inFlight(), 0u);
}

TEST_F(RemoteFetchTest, AServiceOutOfReachIsSaidOnceAndAnErrorReplyIsNot) {
  std::vector<std::pair<std::string, std::string>> notices;
  platform::setNoticePresenter([&](const std::string& title, const std::string& body) {
    notices.emplace_back(title, body);
  });
  serveTile("3/2/6", kPngBytes, 503);
  auto away = RemoteTileSource::make("http://127.0.0.1:1/tile/{z}/{y}/{x}", "png", 0, 18);
  auto reached = source(/*withCache=*/false);
  RemoteTileFetch fetch(&session_);
  int arrivals = 0;
  struct Case {
    std::shared_ptr<RemoteTileSource> src;
    int z, x, y;
    size_t notices;  // said so far
  };
  const Case cases[] = {
      {away, 0, 0, 0, 1},     // out of reach: said
      {away, 1, 1, 0, 1},     // again, another tile: not said twice
      {reached, 3, 6, 2, 1},  // the service answers, with an error: nothing to say
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(fetchAndWait(fetch, c.src, c.z, c.x, c.y, &arrivals));
    advance(0);  // the notice's own hand-over
    EXPECT_EQ(notices.size(), c.notices) << c.z << "/" << c.x << "/" << c.y;
  }
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].first, globe::kTilesUnreachableTitle);
  EXPECT_EQ(notices[0].second,
            "THE MAP SERVICE 127.0.0.1:1 COULD NOT BE REACHED; THE GLOBE SHOWS ITS BUILT-IN "
            "IMAGERY");
  platform::setNoticePresenter({});
}

TEST_F(RemoteFetchTest, ATileInFlightIsAskedForOnceAndAtMostEightRunAtOnce) {
  for (int x = 0; x < 16; ++x) serveTile("4/0/" + std::to_string(x), kPngBytes);
  for (int x = 0; x < 16; ++x) service_.hold("tile/4/0/" + std::to_string(x));
  auto src = source(/*withCache=*/false);
  RemoteTileFetch fetch(&session_);
  for (int round = 0; round < 2; ++round)
    for (int x = 0; x < 16; ++x) EXPECT_FALSE(fetch.tile(src, 4, x, 0));
  EXPECT_EQ(fetch.inFlight(), RemoteTileFetch::kMaxInFlight);
  EXPECT_TRUE(waitUntil([&] {
    size_t held = 0;
    for (int x = 0; x < 16; ++x) held += service_.heldCount("tile/4/0/" + std::to_string(x));
    return held == RemoteTileFetch::kMaxInFlight;
  }));
  for (int x = 0; x < 16; ++x) service_.release("tile/4/0/" + std::to_string(x));
  EXPECT_TRUE(waitUntil([&] { return fetch.stored() == RemoteTileFetch::kMaxInFlight; }));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(service_.requestCount("tile/4/0/" + std::to_string(x)), 1u);
  // The rest are fetched when asked for again.
  EXPECT_FALSE(fetch.tile(src, 4, 8, 0));
  EXPECT_TRUE(waitUntil([&] { return fetch.stored() == RemoteTileFetch::kMaxInFlight + 1; }));
}

}  // namespace
