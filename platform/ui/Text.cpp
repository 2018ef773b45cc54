/*
 * Counts and cuts UTF-8 text by grapheme clusters through ICU's character break iterator, and by
 * UTF-16 code units through ICU's UTF-8 macros; it also joins attributed runs and encodes single
 * code points. forEachBoundary serves all three grapheme functions: it reports each cluster
 * boundary after the start, so the number of boundaries is the number of clusters and each
 * boundary is the byte end of one cluster. The UTF-16 functions walk code points themselves,
 * counting an ill-formed byte sequence as one unit.
 */
#include "platform/ui/Text.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

namespace ui {

namespace {

// Byte offsets (UTF-8) of every grapheme boundary after the start, in order; calls `visit` with
// each until it returns false.
template <class Visit>
void forEachBoundary(const std::string& utf8, Visit visit) {
  // With no boundaries to visit, graphemeCount gives 0, graphemePrefix gives "" and graphemeAt
  // gives "".
  if (utf8.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
  // On any ICU failure `visit` is never called, so callers fall back to their starting values:
  // count 0, the whole text for a prefix, "" for graphemeAt.
  if (U_FAILURE(status)) return;
  std::unique_ptr<UText, decltype(&utext_close)> textGuard(text, &utext_close);
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  if (U_FAILURE(status)) return;
  // Guards are destroyed in reverse order, so the iterator is closed before the text it reads.
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> itGuard(it, &ubrk_close);
  ubrk_setUText(it, text, &status);
  if (U_FAILURE(status)) return;
  // Positions at offset 0; the loop starts from the next boundary, so 0 itself is never visited.
  // For "e" plus a combining acute (3 bytes) then "x", the boundaries are 3 and 4: two clusters.
  ubrk_first(it);
  for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) {
    if (!visit(static_cast<size_t>(b))) return;
  }
}

}  // namespace

std::string plainText(const AttributedText& runs) {
  std::string out;
  for (const auto& run : runs) out += run.text;
  return out;
}

size_t graphemeCount(const std::string& utf8) {
  size_t count = 0;
  forEachBoundary(utf8, [&](size_t) {
    ++count;
    return true;
  });
  return count;
}

std::string graphemePrefix(const std::string& utf8, size_t n) {
  if (n == 0) return "";
  size_t count = 0;
  size_t end = utf8.size();
  forEachBoundary(utf8, [&](size_t b) {
    // For "abc" and n = 2 the walk stops at boundary 2 and keeps "ab"; a text with fewer than n
    // clusters never matches and `end` stays its full size.
    if (++count == n) {
      end = b;
      return false;
    }
    return true;
  });
  return utf8.substr(0, end);
}

std::string graphemeAt(const std::string& utf8, size_t index) {
  size_t count = 0;
  size_t start = 0;
  std::string out;
  forEachBoundary(utf8, [&](size_t b) {
    // Boundary number index+1 closes cluster `index`, and `start` holds the boundary before it:
    // for "abc" and index 1, start becomes 1, then boundary 2 matches and "b" is cut.
    if (count++ == index) {
      out = utf8.substr(start, b - start);
      return false;
    }
    start = b;
    return true;
  });
  return out;
}

size_t utf16Length(const std::string& utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  size_t units = 0;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative c for an ill-formed sequence; U16_LENGTH is 2 above U+FFFF, else 1.
    units += (c < 0) ? 1 : U16_LENGTH(c);
  }
  return units;
}

std::string utf16Prefix(const std::string& utf8, size_t units) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  size_t used = 0;
  int32_t i = 0;
  while (i < length) {
    int32_t next = i;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    size_t need = (c < 0) ? 1 : U16_LENGTH(c);
    // A code point needing a surrogate pair is left out whole when one unit remains: "a" plus an
    // emoji with units 2 gives "a".
    if (used + need > units) break;
    used += need;
    i = next;
  }
  return utf8.substr(0, static_cast<size_t>(i));
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace ui
