// The desktop's ways in: clicks and the wheel on turned views land where they are drawn, a swipe
// that starts on a button stays a swipe, Escape closes the frontmost popup or leaves a mode,
// Tab and Shift+Tab walk the text fields, Ctrl+A selects a field's text, date pickers take the
// mouse, the wheel and the keys, and a collapsed container neither draws nor takes clicks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/UIKit.h"
#include "platform/window/DatePickerLayout.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "platform/window/WindowTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

namespace {

class DesktopInputTest : public orbtest::WindowTest {
 protected:
  window::PixelBuffer render(double scale = 1.0) {
    return renderer_.render(scale, platform::clock().monotonic());
  }
  std::shared_ptr<ui::Button> blueButton(ui::Rect frame, int* presses) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle("SEND");
    button->setBackgroundColor(ui::Color::systemBlue());
    button->setTitleColor(ui::Color::systemBlue());
    button->addAction([presses] { ++*presses; });
    return button;
  }
  // A date picker on the screen at 28 March 2026, 12:30 in Berlin, whose every user change
  // is recorded in `picked`.
  std::shared_ptr<ui::DatePicker> shownPicker(std::vector<double>& picked) {
    auto picker = std::make_shared<ui::DatePicker>(ui::Rect{20, 100, 160, 230});
    picker->setDate(1774697400);
    ui::DatePicker* raw = picker.get();
    picker->addAction([&picked, raw] { picked.push_back(raw->date()); });
    root()->addSubview(picker);
    return picker;
  }
  window::InputRouter input_{&renderer_};
};

// A list turned upside down with its rows turned back (the chat's look): the button in the first
// row is drawn at the list's bottom, and a click where it is drawn presses it; a click at its
// unturned place does not.
TEST_F(DesktopInputTest, AClickOnATurnedViewLandsWhereItIsDrawn) {
  struct Case {
    double listTurn, rowTurn;
  };
  for (const Case c : {Case{M_PI, M_PI}, Case{-M_PI, M_PI}, Case{M_PI, 0}, Case{0, 0}}) {
    auto list = std::make_shared<ui::ScrollView>(ui::Rect{0, 100, 390, 400});
    list->setContentSize({390, 1000});
    list->setRotation(c.listTurn);
    auto row = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 60});
    row->setRotation(c.rowTurn);
    int presses = 0;
    row->addSubview(blueButton({300, 10, 80, 40}, &presses));
    list->addSubview(row);
    root()->addSubview(list);
    const auto px = render();
    const auto drawn = orbtest::blueCentre(px);
    ASSERT_TRUE(drawn) << c.listTurn << " " << c.rowTurn;
    input_.click(*drawn);
    EXPECT_EQ(presses, 1) << c.listTurn << " " << c.rowTurn;
    if (c.listTurn != 0 || c.rowTurn != 0) {
      input_.click({340, 130});  // where it would be unturned
      EXPECT_EQ(presses, 1) << c.listTurn << " " << c.rowTurn;
    }
    // Its frame in the window is the box it is drawn in.
    const ui::Rect f = row->subviews()[0]->frameInWindow();
    EXPECT_NEAR(f.x + f.width / 2, drawn->x, 1.5);
    EXPECT_NEAR(f.y + f.height / 2, drawn->y, 1.5);
    list->removeFromSuperview();
  }
}

// The wheel and a drag move a turned list's content on screen the way they move an unturned one.
TEST_F(DesktopInputTest, TheWheelAndDragsScrollATurnedListTheWayItIsDrawn) {
  for (const double turn : {0.0, M_PI, -M_PI}) {
    auto list = std::make_shared<ui::ScrollView>(ui::Rect{0, 100, 390, 400});
    list->setContentSize({390, 2000});
    list->setRotation(turn);
    list->setContentOffset({0, 800});
    auto marker = std::make_shared<ui::View>(ui::Rect{100, 1000, 50, 50});
    list->addSubview(marker);
    root()->addSubview(list);
    auto markerY = [&] { return marker->convertToWindow({25, 25}).y; };
    double before = markerY();
    input_.wheel({200, 300}, -1);  // toward the user: the content goes up on screen
    EXPECT_NEAR(markerY() - before, -window::kWheelScrollStep, 1e-6) << turn;
    before = markerY();
    input_.wheel({200, 300}, 2);
    EXPECT_NEAR(markerY() - before, 2 * window::kWheelScrollStep, 1e-6) << turn;
    before = markerY();
    input_.drag({200, 400}, {200, 300});  // the content follows the pointer up
    EXPECT_NEAR(markerY() - before, -100, 1e-6) << turn;
    list->removeFromSuperview();
  }
}

