// A main screen for the AR sky view's tests on the manual clock: its scene loaded without the
// start-up's requests, a globe of its own, catalogue rows placed by hand, and the go-to list
// and card calls recorded.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"
#include "platform/globe/GlobeView.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace orbtest {

class ArScreen : public ViewController {
 public:
  std::vector<std::string> calls;
  ArScreen() {
    // Go-to lists are recorded, not opened.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("goto ", 0) != 0) return true;
      calls.push_back(call);
      return false;
    });
    card().setGoToAddWatchForTest([this](const std::string& id) {
      calls.push_back("add " + id);
      return false;
    });
  }
  bool startsUpOnLoad() const override { return false; }

  // Appends a row (country, purpose and id as the colour rules read them, its element set)
  // with a position: latitude and longitude in radians, height in km, as texts. Its row.
  int64_t addRow(const std::string& id, std::array<std::string, 3> position,
                 const std::string& country = "1", const std::string& purpose = "2",
                 int64_t orbit = 1, const std::string& tle = "") {
    const int64_t row = appendTestRow(catalogue(), {.id = id,
                                                    .country = country,
                                                    .purpose = purpose,
                                                    .tle = tle,
                                                    .launch = "01/01/2020",
                                                    .norad = id,
                                                    .orbit = orbit,
                                                    .intldes = "2020-001A",
                                                    .period = "92.68",
                                                    .usable = true});
    catalogue().setPositionTexts(static_cast<size_t>(row), position);
    return row;
  }

  // The satellite and event nodes now in the scene.
  size_t nodesInScene(const char* name) const {
    size_t count = 0;
    for (const auto& child : sky().scene().rootNode()->children())
      if (child->name == name) ++count;
    return count;
  }
};

class ArTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    vc = std::make_shared<ArScreen>();
    vc->loadViewIfNeeded();
    globe = std::make_shared<globe::GlobeView>(390, 844);
    vc->globeCamera().setGlobe(globe);
  }
  void TearDown() override {
    vc.reset();
    globe.reset();
    advance(30);
    ManualTimeTest::TearDown();
  }

  std::shared_ptr<ArScreen> vc;
  std::shared_ptr<globe::GlobeView> globe;
};

}  // namespace orbtest
