// Orbit tracks: which offsets are evaluated, how many lines are drawn and where they go, when a
// track ends, the colour decided once, the AR segments, and one track through the real engine.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "main_screen/globe/GlobeScreenFixture.h"
#include "platform/js/PropagationScript.h"

namespace {

using orbtest::GlobeScreenTest;
using platform::js::ScriptResult;

// A position answer whose longitude follows the seconds, so consecutive points differ.
ScriptResult positionAt(int64_t seconds, const std::string& height = "420.5") {
  return ScriptResult::success("{\"longitude\":" + std::to_string(seconds * 1e-4) +
                               ",\"latitude\":0.1,\"height\":" + height + "}");
}

std::vector<int64_t> offsets(int64_t start, int64_t step, int64_t last) {
  std::vector<int64_t> out{start};
  for (int64_t s = start; s <= last; s += step) out.push_back(s);
  return out;
}

class TracksTest : public GlobeScreenTest {
 protected:
  void SetUp() override {
    GlobeScreenTest::SetUp();
    row = vc->addRow("25544", "0.1", "0.2");
    vc->trackAnswer = [](int64_t seconds) { return positionAt(seconds); };
  }
  // Lets every queued answer arrive.
  void settle() {
    for (int i = 0; i < 400 && queue().pendingCount() > 0; ++i) advance(0);
  }
  int64_t row = 0;
};

TEST_F(TracksTest, ACardTrackOfOnePeriodEvaluates188PointsAndDraws187Lines) {
  vc->card().fillCard(row);
  // Period 92.68 minutes: span 5560 s, step 30 s.
  vc->globeCamera().drawOrbitPath(row, 0, 5560, 30, 1);
  settle();
  EXPECT_EQ(vc->trackSeconds, offsets(0, 30, 5580));
  EXPECT_EQ(vc->trackSeconds.size(), 188u);
  ASSERT_EQ(vc->card().state().satPathLine.size(), 187u);
  EXPECT_EQ(vc->card().state().satPathComponentObject.size(), 187u);
  EXPECT_EQ(vc->card().state().satPathRenderId, std::vector<int64_t>(187, row));
  EXPECT_EQ(globe->counts().polylines, 187u);
  EXPECT_TRUE(vc->events().state().cdmSatPathLine.empty());

  // The first line joins two answers for the same moment; the others follow one another.
  const auto& first = vc->card().state().satPathLine.front();
  ASSERT_EQ(first.points.size(), 2u);
  EXPECT_EQ(first.points[0].longitude, first.points[1].longitude);
  EXPECT_FLOAT_EQ(first.points[0].height, 420.5f / 6371.0);
  EXPECT_EQ(vc->card().state().satPathLine[1].points[0].longitude, first.points[1].longitude);
  EXPECT_FLOAT_EQ(vc->card().state().satPathLine.back().points[1].longitude, 0.558f);
  EXPECT_EQ(first.width, 8);
  EXPECT_TRUE(first.selectable);
  // Each line is its own selectable batch on the globe.
  EXPECT_TRUE(globe->contains(vc->card().state().satPathComponentObject[10]));
}

TEST_F(TracksTest, ClosingTheCardStopsTheTrackAndKeepsItsLines) {
  vc->card().fillCard(row);
  vc->trackAnswer = [this](int64_t seconds) {
    if (vc->trackSeconds.size() == 50) vc->card().forgetRow();
    return positionAt(seconds);
  };
  vc->globeCamera().drawOrbitPath(row, 0, 5560, 30, 1);
  settle();
  EXPECT_EQ(vc->trackSeconds.size(), 50u);
  EXPECT_EQ(vc->card().state().satPathLine.size(), 49u);
  EXPECT_EQ(globe->counts().polylines, 49u);

  // Another satellite on the card ends a card track too; an event track has no such check.
  vc->trackSeconds.clear();
  vc->trackAnswer = [](int64_t seconds) { return positionAt(seconds); };
  vc->card().fillCard(vc->addRow("43013", "0.3", "0.4"));
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 1);
  vc->globeCamera().drawOrbitPath(row, 0, 60, 30, 0);
  settle();
  // The card track's first answer comes, then it ends; the event track runs to its end.
  EXPECT_EQ(vc->trackSeconds, (std::vector<int64_t>{0, 0, 0, 30, 60}));
  EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), 3u);
}

TEST_F(TracksTest, EventTracksCoverTheEightMinutesBeforeTheEvent) {
  // An event 10 minutes ahead: start 600 - 480.
  vc->globeCamera().drawOrbitPath(row, 120, 480, 30, 0);
  settle();
  EXPECT_EQ(vc->trackSeconds, offsets(120, 30, 600));
  EXPECT_EQ(vc->trackSeconds.size(), 18u);
  EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), 17u);
  EXPECT_EQ(vc->events().state().cdmSatPathRenderId, std::vector<int64_t>(17, row));
  EXPECT_EQ(vc->events().state().cdmSatPathComponentObject.size(), 17u);
  EXPECT_TRUE(vc->card().state().satPathLine.empty());

  // An event in the past: negative offsets.
  vc->trackSeconds.clear();
  vc->globeCamera().drawOrbitPath(row, -1000, 480, 30, 0);
  settle();
  EXPECT_EQ(vc->trackSeconds, offsets(-1000, 30, -520));
}

