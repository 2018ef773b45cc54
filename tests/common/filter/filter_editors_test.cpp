// The filter popup's value editors: the slider page with its server expressions evaluated in
// JavaScriptCore only when they are plain arithmetic, the precedence page, the date-range page,
// and the number texts they write and read.
#include <gtest/gtest.h>

#include <chrono>

#include "common/filter/FilterView.h"
#include "common/filter/SliderScript.h"
#include "platform/window/DatePickerLayout.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenTest.h"
#include "tools/local_service/NewsScripts.h"

namespace {

using json::Document;

class CountingHost : public FilterViewDelegate {
 public:
  int resets = 0, applies = 0;
  void filterViewDidReset() override { ++resets; }
  void filterViewDidApply(const Document&) override { ++applies; }
};

class FilterEditorsTest : public orbtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    popup_ = std::make_shared<FilterView>();
    host_ = std::make_shared<CountingHost>();
    popup_->setDelegate(host_);
    // The pages the web service sends (the slider "satlistMaxAge", the precedence and the date
    // range pages), and a few of this test's own.
    Document table = localservice::sampleNewsBundle()["FilterObjectsCache"];
    table["labels"] = {
        {"title", "LABELS"},
        {"filterType", "slider"},
        {"id", "level"},
        {"minValue", -10},
        {"maxValue", 10},
        {"reciprocalExpression", "# * 2"},
        {"expressions",
         {{{"id", "a"}, {"valueExpression", "# / 2"}, {"precision", 1}},
          {{"id", "b"}, {"valueExpression", "6 / 2"}},
          {{"id", "valueForFilter"}, {"valueExpression", "# * 1.5"}, {"precision", 2}},
          {{"id", "b"}, {"valueExpression", "# + 100"}},
          {{"id", "nothing"}, {"valueExpression", "alert(#)"}},
          {{"id", 7}, {"valueExpression", "1"}}}},
        {"labelExpression", "{a}|{b}|{nothing}|{c}|{valueForFilter}|{a}"}};
    Document filter = table["defaultNewsFilterString"];
    filter["maxAgeDays"] = 365;
    popup_->setPages(table, filter, filter);
    // Every evaluation goes through the real engine and is recorded.
    popup_->setScriptEvaluator([this](const std::string& source) {
      sources_.push_back(source);
      return filterscript::evaluateArithmetic(source);
    });
    root_->addChild(popup_);
    root_->view()->addSubview(popup_->view());
  }
  // The host hands over another filter object (the pages and the default stay).
  void handFilter(Document filter) {
    popup_->setPages(popup_->state().FilterObjectsCache, std::move(filter),
                     popup_->state().defaultFilterObject);
  }
  // One more page in the table.
  void addPage(const std::string& key, Document page) {
    Document table = popup_->state().FilterObjectsCache;
    table[key] = std::move(page);
    popup_->setPages(std::move(table), popup_->state().filterObject,
                     popup_->state().defaultFilterObject);
  }
  std::shared_ptr<FilterView> popup_;
  std::shared_ptr<CountingHost> host_;
  std::vector<std::string> sources_;
};

TEST(SliderScriptTest, OnlyArithmeticPassesTheCheck) {
  for (const char* text :
       {"1 + 2", "Math.sqrt(0.0 / 3650) * 100", "Math.round(3650 * Math.pow(31 / 100, 2))",
        "2 ** 3 % 5", "-1e-05 + 1.5E+3", ".5 * Math.PI", "Math.max(1, 2, (3))", "\t(1)\n"})
    EXPECT_TRUE(filterscript::isArithmetic(text)) << text;
  for (const char* text : {"",
                           "while(true){}",
                           "0); while (true) {} (0",
                           "Math.constructor",
                           "this",
                           "'a'",
                           "a = 1",
                           "1; 2",
                           "Math.random()",
                           "#",
                           "(1",
                           "1)",
                           ")(",
                           "[1]",
                           "1..toString()",
                           "0x10",
                           "Math.PI.constructor",
                           "Math",
                           "`1`",
                           "1 /* c */",
                           "Math.pow(2, 1e9).x",
                           "1in",
                           "1e",
                           "new Array(1e9)",
                           "Math . PI",
                           "\"1\""})
    EXPECT_FALSE(filterscript::isArithmetic(text)) << text;
}

