// The loopback service's space-news articles, their search and paging, and their pictures.
#include "tools/local_service/ArticleScripts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "tools/local_service/PurposePictures.h"
#include "tools/local_service/ServiceText.h"

namespace localservice {

namespace {

using nlohmann::json;

// Turns the "offset" field into a starting index. Empty text, more than nine characters or any
// non-digit gives 0, so "-3", "+3" and "1e2" all start at the first article. Nine digits at most
// always fit an int, so std::stoi cannot throw here. For example, "12" gives 12.
int offsetOf(const std::string& text) {
  if (text.empty() || text.size() > 9) return 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  return std::stoi(text);
}

}  // namespace

json sampleArticles(const std::string& baseUrl) {
  static const char* kTitles[] = {
      "Station crew tests a new water recycler",
      "Telescope finds water vapour around a distant planet",
      "Crew rotation flight arrives at the station",
      "Withdrawn launch report",
      "Weather satellites watch a record storm season",
      "Small satellite constellation reaches full strength",
      "Heavy launcher completes its third flight",
      "Lunar lander returns first pictures",
      "Old rocket body re-enters over the Pacific",
      "Amateur radio satellite opens to operators",
      "Navigation satellites receive a software update",
      "Debris avoidance manoeuvre for the station",
      "Solar observatory sees a strong flare",
      "Cargo ship docks with the station",
      "Earth observation satellite maps glaciers",
      "Reusable booster lands for the twentieth time",
      "Space telescope celebrates an anniversary",
      "New ground station opens in the far north",
      "Student satellite sends its first signal",
      "Mars orbiter relays rover pictures",
      "Close approach between two old satellites",
      "Station spacewalk installs new solar arrays",
      "Weather satellite moves to a new slot",
      "Comet passes close to the Sun",
  };
  // The loop below reads kTitles[i] for every index up to kSampleArticleCount, so the build fails
  // if a title is added or removed without changing the count.
  static_assert(sizeof(kTitles) / sizeof(kTitles[0]) == kSampleArticleCount);
  static const char* kSites[] = {"Orbit Daily", "Launch Desk", "Sky Watcher"};
  json articles = json::array();
  for (int i = 0; i < kSampleArticleCount; ++i) {
    const std::string id = std::to_string(24001 + i);
    std::string picture = baseUrl + kArticlePictureScript + "?id=" + id;
    // Articles 5, 6 and 7 stand for edge cases; the others get
    // "<baseUrl>news/picture.png?id=<id>", such as "...?id=24001" for i = 0.
    if (i == 5) picture = "";  // no picture
    if (i == 6) picture = baseUrl + kArticlePictureScript + "?id=" + id + "&amp;size=large";
    if (i == 7) picture = "file:///etc/hostname";  // not a web address
    // Newest first, one every six hours back from 2026-12-14 06:00 UTC; every third article
    // carries fractional seconds.
    const time_t published = 1797228000 - static_cast<time_t>(i) * 6 * 3600 + (i * 7) % 60 * 60;
    // gmtime_r is the POSIX thread-safe form. It fills utc from the time, which is then written as
    // year-month-dayThh:mm:ss.
    tm utc{};
    gmtime_r(&published, &utc);
    char publishedText[80];
    // i % 3 == 2 adds ".000" before the "Z", so articles 2, 5, 8 and so on carry fractional
    // seconds. The 80-byte buffer holds the longest text with room to spare.
    std::snprintf(publishedText, sizeof publishedText, "%04d-%02d-%02dT%02d:%02d:%02d%sZ",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec, i % 3 == 2 ? ".000" : "");
    articles.push_back({{"id", 24001 + i},
                        {"title", kTitles[i]},
                        {"url", "https://news.orbelune.example/articles/" + id},
                        {"image_url", picture},
                        {"news_site", kSites[i % 3]},
                        {"summary", ""},
                        {"published_at", publishedText}});
  }
  return articles;
}

std::string articlePicturePng(const std::string& id) {
  return purposePicturePng("article-" + id);
}

void registerArticleScripts(LocalService& service) {
  LocalService* self = &service;
  service.addScript(kArticlesScript, [self](const ServiceRequest& request, ServiceData&) {
    // The list is rebuilt on each request, so picture addresses follow the service's current base
    // URL.
    const json all = sampleArticles(self->baseUrl());
    // When "title_contains" is empty or absent, find("") returns 0, so every title matches.
    const std::string wanted = lower(request.field("title_contains"));
    json found = json::array();
    for (const auto& article : all) {
      if (lower(article["title"].get<std::string>()).find(wanted) != std::string::npos)
        found.push_back(article);
    }
    // An offset past the end gives empty results while "count" still reports every match. For
    // example, 24 matches with offset 20 return articles 20 to 23. "next" and "previous" are
    // always null.
    const int offset = offsetOf(request.field("offset"));
    json results = json::array();
    for (int i = offset; i < static_cast<int>(found.size()) && i < offset + kArticlePageSize; ++i)
      results.push_back(found[static_cast<size_t>(i)]);
    return ServiceReply::json(
        {{"count", found.size()}, {"next", nullptr}, {"previous", nullptr}, {"results", results}});
  });
  service.addScript(kArticlePictureScript, [](const ServiceRequest& request, ServiceData&) {
    ServiceReply reply;
    // Any id, including one of no article or an empty one, gets a picture.
    reply.body = articlePicturePng(request.field("id"));
    reply.contentType = "image/png";
    return reply;
  });
  service.addScript(kArticlePlaceholderScript, [](const ServiceRequest&, ServiceData&) {
    ServiceReply reply;
    reply.body = purposePicturePng("placeholder");
    reply.contentType = "image/png";
    return reply;
  });
}

}  // namespace localservice
