// Controls and text inputs: pressing from code only when enabled, user changes versus
// programmatic ones, text delegate callbacks, keyboard focus and its notices, gestures.
#include "UiTest.h"

namespace {

class ControlsTest : public uitest::UiTest {};

// Actions added without an event run on touch-up-inside, in the order added. The ValueChanged
// action (9) never runs from a press, and a disabled button returns false and runs nothing.
TEST_F(ControlsTest, ButtonPressRunsItsActionsOnlyWhenEnabled) {
  auto button = std::make_shared<ui::Button>();
  std::vector<int> ran;
  button->addAction([&] { ran.push_back(1); });
  button->addAction([&] { ran.push_back(2); });
  button->addAction(ui::ControlEvent::ValueChanged, [&] { ran.push_back(9); });
  EXPECT_TRUE(button->sendTouchUpInside());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  button->setEnabled(false);
  EXPECT_FALSE(button->sendTouchUpInside());
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(ControlsTest, AnActionMayRemoveItsButton) {
  auto parent = std::make_shared<ui::View>();
  auto button = std::make_shared<ui::Button>();
  parent->addSubview(button);
  int ran = 0;
  // The action removes its own button from the parent while that button is being pressed.
  button->addAction([&, weak = std::weak_ptr<ui::Button>(button)] {
    if (auto b = weak.lock()) b->removeFromSuperview();
    ++ran;
  });
  std::weak_ptr<ui::Button> weak = button;
  // After this reset the parent holds the only strong reference.
  button.reset();
  // The temporary from lock keeps the button alive through the call. Once the action detaches it
  // and the statement ends, nothing owns it, which the expired check confirms.
  weak.lock()->sendTouchUpInside();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(parent->subviews().empty());
  EXPECT_TRUE(weak.expired());
}

TEST_F(ControlsTest, UserChangesRunValueChangedProgrammaticOnesDoNot) {
  auto sw = std::make_shared<ui::Switch>();
  auto slider = std::make_shared<ui::Slider>();
  auto picker = std::make_shared<ui::DatePicker>();
  int changes = 0;
  sw->addAction([&] { ++changes; });
  slider->addAction([&] { ++changes; });
  picker->addAction([&] { ++changes; });

  sw->setOn(true);
  slider->setRange(0, 90);
  // Programmatic setters fire no action but still clamp: 120 becomes the range's top, 90.
  slider->setValue(120);
  picker->setDate(1000);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(slider->value(), 90);

  // Each user* call changes the value and runs the action: three calls give three changes.
  sw->userToggle();
  EXPECT_FALSE(sw->isOn());
  slider->userSetValue(35.2);
  EXPECT_DOUBLE_EQ(slider->value(), 35.2);
  picker->userSetDate(2000);
  EXPECT_EQ(changes, 3);

  sw->setEnabled(false);
  // A disabled switch ignores the user toggle, so it stays off and no action runs.
  sw->userToggle();
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(changes, 3);
}

// The delegate logs every callback. It allows only digit strings, and the empty string passes,
// since find_first_not_of finds nothing there, so deletions are let through.
class FieldDelegate : public ui::TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange range,
                                       const std::string& text) override {
    log.push_back("should " + std::to_string(range.location) + "," + std::to_string(range.length) +
                  " '" + text + "'");
    return text.find_first_not_of("0123456789") == std::string::npos;
  }
  void textFieldDidChange(ui::TextField& f) override { log.push_back("changed " + f.text()); }
  bool textFieldShouldReturn(ui::TextField& f) override {
    log.push_back("return");
    // Resigning inside shouldReturn triggers didEnd, so "end" is logged after "return".
    f.resignFirstResponder();
    return true;
  }
  void textFieldDidBeginEditing(ui::TextField&) override { log.push_back("begin"); }
  void textFieldDidEndEditing(ui::TextField& f) override { log.push_back("end " + f.text()); }
  std::vector<std::string> log;
};

