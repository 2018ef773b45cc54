// Catalogue rows for fixtures, joined through the catalogue's own operations (`append`,
// `replace`) as a catalogue reply's rows join: every column and per-row list has one entry per row,
// the per-row state starts at its initial values and the satID index follows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "main_screen/catalogue/SatelliteCatalogue.h"

namespace orbtest {

// One row's eleven fields, kept as given (no intake check, no cut). Every field has an
// initializer, so a designated initializer may leave any out.
struct TestRow {
  std::string id{};
  std::string name{};  // "SAT " and the id when empty
  std::string country = "1";
  std::string purpose = "1";
  std::string tle{};
  std::string launch{};
  std::string norad{};
  int64_t orbit = 1;
  std::string decay{};
  std::string intldes{};
  std::string period{};
  bool usable = false;  // whether the TLE passed the intake check
};

inline CatalogueRows testRows(const std::vector<TestRow>& rows) {
  CatalogueRows out;
  for (const TestRow& row : rows) {
    out.satID.push_back(row.id);
    out.satName.push_back(row.name.empty() ? "SAT " + row.id : row.name);
    out.satCountry.push_back(row.country);
    out.satPurpose.push_back(row.purpose);
    out.satTLE.push_back(row.tle);
    out.satLaunch.push_back(row.launch);
    out.satNorad.push_back(row.norad);
    out.orbit.push_back(row.orbit);
    out.decayDate.push_back(row.decay);
    out.intldes.push_back(row.intldes);
    out.period.push_back(row.period);
    out.tleUsable.push_back(row.usable ? 1 : 0);
  }
  return out;
}

// Appends the row (a satID that is a row already adds nothing); the row it has.
inline int64_t appendTestRow(SatelliteCatalogue& catalogue, const TestRow& row,
                             ListScreen* list = nullptr) {
  catalogue.append(testRows({row}), list);
  return catalogue.rowOf(row.id);
}

// The catalogue holds exactly these rows.
inline void replaceTestRows(SatelliteCatalogue& catalogue, const std::vector<TestRow>& rows,
                            ListScreen* list = nullptr) {
  catalogue.replace(testRows(rows), list);
}

}  // namespace orbtest
