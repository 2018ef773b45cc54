// The request of a search narrowed by the filter popup: the body's keys and their order as sent,
// with any filter object, and the request's form.
#include <gtest/gtest.h>

#include "common/filter/FilterView.h"
#include "common/filter/FilteredSearch.h"
#include "platform/system/Config.h"

namespace {

using json::Document;

// Both builders are checked against one expected text per case, so filteredSearchBody and
// filteredSearchRequest must put the same keys in the same order. Filter entries come first in
// their own order. A search key the filter already holds overwrites that entry where it stands
// rather than being added again. A filter that is not an object, or is null, adds nothing.
TEST(FilteredSearchTest, SearchKeysGoOverTheFilterObjectInPlace) {
  struct Case {
    const char* name;
    Document filter;
    SearchKeys keys;
    std::string body;  // the text as sent
  };
  const Case cases[] = {
      {"no filter entries",
       Document::object(),
       {{"searchText", "iss"}, {"pageNumber", 1}},
       R"({"searchText":"iss","pageNumber":1})"},
      {"filter entries first, search keys after",
       Document{{"sortBy", "name"}, {"orbit", "LEO"}},
       {{"oldCacheId", ""}, {"searchText", ""}, {"pageNumber", 2}},
       R"({"sortBy":"name","orbit":"LEO","oldCacheId":"","searchText":"","pageNumber":2})"},
      {"a search key the filter holds keeps its place",
       Document{{"searchText", "from the filter"}, {"sortBy", "name"}},
       {{"searchText", "a&b\"c"}, {"favorites", Document::array({"25544", "20580"})}},
       R"({"searchText":"a&b\"c","sortBy":"name","favorites":["25544","20580"]})"},
      {"a filter that is no object is left out",
       Document::array({1, 2}),
       {{"pageNumber", 3}},
       R"({"pageNumber":3})"},
      {"a null filter is left out", Document(), {}, R"({})"},
      {"broken text goes out replaced",
       Document::object(),
       {{"searchText",
         "ab\xff"
         "c"}},
       "{\"searchText\":\"ab\xef\xbf\xbd"
       "c\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document body = filteredSearchBody(c.filter, c.keys);
    // An indent of -1 gives compact text with no spaces, false keeps non-ASCII bytes as they are,
    // and the replace handler puts the replacement character in place of invalid UTF-8 instead of
    // throwing; the request body must match this text byte for byte.
    EXPECT_EQ(body.dump(-1, ' ', false, Document::error_handler_t::replace), c.body);

    FilterView filter;
    // The other two pages are empty objects, so the case's filter is the only document that can
    // add keys to the request.
    filter.setPages(Document::object(), c.filter, Document::object());
    const net::Request request = filteredSearchRequest("appSatlistSearch.php", &filter, c.keys);
    EXPECT_EQ(request.body, c.body);
  }
}

TEST(FilteredSearchTest, RequestIsAJsonPostToTheScript) {
  // The request URL is this global base with the script name appended; it is reset at the end so
  // later tests see the default.
  platform::Config::values().service = "http://127.0.0.1:8631/api/";
  // With a null filter view the body holds only the search keys.
  const net::Request request =
      filteredSearchRequest("appEventSearch.php", nullptr, {{"searchText", "x"}});
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "http://127.0.0.1:8631/api/appEventSearch.php");
  EXPECT_EQ(request.headers, std::vector<std::string>{"Content-Type: application/json"});
  EXPECT_EQ(request.body, R"({"searchText":"x"})");
  EXPECT_EQ(request.idleTimeout, net::kRequestTimeout);
  EXPECT_EQ(request.totalTimeout, 0);
  platform::Config::reset();
}

}  // namespace