TEST_F(ControlsTest, TextFieldTypingAsksThenReportsAProgrammaticSetIsSilent) {
  auto field = std::make_shared<ui::TextField>();
  auto delegate = std::make_shared<FieldDelegate>();
  field->setDelegate(delegate);

  // A programmatic set asks and tells the delegate nothing.
  field->setText("6");
  EXPECT_TRUE(delegate->log.empty());

  field->becomeFirstResponder();
  // Typing "0" after "6" asks for range 1,0 (insert at the end) and then reports "changed 60". The
  // refused "x" at 2,0 gets no changed entry.
  EXPECT_TRUE(field->type("0"));
  EXPECT_FALSE(field->type("x"));  // refused: only digits
  EXPECT_EQ(field->text(), "60");
  EXPECT_TRUE(field->backspace());
  EXPECT_TRUE(field->backspace());
  // On empty text, backspace returns false without asking the delegate: the log has only two
  // deletion requests, 1,1 and 0,1.
  EXPECT_FALSE(field->backspace());  // empty
  field->pressReturn();
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"begin", "should 1,0 '0'", "changed 60", "should 2,0 'x'",
                                      "should 1,1 ''", "changed 6", "should 0,1 ''", "changed ",
                                      "return", "end "}));
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(ControlsTest, BackspaceRemovesAWholeCharacterAndRangesCountUtf16Units) {
  auto field = std::make_shared<ui::TextField>();
  auto delegate = std::make_shared<FieldDelegate>();
  // After "a" come two 4-byte UTF-8 code points, each two UTF-16 units. One backspace removes
  // both, so the range is location 1, length 4. The delegate is set after setText so its log
  // starts empty.
  field->setText("a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // a + thumbs up with a skin tone
  field->setDelegate(delegate);
  field->backspace();
  EXPECT_EQ(field->text(), "a");
  EXPECT_EQ(delegate->log.front(), "should 1,4 ''");
}

class BarDelegate : public ui::SearchBarDelegate {
 public:
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override {
    log.push_back("changed " + text);
  }
  // The search button handler resigns focus, which leads to the final "end".
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
    log.push_back("search");
    bar.resignFirstResponder();
  }
  void searchBarTextDidBeginEditing(ui::SearchBar&) override { log.push_back("begin"); }
  void searchBarTextDidEndEditing(ui::SearchBar&) override { log.push_back("end"); }
  std::vector<std::string> log;
};

