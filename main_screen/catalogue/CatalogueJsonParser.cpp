// Streaming reader of the catalogue reply: one pass over the text, values decoded into columns.
#include "main_screen/catalogue/CatalogueJsonParser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "common/Utf8Text.h"
#include "platform/ui/Text.h"

namespace {

// Index of each `SatelliteRecordJson` key in record order; -1 for any other key.
int recordKeyIndex(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"satID",     "satName",    "country", "purpose",
                                               "tle",       "launchDate", "norad",   "orbit",
                                               "decayDate", "intldes",    "period"};
  for (int i = 0; i < 11; ++i)
    if (key == kKeys[i]) return i;
  return -1;
}
constexpr int kOrbitIndex = 7;
// Fewer bytes than any record of the service takes (its element set alone is 140): the rows a
// text can hold are reserved by its length over this.
constexpr size_t kRecordBytesAtLeast = 256;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool at(char c) const { return p_ < end_ && *p_ == c; }
  bool take(char c) {
    skipSpace();
    if (!at(c)) return false;
    ++p_;
    return true;
  }
  bool atEnd() {
    skipSpace();
    return p_ == end_;
  }
  size_t remaining() const { return static_cast<size_t>(end_ - p_); }

  // A string at the cursor; its decoded text replaces `out` (when given).
  bool readString(std::string* out) {
    if (!at('"')) return false;
    ++p_;
    if (out) out->clear();
    bool reserved = false;
    while (true) {
      const char* start = p_;
      while (p_ < end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      if (out) out->append(start, static_cast<size_t>(p_ - start));
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      // The decoded rest is no longer than its source: one allocation for the whole value (an
      // element set's two lines come with an escaped line break between them).
      if (out && !reserved) {
        reserved = true;
        out->reserve(out->size() + rawLengthToQuote());
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!readEscape(out)) return false;
      } else if (!readUtf8(out)) {
        return false;
      }
    }
  }

  // A key of an object, then its ":". Plain keys are viewed in place; others are decoded.
  bool readKey(std::string_view& key, std::string& scratch) {
    skipSpace();
    if (!at('"')) return false;
    const char* start = p_ + 1;
    const char* q = start;
    while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20 &&
           static_cast<unsigned char>(*q) < 0x80)
      ++q;
    if (q < end_ && *q == '"') {
      key = std::string_view(start, static_cast<size_t>(q - start));
      p_ = q + 1;
    } else {
      if (!readString(&scratch)) return false;
      key = scratch;
    }
    return take(':');
  }

  // A number token at the cursor, checked against the JSON grammar.
  bool readNumber(std::string_view& token) {
    const char* start = p_;
    if (at('-')) ++p_;
    if (at('0')) {
      ++p_;
    } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    } else {
      return false;
    }
    if (at('.')) {
      ++p_;
      if (!(p_ < end_ && isDigit(*p_))) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (at('e') || at('E')) {
      ++p_;
      if (at('+') || at('-')) ++p_;
      if (!(p_ < end_ && isDigit(*p_))) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    token = std::string_view(start, static_cast<size_t>(p_ - start));
    return true;
  }

  bool readLiteral(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // Any value, checked and skipped; nesting is followed with a stack, not recursion.
  bool skipValue() {
    std::string open;
    std::string_view ignored;
    while (true) {
      skipSpace();
      if (p_ == end_) return false;
      const char c = *p_;
      bool closedValue = true;
      if (c == '{') {
        ++p_;
        skipSpace();
        if (at('}')) {
          ++p_;
        } else {
          open.push_back('{');
          std::string scratch;
          if (!readKey(ignored, scratch)) return false;
          closedValue = false;
        }
      } else if (c == '[') {
        ++p_;
        skipSpace();
        if (at(']')) {
          ++p_;
        } else {
          open.push_back('[');
          closedValue = false;
        }
      } else if (!skipScalar()) {
        return false;
      }
      if (!closedValue) continue;
      // After a complete value: close containers or move to the next member or element.
      while (true) {
        if (open.empty()) return true;
        skipSpace();
        if (at(',')) {
          ++p_;
          if (open.back() == '{') {
            std::string scratch;
            if (!readKey(ignored, scratch)) return false;
          }
          break;
        }
        if ((open.back() == '{' && at('}')) || (open.back() == '[' && at(']'))) {
          ++p_;
          open.pop_back();
          continue;
        }
        return false;
      }
    }
  }

  // A value read as text: a string itself, a number its decimal text, a Boolean "true" or
  // "false"; null, objects and arrays "".
  bool readTextValue(std::string& out) {
    skipSpace();
    if (p_ == end_) return false;
    switch (*p_) {
      case '"':
        return readString(&out);
      case 't':
        out = "true";
        return readLiteral("true");
      case 'f':
        out = "false";
        return readLiteral("false");
      case 'n':
        out.clear();
        return readLiteral("null");
      case '{':
      case '[':
        out.clear();
        return skipValue();
      default: {
        std::string_view token;
        if (!readNumber(token)) return false;
        numberAsText(token, out);
        return true;
      }
    }
  }

  // A value read as an integer: a number its value, a Boolean 1 or 0, a text holding one
  // integer its value; anything else 0.
  bool readIntegerValue(int64_t& out, std::string& scratch) {
    skipSpace();
    if (p_ == end_) return false;
    out = 0;
    switch (*p_) {
      case '"':
        if (!readString(&scratch)) return false;
        out = json::parseInteger(scratch).value_or(0);
        return true;
      case 't':
        out = 1;
        return readLiteral("true");
      case 'f':
        return readLiteral("false");
      case 'n':
        return readLiteral("null");
      case '{':
      case '[':
        return skipValue();
      default: {
        std::string_view token;
        if (!readNumber(token)) return false;
        int64_t value = 0;
        if (isShortInteger(token) &&
            std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc()) {
          out = value;
        } else {
          out = json::Reader(parseNumberToken(token)).integer();
        }
        return true;
      }
    }
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // Bytes from the cursor to the closing quote of the string it is in (escapes stepped over), or
  // to the end of the text.
  size_t rawLengthToQuote() const {
    const char* q = p_;
    while (q < end_ && *q != '"') q += *q == '\\' && end_ - q > 1 ? 2 : 1;
    return static_cast<size_t>(q - p_);
  }

  // An integer token of at most 18 digits, not "-0": its text is itself.
  static bool isShortInteger(std::string_view token) {
    const size_t digits = token.size() - (token.front() == '-' ? 1 : 0);
    if (digits > 18 || token.find_first_of(".eE") != std::string_view::npos) return false;
    return token != "-0";
  }

  static json::Document parseNumberToken(std::string_view token) {
    return json::Document::parse(token.begin(), token.end(), nullptr, false);
  }

  static void numberAsText(std::string_view token, std::string& out) {
    if (isShortInteger(token)) {
      out.assign(token);
      return;
    }
    out = json::numberText(parseNumberToken(token));
  }

  bool skipScalar() {
    switch (*p_) {
      case '"':
        return readString(nullptr);
      case 't':
        return readLiteral("true");
      case 'f':
        return readLiteral("false");
      case 'n':
        return readLiteral("null");
      default: {
        std::string_view token;
        return readNumber(token);
      }
    }
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool readHex4(unsigned& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(p_[i]);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    p_ += 4;
    return true;
  }

  static void appendCodePoint(std::string* out, unsigned cp) {
    if (!out) return;
    ui::appendUtf8(*out, static_cast<char32_t>(cp));
  }

  // A backslash escape at the cursor; \u escapes must pair surrogates.
  bool readEscape(std::string* out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    char plain = 0;
    switch (c) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u': {
        unsigned cp = 0;
        if (!readHex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          unsigned low = 0;
          if (!readLiteral("\\u") || !readHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendCodePoint(out, cp);
        return true;
      }
      default:
        return false;
    }
    if (out) out->push_back(plain);
    return true;
  }

  // One well-formed UTF-8 sequence of two to four bytes at the cursor.
  bool readUtf8(std::string* out) {
    const size_t length = utf8SequenceLength(std::string_view(p_, static_cast<size_t>(end_ - p_)));
    if (length == 0) return false;
    if (out) out->append(p_, length);
    p_ += length;
    return true;
  }

  const char* p_;
  const char* end_;
};

bool needsEscape(char c) {
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// Where the catalogue text goes: counted (Count), written as it is (Plain), or written as the
// content of a JSON string value (Quoted: its quotes and backslashes escaped; the text holds no
// control characters, which it writes as \u00XX).
struct Count {
  size_t size = 0;
  void put(std::string_view text) { size += text.size(); }
  void put(char) { ++size; }
};
struct CountQuoted {
  size_t size = 0;
  void put(std::string_view text) {
    size += text.size();
    for (char c : text) size += c == '"' || c == '\\';
  }
  void put(char c) { size += 1 + (c == '"' || c == '\\'); }
};
struct Plain {
  std::string& out;
  void put(std::string_view text) { out += text; }
  void put(char c) { out += c; }
};
struct Quoted {
  std::string& out;
  void put(std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '"' && text[i] != '\\') continue;
      out.append(text.data() + run, i - run);
      out += '\\';
      run = i;
    }
    out.append(text.data() + run, text.size() - run);
  }
  void put(char c) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
};

// Writes a JSON string literal of UTF-8 text: quotes and backslashes escaped, control characters
// as \u00XX, everything else as it is (in runs, not byte by byte).
template <class Sink>
void putJsonString(Sink& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!needsEscape(c)) continue;
    out.put(text.substr(run, i - run));
    run = i + 1;
    out.put('\\');
    if (c == '"' || c == '\\') {
      out.put(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      const char hex[] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]};
      out.put(std::string_view(hex, sizeof hex));
    }
  }
  out.put(text.substr(run));
  out.put('"');
}

