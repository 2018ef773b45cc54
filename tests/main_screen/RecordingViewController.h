// A main screen whose card records its openings and go-to lists instead of acting, and whose entry
// points' fetches are recorded and held, so tests can see what the entry points hand over and in
// which order; plus a helper that fills a small catalogue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"

namespace orbtest {

class RecordingViewController : public ViewController {
 public:
  std::vector<std::string> calls;
  // What fetchSatDataByIntldes answers (whether it started a request).
  bool intldesFetchStarts = false;

  // Completions of the fetches started, in order; finishFetch() ends one as its reply would.
  std::vector<FetchCompletion> fetches;

  RecordingViewController() {
    entryPoints().setFeedForTest(fetchRecorder_);
    // Openings and go-to lists are recorded, not made; a ticker closing goes on.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("popup ", 0) != 0 && call.rfind("goto ", 0) != 0) return true;
      calls.push_back(call);
      return false;
    });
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
    if (menu().SatList) menu().SatList->addAction([this] { calls.push_back("press SatList"); });
  }

  // The entry points' fetches are recorded and held, not sent; the rest go to the screen's feed.
  class FetchRecorder : public FetchRole {
   public:
    explicit FetchRecorder(RecordingViewController& screen) : screen_(screen) {}
    bool fetchSatDataByNorad(const std::string& norad, bool, FetchCompletion done) override {
      screen_.calls.push_back("fetch norad " + norad + " main");
      screen_.fetches.push_back(std::move(done));
      return true;
    }
    bool fetchSatDataByIntldes(const std::string& designator, bool, FetchCompletion done) override {
      screen_.calls.push_back("fetch intldes " + designator + " main");
      if (screen_.intldesFetchStarts) screen_.fetches.push_back(std::move(done));
      return screen_.intldesFetchStarts;
    }
    bool catalogueReady() const override { return screen_.feed().catalogueReady(); }
    std::string fetchSatDataByIds(const std::vector<std::string>& ids, bool forList,
                                  FetchCompletion done) override {
      return screen_.feed().fetchSatDataByIds(ids, forList, std::move(done));
    }
    bool takeSatDataArrival() override { return screen_.feed().takeSatDataArrival(); }
    void startOpening() override { screen_.feed().startOpening(); }
    size_t appendSatelliteRecords(const std::string& text) override {
      return screen_.feed().appendSatelliteRecords(text);
    }

   private:
    RecordingViewController& screen_;
  };
  FetchRecorder fetchRecorder_{*this};

  // Appends one catalogue row, positioned unless told otherwise.
  void addRow(const std::string& id, const std::string& norad, int64_t inOrbit,
              const std::string& designator, bool positioned = true) {
    const int64_t row = appendTestRow(catalogue(), {.id = id,
                                                    .country = "",
                                                    .purpose = "",
                                                    .norad = norad,
                                                    .orbit = inOrbit,
                                                    .intldes = designator});
    if (positioned) catalogue().setPositionTexts(static_cast<size_t>(row), {"0.5", "1.2", "420"});
  }
  void loadCategories() {
    CategoryTables tables;
    tables.purposeID = {"1", "61"};
    tables.purposes = {"COMMUNICATIONS", "DEBRIS"};
    catalogue().replaceCategories(std::move(tables));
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
