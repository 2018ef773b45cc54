// The chains' position entry (HiddenWebView::position, answered by PositionRows through the
// script's `tle2geoRows`) against `tle2geo` called by value the way the chains called it before,
// in a web view of its own; and the number texts written from the script's numbers against the
// engine's own String() and JSON.stringify.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/js/FreshContext.h"
#include "platform/js/HiddenWebView.h"
#include "platform/js/PositionReader.h"
#include "platform/js/PositionRows.h"
#include "platform/js/PropagationScript.h"
#include "platform/js/ScriptContext.h"
#include "support/TestEnv.h"
#include "tools/local_service/SampleCatalogue.h"

namespace {

using nlohmann::json;
using platform::js::FreshContext;
using platform::js::HiddenWebView;
using platform::js::PositionRows;
using platform::js::ScriptResult;

const json& fixture() {
  static const json loaded = [] {
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                      "fixtures" / "propagation" / "positions.json";
    const auto text = platform::files::readFile(path.string());
    return text ? json::parse(*text) : json();
  }();
  return loaded;
}

double fromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t bitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Every kind of element set the chains meet: the sample sky's (low, medium, high, geostationary
// and eccentric orbits, decayed objects among them), the fixture's (one that has decayed by the
// fixture's epoch, one the script throws on) and two published verification sets, the second a
// twelve-hour orbit in resonance, propagated by the deep-space integrator.
std::vector<std::string> elementSets() {
  std::vector<std::string> sets;
  for (const auto& sat : localservice::generateCatalogue(240, orbtest::kTestEpoch, 11).satellites)
    sets.push_back(sat.tle);
  for (const json& c : fixture()["cases"]) sets.push_back(c["tle"].get<std::string>());
  sets.push_back(fixture()["decayed"].get<std::string>());
  sets.push_back(fixture()["rejected"].get<std::string>());
  sets.push_back(
      "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753\r\n"
      "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667");
  sets.push_back(
      "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814\r\n"
      "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380");
  return sets;
}

class PositionRowsTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    full_ = platform::js::fullPropagationScript();
    short_ = platform::js::shortPropagationScript();
    ASSERT_TRUE(full_ && short_) << "propagation script missing from the resources";
    ASSERT_TRUE(fixture().contains("cases")) << "fixture missing";
  }

  // Issues every call through `issue` and waits for all the answers.
  std::vector<ScriptResult> answersOf(
      size_t count, const std::function<void(size_t, HiddenWebView::Completion)>& issue) {
    std::vector<ScriptResult> answers(count);
    size_t answered = 0;
    for (size_t i = 0; i < count; ++i)
      issue(i, [&answers, &answered, i](const ScriptResult& result) {
        answers[i] = result;
        ++answered;
      });
    EXPECT_TRUE(waitUntil([&] { return answered == count; }, 60.0));
    return answers;
  }

  // The new answer equals the old one: the same outcome and text, and on success numbers that
  // are the very doubles the old text reads back as (NaN where it says null).
  static void expectSameAnswer(const ScriptResult& fresh, const ScriptResult& old,
                               const std::string& what) {
    ASSERT_EQ(fresh.ok, old.ok) << what << ": " << fresh.text << " | " << old.text;
    EXPECT_EQ(fresh.text, old.text) << what;
    if (!fresh.ok) return;
    ASSERT_TRUE(fresh.position) << what;
    const auto pieces = platform::js::readPositionJson(old.text);
    ASSERT_TRUE(pieces) << what << ": " << old.text;
    const auto number = [](const std::string& text) {
      return text == "null" ? std::numeric_limits<double>::quiet_NaN()
                            : std::strtod(text.c_str(), nullptr);
    };
    const double expected[] = {number(pieces->longitude), number(pieces->latitude),
                               number(pieces->height)};
    const double got[] = {fresh.position->longitude, fresh.position->latitude,
                          fresh.position->height};
    for (int i = 0; i < 3; ++i) {
      if (std::isnan(expected[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << what << " number " << i;
      } else {
        EXPECT_EQ(std::memcmp(&expected[i], &got[i], sizeof got[i]), 0)
            << what << " number " << i << ": " << got[i] << " vs " << expected[i];
      }
    }
  }

  std::optional<std::string> full_;
  std::optional<std::string> short_;
};

TEST_F(PositionRowsTest, NumberTextsAreTheEnginesOwn) {
  FreshContext engine;
  engine.evaluate("function text(x) { return String(x); }");
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                100.0,
                                6378.137,
                                -3.141592653589793,
                                1e-6,
                                1.5e-6,
                                -1e-7,
                                1.5e-7,
                                1e20,
                                123456789012345680000.0,
                                1e21,
                                -1.5e21,
                                9007199254740993.0,
                                0.000001234,
                                5e-324,
                                2.2250738585072014e-308,
                                DBL_MAX,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> angle(-M_PI, M_PI), height(-50.0, 40000.0);
  for (int i = 0; i < 4000; ++i) {
    values.push_back(angle(random));
    values.push_back(height(random));
    const double any = fromBits(random());
    if (std::isfinite(any)) values.push_back(any);
  }
  for (double value : values)
    EXPECT_EQ(platform::js::scriptNumberText(value), engine.callFunction("text", {value}))
        << "bits " << std::hex << bitsOf(value);

  // The whole answer as JSON.stringify writes it: what is not finite is null.
  engine.evaluate(
      "function answer(a, b, c) {"
      "  return JSON.stringify({longitude: a, latitude: b, height: c});"
      "}");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double triples[][3] = {{1.25, -0.5, 420.125},
                               {nan, nan, nan},
                               {-0.0, 1e-7, 1e21},
                               {std::numeric_limits<double>::infinity(), 3.0, -2e-9}};
  for (const auto& t : triples)
    EXPECT_EQ(platform::js::positionJson(t[0], t[1], t[2]),
              engine.callFunction("answer", {t[0], t[1], t[2]}));
}

// The heart of it: over every kind of element set, forward and back in time, the whole seconds
// cut toward zero, with sets kept from one round to the next and let go in between, the entry
// answers exactly as `tle2geo` did.
TEST_F(PositionRowsTest, AnswersAsTle2geoOverManySetsAndTimes) {
  const std::vector<std::string> sets = elementSets();
  HiddenWebView fast, old;
  fast.load(*full_);
  old.load(*full_);
  struct Round {
    double clock;  // seconds after the test epoch
    double seconds;
    bool forgetFirst;
  };
  const Round rounds[] = {{0.0, 0.0, false},
                          {0.25, 60.0, false},
                          {61.75, 75.3, false},
                          {3600.5, -5.7, false},
                          {30.0, 86400.0 * 3, true},
                          {-86400.0, 61.9, false},
                          {1e5 + 0.125, -7200.0, false}};
  for (const Round& round : rounds) {
    if (round.forgetFirst) fast.forgetElementSets();
    clock_->setMonotonic(round.clock);
    const auto fresh = answersOf(sets.size(), [&](size_t i, HiddenWebView::Completion done) {
      fast.position(sets[i], round.seconds, std::move(done));
    });
    const auto before = answersOf(sets.size(), [&](size_t i, HiddenWebView::Completion done) {
      old.callFunction("tle2geo", {sets[i], round.seconds}, std::move(done));
    });
    size_t failed = 0, decayed = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
      expectSameAnswer(fresh[i], before[i],
                       "set " + std::to_string(i) + " at clock " + std::to_string(round.clock) +
                           " + " + std::to_string(round.seconds) + " s");
      failed += before[i].ok ? 0 : 1;
      decayed += before[i].ok && before[i].text.find("null") != std::string::npos ? 1 : 0;
    }
    // The table holds both failure forms: a set the script throws on, and decayed answers.
    EXPECT_GE(failed, 1u);
    EXPECT_GE(decayed, 1u);
  }
}

