// The lenient JSON reader the app reads every reply and stored document with, over nlohmann-json.
//
// Promises:
// - Nothing here throws or crashes on bad input. A text that is not JSON reads as an empty
//   document; subscripting a missing key, an index out of range, or anything that is not an
//   object or array gives a missing value, and chains on safely:
//   reader["satellites"][3]["tle"].text().
// - A missing value or a null reads as "", 0, 0.0, false or the empty array.
// - text(): a text gives itself; an integer its decimal form (17 -> "17"); a double whose value is
//   a whole number of at most 2^53 its integer form (17.0 -> "17"), any other double the phone's
//   double text (formatDouble); a Boolean "true" or "false"; an array or object "".
// - integer(): a number gives its value (a double cut toward zero and held within the 64-bit
//   range); a Boolean 1 or 0; a text its number when the whole text is one integer with an
//   optional sign ("12" -> 12, "-3" -> -3), otherwise 0 ("12abc", "12.5", " 12" -> 0).
// - number(): a number as a double; a Boolean 1 or 0; a text its value when the whole text is a
//   finite decimal number ("61.25", "1e-5", "+2"), otherwise 0 ("nan", "inf", "1e400" too).
// - boolean(): a Boolean itself; a number true unless 0 (or NaN); a text true when it is, ignoring
//   case, "true", "t", "yes", "y" or "1".
// - array(): the elements of an array; anything else gives the empty array.
// - keys(): an object's keys in document order (duplicate keys: the last value wins, in the
//   place of the first).
//
// - Nesting: a text whose arrays and objects lie more than kMaxNesting deep reads as not JSON
//   (the empty document), like any other bad text: copying, writing out or comparing a document
//   goes one level deeper on the stack per level, so a deeper document could overflow it.
//
// Limits: a Reader shares its parsed document (copies are cheap) and is read-only; build new
// documents with json::Document (nlohmann::ordered_json) directly.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

using Document = nlohmann::ordered_json;

// The deepest nesting of arrays and objects the app reads; nothing it writes or is sent comes
// near it (a scene file, the deepest, nests about 10 levels).
inline constexpr size_t kMaxNesting = 256;

// True when no array or object of the text lies more than `limit` levels deep (the top level is
// 1). A text that is not JSON may give either answer; its parse then fails anyway.
bool nestingWithin(std::string_view text, size_t limit = kMaxNesting);
// The document of a whole JSON text, or nothing when the text is not JSON or nests deeper than
// kMaxNesting.
std::optional<Document> parseDocument(std::string_view text);

class Reader {
 public:
  // An empty document.
  Reader();
  explicit Reader(Document document);
  // Parses a reply; a text that is not JSON (or nests too deep) gives the empty document.
  static Reader parse(std::string_view text);

  // The member under `key`, or a missing value.
  Reader operator[](std::string_view key) const;
  Reader operator[](const char* key) const {
    return key ? (*this)[std::string_view(key)] : Reader(root_, nullptr);
  }
  // The element at `index`, or a missing value.
  template <std::integral Index>
  Reader operator[](Index index) const {
    if (index < 0) return Reader(root_, nullptr);
    return element(static_cast<uint64_t>(index));
  }

  // True when the value is present (a null counts as present).
  bool exists() const { return node_ != nullptr; }
  bool isNull() const { return node_ == nullptr || node_->is_null(); }
  bool isObject() const { return node_ && node_->is_object(); }
  bool isArray() const { return node_ && node_->is_array(); }
  bool isString() const { return node_ && node_->is_string(); }
  bool isNumber() const { return node_ && node_->is_number(); }
  bool isBool() const { return node_ && node_->is_boolean(); }

  std::string text() const;
  int64_t integer() const;
  double number() const;
  bool boolean() const;
  std::vector<Reader> array() const;
  std::vector<std::string> keys() const;
  // Elements of an array or members of an object; 0 for anything else.
  size_t size() const;

  // The value as compact JSON text ("null" when missing); bad UTF-8 is replaced, never thrown.
  std::string dump() const;
  // The value itself (a null document when missing).
  const Document& document() const;

 private:
  Reader(std::shared_ptr<const Document> root, const Document* node)
      : root_(std::move(root)), node_(node) {}
  Reader element(uint64_t index) const;

  std::shared_ptr<const Document> root_;
  const Document* node_ = nullptr;
};

// The text the phone writes for a double: the shortest digits that read back as the same double;
// plain decimal with at least one fraction digit (60 -> "60.0", 0.0001 -> "0.0001") for
// 1e-4 <= |x| <= 2^53, otherwise the exponent form ("1e-05", "1e+16", "-2.5e+20"); "nan", "inf",
// "-inf"; "0.0" and "-0.0".
std::string formatDouble(double value);
// The same text written over `out`; no allocation once `out` has room for it (the longest text
// is under kDoubleTextCapacity characters), for texts rewritten many times a second.
inline constexpr size_t kDoubleTextCapacity = 64;
void formatDoubleInto(double value, std::string& out);

// A whole text that is one integer with an optional sign, as Swift's Int(text) reads it.
std::optional<int64_t> parseInteger(std::string_view text);
// A whole text that is one finite decimal number (optional sign, fraction, exponent); "nan",
// "inf" and numbers beyond the double range give nothing.
std::optional<double> parseNumber(std::string_view text);
// A number as text, as text() gives it.
std::string numberText(const Document& number);

}  // namespace json