TEST_F(TracksTest, AStepOfZeroOrLessDrawsOneLineAndStops) {
  vc->card().fillCard(row);
  struct Case {
    int64_t span, step;
  };
  // A period that is not a number (span 0, step 0); one under 3 minutes (span 120, step 0);
  // a negative step.
  for (const Case& c : {Case{0, 0}, Case{120, 0}, Case{600, -30}}) {
    vc->trackSeconds.clear();
    vc->globeCamera().clearPathObjects(0);
    vc->globeCamera().drawOrbitPath(row, 0, c.span, c.step, 1);
    settle();
    EXPECT_EQ(vc->trackSeconds, (std::vector<int64_t>{0, 0})) << c.span << " " << c.step;
    EXPECT_EQ(vc->card().state().satPathLine.size(), 1u) << c.span << " " << c.step;
  }
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(TracksTest, FailuresEndTheTrackWhereItIs) {
  struct Case {
    const char* name;
    std::function<ScriptResult(int64_t)> answer;
    size_t lines;
  };
  const std::vector<Case> cases = {
      {"first answer undefined", [](int64_t) { return ScriptResult::success("undefined"); }, 0},
      {"first answer an error", [](int64_t) { return ScriptResult::failure("Error: 1"); }, 0},
      {"decayed from the start",
       [](int64_t) {
         return ScriptResult::success(R"({"longitude":null,"latitude":null,"height":null})");
       },
       0},
      {"decays at 150 s",
       [](int64_t s) {
         return s >= 150
                    ? ScriptResult::success(R"({"longitude":null,"latitude":null,"height":null})")
                    : positionAt(s);
       },
       5},
      {"an error at 90 s",
       [](int64_t s) { return s == 90 ? ScriptResult::failure("boom") : positionAt(s); }, 3},
      {"a short answer at 60 s",
       [](int64_t s) { return s == 60 ? ScriptResult::success("{}") : positionAt(s); }, 2},
  };
  for (const Case& c : cases) {
    vc->globeCamera().clearPathObjects(1);
    vc->trackAnswer = c.answer;
    vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 0);
    settle();
    EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), c.lines) << c.name;
    EXPECT_EQ(globe->counts().polylines, c.lines) << c.name;
  }
}

TEST_F(TracksTest, ATrackKeepsItsSatelliteAcrossACatalogueReload) {
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 0);
  // The reload puts another satellite on the row after three answers.
  vc->trackAnswer = [this](int64_t seconds) {
    if (vc->trackSeconds.size() == 3) {
      CatalogueRows reloaded = vc->catalogue().rows();
      reloaded.satID[static_cast<size_t>(row)] = "99999";
      reloaded.satTLE[static_cast<size_t>(row)] = "TLE 99999";
      vc->catalogue().replace(std::move(reloaded), nullptr);
    }
    return positionAt(seconds);
  };
  settle();
  EXPECT_EQ(vc->trackSeconds.size(), 3u);
  EXPECT_EQ(vc->trackTles, std::vector<std::string>(3, "TLE 25544"));
  EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), 2u);

  // A row that is gone ends it as well; a row never there starts nothing.
  vc->trackSeconds.clear();
  vc->trackAnswer = [this](int64_t seconds) {
    vc->catalogue().replace(CatalogueRows{}, nullptr);
    return positionAt(seconds);
  };
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 0);
  vc->globeCamera().drawOrbitPath(row + 5, 0, 600, 30, 0);
  settle();
  EXPECT_EQ(vc->trackSeconds.size(), 1u);
}

TEST_F(TracksTest, TheColourIsDecidedOnceFromTheRules) {
  // No rule matches: grey at 0.75.
  std::vector<ColorRule> rules(11, ColorRule{});
  vc->spheres().saveColorPrefs(rules);
  vc->globeCamera().drawOrbitPath(row, 0, 60, 30, 0);
  settle();
  ASSERT_EQ(vc->events().state().cdmSatPathLine.size(), 3u);
  EXPECT_EQ(vc->events().state().cdmSatPathLine[0].color, (globe::Color{0.5f, 0.5f, 0.5f, 0.75f}));

  // A purpose rule in slot 4, then an origin rule in slot 1 added while drawing: the colour stays.
  vc->globeCamera().clearPathObjects(1);
  rules[4] = ColorRule{1, 2, 0};
  vc->spheres().saveColorPrefs(rules);
  vc->trackAnswer = [this, rules](int64_t seconds) mutable {
    if (vc->trackSeconds.size() == 2) {
      rules[4] = ColorRule{};
      vc->spheres().saveColorPrefs(rules);
    }
    return positionAt(seconds);
  };
  vc->globeCamera().drawOrbitPath(row, 0, 90, 30, 0);
  settle();
  ASSERT_EQ(vc->events().state().cdmSatPathLine.size(), 4u);
  const RgbColor& slot4 = vc->spheres().state().colorPalette[4];
  const globe::Color expected{static_cast<float>(slot4.red), static_cast<float>(slot4.green),
                              static_cast<float>(slot4.blue), 1.0f};
  for (const auto& line : vc->events().state().cdmSatPathLine) EXPECT_EQ(line.color, expected);
}

