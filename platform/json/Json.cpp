// The lenient reader: parsing, subscripts and typed reads.
#include "platform/json/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/json/NumberText.h"

namespace json {

namespace {
// The one null document lives for the whole program, so document() can hand out a reference to it
// for a missing value and that reference never dangles.
const Document& nullDocument() {
  static const Document kNull;
  return kNull;
}

// 2^53: every whole number up to here is exact in a double.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// A NaN gives 0. Values at or beyond ±2^63 are held at the int64_t limits before the cast, because
// casting an out-of-range double is undefined. Anything else is cut toward zero (-2.7 -> -2).
int64_t clampToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}
}  // namespace

// root_ is declared before node_, so it is built first and node_ can point into it.
Reader::Reader() : root_(std::make_shared<const Document>()), node_(root_.get()) {}

Reader::Reader(Document document)
    : root_(std::make_shared<const Document>(std::move(document))), node_(root_.get()) {}

// Brackets are counted only outside quoted text. A backslash skips the character after it, so an
// escaped quote does not end the text. A closer at depth 0 is ignored. For example, "[[1]]" with
// limit 1 fails at the second '[', where depth becomes 2.
bool nestingWithin(std::string_view text, size_t limit) {
  size_t depth = 0;
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '"') {
      // Brackets inside a text do not count: skip to its closing quote.
      for (++i; i < size && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// The nesting check runs before the recursive parser, so a too-deep text never reaches it. Parsing
// with no callback and exceptions off gives a discarded value instead of throwing.
std::optional<Document> parseDocument(std::string_view text) {
  if (!nestingWithin(text)) return std::nullopt;
  Document parsed = Document::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

Reader Reader::parse(std::string_view text) {
  auto parsed = parseDocument(text);
  if (!parsed) return Reader();
  return Reader(std::move(*parsed));
}

// Each result shares root_, so its node pointer stays valid while any Reader of this document
// lives. A missing value still keeps the root.
Reader Reader::operator[](std::string_view key) const {
  if (!node_ || !node_->is_object()) return Reader(root_, nullptr);
  auto it = node_->find(key);
  if (it == node_->end()) return Reader(root_, nullptr);
  return Reader(root_, &*it);
}

// The index is checked against the size before subscripting, because an out-of-range subscript of
// a const document is not bounds-checked.
Reader Reader::element(uint64_t index) const {
  if (!node_ || !node_->is_array() || index >= node_->size()) return Reader(root_, nullptr);
  return Reader(root_, &(*node_)[static_cast<size_t>(index)]);
}

// is_number_integer is also true for unsigned values, hence the exclusion here. A whole-valued
// double within 2^53 is written as an integer (17.0 -> "17"), while 1e20 goes to formatDouble.
// Anything that is not a number gives "".
std::string numberText(const Document& number) {
  if (number.is_number_integer() && !number.is_number_unsigned())
    return std::to_string(number.get<int64_t>());
  if (number.is_number_unsigned()) return std::to_string(number.get<uint64_t>());
  if (!number.is_number_float()) return "";
  const double value = number.get<double>();
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactIntegerLimit)
    return std::to_string(static_cast<int64_t>(value));
  return formatDouble(value);
}

std::string Reader::text() const {
  if (!node_) return "";
  if (node_->is_string()) return node_->get_ref<const std::string&>();
  if (node_->is_number()) return numberText(*node_);
  if (node_->is_boolean()) return node_->get<bool>() ? "true" : "false";
  return "";
}

int64_t Reader::integer() const {
  if (!node_) return 0;
  // An unsigned value above the int64_t range is held at the maximum: 18446744073709551615 ->
  // 9223372036854775807.
  if (node_->is_number_unsigned()) {
    const uint64_t value = node_->get<uint64_t>();
    return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : static_cast<int64_t>(value);
  }
  if (node_->is_number_integer()) return node_->get<int64_t>();
  if (node_->is_number_float()) return clampToInteger(node_->get<double>());
  if (node_->is_boolean()) return node_->get<bool>() ? 1 : 0;
  if (node_->is_string()) return parseInteger(node_->get_ref<const std::string&>()).value_or(0);
  return 0;
}

double Reader::number() const {
  if (!node_) return 0.0;
  if (node_->is_number()) return node_->get<double>();
  if (node_->is_boolean()) return node_->get<bool>() ? 1.0 : 0.0;
  if (node_->is_string()) return parseNumber(node_->get_ref<const std::string&>()).value_or(0.0);
  return 0.0;
}

bool Reader::boolean() const {
  if (!node_) return false;
  if (node_->is_boolean()) return node_->get<bool>();
  if (node_->is_number()) {
    const double value = node_->get<double>();
    // NaN compares unequal to 0.0, so it needs its own test to read as false.
    return value != 0.0 && !std::isnan(value);
  }
  if (node_->is_string()) {
    // A copy is lowercased. The cast to unsigned char keeps tolower defined for bytes above 127.
    std::string lower = node_->get<std::string>();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "1";
  }
  return false;
}

std::vector<Reader> Reader::array() const {
  std::vector<Reader> elements;
  if (!node_ || !node_->is_array()) return elements;
  elements.reserve(node_->size());
  for (const auto& element : *node_) elements.push_back(Reader(root_, &element));
  return elements;
}

std::vector<std::string> Reader::keys() const {
  std::vector<std::string> names;
  if (!node_ || !node_->is_object()) return names;
  names.reserve(node_->size());
  // ordered_json keeps the order in which members were inserted, which is what gives the document
  // order of keys().
  for (auto it = node_->begin(); it != node_->end(); ++it) names.push_back(it.key());
  return names;
}

size_t Reader::size() const {
  return node_ && (node_->is_array() || node_->is_object()) ? node_->size() : 0;
}

// Compact output with no indent and ensure_ascii off. The replace handler substitutes bad UTF-8
// instead of throwing.
std::string Reader::dump() const {
  return document().dump(-1, ' ', false, Document::error_handler_t::replace);
}

const Document& Reader::document() const {
  return node_ ? *node_ : nullDocument();
}

// PlusSign::Accepted lets a leading '+' through, as in "+2".
std::optional<int64_t> parseInteger(std::string_view text) {
  return numberFromText<int64_t>(text, PlusSign::Accepted);
}

std::optional<double> parseNumber(std::string_view text) {
  return numberFromText<double>(text, PlusSign::Accepted);
}

}  // namespace json
