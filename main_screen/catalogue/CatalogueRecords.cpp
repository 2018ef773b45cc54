// Satellite record and category text forms: reading them into columns, and the TLE intake check.
#include "main_screen/catalogue/CatalogueRecords.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "common/TextSplit.h"
#include "platform/js/PropagationCall.h"
#include "platform/ui/TextBounds.h"

namespace {
constexpr size_t kRecordFields = 11;
constexpr size_t kPurposeFields = 6;
constexpr size_t kOriginFields = 4;
// The description in a purpose or origin group.
constexpr size_t kDescriptionField = 3;

// The bound of one category field: `group` 0 for the purposes, 1 for the origins (anything after
// them is not read), `field` its place in the group's run of fields.
size_t categoryFieldBound(size_t group, size_t field) {
  const size_t place = field % (group == 0 ? kPurposeFields : kOriginFields);
  // A purpose's web and picture links are kept as long as a description: a cut link would not
  // open.
  const bool isLong = group <= 1 && (place == kDescriptionField || (group == 0 && place > 3));
  return isLong ? kMaxCatalogueLongTextBytes : kMaxCatalogueTextBytes;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a fixed-width number column: blanks around it, an optional sign, digits with at
// most one ".", at least one digit; nothing when the column holds anything else.
std::optional<double> columnNumber(std::string_view line, size_t first, size_t width) {
  std::string_view field = line.substr(first, width);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  double sign = 1;
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
    if (field.front() == '-') sign = -1;
    field.remove_prefix(1);
  }
  double value = 0, scale = 0;
  bool digits = false;
  for (char c : field) {
    if (c == '.') {
      if (scale != 0) return std::nullopt;
      scale = 1;
    } else if (isDigit(c)) {
      digits = true;
      value = value * 10 + (c - '0');
      if (scale != 0) scale *= 10;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return sign * (scale != 0 ? value / scale : value);
}

// Digits with blanks allowed before them (right-justified), at least one digit.
bool isRightJustifiedDigits(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return false;
  for (; i < field.size(); ++i)
    if (!isDigit(field[i])) return false;
  return true;
}

// A column of right-justified digits.
bool isDigitColumn(std::string_view line, size_t first, size_t width) {
  return isRightJustifiedDigits(line.substr(first, width));
}

// A number with an implied leading decimal point and a power of ten (" 10270-3"): sign or blank,
// five digits, the exponent's sign, one digit.
bool isExponentColumn(std::string_view line, size_t first) {
  const std::string_view field = line.substr(first, 8);
  if (field[0] != ' ' && field[0] != '+' && field[0] != '-') return false;
  for (size_t i = 1; i <= 5; ++i)
    if (!isDigit(field[i])) return false;
  return (field[6] == '+' || field[6] == '-' || field[6] == ' ') && isDigit(field[7]);
}

// The checksum: the last digit of the sum of the first 68 characters, each digit its value and
// each "-" one.
bool checksumHolds(std::string_view line) {
  int sum = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (isDigit(line[i])) sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return isDigit(line.back()) && sum % 10 == line.back() - '0';
}

bool hasBlanksAt(std::string_view line, std::initializer_list<size_t> columns) {
  for (size_t column : columns)
    if (line[column] != ' ') return false;
  return true;
}

// The satellite number (five columns): digits, blanks before them, or a capital letter and four
// digits (the five-character form of numbers over 99999).
bool isSatelliteNumber(std::string_view field) {
  if (field[0] >= 'A' && field[0] <= 'Z') field.remove_prefix(1);
  return isRightJustifiedDigits(field);
}

// Whether two 69-character lines of the TLE alphabet are an element set as a standard element-set
// reader takes one: columns by the format (0-based below), the same satellite number on both
// lines, numbers where the format has numbers, both checksums, an epoch, and elements in range.
bool isElementSet(std::string_view line1, std::string_view line2) {
  // Line 1: number, classification, designator, epoch, two mean-motion derivatives, drag term,
  // ephemeris type, element set number.
  if (line1[0] != '1' || line2[0] != '2') return false;
  if (!hasBlanksAt(line1, {1, 8, 17, 32, 43, 52, 61, 63})) return false;
  if (!hasBlanksAt(line2, {1, 7, 16, 25, 33, 42, 51})) return false;
  if (!isSatelliteNumber(line1.substr(2, 5)) || line1.substr(2, 5) != line2.substr(2, 5))
    return false;
  if (line1[7] != 'U' && line1[7] != 'C' && line1[7] != 'S' && line1[7] != ' ') return false;
  if (!isDigit(line1[18]) || !isDigit(line1[19]) || line1[23] != '.') return false;
  const std::optional<double> epochDay = columnNumber(line1, 20, 12);
  if (!epochDay || *epochDay < 1 || *epochDay >= 367) return false;
  if (line1[34] != '.' || !columnNumber(line1, 33, 10)) return false;
  if (!isExponentColumn(line1, 44) || !isExponentColumn(line1, 53)) return false;
  if (line1[62] != ' ' && !isDigit(line1[62])) return false;
  if (!isDigitColumn(line1, 64, 4)) return false;
  // Line 2: inclination, node, eccentricity (implied leading point), perigee, mean anomaly, mean
  // motion, revolution number.
  const std::optional<double> inclination = columnNumber(line2, 8, 8);
  if (!inclination || *inclination < 0 || *inclination > 180) return false;
  for (size_t first : {17u, 34u, 43u}) {
    const std::optional<double> angle = columnNumber(line2, first, 8);
    if (!angle || *angle < 0 || *angle >= 360) return false;
  }
  for (size_t i = 26; i < 33; ++i)
    if (!isDigit(line2[i])) return false;
  const std::optional<double> meanMotion = columnNumber(line2, 52, 11);
  if (line2[54] != '.' || !meanMotion || *meanMotion <= 0) return false;
  if (line2[63] != ' ' && !isDigitColumn(line2, 63, 5)) return false;
  return checksumHolds(line1) && checksumHolds(line2);
}

// The intake check on a text with CR LF between the lines.
bool passesIntake(const std::string& tle) {
  using platform::js::kTleLineLength;
  if (!platform::js::passesTleIntake(tle)) return false;
  const std::string_view text = tle;
  return isElementSet(text.substr(0, kTleLineLength), text.substr(kTleLineLength + 2));
}

}  // namespace

void CatalogueRows::reserve(size_t rows) {
#define ORB_RESERVE_COLUMN(type, name) name.reserve(rows);
  ORB_CATALOGUE_COLUMNS(ORB_RESERVE_COLUMN)
#undef ORB_RESERVE_COLUMN
  tleUsable.reserve(rows);
}

void CatalogueRows::clear() {
#define ORB_CLEAR_COLUMN(type, name) name.clear();
  ORB_CATALOGUE_COLUMNS(ORB_CLEAR_COLUMN)
#undef ORB_CLEAR_COLUMN
  tleUsable.clear();
}

void CatalogueRows::moveRowFrom(CatalogueRows& from, size_t row) {
#define ORB_MOVE_COLUMN(type, name) name.push_back(std::move(from.name[row]));
  ORB_CATALOGUE_COLUMNS(ORB_MOVE_COLUMN)
#undef ORB_MOVE_COLUMN
  tleUsable.push_back(from.tleUsable[row]);
}

void CatalogueRows::append(std::string id, std::string name, std::string country,
                           std::string purpose, std::string tle, std::string launch,
                           std::string norad, int64_t orbitFlag, std::string decay,
                           std::string designator, std::string periodText) {
  tleUsable.push_back(checkTleText(tle) ? 1 : 0);
  // What is kept is what the screens can show: a longer text keeps its start and "…".
  for (std::string* text :
       {&id, &name, &country, &purpose, &tle, &launch, &norad, &decay, &designator, &periodText})
    ui::boundText(*text, kMaxCatalogueTextBytes);
  satID.push_back(std::move(id));
  satName.push_back(std::move(name));
  satCountry.push_back(std::move(country));
  satPurpose.push_back(std::move(purpose));
  satTLE.push_back(std::move(tle));
  satLaunch.push_back(std::move(launch));
  satNorad.push_back(std::move(norad));
  orbit.push_back(orbitFlag);
  decayDate.push_back(std::move(decay));
  intldes.push_back(std::move(designator));
  period.push_back(std::move(periodText));
}

double periodMinutes(std::string_view periodText) {
  return json::parseNumber(periodText).value_or(0);
}

bool checkTleText(std::string& tle) {
  using platform::js::kTleLineLength;
  // Lines split by a lone LF are taken with CR LF, the form the propagation call accepts.
  if (tle.size() == 2 * kTleLineLength + 1 && tle[kTleLineLength] == '\n') {
    std::string normalised = tle;
    normalised.insert(kTleLineLength, 1, '\r');
    if (!passesIntake(normalised)) return false;
    tle = std::move(normalised);
    return true;
  }
  return passesIntake(tle);
}

CatalogueRows parseSatelliteRecordText(std::string_view text) {
  CatalogueRows rows;
  std::vector<std::string> pieces = components(text, ">");
  const size_t records = (pieces.size() - 1) / kRecordFields;
  rows.reserve(records);
  for (size_t r = 0; r < records; ++r) {
    auto field = [&](size_t i) -> std::string& { return pieces[kRecordFields * r + i]; };
    rows.append(std::move(field(0)), std::move(field(1)), std::move(field(2)), std::move(field(3)),
                std::move(field(4)), std::move(field(5)), std::move(field(6)),
                json::parseInteger(field(7)).value_or(0), std::move(field(8)), std::move(field(9)),
                std::move(field(10)));
  }
  return rows;
}

void appendRecordJson(CatalogueRows& rows, const json::Reader& record) {
  rows.append(record["satID"].text(), record["satName"].text(), record["country"].text(),
              record["purpose"].text(), record["tle"].text(), record["launchDate"].text(),
              record["norad"].text(), json::parseInteger(record["orbit"].text()).value_or(0),
              record["decayDate"].text(), record["intldes"].text(), record["period"].text());
}

std::string recordTextFromJson(const json::Reader& record) {
  std::string text;
  for (const char* key : {"satID", "satName", "country", "purpose", "tle", "launchDate", "norad",
                          "orbit", "decayDate", "intldes", "period"}) {
    text += record[key].text();
    text += '>';
  }
  return text;
}

std::optional<CategoryTables> parseCategoriesText(std::string_view text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(bar + 1);
  const std::vector<std::string> purposes = components(text.substr(0, bar), ">");
  const std::vector<std::string> origins = components(rest.substr(0, rest.find('|')), ">");
  const size_t purposeCount = purposes.size() / kPurposeFields;
  const size_t originCount = origins.size() / kOriginFields;
  if (purposeCount == 0 || originCount == 0) return std::nullopt;

  CategoryTables tables;
  auto field = [](const std::vector<std::string>& fields, size_t group, size_t at) {
    return ui::boundedText(fields[at], categoryFieldBound(group, at));
  };
  for (size_t p = 0; p < purposeCount; ++p) {
    const size_t f = kPurposeFields * p;
    tables.purposeID.push_back(field(purposes, 0, f));
    tables.purposes.push_back(field(purposes, 0, f + 1));
    tables.purposeCount.push_back(field(purposes, 0, f + 2));
    tables.purposeDesc.push_back(field(purposes, 0, f + 3));
    tables.purposeWeblink.push_back(field(purposes, 0, f + 4));
    tables.purposeImagelink.push_back(field(purposes, 0, f + 5));
    if (purposes[f] == "61") tables.debrisIndex = static_cast<int>(p);
  }
  for (size_t c = 0; c < originCount; ++c) {
    const size_t f = kOriginFields * c;
    tables.countryID.push_back(field(origins, 1, f));
    tables.countries.push_back(field(origins, 1, f + 1));
    tables.countryCount.push_back(field(origins, 1, f + 2));
    tables.countryDesc.push_back(field(origins, 1, f + 3));
  }
  return tables;
}

std::string boundedCategoriesText(std::string_view text) {
  std::string out;
  out.reserve(std::min<size_t>(text.size(), 1u << 20));
  size_t group = 0;
  size_t field = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '>' && text[i] != '|') continue;
    out += ui::boundedText(text.substr(start, i - start), categoryFieldBound(group, field));
    if (i == text.size()) break;
    out += text[i];
    if (text[i] == '|') {
      ++group;
      field = 0;
    } else {
      ++field;
    }
    start = i + 1;
  }
  return out;
}
