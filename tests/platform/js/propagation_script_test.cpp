// The propagation script in the real engine: its two copies, `tle2geo` on the manual clock
// against positions computed independently under node (tests/fixtures/propagation), the
// failure forms, `batchTle2Geo`, SGP4 verification sets and the injection regression.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/js/FreshContext.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/PositionReader.h"
#include "platform/js/PropagationCall.h"
#include "platform/js/PropagationScript.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

namespace {

using nlohmann::json;
using platform::js::FreshContext;
using platform::js::HiddenWebView;
using platform::js::ScriptResult;

constexpr const char* kNullPosition = R"({"longitude":null,"latitude":null,"height":null})";

json readFixture(const char* folder) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "fixtures" / folder / "positions.json";
  const auto text = platform::files::readFile(path.string());
  return text ? json::parse(*text) : json();
}

const json& fixture() {
  static const json loaded = readFixture("propagation");
  return loaded;
}

// Positions around the autumn changeover of two zones, from a separate SGP4 implementation.
const json& changeoverFixture() {
  static const json loaded = readFixture("daylight_saving");
  return loaded;
}

class PropagationScriptTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ASSERT_TRUE(fixture().contains("cases")) << "fixture missing";
    ASSERT_EQ(fixture()["epoch"].get<double>(), orbtest::kTestEpoch);
    full_ = platform::js::fullPropagationScript();
    short_ = platform::js::shortPropagationScript();
    ASSERT_TRUE(full_ && short_) << "propagation script missing from the resources";
  }

  // Runs each item in the web view and waits for every answer.
  std::vector<ScriptResult> answersOf(
      HiddenWebView& view, size_t count,
      const std::function<void(size_t, HiddenWebView::Completion)>& issue) {
    std::vector<ScriptResult> answers(count);
    size_t answered = 0;
    for (size_t i = 0; i < count; ++i)
      issue(i, [&answers, &answered, i](const ScriptResult& result) {
        answers[i] = result;
        ++answered;
      });
    EXPECT_TRUE(waitUntil([&] { return answered == count; }));
    return answers;
  }

  // A position text compared with the fixture's numbers: keys in order, read by position.
  static void expectPosition(const std::string& text, const json& expected,
                             const std::string& what) {
    EXPECT_EQ(text.rfind(R"({"longitude":)", 0), 0u) << what << ": " << text;
    const auto pieces = platform::js::readPositionJson(text);
    ASSERT_TRUE(pieces) << what << ": " << text;
    EXPECT_NEAR(std::stod(pieces->longitude), expected["longitude"].get<double>(), 1e-9) << what;
    EXPECT_NEAR(std::stod(pieces->latitude), expected["latitude"].get<double>(), 1e-9) << what;
    EXPECT_NEAR(std::stod(pieces->height), expected["height"].get<double>(), 1e-6) << what;
  }

  void setClock(double secondsAfterEpoch) { clock_->setMonotonic(secondsAfterEpoch); }

  std::optional<std::string> full_;
  std::optional<std::string> short_;
};

TEST_F(PropagationScriptTest, TheShortCopyIsThePrefixOfTheFullCopy) {
  ASSERT_LT(short_->size(), full_->size());
  EXPECT_EQ(full_->compare(0, short_->size(), *short_), 0);
  EXPECT_EQ(full_->rfind("/*!\n * satellite-js v4.0.0\n", 0), 0u);  // licence header kept
  EXPECT_NE(short_->find("License: MIT"), std::string::npos);
  EXPECT_NE(short_->find("function tle2geo("), std::string::npos);
  EXPECT_EQ(short_->find("batchTle2Geo"), std::string::npos);
  EXPECT_EQ(full_->substr(short_->size()).rfind(";function batchTle2Geo(", 0), 0u);

  FreshContext context;
  context.evaluate(*short_);
  EXPECT_EQ(context.evaluate("typeof satellite + ' ' + typeof tle2geo + ' ' + typeof batchTle2Geo"),
            "object function undefined");
}

