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

}  // namespace

void ViewController::loadCatalogue(const std::string& catalogueText) {
  std::optional<ParsedCatalogue> parsed = parseCatalogueJson(catalogueText);
  if (!parsed) {
    platform::console("catalogue: the reply is not a catalogue; the loaded one stays");
    return;
  }
  applyCatalogueRows(std::move(parsed->rows));
}

void ViewController::closeRowHoldersBeforeReload() {
  if (card.AltitudeOnPopupRenderID != -1) {
    if (card.ClosePopup)
      card.ClosePopup->sendTouchUpInside();
    else
      card.ClosePopupAction();
  }
  if (SatListVC && SatListVC->MoreIDHold != -1) {
    SatListVC->hideDetailsPopup();
    SatListVC->MoreIDHold = -1;
  }
  globeCamera.lastGoToSatID = -1;
}

void ViewController::applyCatalogueRows(CatalogueRows&& rows) {
  LoadingBarBool = -1;
  if (!catalogue.satID.empty()) closeRowHoldersBeforeReload();

  // The old rows' spheres leave the globe; every node leaves the AR scene (the rows' nodes and
  // those of events, the arrow and the card's minute path, which hold the old rows' places).
  if (globeCamera.theViewC)
    for (const globe::Handle& handle : catalogue.componentObjects)
      globeCamera.theViewC->remove(handle);
  for (const auto& node : catalogue.nodes)
    if (node) node->removeFromParent();
  for (const auto& child : std::vector(sky.arScene.rootNode()->children()))
    child->removeFromParent();

  const size_t count = rows.size();
  catalogue.replace(std::move(rows), SatListVC.get());
  chains.shownSats = 0;
  chains.LoadingBarSatNum = 0;
  chains.lastShownSat = -1;
  chains.resetPropagationRows();

  if (count > 0) {
    chains.shownSats = catalogue.sats;
    chains.satRenderTime = static_cast<double>(count) / kRowsPerSecond;
  }
  ++chains.CurrentThread;

  // First positions, spread evenly over satRenderTime; each start carries the token of this load.
  const int64_t token = chains.CurrentThread;
  const double spread = count > 1 ? chains.satRenderTime / static_cast<double>(count - 1) : 0.0;
  int64_t scheduled = 0;
  for (size_t row = 0; row < count; ++row) {
    if (catalogue.orbit[row] < 1) continue;
    chains.lastShownSat = static_cast<int64_t>(row);
    const auto r = static_cast<int64_t>(row);
    later(static_cast<double>(scheduled) * spread,
          [r, token](ViewController& self) { self.startFirstPosition(r, token); });
    ++scheduled;
  }
  // A load with nothing to position has no first wave to wait for.
  chains.currentlyUpdating = scheduled > 0 ? 1 : 0;

  const bool show = scheduled > 0;
  platform::mainQueue().async(whileAlive([show](ViewController& self) {
    if (!self.LoadingBar) return;
    ui::animate(kLoadingBarFade, [&] { self.LoadingBar->setAlpha(show ? 1.0 : 0.0); });
  }));
}

void ViewController::startFirstPosition(int64_t row, int64_t token) {
  // The token of the load that scheduled it: a later load has made this start stale.
  if (token != chains.CurrentThread) return;
  positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
}

size_t ViewController::appendSatelliteRecords(const std::string& text) {
  return appendRows(parseSatelliteRecordText(text));
}

size_t ViewController::appendRows(CatalogueRows&& rows) {
  return catalogue.append(std::move(rows), SatListVC.get());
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
  catalogue.replaceCategories(std::move(*tables));
  return true;
}