TEST_F(TracksTest, TheArViewGetsASegmentPerLineAndAViewSwitchedOnMidwayEndsTheTrack) {
  vc->location().setObserver(51.5f, -0.1f);
  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_TRUE(vc->sky().arOn());
  vc->globeCamera().drawOrbitPath(row, 0, 90, 30, 0);
  settle();
  EXPECT_EQ(vc->events().state().cdmSatPathLine.size(), 4u);
  ASSERT_EQ(vc->events().state().cdmNodeBin.size(), 4u);
  EXPECT_EQ(vc->events().state().cdmNodeBin[1]->geometry.kind,
            platform::ar::Geometry::Kind::cylinder);
  EXPECT_GT(vc->events().state().cdmNodeBin[1]->geometry.height, 0);
  for (const auto& segment : vc->events().state().cdmNodeBin)
    EXPECT_EQ(segment->parent(), vc->sky().scene().rootNode()) << "each segment is in the scene";

  // The AR view comes on during a card track: the next answer draws its line and ends it.
  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_FALSE(vc->sky().arOn());
  vc->card().fillCard(row);
  vc->trackSeconds.clear();
  vc->trackAnswer = [this](int64_t seconds) {
    if (vc->trackSeconds.size() == 4) vc->sky().StartAR->sendTouchUpInside();
    return positionAt(seconds);
  };
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 1);
  settle();
  EXPECT_EQ(vc->trackSeconds.size(), 4u);
  EXPECT_EQ(vc->card().state().satPathLine.size(), 3u);
  EXPECT_EQ(vc->events().state().cdmNodeBin.size(), 4u);
}

TEST_F(TracksTest, WithoutAGlobeOrAWebViewNothingIsDrawn) {
  vc->globeCamera().setGlobe(nullptr);
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 0);
  settle();
  EXPECT_EQ(vc->trackSeconds.size(), 2u);
  EXPECT_TRUE(vc->events().state().cdmSatPathLine.empty());

  vc->globeCamera().setGlobe(globe);
  vc->trackAnswer = nullptr;  // the real evaluation, but no web view exists
  vc->globeCamera().drawOrbitPath(row, 0, 600, 30, 0);
  settle();
  EXPECT_TRUE(vc->events().state().cdmSatPathLine.empty());
}

TEST_F(TracksTest, TheRealEngineDrawsAnEventTrack) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "fixtures" / "propagation" / "positions.json";
  const auto text = platform::files::readFile(path.string());
  ASSERT_TRUE(text);
  const auto fixture = nlohmann::json::parse(*text);
  // The row again, with the fixture's element set.
  orbtest::replaceTestRows(vc->catalogue(), {{.id = "25544",
                                              .purpose = "2",
                                              .tle = fixture["cases"][0]["tle"].get<std::string>(),
                                              .period = "92.68"}});
  row = 0;
  vc->catalogue().setPositionTexts(0, {"0.1", "0.2", "420"});
  const auto script = platform::js::fullPropagationScript();
  ASSERT_TRUE(script);
  vc->chains().setScriptViewForTest(std::make_shared<platform::js::HiddenWebView>());
  vc->chains().scriptViewIfMade()->load(*script);
  vc->trackAnswer = nullptr;

  vc->globeCamera().drawOrbitPath(row, 0, 90, 30, 0);
  ASSERT_TRUE(waitUntil([&] { return vc->events().state().cdmSatPathLine.size() == 4; }));
  EXPECT_EQ(vc->trackSeconds, (std::vector<int64_t>{0, 0, 30, 60, 90}));
  // The first point is where the engine puts the satellite now (the fixture's case at 0 s).
  const auto& expected = fixture["cases"][0]["position"];
  const auto& first = vc->events().state().cdmSatPathLine[0].points[0];
  EXPECT_NEAR(first.longitude, expected["longitude"].get<double>(), 1e-6);
  EXPECT_NEAR(first.latitude, expected["latitude"].get<double>(), 1e-6);
  EXPECT_NEAR(first.height * 6371.0, expected["height"].get<double>(), 1e-2);
  vc->chains().setScriptViewForTest(nullptr);
}

}  // namespace
