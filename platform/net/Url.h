// URL text: parsing into parts, query items, and percent-encoding.
//
// Promises:
// - percentEncode() leaves only the unreserved characters (A-Z a-z 0-9 - . _ ~) as they are and
//   writes every other byte as %XX (upper-case hex), so "&", "=", "+", blanks and non-ASCII text
//   reach a service exactly as typed.
// - Query items are ordered pairs; an item without a value is written as the bare name and read
//   back as a name with no value (std::nullopt), while "name=" reads back as an empty value.
// - Url::parse() reads scheme, host, port, path, query items and fragment of an absolute URL,
//   percent-decoding names, values, path and fragment ('+' stays '+'). It returns nullopt for
//   text that is not a URL: no scheme, blanks or control characters, a malformed %-escape or a
//   bad port.
//
// Limits:
// - No normalisation of paths ("." and ".." are kept), no international domain names.
// - Decoded text is bytes: a decoded value need not be valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct QueryItem {
  std::string name;
  std::optional<std::string> value;

  bool operator==(const QueryItem&) const = default;
};

using QueryItems = std::vector<QueryItem>;

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncode(std::string_view text);
// %XX sequences back to bytes; nullopt on a malformed escape. With plusAsSpace, '+' reads as a
// blank (form bodies); otherwise '+' stays '+'.
std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace = false);
// "a=1&b&c=x%20y": each name and value percent-encoded, items in order.
std::string encodeQuery(const QueryItems& items);
// The items of a query text ("a=1&b"), decoded; empty pieces are skipped. nullopt on a malformed
// escape.
std::optional<QueryItems> decodeQuery(std::string_view query, bool plusAsSpace = false);
// The URL with the encoded items added to its query (before any fragment); unchanged for no items.
std::string appendQuery(const std::string& url, const QueryItems& items);

struct Url {
  std::string scheme;                // lower case: "https", "orbelune"
  std::string host;                  // lower case; without brackets for IPv6; empty when none
  std::optional<int> port;           // when written in the URL
  std::string path;                  // decoded: "/", "/news/v4/articles", "" when none
  std::optional<std::string> query;  // the raw query text after '?', when there is a '?'
  QueryItems queryItems;             // decoded, in order
  std::optional<std::string> fragment;

  static std::optional<Url> parse(std::string_view text);

  // The value of the first item with exactly this name; nullopt when absent or without value.
  std::optional<std::string> firstValue(std::string_view name) const;
  bool isHttp() const { return scheme == "http" || scheme == "https"; }
};

}  // namespace net
