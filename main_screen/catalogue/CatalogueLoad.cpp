// The satellite catalogue on the main screen and its list-screen copies: the whole load, appended
// records, the category tables and the staggered first positions.
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

constexpr double kRowsPerSecond = 3000.0;
constexpr double kLoadingBarFade = 0.7;

// Appends one batch's columns to the list screen's copies.
void appendListCopies(SatListViewController& list, const CatalogueRows& rows) {
  for (size_t row = 0; row < rows.size(); ++row) {
    list.satID.push_back(rows.satID[row]);
    list.satName.push_back(rows.satName[row]);
    list.satCountry.push_back(rows.satCountry[row]);
    list.satPurpose.push_back(rows.satPurpose[row]);
    list.satTLE.push_back(rows.satTLE[row]);
    list.satLaunch.push_back(rows.satLaunch[row]);
    list.satNorads.push_back(rows.satNorad[row]);
    list.orbit.push_back(
        static_cast<int>(std::clamp<int64_t>(rows.orbit[row], INT32_MIN, INT32_MAX)));
    list.decayDate.push_back(rows.decayDate[row]);
    list.intldes.push_back(rows.intldes[row]);
  }
}

// Empties the list screen's copies, with room for `rows` rows.
void resetListCopies(SatListViewController& list, size_t rows) {
  for (auto* column : {&list.satID, &list.satName, &list.satCountry, &list.satPurpose, &list.satTLE,
                       &list.satLaunch, &list.satNorads, &list.decayDate, &list.intldes}) {
    column->clear();
    column->reserve(rows);
  }
  list.orbit.clear();
  list.orbit.reserve(rows);
}

}  // namespace

int64_t ViewController::rowOfSatId(const std::string& id) {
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
  return rowOfSatId(id);
}

void ViewController::loadCatalogue(const std::string& catalogueText) {
  std::optional<ParsedCatalogue> parsed = parseCatalogueJson(catalogueText);
  if (!parsed) {
    platform::console("catalogue: the reply is not a catalogue; the loaded one stays");
    return;
  }
  applyCatalogueRows(std::move(parsed->rows));
}

void ViewController::closeRowHoldersBeforeReload() {
  if (AltitudeOnPopupRenderID != -1) {
    if (ClosePopup)
      ClosePopup->sendTouchUpInside();
    else
      ClosePopupAction();
  }
  if (SatListVC && SatListVC->MoreIDHold != -1) {
    SatListVC->hideDetailsPopup();
    SatListVC->MoreIDHold = -1;
  }
  lastGoToSatID = -1;
}

void ViewController::applyCatalogueRows(CatalogueRows&& rows) {
  LoadingBarBool = -1;
  if (!satID.empty()) closeRowHoldersBeforeReload();

  // The old rows' spheres and AR nodes leave the globe and the scene.
  if (theViewC)
    for (const globe::Handle& handle : componentObjects) theViewC->remove(handle);
  for (const auto& node : nodes)
    if (node) node->removeFromParent();

  const size_t count = rows.size();
  sats = static_cast<int64_t>(count);
  shownSats = 0;
  LoadingBarSatNum = 0;
  lastShownSat = -1;
  posList.assign(count, {"0", "0", "0"});
  colorChange.assign(count, 0);
  DidCheckin.assign(count, 0);
  highlightStop.assign(count, 1);
  objects.assign(count, globe::Sphere{});
  componentObjects.assign(count, globe::Handle{});
  nodes.clear();
  nodes.reserve(count);
  for (size_t row = 0; row < count; ++row) nodes.push_back(platform::ar::Node::make());

  if (SatListVC) {
    resetListCopies(*SatListVC, count);
    appendListCopies(*SatListVC, rows);
  }
  satID = std::move(rows.satID);
  satName = std::move(rows.satName);
  satCountry = std::move(rows.satCountry);
  satPurpose = std::move(rows.satPurpose);
  satTLE = std::move(rows.satTLE);
  satLaunch = std::move(rows.satLaunch);
  satNorad = std::move(rows.satNorad);
  orbit = std::move(rows.orbit);
  decayDate = std::move(rows.decayDate);
  intldes = std::move(rows.intldes);
  period = std::move(rows.period);
  satTLEUsable = std::move(rows.tleUsable);
  rowBySatId_.clear();
  indexedRows_ = 0;
  resetPropagationRows();

  if (count > 0) {
    shownSats = sats;
    satRenderTime = static_cast<double>(count) / kRowsPerSecond;
  }
  ++CurrentThread;

  // First positions, spread evenly over satRenderTime; each start carries the token of this load.
  const int64_t token = CurrentThread;
  const double spread = count > 1 ? satRenderTime / static_cast<double>(count - 1) : 0.0;
  int64_t scheduled = 0;
  for (size_t row = 0; row < count; ++row) {
    if (orbit[row] < 1) continue;
    lastShownSat = static_cast<int64_t>(row);
    const auto r = static_cast<int64_t>(row);
    later(static_cast<double>(scheduled) * spread,
          [r, token](ViewController& self) { self.startFirstPosition(r, token); });
    ++scheduled;
  }
  // A load with nothing to position has no first wave to wait for.
  currentlyUpdating = scheduled > 0 ? 1 : 0;

  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  const bool show = scheduled > 0;
  platform::mainQueue().async([weak, show] {
    auto self = std::dynamic_pointer_cast<ViewController>(weak.lock());
    if (!self || !self->LoadingBar) return;
    ui::animate(kLoadingBarFade, [&] { self->LoadingBar->setAlpha(show ? 1.0 : 0.0); });
  });
}

