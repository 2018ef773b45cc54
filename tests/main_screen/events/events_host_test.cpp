// The events on their own, with a fake host standing in for the main screen: what an opening
// asks of the host, the news screen's copy after a change of shown version, and nothing reaching
// the events once they are gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_screen/InertRoles.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/events/ConjunctionEvents.h"
#include "platform/json/Json.h"
#include "support/TestEnv.h"
#include "tools/local_service/SampleCatalogue.h"

namespace {

// The screen and the objects the events use, recording what they are asked.
class FakeEventHost : public EventHost, public orbtest::InertRoles {
 public:
  std::vector<std::string> calls;
  using PointDone = EventHost::PointDone;
  std::vector<PointDone> points;
  std::vector<int64_t> pointSeconds;
  // The caches handed to the news screen, with their redraw flag.
  std::vector<std::pair<std::vector<CdmEvent>, bool>> handed;
  std::shared_ptr<globe::GlobeView> globeView = std::make_shared<globe::GlobeView>(390, 844);
  int64_t flights = 0;
  platform::ar::SceneGraph arScene;

  // The roles the events are handed.
  EventRoles roles() { return {*this, *this, *this, *this, *this, *this}; }

  // EventHost.
  void eventLayout() override {}
  void eventMakeWay() override { calls.push_back("make way"); }
  void eventCacheChanged(const std::vector<CdmEvent>& cache, bool redraw) override {
    handed.emplace_back(cache, redraw);
  }

  // PositionsRole.
  void evaluateTle(const std::string&, int64_t seconds, PointDone done) override {
    pointSeconds.push_back(seconds);
    points.push_back(std::move(done));
  }

  // BannerRole.
  void show(const std::string& text) override { calls.push_back("banner " + text); }

  // CardRole.
  void showSatellitePopup(const std::string&) override {}
  void satellitePositioned(const std::string&) override {}
  void closePopup() override {}
  void closeTicker() override { calls.push_back("close ticker"); }
  void goToIdList(const std::string& idList, int startIndex, int drawOthers) override {
    calls.push_back("goto " + idList + " " + std::to_string(startIndex) + " " +
                    std::to_string(drawOthers));
  }
  void addToGoToList(const std::string&) override {}
  bool multiSelectOn() const override { return false; }
  void keepSatelliteNotes(std::vector<std::vector<std::string>>,
                          std::vector<std::vector<std::string>>,
                          std::vector<std::vector<std::string>>) override {}
  void clearCardOrbitTrack() override { calls.push_back("clear card track"); }

  // CameraRole.
  globe::GlobeView* globe() const override { return globeView.get(); }
  void flyToSatellite(int64_t) override {}
  void forgetGoTo() override {}
  void drawOrbitPath(int64_t row, int64_t start, int64_t span, int64_t step, int,
                     int64_t eventIndex, uint64_t) override {
    calls.push_back("track " + std::to_string(row) + " " + std::to_string(start) + " " +
                    std::to_string(span) + " " + std::to_string(step) + " " +
                    std::to_string(eventIndex));
  }
  void clearPathObjects(int) override { calls.push_back("clear paths"); }
  int64_t startFlight() override { return ++flights; }
  bool flightCurrent(int64_t token) const override { return token == flights; }
  double flightSeconds() const override { return 1.5; }

  // SkyRole.
  bool arOn() const override { return false; }
  platform::ar::SceneGraph& scene() override { return arScene; }
  void pressStartAr() override { calls.push_back("toggle ar"); }
  void addArrowNode(int64_t) override {}
  void publishArrowAim() override {}
  void replaceArSatelliteNode(int64_t) override {}
  void placeArEventNode(size_t, double, double, double) override { calls.push_back("ar node"); }

  // CatalogueMarksRole.
  void keepPurposeImage(int64_t, std::shared_ptr<const ui::Image>) override {}
  void keepPurposeDescription(int64_t, const std::string&) override {}
  void stopHighlights() override {}
  void markCheckedIn(int64_t, int64_t) override {}
  void clearCheckIns() override {}
};

class EventsHostTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    const auto sample = localservice::generateCatalogue(40, orbtest::kTestEpoch, 11);
    for (const auto& sat : sample.satellites) {
      if (sat.orbit < 1) continue;
      catalogue.append(parseSatelliteRecordText(localservice::satelliteRecordText(sat)), nullptr);
      ids.push_back(sat.satID);
      if (ids.size() == 2) break;
    }
    ASSERT_EQ(ids.size(), 2u);
    events.cdmDatetimeLabel = std::make_shared<ui::Label>();
  }
  void TearDown() override {
    // Replies and steps still on their way find the events gone.
    held.reset();
    advance(60);
    ManualTimeTest::TearDown();
  }
  static int64_t epoch() { return static_cast<int64_t>(orbtest::kTestEpoch); }
  CdmEvent conjunction(const std::string& id, int64_t inSeconds) const {
    return {{"EventID", id},
            {"typeid", "0"},
            {"Sat1Id", ids[0]},
            {"Sat2Id", ids[1]},
            {"Datetime", std::to_string(epoch() + inSeconds)},
            {"created", std::to_string(epoch() - 600)},
            {"Probability", "0.0004"},
            {"MinRange", "812"},
            {"Precedence", nlohmann::json::array()},
            {"MainPrecedence", 0}};
  }
  static CdmEvent decay(const std::string& id, const std::string& sat, int shown) {
    return {{"EventID", id},
            {"typeid", "1"},
            {"Sat1Id", sat},
            {"Sat2Id", "0"},
            {"Precedence",
             {{{"precedence", 1}, {"Datetime", std::to_string(epoch() + 3600)}, {"created", "1"}},
              {{"precedence", 2}, {"Datetime", std::to_string(epoch() + 7200)}, {"created", "2"}}}},
            {"MainPrecedence", shown}};
  }
  std::string countdown() const { return events.cdmDatetimeLabel->text(); }

  SatelliteCatalogue catalogue;
  FakeEventHost host;
  std::optional<ConjunctionEvents> held{std::in_place, catalogue, host.roles(), host};
  ConjunctionEvents& events = *held;
  std::vector<std::string> ids;
};

