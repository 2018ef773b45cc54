// The account page's text rules: filters, checks, the contact query, the render-filter string,
// the title ladder and the reply readers.
#include "account/AccountText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/EmailAddress.h"
#include "common/TextClusters.h"
#include "common/TextSplit.h"
#include "platform/net/Url.h"

namespace account {

namespace {

// Works byte by byte. The removed characters are ASCII, so the bytes of multi-byte UTF-8
// characters are never dropped.
std::string without(const std::string& text, std::string_view removed) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (removed.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

std::string joinFields(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Writes ">" between fields, so one field gives no separator and no fields give "".
    if (i) out += '>';
    out += fields[i];
  }
  return out;
}

}  // namespace

std::optional<int> wholeInt(std::string_view text) {
  // Narrows the 64-bit reading; "2147483648" fails the range check and gives nothing.
  const std::optional<int64_t> value = wholeNumber(text);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

std::string userNameFilter(const std::string& text) {
  return without(text, "> |");
}

std::string personalFilter(const std::string& text) {
  return without(text, ">|");
}

std::string signUpProblem(const std::string& userName, const std::string& email,
                          const std::string& password, const std::string& confirmation) {
  // Checks run in this order, so a mismatched pair of short passwords reports PASSWORDS DON'T
  // MATCH first. A name of 2 characters fails; 3 passes.
  if (characterCount(userName) <= 2) return "LONGER USERNAME REQUIRED";
  if (!isValidEmailAddress(email)) return "VALID EMAIL REQUIRED";
  if (password != confirmation) return "PASSWORDS DON'T MATCH";
  if (characterCount(password) <= 5) return "LONGER PASSWORD REQUIRED";
  return "";
}

bool isUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t cp = 0;
    // Lead bytes C0 and C1 would only start overlong two-byte forms, so they are rejected here
    // along with 80–BF and F5–FF.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      // A sequence cut off by the end of the text fails.
      if (i + k >= n) return false;
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, a valid two-byte character.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Example: E0 80 80 decodes to 0 below 0x800 and is rejected as overlong. ED A0 80 decodes to
    // 0xD800 and is rejected as a surrogate.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::string contactQuery(const std::string& email, const std::string& name) {
  std::string query = "?";
  // An email with no name leaves a trailing "&", as in "?email=a%40b.c&". With neither, the query
  // is just "?".
  if (!email.empty()) query = "?email=" + net::percentEncode(email) + "&";
  if (!name.empty()) query += "name=" + net::percentEncode(name);
  return query;
}

std::string filterToken(const std::string& id, bool originList) {
  // The "-" keeps the same id apart on the type and origin lists.
  return originList ? "-" + id : id;
}

bool filterShows(const std::string& filterString, const std::string& token) {
  const auto fields = splitFields(filterString);
  if (fields.empty()) return false;
  // The first field is the flag and is skipped in the search; the empty check above keeps begin()
  // + 1 valid.
  const bool listed = std::find(fields.begin() + 1, fields.end(), token) != fields.end();
  // With flag "0", only listed tokens show; with any other flag, listed tokens are hidden. For
  // example, fields ["0","5"] show "5", and ["1","61"] hide "61".
  return fields[0] == "0" ? listed : !listed;
}

std::string toggledFilterEntry(const std::string& filterString, const std::string& token) {
  auto fields = splitFields(filterString);
  // An empty or flag-only string has nothing to remove, so the token is appended.
  if (fields.size() <= 1) return filterString + ">" + token;
  const auto match = std::find(fields.begin() + 1, fields.end(), token);
  if (match == fields.end()) return filterString + ">" + token;
  fields.erase(match);
  return joinFields(fields);
}

std::string toggledFilterDefault(const std::string& filterString) {
  // Only the first character is read. Flipping from "0" also drops every exception; "", "1" or
  // anything else becomes "0".
  return !filterString.empty() && filterString[0] == '0' ? "1>61" : "0";
}

std::string foundLabel(size_t n, bool originList) {
  return std::to_string(n) + (originList ? " ORIGIN" : " TYPE") + (n == 1 ? "" : "S") + " FOUND";
}

std::string settingsCountLabel(size_t n) {
  return std::to_string(n) + " SETTING" + (n == 1 ? "" : "S");
}

std::string satelliteCountText(const std::string& count) {
  // Compares the text, so "01" still gets the "S".
  return count + " SATELLITE" + (count == "1" ? "" : "S");
}

std::optional<TitleStanding> titleStanding(const TitleLadder& ladder, int64_t points) {
  const size_t n = std::min({ladder.titles.size(), ladder.descriptions.size(), ladder.links.size(),
                             ladder.startMarks.size()});
  if (n == 0) return std::nullopt;
  size_t decided = n;
  for (size_t i = 0; i < n; ++i) {
    // Takes the first mark above the points. For example, with marks [0,100,500] and 250 points,
    // decided becomes 2. That makes title 2 current, with 250 points still needed for the next
    // title.
    if (points < ladder.startMarks[i]) {
      decided = i;
      break;
    }
  }
  // Points below the first mark, such as -5 against a mark of 0, give no standing.
  if (decided == 0) return std::nullopt;
  TitleStanding standing;
  const size_t current = decided - 1;
  standing.number = decided;
  standing.title = ladder.titles[current];
  standing.description = ladder.descriptions[current];
  standing.link = ladder.links[current];
  if (decided == n) {
    standing.top = true;
  } else {
    standing.nextTitle = ladder.titles[decided];
    standing.pointsToNext = ladder.startMarks[decided] - points;
  }
  return standing;
}

std::string upcomingText(const TitleStanding& standing) {
  if (standing.top) return "";
  return "NEXT PROMOTION IN " + std::to_string(standing.pointsToNext) + " POINTS:\n" +
         standing.nextTitle;
}

std::optional<MemberRecord> readLoginReply(const std::string& reply) {
  const auto f = components(reply, ">");
  if (f.size() != 10) return std::nullopt;
  const auto id = wholeInt(f[0]);
  // A leading "+" is refused whatever wholeInt makes of it; the short-circuit means f[0][0] is
  // read only after wholeInt succeeded.
  if (!id || *id < 1 || f[0][0] == '+') return std::nullopt;
  return MemberRecord{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
}

std::optional<SignUpReply> readSignUpReply(const std::string& reply) {
  if (reply.empty()) return std::nullopt;
  // Any reply starting with "-" must be a whole int as a whole, so "-2" is a code and "-x" is
  // nothing.
  if (reply[0] == '-') {
    const auto code = wholeInt(reply);
    if (!code) return std::nullopt;
    return SignUpReply{code, std::nullopt};
  }
  const auto pieces = splitFields(reply);
  if (pieces.empty()) return std::nullopt;
  const auto id = wholeInt(pieces[0]);
  // An id of 0 or below reads as nothing.
  if (!id || *id < 1) return std::nullopt;
  return SignUpReply{std::nullopt, id};
}

std::optional<MemberStats> readStatsReply(const std::string& reply) {
  auto p = components(reply, ">");
  // "a>b>c>d>e>f>" splits into seven pieces; dropping the empty last one leaves six. Only the
  // points piece is checked as a number.
  if (!p.empty() && p.back().empty()) p.pop_back();
  if (p.size() != 6) return std::nullopt;
  const auto points = wholeInt(p[0]);
  if (!points) return std::nullopt;
  return MemberStats{p[0], p[1], p[2], p[3], p[4], p[5], *points};
}

}  // namespace account
