// URL parsing, percent-encoding and query items.
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace {

using net::QueryItem;
using net::QueryItems;
using net::Url;

// Each pair is checked both ways, so every row must round-trip. Letters, digits and "-._~" pass
// through unchanged. Every other byte becomes %XX with upper-case hex, one escape per byte, so
// multi-byte text and NUL are encoded byte by byte.
TEST(PercentEncodingTest, OnlyUnreservedCharactersStayAsTheyAre) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "%20"},
      {"&", "%26"},
      {"=", "%3D"},
      {"+", "%2B"},
      {"%", "%25"},
      {"/?#[]@", "%2F%3F%23%5B%5D%40"},
      {">|,:", "%3E%7C%2C%3A"},
      {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
      {"Zo\xC3\xAB", "Zo%C3%AB"},
      {"\xF0\x9F\x9A\x80", "%F0%9F%9A%80"},
      {std::string("\0\n", 2), "%00%0A"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(net::percentEncode(plain), encoded) << plain;
    EXPECT_EQ(net::percentDecode(encoded), plain) << encoded;
  }
}

// "+" stays literal unless the second argument is true. Lower-case hex is accepted. A "%" without
// two hex digits after it fails the whole decode with nullopt rather than giving a partial string:
// "%" and "%2" run out of input, "a%g1" has a non-hex digit.
TEST(PercentEncodingTest, DecodingKeepsPlusUnlessAskedAndRefusesBrokenEscapes) {
  EXPECT_EQ(net::percentDecode("a+b"), "a+b");
  EXPECT_EQ(net::percentDecode("a+b", true), "a b");
  EXPECT_EQ(net::percentDecode("%2b%2B"), "++");
  for (const char* broken : {"%", "%2", "a%g1", "%%", "50%"}) {
    EXPECT_EQ(net::percentDecode(broken), std::nullopt) << broken;
  }
}

// A nullopt value is written as the bare name, an empty one as "name=". Repeated names stay
// separate items in input order. Decoding skips empty segments, so "&&a&" gives one item. A bad
// escape anywhere fails the whole query.
TEST(QueryTextTest, ItemsKeepOrderAndTheDifferenceBetweenNoValueAndEmptyValue) {
  const QueryItems items = {
      {"a", "1"}, {"b", std::nullopt}, {"c", ""}, {"d e", "x&y=z"}, {"a", "2"}};
  const std::string text = net::encodeQuery(items);
  EXPECT_EQ(text, "a=1&b&c=&d%20e=x%26y%3Dz&a=2");
  EXPECT_EQ(net::decodeQuery(text), items);
  EXPECT_EQ(net::encodeQuery({}), "");
  EXPECT_EQ(net::decodeQuery("&&a&"), (QueryItems{{"a", std::nullopt}}));
  EXPECT_EQ(net::decodeQuery("a=%zz"), std::nullopt);
}