// The keys of a stored record, in the order they are written, and the column of each.
using TextColumn = std::vector<std::string> CatalogueRows::*;
constexpr std::pair<std::string_view, TextColumn> kStoredTexts[] = {
    {"\"satID\":", &CatalogueRows::satID},        {"\"satName\":", &CatalogueRows::satName},
    {"\"country\":", &CatalogueRows::satCountry}, {"\"purpose\":", &CatalogueRows::satPurpose},
    {"\"tle\":", &CatalogueRows::satTLE},         {"\"launchDate\":", &CatalogueRows::satLaunch},
    {"\"norad\":", &CatalogueRows::satNorad},     {"\"decayDate\":", &CatalogueRows::decayDate},
    {"\"intldes\":", &CatalogueRows::intldes},    {"\"period\":", &CatalogueRows::period},
};

constexpr std::string_view kCatalogueStart = "{\"satellites\":[";

// One row's record, after a "," when it is not the first.
template <class Sink>
void putRecord(Sink& out, const CatalogueRows& rows, size_t row) {
  if (row) out.put(',');
  char separator = '{';
  for (const auto& [key, column] : kStoredTexts) {
    out.put(separator);
    separator = ',';
    out.put(key);
    putJsonString(out, (rows.*column)[row]);
  }
  out.put(",\"orbit\":");
  out.put(std::to_string(rows.orbit[row]));
  out.put('}');
}