TEST_F(EventsHostTest, AnOpeningAsksTheHostForWayPointAndBothTracks) {
  events.mergeConjunctionEvents({conjunction("71", 600)});
  events.showEvent("71", 0);
  // Ten minutes ahead: the point at +600 s, the tracks over the eight minutes before it.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"make way", "track 0 120 480 30 0", "track 1 120 480 30 0"}));
  EXPECT_EQ(host.pointSeconds, (std::vector<int64_t>{600}));
  EXPECT_EQ(events.state().cdmEventIdStore, "-1")
      << "an opening with flag 0 is not the current event";

  // The current event: the card's track goes first; one placement at a time, so no new point.
  host.calls.clear();
  events.showEvent("71", 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"make way", "clear card track"}));
  EXPECT_EQ(host.points.size(), 1u);
  EXPECT_EQ(events.state().cdmEventIdStore, "71");
  EXPECT_EQ(countdown(), "T - 10 MIN");
  advance(60);
  EXPECT_EQ(countdown(), "T - 9 MIN");

  // The answer places the point on the host's globe and the flight starts.
  host.points.front()(
      platform::js::ScriptResult::success(R"({"longitude":0.3,"latitude":0.4,"height":400})"));
  EXPECT_TRUE(host.globeView->contains(events.state().cdmComponentObject[0]));
  EXPECT_EQ(host.flights, 1);
  EXPECT_EQ(events.state().lastGoToCdmID, 0);

  // Closing the card: the ticker and paths go, and the countdown stops.
  host.calls.clear();
  events.cdmClosePopup();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"close ticker", "clear paths"}));
  events.cdmDatetimeLabel->setText("closed");
  advance(5);
  EXPECT_EQ(countdown(), "closed");
}

TEST_F(EventsHostTest, AnEventAskedForThatIsNotThereIsSaidOnScreen) {
  CdmEvent orphan = conjunction("72", 600);
  orphan["Sat2Id"] = "no-such-row";
  events.mergeConjunctionEvents({conjunction("71", 600), orphan});
  const std::string said = std::string("banner ") + ConjunctionEvents::kEventNotFoundBanner;
  struct Case {
    const char* id;
    int flag;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"99", 1, {said}},  // not cached: a link or a list's entry asked for it
      {"72", 1, {said}},  // cached, but a satellite of it has no row
      {"99", 0, {}},      // drawn beside another entry: nothing to say
      {"72", 0, {}},
  };
  for (const Case& c : cases) {
    host.calls.clear();
    events.showEvent(c.id, c.flag);
    EXPECT_EQ(host.calls, c.calls) << c.id << " " << c.flag;
    EXPECT_EQ(events.state().cdmEventIdStore, "-1") << c.id;
  }
}

TEST_F(EventsHostTest, AChangeOfShownVersionHandsTheNewsScreenItsCopyToRedraw) {
  events.mergeConjunctionEvents({decay("81", ids[0], 1)});
  ASSERT_EQ(host.handed.size(), 1u);
  EXPECT_FALSE(host.handed.back().second) << "a merge does not redraw the news list";
  EXPECT_EQ(host.handed.back().first, events.state().eventCache);

  struct Case {
    const char* id;
    int level;
    bool handed;
    int64_t shown;
  };
  const Case cases[] = {
      {"81", 2, true, 2},   // a listed level: shown, and the news screen redraws its copy
      {"81", 3, false, 2},  // a level the event does not list changes nothing
      {"99", 1, false, 2},  // an unknown event changes nothing
      {"81", 1, true, 1},
  };
  for (const Case& c : cases) {
    const size_t before = host.handed.size();
    events.setEventMainPrecedence(c.id, c.level, false);
    EXPECT_EQ(host.handed.size(), before + (c.handed ? 1 : 0)) << c.id << " " << c.level;
    EXPECT_EQ(json::Reader(events.state().eventCache[0])["MainPrecedence"].integer(), c.shown);
    if (c.handed) {
      EXPECT_TRUE(host.handed.back().second);
      EXPECT_EQ(host.handed.back().first, events.state().eventCache);
    }
  }
  EXPECT_TRUE(host.pointSeconds.empty()) << "without redraw nothing is drawn again";
}

TEST_F(EventsHostTest, NothingRunsOnceTheEventsAreGone) {
  events.mergeConjunctionEvents({conjunction("91", 600)});
  events.showEvent("91", 1);
  ASSERT_EQ(host.points.size(), 1u);
  const auto label = events.cdmDatetimeLabel;
  const std::string shown = label->text();
  const auto handle = events.state().cdmComponentObject[0];
  const bool drawn = host.globeView->contains(handle);
  const auto calls = host.calls;
  held.reset();
  host.points.front()(
      platform::js::ScriptResult::success(R"({"longitude":0.3,"latitude":0.4,"height":400})"));
  advance(5);
  EXPECT_EQ(host.globeView->contains(handle), drawn) << "the answer placed no point";
  EXPECT_EQ(host.flights, 0);
  EXPECT_EQ(host.calls, calls);
  EXPECT_EQ(label->text(), shown) << "the countdown stopped";
}

}  // namespace
