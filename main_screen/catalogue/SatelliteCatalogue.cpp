// The main screen's satellite catalogue: whole-row replace and append, the satID index and the
// columns the list screen reads.
#include "main_screen/catalogue/SatelliteCatalogue.h"

#include <algorithm>
#include <unordered_set>

#include "common/ListScreen.h"

// state_ is declared before listColumns_, so its columns exist when they are named here.
SatelliteCatalogue::SatelliteCatalogue()
    : listColumns_(std::make_shared<const CatalogueColumns>(CatalogueColumns{
          state_.satID, state_.satName, state_.satCountry, state_.satPurpose, state_.satTLE,
          state_.satLaunch, state_.satNorad, state_.orbit, state_.decayDate, state_.intldes})) {}

SatelliteCatalogue::~SatelliteCatalogue() = default;

// The reserve lets appendRowState add every row of a replace without regrowing.
void SatelliteCatalogue::clearRowState(size_t room) {
  const auto empty = [room](auto& list) {
    list.clear();
    list.reserve(room);
  };
  empty(state_.posList);
  empty(state_.colorChange);
  empty(state_.DidCheckin);
  empty(state_.highlightStop);
  empty(state_.objects);
  empty(state_.componentObjects);
  empty(state_.nodes);
}

// Every new row shares emptyNode_, and consecutive "0" positions share one texts array through
// push_back.
void SatelliteCatalogue::appendRowState(size_t rows) {
  for (size_t r = 0; r < rows; ++r) {
    state_.posList.push_back({"0", "0", "0"});
    state_.colorChange.push_back(0);
    state_.DidCheckin.push_back(0);
    state_.highlightStop.push_back(1);
    state_.objects.push_back(globe::Sphere{});
    state_.componentObjects.push_back(globe::Handle{});
    state_.nodes.push_back(emptyNode_);
  }
}

void SatelliteCatalogue::replace(CatalogueRows&& rows, ListScreen* list) {
  const size_t count = rows.size();
  // The count is read before the move, because rows is left moved-from.
  static_cast<CatalogueRows&>(state_) = std::move(rows);
  state_.sats = static_cast<int64_t>(count);
  clearRowState(count);
  appendRowState(count);
  // Without this, rowOf would answer satIDs from the old rows with their old row numbers.
  forgetIndex();
  if (list) list->readCatalogue(listColumns_);
}

size_t SatelliteCatalogue::append(CatalogueRows&& rows, ListScreen* list) {
  CatalogueRows fresh;
  std::unordered_set<std::string> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& id = rows.satID[r];
    // Skips ids that are already a row and repeats within the batch. With rows {A} and batch {A,
    // B, B, C}, fresh holds B and C, and 2 is returned.
    if (rowOf(id) != -1 || !seen.insert(id).second) continue;
    fresh.moveRowFrom(rows, r);
  }
  // Per-row state is added for exactly the fresh rows, keeping every list at one entry per row.
  appendRowState(fresh.size());
  for (size_t r = 0; r < fresh.size(); ++r) state_.moveRowFrom(fresh, r);
  state_.sats = static_cast<int64_t>(state_.size());
  if (list) list->readCatalogue(listColumns_);
  return fresh.size();
}

int64_t SatelliteCatalogue::rowOf(const std::string& id) const {
  // Between replaces rows only join at the end: the look-up takes in the ones added since.
  for (; indexedRows_ < state_.satID.size(); ++indexedRows_)
    rowBySatId_.try_emplace(state_.satID[indexedRows_], static_cast<int64_t>(indexedRows_));
  auto found = rowBySatId_.find(id);
  return found == rowBySatId_.end() ? -1 : found->second;
}

void SatelliteCatalogue::keepPurposeImage(int64_t purpose, std::shared_ptr<const ui::Image> image) {
  // Negative or out-of-range purposes are ignored rather than growing the list.
  if (purpose >= 0 && static_cast<size_t>(purpose) < state_.purposeImageBin.size())
    state_.purposeImageBin[static_cast<size_t>(purpose)] = std::move(image);
}

void SatelliteCatalogue::keepPurposeDescription(int64_t purpose, const std::string& text) {
  if (purpose >= 0 && static_cast<size_t>(purpose) < state_.purposeDesc.size())
    state_.purposeDesc[static_cast<size_t>(purpose)] = text;
}

void SatelliteCatalogue::stopHighlights() {
  for (auto& stop : state_.highlightStop) stop = 1;
}

void SatelliteCatalogue::markCheckedIn(int64_t row, int64_t mark) {
  // Out-of-range rows, negative ones included, are ignored.
  if (row >= 0 && static_cast<size_t>(row) < state_.DidCheckin.size())
    state_.DidCheckin[static_cast<size_t>(row)] = mark;
}

void SatelliteCatalogue::clearCheckIns() {
  for (auto& checkedIn : state_.DidCheckin) checkedIn = 0;
}

void SatelliteCatalogue::forgetPositions() {
  // fill also drops any positions still waiting to be written, so they never become texts.
  state_.posList.fill({"0", "0", "0"});
}

void SatelliteCatalogue::markAllForRecolour() {
  for (auto& flag : state_.colorChange) flag = 1;
}

void SatelliteCatalogue::replaceCategories(CategoryTables&& tables) {
  const size_t purposeRows = tables.purposeID.size();
  static_cast<CategoryTables&>(state_) = std::move(tables);
  // The purpose count is read before the move, and every entry points at one shared empty image.
  state_.purposeImageBin.assign(purposeRows, std::make_shared<const ui::Image>());
}