// Steps that fall due together each ask for a position from a task of their own, as the chains
// do. The engine starts on them only once every one of them has asked: one hand-off answers
// them all, in the order asked, each as tle2geo answers it. A request among other items (a call
// issued before it, an evaluation after it) keeps its place in the order.
TEST_F(PositionRowsTest, PositionsAskedByStepsDueTogetherAreAnsweredInOneHandOff) {
  const std::vector<std::string> sets = elementSets();
  HiddenWebView view, old;
  view.load(*full_);
  old.load(*full_);
  ASSERT_TRUE(waitUntil([&] { return view.pendingCount() == 0 && old.pendingCount() == 0; }, 60.0));

  std::vector<ScriptResult> answers(sets.size());
  std::vector<size_t> order;
  size_t takenWhileAsking = 0;
  const size_t handOffsBefore = view.handOffCount();
  for (size_t i = 0; i < sets.size(); ++i) {
    queue().asyncAfter(3.75, [&, i] {
      view.position(sets[i], 90.0, [&, i](const ScriptResult& result) {
        answers[i] = result;
        order.push_back(i);
      });
      takenWhileAsking += view.handOffCount() - handOffsBefore;
    });
  }
  queue().advance(3.75);
  ASSERT_TRUE(waitUntil([&] { return order.size() == sets.size(); }, 60.0));
  EXPECT_EQ(takenWhileAsking, 0u);
  EXPECT_EQ(view.handOffCount() - handOffsBefore, 1u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
  const auto expected = answersOf(sets.size(), [&](size_t i, HiddenWebView::Completion done) {
    old.callFunction("tle2geo", {sets[i], 90.0}, std::move(done));
  });
  for (size_t i = 0; i < sets.size(); ++i)
    expectSameAnswer(answers[i], expected[i], "set " + std::to_string(i));

  // Mixed with the other kinds of item: each answer in the order issued.
  std::vector<std::string> texts;
  auto keep = [&](const ScriptResult& result) { texts.push_back(result.ok ? "ok" : result.text); };
  view.callFunction("String", {7.0}, [&](const ScriptResult& r) { texts.push_back(r.text); });
  view.position(sets[0], 0.0, keep);
  view.evaluate("1 + 1", [&](const ScriptResult& r) { texts.push_back(r.text); });
  view.position(sets[1], 0.0, keep);
  ASSERT_TRUE(waitUntil([&] { return texts.size() == 4; }, 60.0));
  EXPECT_EQ(texts, (std::vector<std::string>{"7", "ok", "2", "ok"}));
}

TEST_F(PositionRowsTest, WithoutTheEntryEachPositionIsATle2geoCall) {
  const std::string tle = fixture()["cases"][0]["tle"];
  HiddenWebView shortCopy, none, old;
  shortCopy.load(*short_);
  old.load(*full_);
  const auto answers = answersOf(3, [&](size_t i, HiddenWebView::Completion done) {
    if (i == 0) shortCopy.position(tle, 60.0, std::move(done));
    if (i == 1) none.position(tle, 60.0, std::move(done));
    if (i == 2) old.callFunction("tle2geo", {tle, 60.0}, std::move(done));
  });
  ASSERT_TRUE(answers[2].ok) << answers[2].text;
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].text, answers[2].text);
  EXPECT_FALSE(answers[1].ok);
  EXPECT_EQ(answers[1].text, "TypeError: tle2geo is not a function");

  // A script that takes the entry away after positions were answered: later ones go to the
  // tle2geo now defined.
  HiddenWebView replaced;
  replaced.load(*full_);
  const auto later = answersOf(3, [&](size_t i, HiddenWebView::Completion done) {
    if (i == 1)
      replaced.evaluate("tle2geoRows = undefined; tle2geo = function () { return 'replaced'; };",
                        std::move(done));
    else
      replaced.position(tle, 60.0, std::move(done));
  });
  EXPECT_EQ(later[0].text, answers[2].text);
  EXPECT_EQ(later[2].text, "replaced");
}