// A drag that starts on a button: a swipe that a recogniser takes is that swipe and no press; a
// short one is still a press; a long one nothing takes presses nothing.
TEST_F(DesktopInputTest, ASwipeStartingOnAButtonIsASwipeNotAPress) {
  struct Case {
    const char* what;
    ui::SwipeDirection recogniser;
    ui::Point to;
    int swipes, presses;
  };
  const Case cases[] = {
      {"down, taken", ui::SwipeDirection::Down, {195, 400}, 1, 0},
      {"left, taken", ui::SwipeDirection::Left, {100, 330}, 1, 0},
      {"short", ui::SwipeDirection::Down, {195, 340}, 0, 1},
      {"down, not taken", ui::SwipeDirection::Left, {195, 400}, 0, 0},
  };
  for (const Case& c : cases) {
    auto area = std::make_shared<ui::View>(ui::Rect{0, 200, 390, 400});
    int swipes = 0, presses = 0;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(c.recogniser);
    swipe->addAction([&](ui::GestureRecognizer&) { ++swipes; });
    area->addGestureRecognizer(swipe);
    area->addSubview(blueButton({145, 100, 100, 50}, &presses));
    root()->addSubview(area);
    input_.drag({195, 325}, c.to);
    EXPECT_EQ(swipes, c.swipes) << c.what;
    EXPECT_EQ(presses, c.presses) << c.what;
    area->removeFromSuperview();
  }
}

