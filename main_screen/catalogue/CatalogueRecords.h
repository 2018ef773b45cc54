// Satellite records and category tables as the web service sends them, read into columns.
//
// Promises:
// - `CatalogueRows` holds the eleven catalogue columns of a batch of satellites in row order,
//   plus, per row, whether its TLE passed the intake check; every column has size() entries.
// - Every TLE is checked at intake (`checkTleText`): two 69-character lines of the TLE alphabet
//   (digits, capital letters, blank, ".", "+", "-") separated by CR LF; a lone LF between them
//   is made CR LF. The lines must also be an element set as a standard reader takes one: line
//   numbers 1 and 2, blanks and points where the format has them, the same satellite number on
//   both lines, numbers in the number columns, both checksum digits, an epoch day of 1 to 366, a
//   mean motion above 0, an inclination of 0 to 180 degrees, angles below 360 and the
//   eccentricity's seven digits. A TLE that fails is kept as it came and its row is marked
//   unusable.
// - `parseSatelliteRecordText` reads the ">"-terminated text form: every piece between ">" kept,
//   (pieces - 1) / 11 records (so a missing final ">" loses the last record); the orbit field
//   is a decimal integer or 0.
// - `rowFromRecordJson` reads one satellite object with the lenient JSON reads (a missing key or
//   null is "", a number its decimal text); the orbit is the text read as a decimal integer, so
//   it gives what the text form of the same record would give.
// - `parseCategoriesText` gives the two tables, or nothing when the text has no "|" or lacks one
//   full purpose group (6 pieces) or one full origin group (4 pieces); pieces after the last
//   full group are ignored, and parts after the second "|" too.
// - Texts are cut before they are kept, as the screens cut them (ui::boundedText: the start and
//   "…"): every text column of a record at kMaxCatalogueTextBytes; a category's descriptions and
//   links at kMaxCatalogueLongTextBytes, its other fields at kMaxCatalogueTextBytes.
//   `boundedCategoriesText` cuts a categories text's fields the same way and keeps its form.
//
// Limits: fields of the text form cannot hold ">" (the format has no escape).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"
#include "platform/ui/TextBounds.h"

// The longest record text kept (a name, a designator, a category's name), in bytes, and the
// longest description or link of a category: the bounds of a name and of a message on screen.
inline constexpr size_t kMaxCatalogueTextBytes = ui::kMaxNameBytes;
inline constexpr size_t kMaxCatalogueLongTextBytes = ui::kMaxMessageBytes;

// The eleven catalogue columns, listed once: X(element type, name). Every operation on whole
// rows (reserve, clear, moving rows, the screen's catalogue) is written over this list.
// clang-format off
#define ORB_CATALOGUE_COLUMNS(X)                                                      \
  X(std::string, satID) X(std::string, satName) X(std::string, satCountry)            \
  X(std::string, satPurpose) X(std::string, satTLE) X(std::string, satLaunch)         \
  X(std::string, satNorad) X(int64_t, orbit) X(std::string, decayDate)                \
  X(std::string, intldes) X(std::string, period)
// clang-format on

// The eleven columns of a batch of satellite records, in row order.
struct CatalogueRows {
#define ORB_DECLARE_COLUMN(type, name) std::vector<type> name;
  ORB_CATALOGUE_COLUMNS(ORB_DECLARE_COLUMN)
#undef ORB_DECLARE_COLUMN
  // 1 when the row's TLE passed the intake check.
  std::vector<uint8_t> tleUsable;

  size_t size() const {
    return satID.size();
  }
  bool empty() const {
    return satID.empty();
  }
  void reserve(size_t rows);
  void clear();
  // Appends one record; the TLE is checked (and normalised) here.
  void append(std::string id, std::string name, std::string country, std::string purpose,
              std::string tle, std::string launch, std::string norad, int64_t orbitFlag,
              std::string decay, std::string designator, std::string periodText);
  // Moves row `row` of `from` (its intake result too) to the end of these rows.
  void moveRowFrom(CatalogueRows& from, size_t row);
};

// Checks a TLE text, turning a lone LF between its lines into CR LF; true when usable.
bool checkTleText(std::string& tle);

// A row's orbital period in minutes, read from its period text as a number (a sign, a fraction
// and an exponent allowed, nothing around it); 0 when the text is not a finite number.
double periodMinutes(std::string_view periodText);

// The records of a `SatelliteRecordText`.
CatalogueRows parseSatelliteRecordText(std::string_view text);

// One `SatelliteRecordJson` appended to `rows`.
void appendRecordJson(CatalogueRows& rows, const json::Reader& record);

// The text form of one `SatelliteRecordJson`: its eleven values read as text, each followed by ">".
std::string recordTextFromJson(const json::Reader& record);

struct CategoryTables {
  std::vector<std::string> purposeID, purposes, purposeCount, purposeDesc, purposeWeblink,
      purposeImagelink;
  std::vector<std::string> countryID, countries, countryCount, countryDesc;
  // Index of the purpose whose id is "61" (debris), -1 when none.
  int debrisIndex = -1;
};

// The purpose and origin tables of a `CategoriesText`, or nothing when it holds no usable tables.
std::optional<CategoryTables> parseCategoriesText(std::string_view text);
// The same text with each field cut as the tables keep it (the form to store).
std::string boundedCategoriesText(std::string_view text);