// Past the bound, sets are read again at each request and still answer as tle2geo does; the
// bound holds.
TEST_F(PositionRowsTest, PastTheBoundSetsAreReadAgainWithTheSameAnswers) {
  double now = orbtest::kTestEpoch * 1000.0;
  platform::js::ScriptContext context([&now] { return now; });
  ASSERT_TRUE(context.evaluate(*full_).ok);
  PositionRows rows(context, 2);
  ASSERT_TRUE(rows.available());
  std::vector<std::string> sets;
  for (size_t i = 0; i < 5; ++i) sets.push_back(fixture()["cases"][i * 5]["tle"]);
  for (int round = 0; round < 3; ++round) {
    now += 60000.5;
    // Each set twice in one call, the kept ones and the others mixed.
    std::vector<PositionRows::Request> requests;
    for (int twice = 0; twice < 2; ++twice)
      for (const std::string& set : sets) requests.push_back({&set, now, 61.9 * round});
    std::vector<ScriptResult> results(requests.size());
    rows.answer(requests.data(), requests.size(), results.data());
    for (size_t i = 0; i < requests.size(); ++i)
      expectSameAnswer(results[i],
                       context.callFunction("tle2geo", {*requests[i].tle, 61.9 * round}),
                       "request " + std::to_string(i) + " of round " + std::to_string(round));
    EXPECT_EQ(rows.keptCount(), 2u);
  }
}

