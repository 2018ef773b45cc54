// The loopback news service's articles over real HTTP: the search by title, paging by offset,
// and the pictures the articles point at.
#include <nlohmann/json.hpp>

#include "platform/ui/Image.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/ArticleScripts.h"
#include "tools/local_service/PurposePictures.h"

namespace {

// Fixture that registers only the article scripts and then starts the loopback service; a failed
// start is fatal in SetUp, so the test body does not run.
class ArticleScriptsTest : public orbtest::LoopbackServiceTest {
 protected:
  void SetUp() override {
    LoopbackServiceTest::SetUp();
    localservice::registerArticleScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  // Sends a plain GET through the fixture's exchange and returns the whole Response, status and
  // body.
  net::Response get(const std::string& url) {
    net::Request request;
    request.url = url;
    return exchange(std::move(request));
  }
  // The ids of one page.
  std::vector<int> ids(const std::string& query) {
    // The query is appended as given, so callers pass it with its leading "?" and already
    // percent-encoded. A non-200 status is reported without stopping, and the body is still parsed
    // as a page whose "results" array supplies the ids in order.
    const auto reply = get(service_.url(localservice::kArticlesScript) + query);
    EXPECT_EQ(reply.status, 200);
    std::vector<int> out;
    const auto page = nlohmann::json::parse(reply.data);
    for (const auto& a : page["results"]) out.push_back(a["id"]);
    return out;
  }
};

// Pages hold ten ids. An empty query and an empty title_contains both give the first ten of the 24
// articles. Offset 20 leaves the last four, and offset 24 leaves none. A non-numeric offset reads
// as zero. "STATION" and "station" select the same six titles, so matching ignores case. Offset 4
// within those six leaves the last two. "%20" arrives as a space.
TEST_F(ArticleScriptsTest, SearchesTitlesIgnoringCaseAndPagesByOffset) {
  struct Case {
    std::string query;
    std::vector<int> ids;
  } cases[] = {
      {"", {24001, 24002, 24003, 24004, 24005, 24006, 24007, 24008, 24009, 24010}},
      {"?title_contains=", {24001, 24002, 24003, 24004, 24005, 24006, 24007, 24008, 24009, 24010}},
      {"?title_contains=&offset=20", {24021, 24022, 24023, 24024}},
      {"?title_contains=&offset=24", {}},
      {"?title_contains=&offset=abc",
       {24001, 24002, 24003, 24004, 24005, 24006, 24007, 24008, 24009, 24010}},
      {"?title_contains=STATION", {24001, 24003, 24012, 24014, 24018, 24022}},
      {"?title_contains=station&offset=4", {24018, 24022}},
      {"?title_contains=comet%20passes", {24024}},
      {"?title_contains=nothing%20like%20this", {}},
  };
  // The query is streamed into the failure message, so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.ids) << c.query;
  const auto reply = nlohmann::json::parse(
      get(service_.url(localservice::kArticlesScript) + "?title_contains=station").data);
  // "count" reports the six titles that contain "station".
  EXPECT_EQ(reply["count"], 6);
}

TEST_F(ArticleScriptsTest, ArticlesCarryTheirFieldsAndPointAtPicturesThisServiceServes) {
  // The articles are built directly from the service's base URL, so every picture link they carry
  // is on this service's own address.
  const auto articles = localservice::sampleArticles(service_.baseUrl());
  ASSERT_EQ(articles.size(), static_cast<size_t>(localservice::kSampleArticleCount));
  const auto& first = articles[0];
  EXPECT_EQ(first["title"], "Station crew tests a new water recycler");
  EXPECT_EQ(first["published_at"], "2026-12-14T06:00:00Z");
  EXPECT_EQ(first["url"], "https://news.orbelune.example/articles/24001");
  EXPECT_EQ(first["image_url"], service_.url("news/picture.png?id=24001"));
  // Article 5 has no picture and gets an empty link. Article 6's link keeps the text "&amp;" as
  // written and is not unescaped.
  EXPECT_EQ(articles[5]["image_url"], "");
  EXPECT_EQ(articles[6]["image_url"], service_.url("news/picture.png?id=24007&amp;size=large"));

  // The first picture, fetched over HTTP, must be byte for byte what articlePicturePng makes for
  // id "24001", and it must decode at the purpose picture size.
  const auto picture = get(first["image_url"].get<std::string>());
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.data, localservice::articlePicturePng("24001"));
  const auto image = ui::Image::decode(picture.data);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), localservice::kPurposePictureWidth);
  EXPECT_EQ(image->height(), localservice::kPurposePictureHeight);
  const auto placeholder = ui::Image::decode(get(service_.url("news/placeholder.png")).data);
  ASSERT_NE(placeholder, nullptr);
  // Only the red byte of the placeholder's first pixel is compared with the "placeholder" colour.
  EXPECT_EQ(placeholder->rgba()[0], localservice::purposePictureColor("placeholder")[0]);
}

}  // namespace
