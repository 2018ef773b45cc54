// The screen audit's click comparison: what counts as a click's change (a view's value, a
// console line, pixels), and what changes by itself and so never counts.
#include <gtest/gtest.h>

#include <functional>

#include "tools/screen_audit/Clicks.h"

namespace {

using screenaudit::AppTrace;
using screenaudit::TraceNoise;

// Every picture is 40 by 30 pixels, so a row painted from x = 0 with count kWidth covers one whole
// row.
constexpr int kWidth = 40, kHeight = 30;
// The background every pixel starts with; the case painting 0xff505050 is expected to be too close
// to this grey to count.
constexpr uint32_t kGrey = 0xff404040;

// Both sides of every comparison start from this trace, so the only difference is what a case's
// click edits afterwards.
AppTrace quietTrace() {
  AppTrace t;
  t.picture = window::PixelBuffer(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) t.picture.row(y)[x] = kGrey;
  t.values = {{"view Main/Header", "0 1.00 title ORBELUNE"},
              {"view Main/Clock", "0 1.00 text 12:00:05"},
              {"request nearby.php", "3"},
              {"file settings.json", "120 1"}};
  return t;
}

// Paints count pixels along row y0 from x0; callers keep x0 + count within kWidth.
void paint(AppTrace& t, int x0, int y0, int count, uint32_t colour) {
  for (int i = 0; i < count; ++i) t.picture.row(y0)[x0 + i] = colour;
}

// What changes by itself in these cases: the clock label, the nearby requests, a console line
// with a count in it, and a few pixels at 30, 20.
TraceNoise learnedNoise() {
  // The noise is learned from two quiet traces that differ only in the clock label, the nearby
  // request count, one console line, and pixels 30 to 32 of row 20.
  AppTrace before = quietTrace();
  AppTrace after = quietTrace();
  after.values["view Main/Clock"] = "0 1.00 text 12:00:06";
  after.values["request nearby.php"] = "4";
  after.console = {"propagation: wave 12 complete"};
  paint(after, 30, 20, 3, 0xffffffff);
  TraceNoise noise;
  noise.learn(before, after);
  return noise;
}

TEST(ScreenAuditClicks, AChangeCountsUnlessItHappensByItself) {
  struct Case {
    const char* name;
    std::function<void(AppTrace&)> click;
    bool changed;
  };
  const Case cases[] = {
      {"nothing at all", [](AppTrace&) {}, false},
      {"a view's title", [](AppTrace& t) { t.values["view Main/Header"] = "0 1.00 title MENU"; },
       true},
      {"a view shown that was not there",
       [](AppTrace& t) { t.values["view Main/Popup"] = "0 1.00"; }, true},
      {"a view gone", [](AppTrace& t) { t.values.erase("view Main/Header"); }, true},
      {"a request of a script never asked for by itself",
       [](AppTrace& t) { t.values["request checkin.php"] = "1"; }, true},
      {"a stored file written", [](AppTrace& t) { t.values["file settings.json"] = "121 2"; },
       true},
      {"a console line", [](AppTrace& t) { t.console = {"screens: not opening https://x"}; }, true},
      {"the clock label ticking", [](AppTrace& t) { t.values["view Main/Clock"] = "0 1.00 x"; },
       false},
      {"another nearby request", [](AppTrace& t) { t.values["request nearby.php"] = "9"; }, false},
      {"the same console line with other digits",
       [](AppTrace& t) { t.console = {"propagation: wave 13 complete"}; }, false},
      {"six pixels", [](AppTrace& t) { paint(t, 2, 2, 6, 0xffffffff); }, true},
      {"five pixels", [](AppTrace& t) { paint(t, 2, 2, 5, 0xffffffff); }, false},
      {"many pixels each nearly the same", [](AppTrace& t) { paint(t, 0, 5, kWidth, 0xff505050); },
       false},
      {"pixels that change by themselves, and their margin",
       [](AppTrace& t) { paint(t, 28, 20, 7, 0xff00ff00); }, false},
      {"pixels just past the margin", [](AppTrace& t) { paint(t, 22, 20, 6, 0xff00ff00); }, true},
  };
  // Learned once and shared; each case compares against the same noise.
  const TraceNoise noise = learnedNoise();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh traces per case, so one case's edits never carry into the next.
    const AppTrace before = quietTrace();
    AppTrace after = quietTrace();
    c.click(after);
    // An empty string means the click changed nothing that counts; anything else describes the
    // change.
    const std::string change = screenaudit::traceChange(before, after, noise);
    // Per the cases, six changed pixels count but five do not, and console lines that differ only
    // in digits match the learned line (wave 13 against wave 12).
    EXPECT_EQ(!change.empty(), c.changed) << change;
  }
}

// With looksOnly, only requests, files and console lines are passed over: views, focus and pixels
// still count.
TEST(ScreenAuditClicks, TheLooksLeaveOutWhatTheAppDid) {
  // After Escape the state is back when it looks as before, whatever was asked or written.
  const TraceNoise none;
  const AppTrace before = quietTrace();
  AppTrace did = quietTrace();
  did.values["request checkin.php"] = "1";
  did.values["file settings.json"] = "121 2";
  did.console = {"screens: not opening https://x"};
  // Request, file and console changes all together still give no change when only looks are
  // compared.
  EXPECT_EQ(screenaudit::traceChange(before, did, none, /*looksOnly=*/true), "");
  // The same trace without looksOnly reports them.
  EXPECT_NE(screenaudit::traceChange(before, did, none), "");
  AppTrace shows = quietTrace();
  shows.values["view Main/Popup"] = "0 1.00";
  EXPECT_NE(screenaudit::traceChange(before, shows, none, /*looksOnly=*/true), "");
  AppTrace focused = quietTrace();
  focused.values["focus"] = "searchBar";
  EXPECT_NE(screenaudit::traceChange(before, focused, none, /*looksOnly=*/true), "");
  AppTrace drawn = quietTrace();
  paint(drawn, 0, 0, 10, 0xffffffff);
  EXPECT_NE(screenaudit::traceChange(before, drawn, none, /*looksOnly=*/true), "");
}

// An empty TraceNoise ignores nothing, so the changes the learned noise would drop are all
// reported here.
TEST(ScreenAuditClicks, WithoutNoiseEveryDifferenceCounts) {
  const TraceNoise none;
  AppTrace before = quietTrace();
  AppTrace after = quietTrace();
  EXPECT_EQ(screenaudit::traceChange(before, after, none), "");
  after.values["view Main/Clock"] = "0 1.00 text 12:00:06";
  after.console = {"propagation: wave 12 complete"};
  // The same pixels at 30, 20 that the learned noise covers are counted here, six of them, which
  // is also past the five-pixel floor.
  paint(after, 30, 20, 6, 0xffffffff);
  const std::string change = screenaudit::traceChange(before, after, none);
  EXPECT_NE(change.find("view Main/Clock"), std::string::npos) << change;
  EXPECT_NE(change.find("console"), std::string::npos) << change;
  EXPECT_NE(change.find("6 pixels"), std::string::npos) << change;
}

}  // namespace