template <class Sink>
void putCatalogueEnd(Sink& out, int64_t cacheCreatedTime) {
  out.put("],\"cacheCreatedTime\":");
  out.put(std::to_string(cacheCreatedTime));
  out.put('}');
}

template <class Sink>
void putCatalogue(Sink& out, const ParsedCatalogue& catalogue) {
  out.put(kCatalogueStart);
  for (size_t row = 0; row < catalogue.rows.size(); ++row) putRecord(out, catalogue.rows, row);
  putCatalogueEnd(out, catalogue.cacheCreatedTime);
}

// One satellite's values while its object is read; a key given twice keeps the last value.
struct RecordValues {
  std::string text[11];
  int64_t orbit = 0;
  void reset() {
    for (auto& value : text) value.clear();
    orbit = 0;
  }
  void appendTo(CatalogueRows& rows) {
    rows.append(std::move(text[0]), std::move(text[1]), std::move(text[2]), std::move(text[3]),
                std::move(text[4]), std::move(text[5]), std::move(text[6]), orbit,
                std::move(text[8]), std::move(text[9]), std::move(text[10]));
  }
};

// The "satellites" array at the cursor, into `rows`; with `stored`, each row's record goes there
// too as it is read, in the stored file form (the text begun afresh).
bool readSatellites(Cursor& in, CatalogueRows& rows, std::string* stored, size_t maxRecords) {
  rows.clear();
  // A record of the service takes some 330 bytes: room for the rows the rest of the text can
  // hold, so the columns are not moved again and again as they grow.
  rows.reserve(std::min(in.remaining() / kRecordBytesAtLeast, maxRecords));
  if (stored) {
    stored->clear();
    // The stored form is the records' kept texts with their quotes escaped: about the reply.
    stored->reserve(in.remaining() + in.remaining() / 4 + 64);
    stored->push_back('"');
    Quoted sink{*stored};
    sink.put(kCatalogueStart);
  }
  if (!in.take('[')) return false;
  in.skipSpace();
  if (in.take(']')) return true;
  RecordValues values;
  std::string scratch;
  std::string_view key;
  while (true) {
    values.reset();
    in.skipSpace();
    if (in.take('{')) {
      in.skipSpace();
      if (!in.take('}')) {
        while (true) {
          if (!in.readKey(key, scratch)) return false;
          const int index = recordKeyIndex(key);
          bool ok = index < 0              ? in.skipValue()
                    : index == kOrbitIndex ? in.readIntegerValue(values.orbit, scratch)
                                           : in.readTextValue(values.text[index]);
          if (!ok) return false;
          if (in.take(',')) continue;
          if (in.take('}')) break;
          return false;
        }
      }
    } else if (!in.skipValue()) {
      return false;
    }
    if (rows.size() == maxRecords) return false;
    values.appendTo(rows);
    if (stored) {
      Quoted sink{*stored};
      putRecord(sink, rows, rows.size() - 1);
    }
    if (in.take(',')) continue;
    if (in.take(']')) return true;
    return false;
  }
}