TEST_F(PropagationScriptTest, WebViewPositionsMatchTheIndependentComputation) {
  const json& cases = fixture()["cases"];
  HiddenWebView view;
  view.load(*full_);
  // Each call takes the clock at its issue: the clock moves between the issues.
  auto byValue = answersOf(view, cases.size(), [&](size_t i, HiddenWebView::Completion done) {
    setClock(cases[i]["clock"].get<double>());
    view.callFunction("tle2geo",
                      {cases[i]["tle"].get<std::string>(), cases[i]["timeAdd"].get<double>()},
                      std::move(done));
  });
  auto byText = answersOf(view, cases.size(), [&](size_t i, HiddenWebView::Completion done) {
    setClock(cases[i]["clock"].get<double>());
    const auto call =
        platform::js::tle2geoCallText(cases[i]["tle"].get<std::string>(),
                                      platform::js::doubleText(cases[i]["timeAdd"].get<double>()));
    ASSERT_TRUE(call);
    view.evaluate(*call, std::move(done));
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string what = cases[i]["name"].get<std::string>() + " at timeAdd " +
                             cases[i]["timeAdd"].dump() + ", clock " + cases[i]["clock"].dump();
    ASSERT_TRUE(byValue[i].ok) << what << ": " << byValue[i].text;
    ASSERT_TRUE(byText[i].ok) << what << ": " << byText[i].text;
    expectPosition(byValue[i].text, cases[i]["position"], what + " (by value)");
    EXPECT_EQ(byText[i].text, byValue[i].text) << what;
  }
}

TEST_F(PropagationScriptTest, FreshContextPositionsMatchTheIndependentComputation) {
  const json& cases = fixture()["cases"];
  FreshContext context;
  context.evaluate(*short_);
  for (const json& c : cases) {
    setClock(c["clock"].get<double>());
    const std::string text =
        context.callFunction("tle2geo", {c["tle"].get<std::string>(), c["timeAdd"].get<double>()});
    expectPosition(text, c["position"],
                   c["name"].get<std::string>() + " at " + c["timeAdd"].dump());
  }
}

TEST_F(PropagationScriptTest, SecondsAreCutTowardZero) {
  const std::string tle = fixture()["cases"][0]["tle"];
  FreshContext context;
  context.evaluate(*short_);
  auto at = [&](double clock, double timeAdd) {
    setClock(clock);
    return context.callFunction("tle2geo", {tle, timeAdd});
  };
  EXPECT_EQ(at(0, 61.9), at(0, 61));
  EXPECT_EQ(at(0, -5.7), at(0, -5));
  EXPECT_EQ(at(30.25, -5.7), at(25.25, 0));  // mid-minute too: 5 s back, milliseconds kept
  EXPECT_EQ(at(30.25, 61.9), at(91.25, 0));
  EXPECT_NE(at(0, 61.9), at(0, 62));
}

TEST_F(PropagationScriptTest, ADecayedSetGivesTheNullObject) {
  const std::string decayed = fixture()["decayed"];
  FreshContext context;
  context.evaluate(*short_);
  EXPECT_EQ(context.callFunction("tle2geo", {decayed, 0.0}), kNullPosition);

  HiddenWebView view;
  view.load(*full_);
  auto answers = answersOf(view, 1, [&](size_t, HiddenWebView::Completion done) {
    view.evaluate(*platform::js::tle2geoCallText(decayed, "0.0"), std::move(done));
  });
  ASSERT_TRUE(answers[0].ok) << answers[0].text;
  EXPECT_EQ(answers[0].text, kNullPosition);
  const auto pieces = platform::js::readPositionJson(answers[0].text);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(pieces->longitude + pieces->latitude + pieces->height, "nullnullnull");
}

TEST_F(PropagationScriptTest, ARejectedSetFailsInTheWebViewAndIsUndefinedInAFreshContext) {
  const std::string rejected = fixture()["rejected"];
  HiddenWebView view;
  view.load(*full_);
  auto answers = answersOf(view, 2, [&](size_t i, HiddenWebView::Completion done) {
    if (i == 0)
      view.evaluate(*platform::js::tle2geoCallText(rejected, "0.0"), std::move(done));
    else
      view.callFunction("tle2geo", {rejected, 0.0}, std::move(done));
  });
  for (const ScriptResult& answer : answers) {
    EXPECT_FALSE(answer.ok) << answer.text;
    EXPECT_NE(answer.text.find("TypeError"), std::string::npos) << answer.text;
  }
  FreshContext context;
  context.evaluate(*short_);
  EXPECT_EQ(context.callFunction("tle2geo", {rejected, 0.0}), "undefined");
}

TEST_F(PropagationScriptTest, BatchGivesPositionsAndErrorObjectsWithAConsoleLine) {
  const json& good = fixture()["cases"][1];  // timeAdd 60 at the epoch
  ASSERT_EQ(good["timeAdd"].get<double>(), 60.0);
  json tles;
  tles["alpha"] = good["tle"];
  tles["7"] = fixture()["rejected"];
  tles["3"] = 42;  // not a text at all
  HiddenWebView view;
  view.load(*full_);
  auto answers = answersOf(view, 1, [&](size_t, HiddenWebView::Completion done) {
    view.callFunction("batchTle2Geo", {tles.dump(), 60.0}, std::move(done));
  });
  ASSERT_TRUE(answers[0].ok) << answers[0].text;
  const std::string& text = answers[0].text;
  // Integer-like ids first, ascending, then the others; positions keep their key order.
  const std::string error = R"({"error":"Error processing satellite data"})";
  EXPECT_EQ(text.rfind(R"({"3":)" + error + R"(,"7":)" + error + R"(,"alpha":{"longitude":)", 0),
            0u)
      << text;
  const json result = json::parse(text);
  for (const char* key : {"longitude", "latitude", "height"})
    EXPECT_NEAR(result["alpha"][key].get<double>(), good["position"][key].get<double>(), 1e-6);

  EXPECT_TRUE(platform::consoleContains("Error processing satellite 3: TypeError"));
  EXPECT_TRUE(platform::consoleContains("Error processing satellite 7: TypeError"));
  EXPECT_FALSE(platform::consoleContains("Error processing satellite alpha"));
}

TEST_F(PropagationScriptTest, ATleCannotRunCode) {
  const std::string good = fixture()["cases"][0]["tle"];
  // 69 characters of line 1 that close the string literal and run code of their own.
  std::string evil =
      std::string(R"(1 25544U 98067A   26347.9"+(globalThis.pwned=1)+")") + "  0  9993";
  evil.resize(69, ' ');
  evil += good.substr(69);
  std::string backslash = good;
  backslash[68] = '\\';

  EXPECT_FALSE(platform::js::tle2geoCallText(evil, "0.0"));
  EXPECT_FALSE(platform::js::tle2geoCallText(backslash, "0.0"));

  // Pasted into code unchecked, the same text would have run:
  FreshContext naive;
  naive.evaluate(*short_);
  naive.evaluate("tle2geo(\"" + evil.substr(0, 69) + "  " + evil.substr(71) + "\",0.0);");
  EXPECT_EQ(naive.evaluate("typeof pwned"), "number");

  // As a value it is only a (bad) element set.
  HiddenWebView view;
  view.load(*full_);
  auto answers = answersOf(view, 2, [&](size_t i, HiddenWebView::Completion done) {
    if (i == 0)
      view.callFunction("tle2geo", {evil, 0.0}, std::move(done));
    else
      view.evaluate("typeof pwned", std::move(done));
  });
  EXPECT_EQ(answers[1].text, "undefined");
}

// Around the end of daylight-saving time the local hour before the changeover comes twice. The
// script must step its time as an instant (whole seconds added in UTC): stepped in local fields,
// an instant in the second pass of that hour is read back in the first pass, one hour away, and a
// step across the changeover jumps an hour. Compared with a separate SGP4 implementation, within
// tolerances that a shift of even a minute breaks by far (a low orbit moves about 450 km a minute).
TEST_F(PropagationScriptTest, PositionsAroundTheDaylightSavingChangeoverMatchTheIndependentOnes) {
  const json& cases = changeoverFixture()["cases"];
  ASSERT_TRUE(cases.is_array() && !cases.empty()) << "fixture missing";
  orbtest::ScopedTimeZone zone("UTC");
  for (const json& c : cases) {
    zone.set(c["zone"].get<std::string>());
    const std::string what = c["zone"].get<std::string>() + ", " + c["name"].get<std::string>();
    clock_->setMonotonic(c["unixTime"].get<double>() - orbtest::kTestEpoch);
    const std::vector<platform::js::ScriptArgument> arguments{c["tle"].get<std::string>(),
                                                              c["timeAdd"].get<double>()};
    FreshContext context;
    context.evaluate(*short_);
    HiddenWebView view;
    view.load(*full_);
    auto answers = answersOf(view, 1, [&](size_t, HiddenWebView::Completion done) {
      view.callFunction("tle2geo", arguments, std::move(done));
    });
    ASSERT_TRUE(answers[0].ok) << what << ": " << answers[0].text;
    const std::string fresh = context.callFunction("tle2geo", arguments);
    EXPECT_EQ(fresh, answers[0].text) << what;
    const auto pieces = platform::js::readPositionJson(answers[0].text);
    ASSERT_TRUE(pieces) << what << ": " << answers[0].text;
    const json& expected = c["position"];
    EXPECT_NEAR(std::stod(pieces->longitude), expected["longitude"].get<double>(), 2e-5) << what;
    EXPECT_NEAR(std::stod(pieces->latitude), expected["latitude"].get<double>(), 2e-5) << what;
    EXPECT_NEAR(std::stod(pieces->height), expected["height"].get<double>(), 0.1) << what;
  }
}

// Published SGP4 verification sets (Vallado et al. 2006, TEME positions in km). The library uses
// the equatorial radius 6378.137 km with the WGS-72 gravity values, which moves its positions by
// some tens of metres from the published ones; wrong constants or unit slips move them by far more.
TEST_F(PropagationScriptTest, SgpFourMatchesPublishedVerificationSets) {
  struct Case {
    const char* line1;
    const char* line2;
    double minutes;
    double x, y, z;
  };
  const char* l1a = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
  const char* l2a = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";
  const char* l1b = "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814";
  const char* l2b = "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380";
  const Case cases[] = {
      {l1a, l2a, 0.0, 7022.46529266, -1400.08296755, 0.03995155},
      {l1a, l2a, 360.0, -7154.03120202, -3783.17682504, -3536.19412294},
      {l1a, l2a, 720.0, -7134.59340119, 6531.68641334, 3260.27186483},
      {l1a, l2a, 1440.0, -938.55923943, -6268.18748831, -4294.02924751},
      {l1b, l2b, 0.0, 13020.06750784, -2449.07193500, 1.15896030},
  };
  FreshContext context;
  context.evaluate(*short_);
  context.evaluate(
      "function teme(l1, l2, minutes) {"
      "  return JSON.stringify(satellite.sgp4(satellite.twoline2satrec(l1, l2), minutes).position);"
      "}");
  for (const Case& c : cases) {
    const std::string text = context.callFunction("teme", {c.line1, c.line2, c.minutes});
    const json position = json::parse(text, nullptr, false);
    ASSERT_TRUE(position.is_object()) << text;
    EXPECT_NEAR(position["x"].get<double>(), c.x, 0.1) << c.line2 << " at " << c.minutes;
    EXPECT_NEAR(position["y"].get<double>(), c.y, 0.1) << c.line2 << " at " << c.minutes;
    EXPECT_NEAR(position["z"].get<double>(), c.z, 0.1) << c.line2 << " at " << c.minutes;
  }
}

}  // namespace