// Escape presses the escape control of the frontmost shown view that has one: popups in front
// first, then what leaves the sky mode; hidden, transparent, collapsed, off-screen and disabled
// ones are passed over; a focused field only ends its editing first.
TEST_F(DesktopInputTest, EscapeClosesTheFrontmostPopupThenLeavesTheMode) {
  const ui::Scene scene = ui::Scene::fromJson("escape", R"({"root": {"children": [
    {"name": "Sky", "escape": "LeaveSky", "frame": [0, 0, 390, 844]},
    {"name": "Column", "frame": [330, 100, 50, 0], "children": [
      {"name": "LeaveSky", "kind": "button", "frame": [0, 0, 44, 44]}]},
    {"name": "Back", "frame": [20, 100, 350, 200], "children": [
      {"name": "BackClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]},
      {"name": "Field", "kind": "textField", "frame": [10, 60, 300, 40]}]},
    {"name": "Front", "frame": [20, 400, 350, 200], "children": [
      {"name": "FrontClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]}]},
    {"name": "Gone", "hidden": true, "frame": [20, 400, 350, 200], "children": [
      {"name": "GoneClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]}]},
    {"name": "Faded", "alpha": 0, "frame": [20, 400, 350, 200], "children": [
      {"name": "FadedClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]}]},
    {"name": "Folded", "frame": [20, 400, 350, 0], "children": [
      {"name": "FoldedClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]}]},
    {"name": "Below", "frame": [20, 900, 350, 200], "children": [
      {"name": "BelowClose", "kind": "button", "escape": true, "frame": [300, 10, 40, 40]}]},
    {"name": "Stuck", "frame": [20, 600, 350, 100], "children": [
      {"name": "StuckClose", "kind": "button", "escape": true, "enabled": false,
       "frame": [300, 10, 40, 40]}]}
  ]}})");
  ASSERT_TRUE(scene.isValid());
  root()->addSubview(scene.root());
  std::vector<std::string> pressed;
  for (const char* name : {"LeaveSky", "BackClose", "FrontClose", "GoneClose", "FadedClose",
                           "FoldedClose", "BelowClose", "StuckClose"}) {
    auto button = std::dynamic_pointer_cast<ui::Button>(scene.view(name));
    ASSERT_NE(button, nullptr) << name;
    button->addAction([&, name, button] {
      pressed.push_back(name);
      // Each closes what holds it (the sky mode: the mode's view).
      const std::string closes = std::string(name) == "LeaveSky" ? "Sky" : "";
      (closes.empty() ? button->superview() : scene.view(closes))->setHidden(true);
    });
  }
  auto field = std::dynamic_pointer_cast<ui::TextField>(scene.view("Field"));
  field->becomeFirstResponder();
  input_.key(window::Key::Escape);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_TRUE(pressed.empty());
  for (int i = 0; i < 4; ++i) input_.key(window::Key::Escape);
  EXPECT_EQ(pressed, (std::vector<std::string>{"FrontClose", "BackClose", "LeaveSky"}));
}

// Tab and Shift+Tab walk the fields that are shown and reachable, in reading order, round.
TEST_F(DesktopInputTest, TabAndShiftTabWalkTheShownFieldsInReadingOrder) {
  const ui::Scene scene = ui::Scene::fromJson("tab", R"({"root": {"children": [
    {"name": "Password", "kind": "textField", "frame": [20, 300, 350, 40]},
    {"name": "Right", "kind": "textField", "frame": [200, 200, 170, 40]},
    {"name": "Left", "kind": "textField", "frame": [20, 202, 170, 40]},
    {"name": "Search", "kind": "searchBar", "frame": [0, 100, 390, 56]},
    {"name": "Hidden", "kind": "textField", "hidden": true, "frame": [20, 400, 350, 40]},
    {"name": "Folded", "frame": [20, 450, 350, 0], "children": [
      {"name": "InFolded", "kind": "textField", "frame": [0, 0, 350, 40]}]},
    {"name": "Covered", "kind": "textField", "frame": [20, 520, 350, 40]},
    {"name": "Cover", "frame": [0, 500, 390, 100], "backgroundColor": "#000000"}
  ]}})");
  root()->addSubview(scene.root());
  auto focused = [] {
    auto input = ui::window().focusedInput();
    return input ? input->name() : std::string("none");
  };
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    input_.key(window::Key::Tab);
    order.push_back(focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Search", "Left", "Right", "Password", "Search"}));
  order.clear();
  for (int i = 0; i < 3; ++i) {
    input_.key(window::Key::ShiftTab);
    order.push_back(focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Password", "Right", "Left"}));
}

// Ctrl+A selects the focused field's text: typing replaces it, Backspace empties it; the
// selection is drawn, and a change from code or the end of editing drops it.
TEST_F(DesktopInputTest, CtrlASelectsTheFieldsTextForTheNextKey) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 350, 40});
  root()->addSubview(field);
  field->setText("GALILEO");
  input_.key(window::Key::SelectAll);  // no focus: nothing
  EXPECT_FALSE(field->isAllSelected());
  input_.click({100, 120});
  const auto plain = render();
  input_.key(window::Key::SelectAll);
  EXPECT_TRUE(field->isAllSelected());
  const auto selected = render();
  orbtest::keepSnapshot(selected, "select_all");
  int changed = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 20; x < 370; ++x) changed += plain.at(x, y) != selected.at(x, y);
  EXPECT_GT(changed, 300);
  input_.textInput("ISS");
  EXPECT_EQ(field->text(), "ISS");
  input_.textInput(" (ZARYA)");
  EXPECT_EQ(field->text(), "ISS (ZARYA)");
  input_.key(window::Key::SelectAll);
  input_.key(window::Key::Backspace);
  EXPECT_EQ(field->text(), "");
  field->setText("HUBBLE");
  input_.key(window::Key::SelectAll);
  field->setText("TIANGONG");
  EXPECT_FALSE(field->isAllSelected());
  input_.key(window::Key::SelectAll);
  input_.key(window::Key::Escape);
  EXPECT_FALSE(field->isAllSelected());
}

// A date picker: a click selects the field under it (drawn selected), Up and Down step it,
// Left and Right pick the field beside it, the wheel steps the field under the pointer; each
// step is the user's (its action runs). Escape or a click elsewhere lets go.
TEST_F(DesktopInputTest, DatePickersTakeClicksTheWheelAndTheArrowKeys) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  std::vector<double> picked;
  auto picker = shownPicker(picked);
  const auto layout = window::datePickerLayout(picker->bounds());
  auto centreOf = [&](window::DateField f) {
    const ui::Rect r = layout.fields[static_cast<int>(f)];
    return picker->convertToWindow({r.x + r.width / 2, r.y + r.height / 2});
  };
  auto fields = [&] {
    const auto t = platform::localTime(picker->date());
    return std::vector<int>{t.year, t.month, t.day, t.hour, t.minute};
  };
  input_.click(centreOf(window::DateField::Day));
  // The selected field is drawn in blue where it was clicked.
  const auto px = render();
  orbtest::keepSnapshot(px, "date_picker");
  const auto drawn = orbtest::blueCentre(px, 100);
  ASSERT_TRUE(drawn);
  EXPECT_NEAR(drawn->x, centreOf(window::DateField::Day).x, 4);
  input_.key(window::Key::Up);  // across the change to summer time: still 12:30
  EXPECT_EQ(fields(), (std::vector<int>{2026, 3, 29, 12, 30}));
  input_.key(window::Key::Left);
  input_.key(window::Key::Down);
  EXPECT_EQ(fields(), (std::vector<int>{2026, 2, 28, 12, 30}));
  input_.wheel(centreOf(window::DateField::Year), 1);
  EXPECT_EQ(fields(), (std::vector<int>{2027, 2, 28, 12, 30}));
  input_.key(window::Key::Right);  // the year was selected by the wheel: stays on the year
  input_.key(window::Key::Down);
  EXPECT_EQ(fields(), (std::vector<int>{2026, 2, 28, 12, 30}));
  EXPECT_EQ(picked.size(), 4u);
  input_.key(window::Key::Escape);
  input_.key(window::Key::Up);
  EXPECT_EQ(picked.size(), 4u);
  input_.click(centreOf(window::DateField::Month));
  input_.click({300, 600});  // elsewhere
  input_.key(window::Key::Up);
  EXPECT_EQ(picked.size(), 4u);
  // A disabled picker takes nothing.
  picker->setEnabled(false);
  input_.click(centreOf(window::DateField::Day));
  input_.wheel(centreOf(window::DateField::Day), 1);
  input_.key(window::Key::Up);
  EXPECT_EQ(picked.size(), 4u);
}

// Calendar steps in a zone with daylight-saving time; the expected times come from Python's
// zoneinfo for Europe/Berlin.
TEST_F(DesktopInputTest, DateStepsKeepTheLocalTimeAndClampTheDay) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* what;
    double from;
    window::DateField field;
    int steps;
    double to;
  };
  const Case cases[] = {
      {"a day into summer time", 1774697400, window::DateField::Day, 1, 1774780200},
      {"a day back out of winter time", 1792926000, window::DateField::Day, -1, 1792836000},
      {"31 January plus a month", 1769846400, window::DateField::Month, 1, 1772265600},
      {"31 March less a month", 1774912500, window::DateField::Month, -1, 1772237700},
      {"December plus a month", 1797318000, window::DateField::Month, 1, 1799996400},
      {"29 February plus a year", 1709244000, window::DateField::Year, 1, 1740780000},
  };
  for (const Case& c : cases) EXPECT_EQ(window::stepDate(c.from, c.field, c.steps), c.to) << c.what;
}

// A field set to a value keeps the local time of day across a daylight-saving change and clamps
// the day to the month; a value the field cannot take sets nothing. The expected times come from
// Python's zoneinfo for Europe/Berlin.
TEST_F(DesktopInputTest, SettingAFieldKeepsTheLocalTimeAndClampsTheDay) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  using window::DateField;
  struct Case {
    const char* what;
    double from;
    DateField field;
    int value;
    std::optional<double> to;
  };
  const Case cases[] = {
      {"28 to 29 March, into summer time", 1774697400, DateField::Day, 29, 1774780200},
      {"25 January to October, the day winter time comes back", 1769340600, DateField::Month, 10,
       1792927800},
      {"31 March to February", 1774953000, DateField::Month, 2, 1772278200},
      {"31 in April", 1776249000, DateField::Day, 31, 1777545000},
      {"29 February 2024 to 2027", 1709206200, DateField::Year, 2027, 1803814200},
      {"29 February 2024 to 2028", 1709206200, DateField::Year, 2028, 1835436600},
      {"month 0", 1774697400, DateField::Month, 0, std::nullopt},
      {"month 13", 1774697400, DateField::Month, 13, std::nullopt},
      {"day 0", 1774697400, DateField::Day, 0, std::nullopt},
      {"day 32", 1774697400, DateField::Day, 32, std::nullopt},
      {"year 0", 1774697400, DateField::Year, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window::setDateField(c.from, c.field, c.value), c.to) << c.what;
}

// Digits typed into a picker's selected field set it: a month or day at once (a second digit
// joins the first while it still fits), a year when its four digits are in. Each setting is the
// user's change; letters do nothing.
TEST_F(DesktopInputTest, DigitsTypedIntoAPickersFieldSetIt) {
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  std::vector<double> picked;
  auto picker = shownPicker(picked);
  const auto layout = window::datePickerLayout(picker->bounds());
  const ui::Rect day = layout.fields[static_cast<int>(window::DateField::Day)];
  input_.click(picker->convertToWindow({day.x + day.width / 2, day.y + day.height / 2}));

  input_.textInput("2");
  input_.textInput("5");
  EXPECT_EQ(picked, (std::vector<double>{1772451000, 1774438200}));  // 2 March, then 25 March
  input_.key(window::Key::Left);
  input_.textInput("1");
  input_.textInput("0");  // January, then October: the day winter time comes back, still 12:30
  EXPECT_EQ(picker->date(), 1792927800);
  input_.key(window::Key::Right);
  input_.key(window::Key::Right);
  picked.clear();
  input_.textInput("x2");
  input_.textInput("03");
  EXPECT_TRUE(picked.empty()) << "a year waits for its four digits";
  input_.textInput("1");
  EXPECT_EQ(picked, (std::vector<double>{1950690600}));  // 25 October 2031
  // Not a focused picker: typing reaches nothing.
  input_.key(window::Key::Escape);
  input_.textInput("12");
  EXPECT_EQ(picked.size(), 1u);
}

// A container folded to no height by its constraint draws none of its children and takes no
// clicks for them; unfolded, both come back.
TEST_F(DesktopInputTest, ACollapsedContainerNeitherDrawsNorTakesClicks) {
  const ui::Scene scene = ui::Scene::fromJson("fold", R"({"root": {"children": [
    {"name": "Box", "frame": [20, 100, 350, 200], "children": [
      {"name": "Slider", "kind": "slider", "frame": [10, 10, 330, 40]},
      {"name": "Picker", "kind": "datePicker", "frame": [10, 60, 330, 60]},
      {"name": "Go", "kind": "button", "frame": [10, 130, 330, 50], "backgroundColor": "#007AFF"}
    ]}]},
    "constraints": [{"name": "BoxHeight", "constant": 0, "view": "Box", "attribute": "height"}]})");
  root()->addSubview(scene.root());
  int presses = 0;
  std::dynamic_pointer_cast<ui::Button>(scene.view("Go"))->addAction([&] { ++presses; });
  auto ink = [&] { return orbtest::differingCount(render(), 20, 100, 370, 300, 0xFFFFFFFFu, 10); };
  EXPECT_EQ(ink(), 0);
  input_.click({195, 255});
  EXPECT_EQ(presses, 0);
  scene.constraint("BoxHeight")->setConstant(200);
  EXPECT_GT(ink(), 1000);
  input_.click({195, 255});
  EXPECT_EQ(presses, 1);
}

}  // namespace