std::optional<ParsedCatalogue> readCatalogue(std::string_view text, std::string* stored,
                                             size_t maxRecords);

}  // namespace

std::optional<ParsedCatalogue> parseCatalogueJson(std::string_view text,
                                                  std::string* storedFileText, size_t maxRecords) {
  if (storedFileText) storedFileText->clear();
  std::optional<ParsedCatalogue> parsed = readCatalogue(text, storedFileText, maxRecords);
  if (!storedFileText) return parsed;
  if (!parsed) {
    std::string().swap(*storedFileText);
    return parsed;
  }
  Quoted sink{*storedFileText};
  putCatalogueEnd(sink, parsed->cacheCreatedTime);
  storedFileText->push_back('"');
  return parsed;
}

namespace {

std::optional<ParsedCatalogue> readCatalogue(std::string_view text, std::string* stored,
                                             size_t maxRecords) {
  Cursor in(text);
  if (!in.take('{')) return std::nullopt;
  ParsedCatalogue catalogue;
  bool haveSatellites = false;
  std::string scratch;
  std::string_view key;
  in.skipSpace();
  if (!in.take('}')) {
    while (true) {
      if (!in.readKey(key, scratch)) return std::nullopt;
      bool ok = true;
      if (key == "satellites") {
        in.skipSpace();
        haveSatellites = in.at('[');
        ok = haveSatellites ? readSatellites(in, catalogue.rows, stored, maxRecords)
                            : in.skipValue();
        if (!haveSatellites) catalogue.rows.clear();
      } else if (key == "cacheCreatedTime") {
        ok = in.readIntegerValue(catalogue.cacheCreatedTime, scratch);
      } else {
        ok = in.skipValue();
      }
      if (!ok) return std::nullopt;
      if (in.take(',')) continue;
      if (in.take('}')) break;
      return std::nullopt;
    }
  }
  if (!in.atEnd() || !haveSatellites) return std::nullopt;
  return catalogue;
}

}  // namespace

// Both texts are tens of megabytes for a large catalogue: their size is worked out first, so each
// is written into one allocation instead of being grown and copied again and again.
std::string catalogueJsonText(const ParsedCatalogue& catalogue) {
  Count count;
  putCatalogue(count, catalogue);
  std::string out;
  out.reserve(count.size);
  Plain sink{out};
  putCatalogue(sink, catalogue);
  return out;
}

std::string storedCatalogueFileText(const ParsedCatalogue& catalogue) {
  CountQuoted count;
  putCatalogue(count, catalogue);
  std::string out;
  out.reserve(count.size + 2);
  out += '"';
  Quoted sink{out};
  putCatalogue(sink, catalogue);
  out += '"';
  return out;
}
