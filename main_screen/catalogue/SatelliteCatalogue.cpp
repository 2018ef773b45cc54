// The main screen's satellite catalogue: whole-row replace and append, the satID index and the
// list screen's copies of the columns.
#include "main_screen/catalogue/SatelliteCatalogue.h"

#include <algorithm>
#include <unordered_set>

#include "common/ListScreen.h"

void SatelliteCatalogue::appendListCopies(ListScreen& list, const CatalogueRows& rows) {
  for (size_t row = 0; row < rows.size(); ++row)
    list.appendCatalogueCopy({rows.satID[row], rows.satName[row], rows.satCountry[row],
                              rows.satPurpose[row], rows.satTLE[row], rows.satLaunch[row],
                              rows.satNorad[row], rows.orbit[row], rows.decayDate[row],
                              rows.intldes[row]});
}

void SatelliteCatalogue::clearRowState(size_t room) {
  const auto empty = [room](auto& list) {
    list.clear();
    list.reserve(room);
  };
  empty(posList);
  empty(colorChange);
  empty(DidCheckin);
  empty(highlightStop);
  empty(objects);
  empty(componentObjects);
  empty(nodes);
}

void SatelliteCatalogue::appendRowState(size_t rows) {
  for (size_t r = 0; r < rows; ++r) {
    posList.push_back({"0", "0", "0"});
    colorChange.push_back(0);
    DidCheckin.push_back(0);
    highlightStop.push_back(1);
    objects.push_back(globe::Sphere{});
    componentObjects.push_back(globe::Handle{});
    nodes.push_back(emptyNode_);
  }
}

void SatelliteCatalogue::replace(CatalogueRows&& rows, ListScreen* list) {
  const size_t count = rows.size();
  if (list) {
    list->clearCatalogueCopies(count);
    appendListCopies(*list, rows);
  }
  static_cast<CatalogueRows&>(*this) = std::move(rows);
  sats = static_cast<int64_t>(count);
  clearRowState(count);
  appendRowState(count);
  rowBySatId_.clear();
  indexedRows_ = 0;
}

size_t SatelliteCatalogue::append(CatalogueRows&& rows, ListScreen* list) {
  CatalogueRows fresh;
  std::unordered_set<std::string> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& id = rows.satID[r];
    if (rowOf(id) != -1 || !seen.insert(id).second) continue;
    fresh.moveRowFrom(rows, r);
  }
  if (list) appendListCopies(*list, fresh);
  appendRowState(fresh.size());
  for (size_t r = 0; r < fresh.size(); ++r) moveRowFrom(fresh, r);
  sats = static_cast<int64_t>(size());
  return fresh.size();
}

int64_t SatelliteCatalogue::rowOf(const std::string& id) const {
  if (indexedRows_ > satID.size()) {
    rowBySatId_.clear();
    indexedRows_ = 0;
  }
  for (; indexedRows_ < satID.size(); ++indexedRows_)
    rowBySatId_.try_emplace(satID[indexedRows_], static_cast<int64_t>(indexedRows_));
  auto found = rowBySatId_.find(id);
  if (found == rowBySatId_.end()) return -1;
  const auto row = static_cast<size_t>(found->second);
  if (row < satID.size() && satID[row] == id) return found->second;
  // The rows changed under the index: build it again.
  rowBySatId_.clear();
  indexedRows_ = 0;
  return rowOf(id);
}

void SatelliteCatalogue::keepPurposeImage(int64_t purpose, std::shared_ptr<const ui::Image> image) {
  if (purpose >= 0 && static_cast<size_t>(purpose) < purposeImageBin.size())
    purposeImageBin[static_cast<size_t>(purpose)] = std::move(image);
}

void SatelliteCatalogue::keepPurposeDescription(int64_t purpose, const std::string& text) {
  if (purpose >= 0 && static_cast<size_t>(purpose) < purposeDesc.size())
    purposeDesc[static_cast<size_t>(purpose)] = text;
}

void SatelliteCatalogue::stopHighlights() {
  for (auto& stop : highlightStop) stop = 1;
}

void SatelliteCatalogue::markCheckedIn(int64_t row, int64_t mark) {
  if (row >= 0 && static_cast<size_t>(row) < DidCheckin.size())
    DidCheckin[static_cast<size_t>(row)] = mark;
}

void SatelliteCatalogue::clearCheckIns() {
  for (auto& checkedIn : DidCheckin) checkedIn = 0;
}

void SatelliteCatalogue::forgetPositions() {
  for (auto& position : posList) position = {"0", "0", "0"};
}

void SatelliteCatalogue::markAllForRecolour() {
  for (auto& flag : colorChange) flag = 1;
}

void SatelliteCatalogue::replaceCategories(CategoryTables&& tables) {
  const size_t purposeRows = tables.purposeID.size();
  static_cast<CategoryTables&>(*this) = std::move(tables);
  purposeImageBin.assign(purposeRows, std::make_shared<const ui::Image>());
}