// The element sets of a 5,000-object sample sky: more than one column of kept sets holds.
std::vector<std::string> sampleSkySets() {
  std::vector<std::string> sets;
  for (const auto& sat : localservice::generateCatalogue(5000, orbtest::kTestEpoch, 7).satellites)
    sets.push_back(sat.tle);
  return sets;
}

// Kept sets are packed in columns of a few thousand rows each. Over more sets than one column
// holds, with fields that first differ only after the first column is full (the old verification
// sets' epoch year, after thousands of sets of one year), every kept set still answers as
// tle2geo does, first read and later.
TEST_F(PositionRowsTest, SetsKeptOverSeveralColumnsAnswerAsTle2geo) {
  double now = orbtest::kTestEpoch * 1000.0;
  platform::js::ScriptContext context([&now] { return now; });
  ASSERT_TRUE(context.evaluate(*full_).ok);
  PositionRows rows(context);
  ASSERT_TRUE(rows.available());
  std::vector<std::string> sets = sampleSkySets();
  ASSERT_GT(sets.size(), 4096u + 256u);
  const std::vector<std::string> kinds = elementSets();
  sets.insert(sets.end(), kinds.end() - 4, kinds.end());
  for (int round = 0; round < 2; ++round) {
    now += 90000.25;
    const double seconds = round == 0 ? 30.0 : -4000.5;
    for (size_t from = 0; from < sets.size(); from += PositionRows::kMaxRowsPerCall) {
      const size_t count = std::min(PositionRows::kMaxRowsPerCall, sets.size() - from);
      std::vector<PositionRows::Request> requests;
      for (size_t i = 0; i < count; ++i) requests.push_back({&sets[from + i], now, seconds});
      std::vector<ScriptResult> results(count);
      rows.answer(requests.data(), count, results.data());
      for (size_t i = 0; i < count; ++i)
        expectSameAnswer(results[i], context.callFunction("tle2geo", {sets[from + i], seconds}),
                         "set " + std::to_string(from + i) + " of round " + std::to_string(round));
    }
  }
  EXPECT_GT(rows.keptCount(), 4096u + 256u);
}