TEST_F(ControlsTest, OneFocusedFieldPerWindowWithKeyboardNotices) {
  auto bar = std::make_shared<ui::SearchBar>();
  auto field = std::make_shared<ui::TextField>();
  auto barDelegate = std::make_shared<BarDelegate>();
  auto fieldDelegate = std::make_shared<FieldDelegate>();
  bar->setDelegate(barDelegate);
  field->setDelegate(fieldDelegate);
  std::vector<std::string> notices;
  std::vector<double> heights;
  // Observers capture the local vectors by reference for the length of the test.
  platform::observerCenter().addObserver(ui::kKeyboardWillShow, [&] {
    notices.push_back("show");
    heights.push_back(ui::window().keyboardFrame().height);
  });
  platform::observerCenter().addObserver(ui::kKeyboardWillHide, [&] { notices.push_back("hide"); });

  // Resigning an input that holds no focus returns false and sends no notice.
  EXPECT_FALSE(bar->resignFirstResponder());
  bar->becomeFirstResponder();
  bar->becomeFirstResponder();  // already focused: nothing new
  bar->type("ISS");
  bar->setText("HUBBLE");
  // Moving focus from the bar to the field logs "end" for the bar and sends another show, but no
  // hide.
  field->becomeFirstResponder();
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(ui::window().focusedInput(), field);
  bar->becomeFirstResponder();
  // A user clear reports the empty text, "changed ", unlike the silent setText("HUBBLE").
  bar->userClear();
  bar->pressReturn();
  EXPECT_EQ(ui::window().focusedInput(), nullptr);

  EXPECT_EQ(barDelegate->log, (std::vector<std::string>{"begin", "changed ISS", "end", "begin",
                                                        "changed ", "search", "end"}));
  // Shows come from the bar, the field and the bar again; the only hide comes when the search
  // button resigns the last focus.
  EXPECT_EQ(notices, (std::vector<std::string>{"show", "show", "show", "hide"}));
  // The desktop shows no keyboard: the notices carry a frame 0 points tall at the bottom edge.
  EXPECT_EQ(heights, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(ui::window().keyboardFrame().y, ui::kScreenHeight);
}

TEST_F(ControlsTest, ATestKeyboardHeightReachesTheNoticesAndResetForgetsIt) {
  // With height 336, show carries a frame ending at the screen bottom, and hide carries the same
  // height placed just below it.
  ui::window().setKeyboardHeight(336);
  auto field = std::make_shared<ui::TextField>();
  std::vector<ui::Rect> frames;
  platform::observerCenter().addObserver(ui::kKeyboardWillShow,
                                         [&] { frames.push_back(ui::window().keyboardFrame()); });
  platform::observerCenter().addObserver(ui::kKeyboardWillHide,
                                         [&] { frames.push_back(ui::window().keyboardFrame()); });
  field->becomeFirstResponder();
  field->resignFirstResponder();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (ui::Rect{0, ui::kScreenHeight - 336, ui::kScreenWidth, 336}));
  EXPECT_EQ(frames[1], (ui::Rect{0, ui::kScreenHeight, ui::kScreenWidth, 336}));
  ui::window().reset();
  EXPECT_EQ(ui::window().keyboardFrame().height, ui::kDesktopKeyboardHeight);
}

TEST_F(ControlsTest, AGoneDelegateIsNotCalled) {
  auto field = std::make_shared<ui::TextField>();
  auto delegate = std::make_shared<FieldDelegate>();
  field->setDelegate(delegate);
  delegate.reset();
  // The delegate is held weakly: once it is gone, "abc" is accepted even though that delegate
  // would refuse letters, and no callback runs.
  EXPECT_TRUE(field->type("abc"));
  field->pressReturn();
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(ControlsTest, GesturesFireTheirActionsWhenEnabledOnAnInteractiveView) {
  auto label = std::make_shared<ui::Label>();
  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeDirection::Down);
  std::vector<ui::SwipeDirection> seen;
  swipe->addAction([&](ui::GestureRecognizer& g) {
    seen.push_back(static_cast<ui::SwipeGestureRecognizer&>(g).direction());
    EXPECT_EQ(g.view(), label);
  });
  label->addGestureRecognizer(swipe);
  // A recognizer fires only while its view takes touches and while it is enabled, so of three
  // tries only the second is seen.
  EXPECT_FALSE(swipe->fire());  // labels take no touches by default
  label->setUserInteractionEnabled(true);
  EXPECT_TRUE(swipe->fire());
  swipe->setEnabled(false);
  EXPECT_FALSE(swipe->fire());
  EXPECT_EQ(seen, (std::vector<ui::SwipeDirection>{ui::SwipeDirection::Down}));

  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  ui::Point moved;
  pan->addAction([&](ui::GestureRecognizer& g) {
    moved = static_cast<ui::PanGestureRecognizer&>(g).translation();
  });
  pan->setTranslation({3, -4});
  pan->setState(ui::GestureState::Changed);
  // A recognizer on no view fires, and its action reads the translation set before the call.
  EXPECT_TRUE(pan->fire());  // not attached: fires
  EXPECT_EQ(moved, (ui::Point{3, -4}));

  label->removeGestureRecognizer(swipe);
  // Removing a recognizer also clears its link back to the view.
  EXPECT_EQ(swipe->view(), nullptr);
  EXPECT_TRUE(label->gestureRecognizers().empty());
}

}  // namespace