TEST(SliderScriptTest, EachEvaluationHasAFreshContextAndATimeLimit) {
  EXPECT_EQ(filterscript::evaluateArithmetic("var leaked = 5; leaked"), 5.0);
  EXPECT_EQ(filterscript::evaluateArithmetic("typeof leaked === 'undefined' ? 1 : 2"), 1.0);
  EXPECT_EQ(filterscript::evaluateArithmetic("'text'"), std::nullopt);
  EXPECT_EQ(filterscript::evaluateArithmetic("1 / 0"), std::nullopt);
  EXPECT_EQ(filterscript::evaluateArithmetic("Math.sqrt(-1)"), std::nullopt);
  EXPECT_EQ(filterscript::evaluateArithmetic("throw 1"), std::nullopt);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(filterscript::evaluateArithmetic("for (;;) {}"), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(SliderScriptTest, NumberTextTables) {
  const std::vector<std::pair<float, const char*>> floats = {{0.0f, "0.0"},
                                                             {-0.0f, "-0.0"},
                                                             {1.0f, "1.0"},
                                                             {0.1f, "0.1"},
                                                             {365.0f, "365.0"},
                                                             {-2.5f, "-2.5"},
                                                             {1e-4f, "0.0001"},
                                                             {9.9e-5f, "9.9e-05"},
                                                             {16777216.0f, "16777216.0"},
                                                             {16777218.0f, "1.6777218e+07"},
                                                             {1e10f, "1e+10"},
                                                             {0.3f, "0.3"},
                                                             {3.4028235e38f, "3.4028235e+38"}};
  for (const auto& [value, text] : floats) EXPECT_EQ(filterscript::floatText(value), text);
  const std::vector<std::pair<double, const char*>> doubles = {
      {3.0, "3"},
      {2.5, "2.5"},
      {0.0001, "0.0001"},
      {1e-5, "1e-05"},
      {351.0, "351"},
      {-0.5, "-0.5"},
      {1e16, "1e+16"},
      {9007199254740992.0, "9007199254740992"},
      {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& [value, text] : doubles) EXPECT_EQ(filterscript::labelNumberText(value), text);
  EXPECT_EQ(filterscript::strictNumber(" 1"), std::nullopt);
  EXPECT_EQ(filterscript::strictNumber("1a"), std::nullopt);
  EXPECT_EQ(filterscript::strictNumber(""), std::nullopt);
  EXPECT_EQ(filterscript::strictNumber("1e-05"), 1e-5);
  EXPECT_EQ(filterscript::strictNumber("-2.5"), -2.5);
}

TEST_F(FilterEditorsTest, SliderPageFromTheStoredValueAndApply) {
  popup_->openFilterPage("satlistMaxAge");
  // The position from the stored value, the label there, and once per opening the value at the
  // least end (which reads as "minLabel").
  ASSERT_EQ(sources_.size(), 3u);
  // The stored 365 as a single-precision text, inside the rounding text.
  EXPECT_EQ(sources_[0],
            "Math.round((Math.sqrt(365.0 / 3650) * 100) * Math.pow(10, 4)) / Math.pow(10, 4)");
  EXPECT_DOUBLE_EQ(popup_->NewsFilterSlider->value(), 31.6228);
  EXPECT_EQ(popup_->state().sliderProgress, 31);
  EXPECT_EQ(popup_->currentValueTextView->text(), "WITHIN 351 DAYS");
  EXPECT_EQ(popup_->minValueTextView->text(), "ANY AGE");
  EXPECT_EQ(popup_->maxValueTextView->text(), "10 YEARS");
  EXPECT_DOUBLE_EQ(popup_->NewsFilterSliderBoxHeight->priority(), 1);
  EXPECT_DOUBLE_EQ(popup_->NewsFilterListBoxHeight->priority(), 1000);

  // Within the same whole number nothing is evaluated; a new whole number evaluates once.
  popup_->NewsFilterSlider->userSetValue(31.9);
  EXPECT_EQ(sources_.size(), 3u);
  popup_->NewsFilterSlider->userSetValue(40.2);
  EXPECT_EQ(sources_.size(), 4u);
  EXPECT_EQ(popup_->currentValueTextView->text(), "WITHIN 584 DAYS");
  popup_->NewsFilterApply->sendTouchUpInside();
  EXPECT_EQ(popup_->state().filterObject["maxAgeDays"].get<double>(), static_cast<double>(584.0f));
  EXPECT_EQ(host_->applies, 1);

  // A missing stored value reads as 0 and is written "0.0".
  Document withoutAge = popup_->state().filterObject;
  withoutAge.erase("maxAgeDays");
  handFilter(withoutAge);
  sources_.clear();
  popup_->openFilterPage("satlistMaxAge");
  ASSERT_FALSE(sources_.empty());
  EXPECT_NE(sources_[0].find("Math.sqrt(0.0 / 3650)"), std::string::npos) << sources_[0];
  EXPECT_EQ(popup_->state().sliderProgress, 0);
  // The value of the least end says what it means on this page, wherever it comes out.
  EXPECT_EQ(popup_->currentValueTextView->text(), "ANY AGE");
  EXPECT_EQ(popup_->state().storedFilterValue, 0);
  const std::pair<double, const char*> positions[] = {
      {1.5, "ANY AGE"},  // round(3650 x 0.01^2) is still 0 days
      {20, "WITHIN 146 DAYS"}, {3.2, "WITHIN 3 DAYS"}, {100, "WITHIN 3650 DAYS"}, {0.4, "ANY AGE"},
  };
  for (const auto& [position, text] : positions) {
    popup_->NewsFilterSlider->userSetValue(position);
    EXPECT_EQ(popup_->currentValueTextView->text(), text) << position;
  }
}

TEST_F(FilterEditorsTest, LabelValuesFromEachExpression) {
  Document withLevel = popup_->state().filterObject;
  withLevel["level"] = 2.5;
  handFilter(withLevel);
  popup_->stateForTest().storedFilterValue = 77;  // a value from before the page
  popup_->openFilterPage("labels");
  EXPECT_EQ(popup_->state().sliderProgress, 5);
  // a: 2.5 with one place; b: the later expression of that id (105); nothing: refused; c: none.
  EXPECT_EQ(popup_->currentValueTextView->text(), "2.5|105|{nothing}|{c}|7.5|2.5");
  EXPECT_DOUBLE_EQ(popup_->state().storedFilterValue, 7.5);
  popup_->updateSliderLabels(-3, popup_->state().currentFilterObject);
  EXPECT_EQ(popup_->currentValueTextView->text(), "-1.5|97|{nothing}|{c}|-4.5|-1.5");
  EXPECT_DOUBLE_EQ(popup_->state().storedFilterValue, -4.5);
  // The value "valueForFilter" gives nothing: the stored value stays.
  Document page = popup_->state().currentFilterObject;
  page["expressions"][2]["valueExpression"] = "# / 0";
  popup_->updateSliderLabels(4, page);
  EXPECT_EQ(popup_->currentValueTextView->text(), "2|104|{nothing}|{c}|{valueForFilter}|2");
  EXPECT_DOUBLE_EQ(popup_->state().storedFilterValue, -4.5);
  // A finite value beyond single precision would be infinite once applied: it is not kept.
  page["expressions"][2]["valueExpression"] = "# * 1e300";
  popup_->updateSliderLabels(4, page);
  EXPECT_EQ(popup_->currentValueTextView->text(), "2|104|{nothing}|{c}|4e+300|2");
  EXPECT_DOUBLE_EQ(popup_->state().storedFilterValue, -4.5);
}

TEST_F(FilterEditorsTest, MaliciousExpressionsEvaluateToNothing) {
  const std::vector<const char*> attacks = {
      "0); while (true) {} (0",
      "this.constructor.constructor('return 1')()",
      "Math.pow(2, 3)); var x = new Array(1e9); (1",
      "Math.constructor.constructor('for(;;){}')()",
      "1e308 * 10",
      "(function f(){ return f(); })()",
  };
  for (const char* attack : attacks) {
    SCOPED_TRACE(attack);
    sources_.clear();
    popup_->stateForTest().storedFilterValue = 42;  // a value from before the page
    addPage("evil", {{"title", "EVIL"},
                     {"filterType", "slider"},
                     {"id", "evil"},
                     {"minValue", 5},
                     {"maxValue", 50},
                     {"reciprocalExpression", attack},
                     {"expressions", {{{"id", "valueForFilter"}, {"valueExpression", attack}}}},
                     {"labelExpression", "VALUE {valueForFilter}"}});
    popup_->openFilterPage("evil");
    EXPECT_DOUBLE_EQ(popup_->NewsFilterSlider->value(), 5) << "no position: the nearer end";
    EXPECT_EQ(popup_->currentValueTextView->text(), "VALUE {valueForFilter}");
    EXPECT_DOUBLE_EQ(popup_->state().storedFilterValue, 42);
    // Only the finite-overflow text is plain arithmetic and reaches the engine.
    for (const std::string& source : sources_)
      EXPECT_NE(source.find("1e308 * 10"), std::string::npos) << source;
    popup_->applyFilter();
    EXPECT_TRUE(popup_->state().filterObject["evil"].is_number());
    EXPECT_TRUE(std::isfinite(popup_->state().filterObject["evil"].get<double>()));
  }
}

TEST_F(FilterEditorsTest, PrecedencePageTogglesTheWorkingCopy) {
  Document withLevels = popup_->state().filterObject;
  withLevels["allowedPrecedence"] = {2, 4, 5};
  handFilter(withLevels);
  popup_->openFilterPage("newsPrecedence");
  EXPECT_TRUE(platform::consoleContains("Unknown Precedence"));
  const auto alphas = [&] {
    return std::vector<double>{
        popup_->Precedence1Button->alpha(), popup_->Precedence2Button->alpha(),
        popup_->Precedence3Button->alpha(), popup_->Precedence4Button->alpha()};
  };
  EXPECT_EQ(alphas(), (std::vector<double>{0.5, 1.0, 0.5, 1.0}));
  EXPECT_FALSE(popup_->state().Precedence1Enabled);
  EXPECT_TRUE(popup_->state().Precedence2Enabled);
  EXPECT_DOUBLE_EQ(popup_->NewsFilterPrecedenceBoxHeight->priority(), 1);

  popup_->Precedence2Button->sendTouchUpInside();
  EXPECT_EQ(alphas(), (std::vector<double>{0.5, 0.5, 0.5, 1.0}));
  EXPECT_FALSE(popup_->state().Precedence2Enabled);
  EXPECT_EQ(popup_->state().copyOfFilterObject["allowedPrecedence"], Document({4, 5}));
  popup_->Precedence1Button->sendTouchUpInside();
  EXPECT_EQ(popup_->state().copyOfFilterObject["allowedPrecedence"], Document({4, 5, 1}));
  EXPECT_EQ(popup_->state().filterObject["allowedPrecedence"], Document({2, 4, 5}))
      << "until applied";

  // Cancel drops the toggles; reopening shows the filter object again.
  popup_->NewsFilterCancel->sendTouchUpInside();
  popup_->openFilterPage("newsPrecedence");
  EXPECT_EQ(alphas(), (std::vector<double>{0.5, 1.0, 0.5, 1.0}));
  popup_->Precedence3Button->sendTouchUpInside();
  popup_->NewsFilterApply->sendTouchUpInside();
  EXPECT_EQ(popup_->state().filterObject["allowedPrecedence"], Document({2, 4, 5, 3}));
  EXPECT_EQ(host_->applies, 1);
}

TEST_F(FilterEditorsTest, TheDateRangeFieldsReadEmptyAndFilled) {
  popup_->openFilterPage("newsDateRange");
  advance(0.5);
  window::WindowRenderer renderer;
  auto fieldContrast = [&] {
    const auto pixels = renderer.render(2.0, platform::clock().monotonic());
    return std::min(orbtest::placeholderContrast(pixels, *popup_->startDateTextView, 2.0),
                    orbtest::placeholderContrast(pixels, *popup_->endDateTextView, 2.0));
  };
  // The "MM/DD/YYYY" hints, then the days picked, each on its field.
  EXPECT_GE(fieldContrast(), 3.0);
  popup_->endDatePicker->userSetDate(1772996400);
  ASSERT_FALSE(popup_->startDateTextView->text().empty());
  EXPECT_GE(fieldContrast(), 3.0);
}

// The date-range page as a user meets it: both pickers at today (the app's clock) until a pick;
// the FROM and TO fields take no click, no Tab and no typing, and show what the pickers pick,
// digits typed into a picker's field included. In a zone with daylight saving, back to the day
// the clocks go forward.
TEST_F(FilterEditorsTest, TheDateRangePageStartsTodayAndItsFieldsShowThePicks) {
  orbtest::ScopedTimeZone zone("America/New_York");
  popup_->openFilterPage("newsDateRange");
  advance(0.5);
  // 14 December 2026, 07:00 local.
  EXPECT_DOUBLE_EQ(popup_->startDatePicker->date(), orbtest::kTestEpoch);
  EXPECT_DOUBLE_EQ(popup_->endDatePicker->date(), orbtest::kTestEpoch);
  EXPECT_EQ(popup_->startDateTextView->text(), "") << "nothing picked yet";

  window::WindowRenderer renderer;
  renderer.render(1.0, platform::clock().monotonic());
  window::InputRouter input(&renderer);
  const auto centre = [](const ui::View& view) {
    const ui::Rect f = view.frameInWindow();
    return ui::Point{f.x + f.width / 2, f.y + f.height / 2};
  };
  const std::string subtitle = popup_->NewsFilterBody->text();
  for (const auto& field : {popup_->startDateTextView, popup_->endDateTextView}) {
    input.click(centre(*field));
    EXPECT_EQ(ui::window().focusedInput(), nullptr);
    input.key(window::Key::Tab);
    EXPECT_NE(ui::window().focusedInput(), field);
    input.textInput("12/25/2026");
    EXPECT_EQ(field->text(), "");
    if (auto focused = ui::window().focusedInput()) focused->resignFirstResponder();
  }

  // Digits typed into the start picker: the 10th (the end follows the first pick), then March
  // and the 8th, the day the clocks go forward; each shown at once.
  const auto layout = window::datePickerLayout(popup_->startDatePicker->bounds());
  const auto fieldCentre = [&](window::DateField f) {
    const ui::Rect r = layout.fields[static_cast<int>(f)];
    return popup_->startDatePicker->convertToWindow({r.x + r.width / 2, r.y + r.height / 2});
  };
  input.click(fieldCentre(window::DateField::Day));
  input.textInput("10");
  EXPECT_EQ(popup_->startDateTextView->text(), "12/10/2026");
  EXPECT_EQ(popup_->endDateTextView->text(), "12/10/2026");
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1796878800);  // local midnight
  input.key(window::Key::Left);
  input.textInput("3");
  input.key(window::Key::Right);
  input.textInput("8");
  EXPECT_DOUBLE_EQ(popup_->startDatePicker->date(), 1772967600);  // 07:00 EDT
  EXPECT_EQ(popup_->startDateTextView->text(), "03/08/2026");
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1772946000);  // midnight EST, that morning
  EXPECT_EQ(popup_->endDateTextView->text(), "12/10/2026");
  EXPECT_EQ(popup_->NewsFilterBody->text(), subtitle);
}

// A date typed digit by digit moves the other picker only once its number is whole: with the
// range 12/15 to 12/16, the "1" of "16" typed into TO's day does not pull FROM to the 1st. A
// first digit left alone is the date meant: letting go of the field keeps the range in order.
TEST_F(FilterEditorsTest, APartlyTypedDateDoesNotMoveTheOtherPicker) {
  orbtest::ScopedTimeZone zone("America/New_York");
  popup_->openFilterPage("newsDateRange");
  advance(0.5);
  window::WindowRenderer renderer;
  renderer.render(1.0, platform::clock().monotonic());
  window::InputRouter input(&renderer);
  const auto dayField = [](const ui::DatePicker& picker) {
    const ui::Rect r =
        window::datePickerLayout(picker.bounds()).fields[static_cast<int>(window::DateField::Day)];
    return picker.convertToWindow({r.x + r.width / 2, r.y + r.height / 2});
  };
  const int64_t midnight15 = 1797310800;  // 15 December 2026, local midnight (EST)
  for (const bool letGo : {false, true}) {
    SCOPED_TRACE(letGo ? "one digit, then let go" : "two digits");
    popup_->startDatePicker->userSetDate(orbtest::kTestEpoch + 86400);
    popup_->endDatePicker->userSetDate(orbtest::kTestEpoch + 2 * 86400);
    ASSERT_EQ(popup_->startDateTextView->text(), "12/15/2026");
    ASSERT_EQ(popup_->endDateTextView->text(), "12/16/2026");
    input.click(dayField(*popup_->endDatePicker));
    input.textInput("1");
    EXPECT_EQ(popup_->endDateTextView->text(), "12/01/2026") << "the digit shows at once";
    EXPECT_EQ(popup_->startDateTextView->text(), "12/15/2026");
    EXPECT_DOUBLE_EQ(popup_->startDatePicker->date(), orbtest::kTestEpoch + 86400);
    EXPECT_EQ(popup_->state().filterObject["minDate"], midnight15);
    if (!letGo) {
      input.textInput("6");
      EXPECT_EQ(popup_->endDateTextView->text(), "12/16/2026");
      EXPECT_EQ(popup_->startDateTextView->text(), "12/15/2026");
      EXPECT_EQ(popup_->state().filterObject["minDate"], midnight15);
      EXPECT_EQ(popup_->state().filterObject["maxDate"], midnight15 + 2 * 86400);
      orbtest::keepSnapshot(renderer.render(1.0, platform::clock().monotonic()),
                            "filter-dates-typed");
    }
    input.key(window::Key::Escape);
    if (letGo) {
      // The 1st it is: FROM follows TO back, as a picked day before it does.
      EXPECT_EQ(popup_->startDateTextView->text(), "12/01/2026");
      EXPECT_EQ(popup_->state().filterObject["maxDate"],
                popup_->state().filterObject["minDate"].get<int64_t>() + 86400);
    } else {
      EXPECT_EQ(popup_->startDateTextView->text(), "12/15/2026");
    }
  }
}

TEST_F(FilterEditorsTest, DateRangeWritesLocalDaysAtOnce) {
  orbtest::ScopedTimeZone zone("America/New_York");
  popup_->openFilterPage("newsDateRange");
  EXPECT_DOUBLE_EQ(popup_->NewsFilterDatetimeBoxHeight->priority(), 1);

  // The first pick, of the end alone, on the day the clocks go forward: that one day.
  popup_->endDatePicker->userSetDate(1772996400);                  // 8 March 2026 15:00 local
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1772946000);  // local midnight, 05:00 UTC
  EXPECT_EQ(popup_->state().filterObject["maxDate"], 1772946000 + 86400);
  EXPECT_EQ(popup_->startDateTextView->text(), "03/08/2026");
  EXPECT_EQ(popup_->endDateTextView->text(), "03/08/2026");
  EXPECT_DOUBLE_EQ(popup_->startDatePicker->date(), 1772996400);
  EXPECT_TRUE(popup_->state().storedDatesSet);

  // A start after the end pulls the end to the start's day.
  popup_->startDatePicker->userSetDate(1773151200);  // 10 March 10:00
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1773115200);
  EXPECT_EQ(popup_->state().filterObject["maxDate"], 1773115200 + 86400);
  EXPECT_EQ(popup_->endDateTextView->text(), "03/10/2026");
  EXPECT_DOUBLE_EQ(popup_->endDatePicker->date(), 1773151200);

  // A later end only moves the end; an end before the start pulls the start.
  popup_->endDatePicker->userSetDate(1773320400);  // 12 March 09:00
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1773115200);
  EXPECT_EQ(popup_->state().filterObject["maxDate"], 1773288000 + 86400);
  popup_->endDatePicker->userSetDate(1772805600);  // 6 March 09:00
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1772773200);
  EXPECT_EQ(popup_->state().filterObject["maxDate"], 1772773200 + 86400);
  EXPECT_EQ(popup_->startDateTextView->text(), "03/06/2026");

  // Cancel keeps the picks; apply copies nothing else; reset restores exactly the two keys.
  popup_->NewsFilterCancel->sendTouchUpInside();
  EXPECT_EQ(popup_->state().filterObject["minDate"], 1772773200);
  EXPECT_EQ(host_->applies + host_->resets, 0);
  popup_->openFilterPage("newsDateRange");
  EXPECT_EQ(popup_->startDateTextView->text(), "03/06/2026") << "the pickers keep their picks";
  Document sorted = popup_->state().filterObject;
  sorted["sortBy"] = "latest";
  handFilter(sorted);
  popup_->NewsFilterReset->sendTouchUpInside();
  EXPECT_EQ(popup_->state().filterObject["minDate"], 0);
  EXPECT_EQ(popup_->state().filterObject["maxDate"], 0);
  EXPECT_EQ(popup_->state().filterObject["sortBy"], "latest");
  EXPECT_EQ(host_->resets, 1);

  // The page shows what the list now shows: no dates, the pickers at today, and the next pick
  // makes a one-day range again.
  popup_->openFilterPage("newsDateRange");
  EXPECT_EQ(popup_->startDateTextView->text(), "");
  EXPECT_EQ(popup_->endDateTextView->text(), "");
  EXPECT_FALSE(popup_->state().storedDatesSet);
  EXPECT_DOUBLE_EQ(popup_->startDatePicker->date(), orbtest::kTestEpoch);
  EXPECT_DOUBLE_EQ(popup_->endDatePicker->date(), orbtest::kTestEpoch);
  popup_->endDatePicker->userSetDate(1773320400);  // 12 March 09:00
  EXPECT_EQ(popup_->startDateTextView->text(), "03/12/2026");
}

}  // namespace
