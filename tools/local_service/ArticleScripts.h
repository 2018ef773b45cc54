// The space-news articles of the loopback service, standing in for the outside news service
// under "news/": "news/v4/articles" with "title_contains" and "offset", and the pictures the
// articles show.
//
// Promises:
// - sampleArticles() is a fixed list of kSampleArticleCount articles, newest first, with ids
//   from 24001 on (the rules of the sample news bundle name 24001 to 24005). Their "image_url"
//   is a picture of this service ("news/picture.png?id=<id>"), except where an article stands
//   for an edge case: an empty address, one with "&amp;" in its query, one that is not http.
// - "news/v4/articles" answers {"count", "next", "previous", "results"}: the articles whose
//   title contains "title_contains" (ignoring case; empty or absent: all), from "offset" on (a
//   whole number; anything else counts as 0), at most kArticlePageSize of them. Picture
//   addresses are written against the address the service runs on.
// - "news/picture.png?id=<id>" is a PNG of kPurposePictureWidth x kPurposePictureHeight pixels
//   in a colour of the id; "news/placeholder.png" the placeholder picture (a grey one).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/local_service/LocalService.h"

namespace localservice {

inline constexpr const char* kArticlesScript = "news/v4/articles";
inline constexpr const char* kArticlePictureScript = "news/picture.png";
inline constexpr const char* kArticlePlaceholderScript = "news/placeholder.png";
inline constexpr int kArticlePageSize = 10;
inline constexpr int kSampleArticleCount = 24;

// The sample articles; picture addresses start with `baseUrl` ("http://127.0.0.1:PORT/").
nlohmann::json sampleArticles(const std::string& baseUrl);
// The picture of an article id, as served.
std::string articlePicturePng(const std::string& id);

void registerArticleScripts(LocalService& service);

}  // namespace localservice
