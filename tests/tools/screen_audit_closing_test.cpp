// The screen audit's way back: what closing left different (views shown, moved or changed, and
// the box of the pixels that differ), the popups a state finds open when it begins, and the steps
// a state cannot take.
#include <gtest/gtest.h>

#include "platform/ui/UIKit.h"
#include "platform/window/WindowTestSupport.h"
#include "tools/screen_audit/Clicks.h"
#include "tools/screen_audit/Closing.h"

namespace {

class ScreenAuditClosingTest : public orbtest::WindowTest {
 public:  // the cases' steps reach the fixture's views
  void SetUp() override {
    WindowTest::SetUp();
    build();
  }
  // The idle screen: a header, and a help popup closed.
  void build() {
    const auto children = root()->subviews();
    for (const auto& v : children) v->removeFromSuperview();
    root()->setName("Main");
    header_ = view("Header", {0, 40, 390, 60}, ui::Color::black());
    popup_ = view("HelpPopup", {40, 200, 300, 200}, ui::Color::systemBlue());
    auto okay = std::make_shared<ui::Label>(ui::Rect{20, 20, 100, 30});
    okay->setName("HelpPopupText");
    okay->setText("OKAY");
    popup_->addSubview(okay);
    popup_->setHidden(true);
  }
  std::shared_ptr<ui::View> view(const std::string& name, ui::Rect frame, ui::Color colour) {
    auto v = std::make_shared<ui::View>(frame);
    v->setName(name);
    v->setBackgroundColor(colour);
    root()->addSubview(v);
    return v;
  }
  std::string closing(const std::function<void()>& change,
                      const screenaudit::TraceNoise& noise = {}) {
    const auto before = screenaudit::traceWindow(renderer_);
    change();
    return screenaudit::closingChange(before, screenaudit::traceWindow(renderer_), noise);
  }

  std::shared_ptr<ui::View> header_, popup_;
};

TEST_F(ScreenAuditClosingTest, WhatClosingLeftBehindIsNamedWithItsPixels) {
  struct Case {
    const char* name;
    std::function<void(ScreenAuditClosingTest&)> change;
    std::string expected;
    std::function<void(ScreenAuditClosingTest&)> before = {};
  };
  const Case cases[] = {
      {"nothing left", [](ScreenAuditClosingTest&) {}, ""},
      {"a popup left shown", [](ScreenAuditClosingTest& t) { t.popup_->setHidden(false); },
       "Main/HelpPopup shown; 60000 pixels in 40, 200 - 300 x 200 pt"},
      {"a view moved",
       [](ScreenAuditClosingTest& t) {
         t.header_->setFrame({0, 0, 390, 60});
       },
       "Main/Header moved; 31200 pixels in 0, 0 - 390 x 100 pt"},
      {"a view faded", [](ScreenAuditClosingTest& t) { t.header_->setAlpha(0.5); },
       "Main/Header faded; 23400 pixels in 0, 40 - 390 x 60 pt"},
      {"a hidden popup's own views changed: not seen",
       [](ScreenAuditClosingTest& t) { t.popup_->subviews()[0]->setHidden(true); }, ""},
      {"a view left over the screen",
       [](ScreenAuditClosingTest& t) {
         t.view("Sheet", {0, 800, 390, 44}, ui::Color::systemBlue());
       },
       "Main/Sheet new; 17160 pixels in 0, 800 - 390 x 44 pt"},
      {"a popup slid off the window, its text changed: not seen",
       [](ScreenAuditClosingTest& t) {
         std::static_pointer_cast<ui::Label>(t.popup_->subviews()[0])->setText("GONE");
       },
       "",
       [](ScreenAuditClosingTest& t) {
         t.popup_->setHidden(false);
         t.popup_->setFrame({40, 900, 300, 200});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    if (c.before) c.before(*this);
    EXPECT_EQ(closing([&] { c.change(*this); }), c.expected);
  }
}

TEST_F(ScreenAuditClosingTest, WhatChangesByItselfIsLeftOut) {
  // The header changes by itself (a clock in it): its view and its pixels are noise.
  screenaudit::TraceNoise noise;
  const auto quiet = screenaudit::traceWindow(renderer_);
  header_->setBackgroundColor(ui::Color::white());
  noise.learn(quiet, screenaudit::traceWindow(renderer_));
  header_->setBackgroundColor(ui::Color::black());
  EXPECT_EQ(closing([&] { header_->setBackgroundColor(ui::Color::systemBlue()); }, noise), "");
  EXPECT_EQ(closing([&] { popup_->setHidden(false); }, noise),
            "Main/HelpPopup shown; 60000 pixels in 40, 200 - 300 x 200 pt");
}

TEST_F(ScreenAuditClosingTest, AViewSeenChangingOverAMinuteIsNoiseWithItsPixels) {
  auto countdown = std::make_shared<ui::Label>(ui::Rect{20, 600, 200, 30});
  countdown->setName("Countdown");
  countdown->setText("T + 1 HR 36 MIN");
  root()->addSubview(countdown);
  // Learned as the closing tour learns the minute: the views that changed, then their pixels.
  screenaudit::TraceNoise noise;
  const auto quiet = screenaudit::traceWindow(renderer_);
  countdown->setText("T + 1 HR 35 MIN");
  const auto minute = screenaudit::traceWindow(renderer_);
  noise.learn(quiet, minute, /*withPixels=*/false);
  int minutes = 34;
  const auto tick = [&] { countdown->setText("T + 1 HR " + std::to_string(minutes--) + " MIN"); };
  EXPECT_NE(closing(tick, noise), "");  // its text drawn anew is still a change of pixels
  noise.maskViews(minute);
  EXPECT_EQ(closing(tick, noise), "");
  EXPECT_EQ(closing([&] { popup_->setHidden(false); }, noise),
            "Main/HelpPopup shown; 60000 pixels in 40, 200 - 300 x 200 pt");
}

TEST_F(ScreenAuditClosingTest, APopupLeftOpenWhenAStateBeginsIsALeftover) {
  EXPECT_TRUE(screenaudit::leftoverPopups({root()}, "next").empty());
  popup_->setHidden(false);
  // A popup inside a hidden view is not shown; the outermost popup shown stands for its own.
  auto hidden = view("Pane", {0, 500, 390, 100}, ui::Color::white());
  hidden->setHidden(true);
  auto inner = std::make_shared<ui::View>(ui::Rect{0, 0, 50, 50});
  inner->setName("PersonalPopup");
  hidden->addSubview(inner);
  auto nested = std::make_shared<ui::View>(ui::Rect{0, 0, 50, 50});
  nested->setName("cdmPopup");
  popup_->addSubview(nested);
  const auto found = screenaudit::leftoverPopups({root()}, "next");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line(),
            "next  Main/HelpPopup  leftover: shown when the state begins: left open by the state "
            "before");
}

// A state's step that cannot be taken (a button not there, a list too short) is a finding of
// that state, told once.
TEST_F(ScreenAuditClosingTest, AStepThatCannotBeTakenIsAFinding) {
  screenaudit::TourApp app;
  EXPECT_FALSE(app.press("PersonalPopupOkay"));
  app.unreachable("fewer than two rows in the leaderboard");
  const auto found = screenaudit::unreachableSteps(app, "leaderboard-personal-card");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line(),
            "leaderboard-personal-card  Tour  unreachable: no button named PersonalPopupOkay");
  EXPECT_EQ(found[1].line(),
            "leaderboard-personal-card  Tour  unreachable: fewer than two rows in the leaderboard");
  EXPECT_TRUE(screenaudit::unreachableSteps(app, "leaderboard-chat").empty());
}

}  // namespace