// appendQuery adds "?" when there is no query and "&" after existing items. It adds nothing after
// a trailing "?" or "&". The items go before any "#" fragment.
TEST(QueryTextTest, AppendQueryJoinsWithTheRightSeparator) {
  const QueryItems items = {{"a", "1 2"}, {"b", std::nullopt}};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://h/s.php", "http://h/s.php?a=1%202&b"},
      {"http://h/s.php?x=1", "http://h/s.php?x=1&a=1%202&b"},
      {"http://h/s.php?", "http://h/s.php?a=1%202&b"},
      {"http://h/s.php?x=1&", "http://h/s.php?x=1&a=1%202&b"},
      {"http://h/p#frag", "http://h/p?a=1%202&b#frag"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(net::appendQuery(url, items), expected);
  EXPECT_EQ(net::appendQuery("http://h/s.php?x=1", {}), "http://h/s.php?x=1");
}

// query is the raw text after "?": nullopt with no "?", empty when nothing follows it. fragment is
// decoded.
struct ParseCase {
  std::string text;
  std::string scheme;
  std::string host;
  std::optional<int> port;
  std::string path;
  std::optional<std::string> query;
  QueryItems items;
  std::optional<std::string> fragment;
};

// The rows show what parse normalises. Scheme and host are lower-cased and user info is dropped.
// Path and fragment are percent-decoded, while the raw query keeps its escapes and "+". An empty
// port gives nullopt and IPv6 brackets are stripped. Without "//" the host is empty and the rest
// is the path.
TEST(UrlParseTest, PartsOfValidUrls) {
  const std::vector<ParseCase> cases = {
      {"orbelune://open?norad=25544",
       "orbelune",
       "open",
       std::nullopt,
       "",
       "norad=25544",
       {{"norad", "25544"}},
       std::nullopt},
      {"https://orbelune.example/?ID=5,7",
       "https",
       "orbelune.example",
       std::nullopt,
       "/",
       "ID=5,7",
       {{"ID", "5,7"}},
       std::nullopt},
      {"https://h/?ID=-12,5&ID=7&intldes=1998-067",
       "https",
       "h",
       std::nullopt,
       "/",
       "ID=-12,5&ID=7&intldes=1998-067",
       {{"ID", "-12,5"}, {"ID", "7"}, {"intldes", "1998-067"}},
       std::nullopt},
      {"http://127.0.0.1:8631/news/v4/articles?title_contains=a%20b%26c&offset=10",
       "http",
       "127.0.0.1",
       8631,
       "/news/v4/articles",
       "title_contains=a%20b%26c&offset=10",
       {{"title_contains", "a b&c"}, {"offset", "10"}},
       std::nullopt},
      {"x://h?a+b=c+d", "x", "h", std::nullopt, "", "a+b=c+d", {{"a+b", "c+d"}}, std::nullopt},
      {"x://h?flag&empty=&v=1=2",
       "x",
       "h",
       std::nullopt,
       "",
       "flag&empty=&v=1=2",
       {{"flag", std::nullopt}, {"empty", ""}, {"v", "1=2"}},
       std::nullopt},
      {"https://host/path", "https", "host", std::nullopt, "/path", std::nullopt, {}, std::nullopt},
      {"https://host/p?#frag%20x", "https", "host", std::nullopt, "/p", "", {}, "frag x"},
      {"HTTPS://User:pw@HOST:443/A%2FB",
       "https",
       "host",
       443,
       "/A/B",
       std::nullopt,
       {},
       std::nullopt},
      {"http://[::1]:8080/x", "http", "::1", 8080, "/x", std::nullopt, {}, std::nullopt},
      {"http://h:/x", "http", "h", std::nullopt, "/x", std::nullopt, {}, std::nullopt},
      {"https://h/%E6%9D%B1?q=%F0%9F%9A%80",
       "https",
       "h",
       std::nullopt,
       "/\xE6\x9D\xB1",
       "q=%F0%9F%9A%80",
       {{"q", "\xF0\x9F\x9A\x80"}},
       std::nullopt},
      {"mailto:someone@example.com",
       "mailto",
       "",
       std::nullopt,
       "someone@example.com",
       std::nullopt,
       {},
       std::nullopt},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    // ASSERT ends the test here, because url is dereferenced below.
    ASSERT_TRUE(url.has_value()) << c.text;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
    EXPECT_EQ(url->query, c.query) << c.text;
    EXPECT_EQ(url->queryItems, c.items) << c.text;
    EXPECT_EQ(url->fragment, c.fragment) << c.text;
  }
}

// The inputs include bad or missing schemes, bad escapes in path, query or fragment, port 99999, a
// non-digit port, a control character, an unclosed "[" and a raw space. Each must yield nullopt.
TEST(UrlParseTest, TextThatIsNotAUrl) {
  for (const char* text :
       {"", "hello world", "no-scheme-here", "/relative/path?x=1", "://host", "1http://h",
        "ht tp://h", "http://h/%zz", "http://h/?a=%4", "http://h/#%", "http://h:99999/",
        "http://h:8a/", "https://h/\n", "http://[::1/", "http://h/a b"}) {
    EXPECT_EQ(Url::parse(text), std::nullopt) << text;
  }
}

// Names match case-sensitively and the first item wins. A valueless item and an absent name both
// give nullopt. parse lower-cases the scheme, so "HTTP" counts as http.
TEST(UrlParseTest, FirstValueTakesTheFirstItemOfThatExactName) {
  auto url = Url::parse("orbelune://open?id=1&ID=5,7&ID=9&norad");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->firstValue("ID"), "5,7");
  EXPECT_EQ(url->firstValue("id"), "1");
  EXPECT_EQ(url->firstValue("norad"), std::nullopt);
  EXPECT_EQ(url->firstValue("intldes"), std::nullopt);
  EXPECT_FALSE(url->isHttp());
  EXPECT_TRUE(Url::parse("HTTP://h/")->isHttp());
}

}  // namespace
