// A main screen whose later-work operations record their calls instead of acting, so tests can see
// what the entry points hand over and in which order; plus a helper that fills a small catalogue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"
#include "main_screen/session/ForwardingEntryHost.h"

namespace orbtest {

class RecordingViewController : public ViewController {
 public:
  std::vector<std::string> calls;
  // What fetchSatDataByIntldes answers (whether it started a request).
  bool intldesFetchStarts = false;

  void showSatellitePopup(const std::string& satId) override { calls.push_back("popup " + satId); }
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override {
    calls.push_back("goto " + idList + " " + std::to_string(startIndex) + " " +
                    std::to_string(drawOthers));
  }
  // Completions of the fetches started, in order; finishFetch() ends one as its reply would.
  std::vector<FetchCompletion> fetches;

  RecordingViewController() {
    entryPoints.setHost(fetchRecorder_);
    setDetailsWatchForTest([this](const std::string& satId) {
      calls.push_back("details " + satId);
      return false;
    });
  }
  // Ends the fetch started `index`-th, as its applied reply does.
  void finishFetch(size_t index) {
    if (index < fetches.size() && fetches[index]) {
      auto done = std::move(fetches[index]);
      fetches[index] = nullptr;
      done(FetchResult{true, {}});
    }
  }

  // The entry points are tested alone: the view loads without the start-up's requests.
  bool startsUpOnLoad() const override { return false; }

  // Loads the view and records presses of the list button.
  void loadAndWatch() {
    loadViewIfNeeded();
    if (menu.SatList) menu.SatList->addAction([this] { calls.push_back("press SatList"); });
  }

  // The entry points' fetches are recorded and held, not sent; the rest go to the screen.
  class FetchRecorder : public ForwardingEntryHost {
   public:
    explicit FetchRecorder(RecordingViewController& screen)
        : ForwardingEntryHost(*screen.entryHost), screen_(screen) {}
    bool entryFetchByNorad(const std::string& norad, std::function<void()> arrived) override {
      screen_.calls.push_back("fetch norad " + norad + " main");
      screen_.fetches.push_back(afterFetch(std::move(arrived)));
      return true;
    }
    bool entryFetchByIntldes(const std::string& designator,
                             std::function<void()> arrived) override {
      screen_.calls.push_back("fetch intldes " + designator + " main");
      if (screen_.intldesFetchStarts) screen_.fetches.push_back(afterFetch(std::move(arrived)));
      return screen_.intldesFetchStarts;
    }

   private:
    static FetchCompletion afterFetch(std::function<void()> arrived) {
      return [arrived = std::move(arrived)](const FetchResult&) { arrived(); };
    }
    RecordingViewController& screen_;
  };
  FetchRecorder fetchRecorder_{*this};

  // Appends one catalogue row, positioned unless told otherwise.
  void addRow(const std::string& id, const std::string& norad, int64_t inOrbit,
              const std::string& designator, bool positioned = true) {
    const int64_t row = appendTestRow(catalogue, {.id = id,
                                                  .country = "",
                                                  .purpose = "",
                                                  .norad = norad,
                                                  .orbit = inOrbit,
                                                  .intldes = designator});
    if (positioned) catalogue.setPositionTexts(static_cast<size_t>(row), {"0.5", "1.2", "420"});
  }
  void loadCategories() {
    CategoryTables tables;
    tables.purposeID = {"1", "61"};
    tables.purposes = {"COMMUNICATIONS", "DEBRIS"};
    catalogue.replaceCategories(std::move(tables));
  }
  // Rows 5 (ISS, on the globe), 7 (not on the globe) and three pieces of one launch.
  void loadSampleCatalogue() {
    addRow("5", "25544", 1, "1998-067A");
    addRow("7", "11111", 0, "1978-026A");
    addRow("12", "55001", 1, "2023-001A");
    addRow("13", "55002", 1, "2023-001B");
    addRow("14", "55003", 2, "2023-001C");
    loadCategories();
  }
};

}  // namespace orbtest