void ViewController::startFirstPosition(int64_t row, int64_t token) {
  // The token of the load that scheduled it: a later load has made this start stale.
  if (token != CurrentThread) return;
  positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
}

size_t ViewController::appendSatelliteRecords(const std::string& text) {
  return appendRows(parseSatelliteRecordText(text));
}

size_t ViewController::appendRows(CatalogueRows&& rows) {
  // Keep only records whose satID is new, the first of any repeated in the batch.
  CatalogueRows fresh;
  std::unordered_set<std::string> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& id = rows.satID[r];
    if (rowOfSatId(id) != -1 || !seen.insert(id).second) continue;
    fresh.append(std::move(rows.satID[r]), std::move(rows.satName[r]),
                 std::move(rows.satCountry[r]), std::move(rows.satPurpose[r]),
                 std::move(rows.satTLE[r]), std::move(rows.satLaunch[r]),
                 std::move(rows.satNorad[r]), rows.orbit[r], std::move(rows.decayDate[r]),
                 std::move(rows.intldes[r]), std::move(rows.period[r]));
  }
  if (SatListVC) appendListCopies(*SatListVC, fresh);
  for (size_t r = 0; r < fresh.size(); ++r) {
    posList.push_back({"0", "0", "0"});
    colorChange.push_back(0);
    DidCheckin.push_back(0);
    highlightStop.push_back(1);
    objects.push_back(globe::Sphere{});
    componentObjects.push_back(globe::Handle{});
    nodes.push_back(platform::ar::Node::make());
    satID.push_back(std::move(fresh.satID[r]));
    satName.push_back(std::move(fresh.satName[r]));
    satCountry.push_back(std::move(fresh.satCountry[r]));
    satPurpose.push_back(std::move(fresh.satPurpose[r]));
    satTLE.push_back(std::move(fresh.satTLE[r]));
    satLaunch.push_back(std::move(fresh.satLaunch[r]));
    satNorad.push_back(std::move(fresh.satNorad[r]));
    orbit.push_back(fresh.orbit[r]);
    decayDate.push_back(std::move(fresh.decayDate[r]));
    intldes.push_back(std::move(fresh.intldes[r]));
    period.push_back(std::move(fresh.period[r]));
    satTLEUsable.push_back(fresh.tleUsable[r]);
  }
  sats = static_cast<int64_t>(satID.size());
  return fresh.size();
}

void ViewController::applyCategories(const std::string& categoriesText) {
  applyCategoryText(categoriesText);
}

bool ViewController::applyCategoryText(const std::string& text) {
  std::optional<CategoryTables> tables = parseCategoriesText(text);
  if (!tables) {
    platform::console("categories: the text holds no tables; the loaded ones stay");
    return false;
  }
  const size_t purposeRows = tables->purposeID.size();
  if (SatListVC) {
    SatListViewController& list = *SatListVC;
    list.purposeIDs = tables->purposeID;
    list.purposeList = tables->purposes;
    list.purposeCounts = tables->purposeCount;
    list.purposeDesc = tables->purposeDesc;
    list.purposeWeblink = tables->purposeWeblink;
    list.purposeImagelink = tables->purposeImagelink;
    list.countryIDs = tables->countryID;
    list.countryList = tables->countries;
    list.countryCounts = tables->countryCount;
    list.countryDesc = tables->countryDesc;
    list.debrisIndex = tables->debrisIndex;
    list.purposeImageBin.assign(purposeRows, std::make_shared<const ui::Image>());
  }
  if (SupPageVC)
    SupPageVC->setRenderFilterLists(tables->purposes, tables->purposeID, tables->purposeCount,
                                    tables->countries, tables->countryID, tables->countryCount);
  purposeID = std::move(tables->purposeID);
  purposes = std::move(tables->purposes);
  purposeCount = std::move(tables->purposeCount);
  purposeDesc = std::move(tables->purposeDesc);
  purposeWeblink = std::move(tables->purposeWeblink);
  purposeImagelink = std::move(tables->purposeImagelink);
  purposeImageBin.assign(purposeRows, std::make_shared<const ui::Image>());
  countryID = std::move(tables->countryID);
  countries = std::move(tables->countries);
  countryCount = std::move(tables->countryCount);
  countryDesc = std::move(tables->countryDesc);
  return true;
}
