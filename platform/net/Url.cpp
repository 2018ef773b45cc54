/*
 * Percent-encodes and decodes bytes, builds and splits query strings, and parses absolute URLs
 * into a Url. parse first checks and lower-cases the scheme. It then cuts the fragment and then
 * the query off the end, reads an optional //authority, and treats whatever remains as the path.
 * Each part goes through percentDecode (the query through decodeQuery), so one malformed escape
 * anywhere makes the whole parse nullopt. encodeQuery and appendQuery are the writing side:
 * appendQuery splices encoded items into URL text without parsing it.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Returns -1 for a non-hex character, which makes percentDecode refuse the escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lower-cases byte by byte. It is used for the scheme and host, which the parsed Url keeps in
// lower case.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isSchemeStart(unsigned char c) {
  return std::isalpha(c);
}
bool isSchemeChar(unsigned char c) {
  return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // Writes the high nibble then the low nibble in upper-case hex: '&' (0x26) becomes "%26" and
      // the UTF-8 bytes 0xC3 0xA9 become "%C3%A9".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Two characters must follow the '%', so a trailing "%" or "%4" gives nullopt.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // The decoded byte is not scanned again, so "%2541" decodes to "%41", not "A".
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string encodeQuery(const QueryItems& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out.push_back('&');
    out += percentEncode(item.name);
    // A nullopt value writes the bare name "b", while an empty value writes "b=".
    if (item.value) {
      out.push_back('=');
      out += percentEncode(*item.value);
    }
  }
  return out;
}

std::optional<QueryItems> decodeQuery(std::string_view query, bool plusAsSpace) {
  QueryItems items;
  size_t start = 0;
  // The <= makes the loop visit the piece after a final '&'. For "a&" the pieces are "a" and "",
  // and the empty one is skipped.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view piece = query.substr(start, end - start);
    if (!piece.empty()) {
      // Splits at the first '=' only, so "a=b=c" gives name "a" and value "b=c".
      size_t eq = piece.find('=');
      auto name = percentDecode(piece.substr(0, eq), plusAsSpace);
      if (!name) return std::nullopt;
      QueryItem item{*name, std::nullopt};
      if (eq != std::string_view::npos) {
        auto value = percentDecode(piece.substr(eq + 1), plusAsSpace);
        if (!value) return std::nullopt;
        item.value = *value;
      }
      items.push_back(std::move(item));
    }
    start = end + 1;
  }
  return items;
}

std::string appendQuery(const std::string& url, const QueryItems& items) {
  if (items.empty()) return url;
  // Any fragment is set aside and re-attached after the new items, so they land in the query.
  const size_t hash = url.find('#');
  std::string head = url.substr(0, hash);
  const std::string tail = hash == std::string::npos ? "" : url.substr(hash);
  const size_t question = head.find('?');
  if (question == std::string::npos) {
    head.push_back('?');
  } else if (question + 1 < head.size() && head.back() != '&') {
    head.push_back('&');
  }
  return head + encodeQuery(items) + tail;
}

std::optional<Url> Url::parse(std::string_view text) {
  for (unsigned char c : text) {
    // Any space, control byte or DEL refuses the whole text, so callers must pass already-encoded
    // URLs.
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  }
  // Scheme.
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!isSchemeStart(static_cast<unsigned char>(text[0]))) return std::nullopt;
  for (size_t i = 1; i < colon; ++i) {
    if (!isSchemeChar(static_cast<unsigned char>(text[i]))) return std::nullopt;
  }
  Url url;
  url.scheme = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // Fragment and query come off the end first.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    auto fragment = percentDecode(rest.substr(hash + 1));
    if (!fragment) return std::nullopt;
    url.fragment = *fragment;
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    auto items = decodeQuery(query);
    if (!items) return std::nullopt;
    // The raw query text is kept undecoded alongside the decoded items.
    url.query = std::string(query);
    url.queryItems = std::move(*items);
    rest = rest.substr(0, question);
  }

  // Authority: [userinfo@]host[:port].
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // Everything up to the last '@' is dropped as userinfo, so "a@b@host" gives the host "host".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority = authority.substr(at + 1);
    }
    std::string_view hostPart = authority;
    std::string_view portPart;
    bool hasPort = false;
    // Handles a bracketed IPv6 host: "[::1]:8080" gives host "::1" and port 8080. Anything but ':'
    // after ']' is refused.
    if (!authority.empty() && authority.front() == '[') {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      hostPart = authority.substr(1, close - 1);
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        portPart = after.substr(1);
        hasPort = true;
      }
    } else if (size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
      hostPart = authority.substr(0, portColon);
      portPart = authority.substr(portColon + 1);
      hasPort = true;
    }
    auto host = percentDecode(hostPart);
    if (!host) return std::nullopt;
    url.host = lower(*host);
    // "host:" with an empty port leaves port unset rather than failing.
    if (hasPort && !portPart.empty()) {
      // At most five digits keeps port * 10 from overflowing an int. "65536" passes this length
      // check but fails the range check below.
      if (portPart.size() > 5) return std::nullopt;
      int port = 0;
      for (char c : portPart) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
      }
      if (port > 65535) return std::nullopt;
      url.port = port;
    }
  }
  auto path = percentDecode(rest);
  if (!path) return std::nullopt;
  url.path = *path;
  return url;
}

// Returns the first match as stored, so a first "a" without a value gives nullopt even when a
// later "a=1" exists.
std::optional<std::string> Url::firstValue(std::string_view name) const {
  for (const auto& item : queryItems) {
    if (item.name == name) return item.value;
  }
  return std::nullopt;
}

}  // namespace net
