// The satellite list screen's test set-up: the loopback service with every script, a stand-in
// main screen that records what the list asks of it, a catalogue the list reads, and helpers that
// read the header and footer rows and the search bodies.
#pragma once

#include <gmock/gmock.h>

#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "platform/system/Config.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/SatListViewController.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScreenTest.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {

inline constexpr const char* kSearch = "appSatlistSearch.php";

// Records what the list asks of the main screen; group fetches are answered by the test.
class FakeMainScreen : public SatDelegate {
 public:
  std::vector<std::string> popups;
  std::vector<std::string> idLists;
  std::vector<std::pair<std::string, int>> groupFetches;
  std::vector<std::function<void(bool)>> pendingFetches;
  bool fetchStarts = false;

  void showSatellitePopup(const std::string& satId) override { popups.push_back(satId); }
  void goToIdList(const std::string& idList, int, int) override { idLists.push_back(idList); }
  std::string fetchSatDataByIds(const std::vector<std::string>&, int) override { return ""; }
  bool fetchSatDataByCountry(const std::string&, int) override { return false; }
  bool fetchSatDataByPurpose(const std::string&, int) override { return false; }
  bool fetchGroupForList(const std::string& id, int idType,
                         std::function<void(bool)> done) override {
    groupFetches.emplace_back(id, idType);
    if (!fetchStarts) return false;
    pendingFetches.push_back(std::move(done));
    return true;
  }
  void saveColorPrefs(const std::vector<ColorRule>&) override {}
  void closeTicker() override {}
  void showPreviousInGoToList() override {}
  void showNextInGoToList() override {}
  std::string launchedWithIdList(int, bool) override { return "-1"; }
  void fetchLaunchedWithList(int, int, bool) override {}
  void fetchPurposeDescription(int) override {}
  void clearCardOrbitTrack() override {}
};

// The columns of a catalogue for the list to read, one entry per row; a column left shorter than
// `satID` reads "" (0 for `orbit`) in the rows it lacks.
struct ListCatalogue {
  std::vector<std::string> satID{}, satName{}, satCountry{}, satPurpose{}, satTLE{}, satLaunch{},
      satNorads{};
  std::vector<int64_t> orbit{};
  std::vector<std::string> decayDate{}, intldes{};
};

// Loads `columns` into `catalogue` as the main screen does when a catalogue arrives, and hands
// it to `list`.
inline void loadListCatalogue(SatelliteCatalogue& catalogue, ListScreen& list,
                              const ListCatalogue& columns) {
  const size_t rows = columns.satID.size();
  const auto padded = [rows](auto column) {
    column.resize(rows);
    return column;
  };
  CatalogueRows loaded;
  loaded.satID = columns.satID;
  loaded.satName = padded(columns.satName);
  loaded.satCountry = padded(columns.satCountry);
  loaded.satPurpose = padded(columns.satPurpose);
  loaded.satTLE = padded(columns.satTLE);
  loaded.satLaunch = padded(columns.satLaunch);
  loaded.satNorad = padded(columns.satNorads);
  loaded.orbit = padded(columns.orbit);
  loaded.decayDate = padded(columns.decayDate);
  loaded.intldes = padded(columns.intldes);
  loaded.period.resize(rows);
  loaded.tleUsable.resize(rows);
  catalogue.replace(std::move(loaded), &list);
}

class ListScreenTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    list_ = std::make_shared<SatListViewController>();
    list_->satDelegate = &main_;
  }
  void TearDown() override {
    orbtest::stopLoopbackService(service_);
    ScreenTest::TearDown();
  }
  // Presents the screen and lets its first search (0.15 s after loading) answer.
  void presentAndSearch() {
    presentOverRoot(list_);
    settleSearch();
  }
  // Runs the debounce and waits for the reply of the latest search.
  void settleSearch() {
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !list_->search.fetchingSatData; }));
  }
  std::string headerText() {
    auto header = std::dynamic_pointer_cast<SectionCell>(list_->Satlist->cellForRow({0, 0}));
    return header && header->Count ? header->Count->text() : "<none>";
  }
  // The footer row as the table would make it (scrolling to it would show the last data row,
  // which asks for the next page).
  std::string footerText() {
    const int last = list_->Satlist->numberOfRows(0) - 1;
    auto footer =
        std::dynamic_pointer_cast<FooterCell>(list_->table.makeListCell(*list_->Satlist, last));
    return footer && footer->FooterLabel ? footer->FooterLabel->text() : "<none>";
  }
  // The catalogue the list reads becomes `columns` (kept in `loaded_` for a later change).
  void loadCatalogue(ListCatalogue columns) {
    loaded_ = std::move(columns);
    loadListCatalogue(catalogue_, *list_, loaded_);
  }
  // The pass list is for catalogue row `row`, as the card asks for it, and the screen stays open
  // when it closes.
  void passesFor(int row) {
    list_->preparePassesFor(row);
    list_->stayOnList();
  }
  void tapFooter() { list_->Satlist->userSelectRow({0, list_->Satlist->numberOfRows(0) - 1}); }
  // The body of the latest search (waiting, bounded, until the service has logged it).
  nlohmann::json lastSearchBody() {
    waitUntil([&] {
      return service_.requestCount(kSearch) >=
             static_cast<size_t>(list_->search.SearchNumber - searchesBeforeLog_);
    });
    const auto requests = service_.requestsFor(kSearch);
    return requests.empty() || !requests.back().json ? nlohmann::json() : *requests.back().json;
  }

  // Empties the service's request log, remembering how many searches went before.
  void clearSearchLog() {
    searchesBeforeLog_ = list_->search.SearchNumber;
    service_.clearLog();
  }

  int searchesBeforeLog_ = 0;
  SatelliteCatalogue catalogue_;
  ListCatalogue loaded_;
  localservice::LocalService service_;
  FakeMainScreen main_;
  std::shared_ptr<SatListViewController> list_;
};

}  // namespace orbtest