// A kept set is written back field by field before its propagation, the satellite number (a text)
// included: five digits with and without leading zeros, then, after more sets than a column
// holds, numbers that are not five digits ("A0580" alpha-5, as newer catalogues write them), and
// back. Every kept field is what a fresh reading gives.
TEST_F(PositionRowsTest, KeptSetsHoldEveryFieldAsRead) {
  double now = orbtest::kTestEpoch * 1000.0;
  platform::js::ScriptContext context([&now] { return now; });
  ASSERT_TRUE(context.evaluate(*full_).ok);
  ASSERT_TRUE(context
                  .evaluate(R"JS(
    function keptFieldThatDiffers(slot, tle) {
      var fresh = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
      var kept = tle2geoSatrec(slot);
      for (var key in fresh)
        if (!Object.is(fresh[key], kept[key])) return key + ": " + fresh[key] + " kept as " + kept[key];
      return "";
    })JS")
                  .ok);
  PositionRows rows(context);
  ASSERT_TRUE(rows.available());
  std::vector<std::string> sets = sampleSkySets();
  ASSERT_GT(sets.size(), 4096u + 300u);
  // The satellite number sits at columns 2 to 6 of both lines.
  const auto renumbered = [](std::string tle, const std::string& number) {
    tle.replace(2, 5, number);
    tle.replace(73, 5, number);
    return tle;
  };
  sets[4200] = renumbered(sets[4200], "A0580");
  sets[4201] = renumbered(sets[4201], "00042");
  sets.push_back(renumbered(sets[10], "Z9999"));
  for (size_t from = 0; from < sets.size(); from += PositionRows::kMaxRowsPerCall) {
    const size_t count = std::min(PositionRows::kMaxRowsPerCall, sets.size() - from);
    std::vector<PositionRows::Request> requests;
    for (size_t i = 0; i < count; ++i) requests.push_back({&sets[from + i], now, 30.0});
    std::vector<ScriptResult> results(count);
    rows.answer(requests.data(), count, results.data());
  }
  // Slots are numbered in the order sets are first read.
  std::vector<const std::string*> slots;
  std::set<std::string> seen;
  for (const std::string& set : sets)
    if (seen.insert(set).second) slots.push_back(&set);
  ASSERT_EQ(rows.keptCount(), slots.size());
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    const ScriptResult differs =
        context.callFunction("keptFieldThatDiffers", {static_cast<double>(slot), *slots[slot]});
    ASSERT_TRUE(differs.ok) << differs.text;
    EXPECT_EQ(differs.text, "") << "set " << slot;
  }
}

// A row whose set cannot be read, a row the script threw on and rows a stopped call never
// reached: each answer lands on its own request.
TEST_F(PositionRowsTest, EachFailureLandsOnItsOwnRequest) {
  platform::js::ScriptContext context([] { return 0.0; }, nullptr, 0.3);
  ASSERT_TRUE(context
                  .evaluate(R"JS(
    function tle2geoKeep(slot, tle) {
      if (tle === "unreadable") throw new TypeError("cannot read " + slot);
      return "";
    }
    function tle2geoRows(rows, out, count, errors) {
      out[0] = 1; out[1] = 2; out[2] = 3; out[3] = 0;
      errors[1] = "RangeError: row 1"; out[7] = 1;
      out[8] = 4; out[9] = 5; out[10] = 6; out[11] = 0;
      for (;;) {}
    })JS")
                  .ok);
  PositionRows rows(context);
  ASSERT_TRUE(rows.available());
  const std::string a = "a", unreadable = "unreadable", b = "b", c = "c", d = "d";
  const PositionRows::Request requests[] = {
      {&a, 0, 0}, {&unreadable, 0, 0}, {&b, 0, 0}, {&c, 0, 0}, {&d, 0, 0}};
  ScriptResult results[5];
  rows.answer(requests, 5, results);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].text, R"({"longitude":1,"latitude":2,"height":3})");
  EXPECT_FALSE(results[1].ok);
  EXPECT_EQ(results[1].text, "TypeError: cannot read 1");
  EXPECT_FALSE(results[2].ok);
  EXPECT_EQ(results[2].text, "RangeError: row 1");
  EXPECT_TRUE(results[3].ok);
  EXPECT_EQ(results[3].text, R"({"longitude":4,"latitude":5,"height":6})");
  EXPECT_FALSE(results[4].ok);
  EXPECT_EQ(results[4].text, platform::js::kStoppedText);
}

}  // namespace
