// The screen audit's checks on small hand-made view trees drawn by the window's renderer: each
// check finds its fault and leaves the sound case alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/UIKit.h"
#include "platform/window/WindowTestSupport.h"
#include "tools/screen_audit/Checks.h"
#include "tools/screen_audit/DrawnTree.h"

namespace {

using screenaudit::Check;
using screenaudit::Finding;

class ScreenAuditChecksTest : public orbtest::WindowTest {
 protected:
  // Draws the window as it is (with and without text and icons) and runs one check.
  std::vector<Finding> run(std::vector<Finding> (*check)(const screenaudit::CheckInput&),
                           std::set<std::string> cuts = {}) {
    const double now = platform::clock().monotonic();
    full_ = renderer_.render(2.0, now);
    renderer_.setDrawsForeground(false);
    bare_ = renderer_.render(2.0, now);
    renderer_.setDrawsForeground(true);
    tree_ = screenaudit::DrawnTree::ofWindow(now);
    screenaudit::CheckInput in;
    in.tree = &tree_;
    in.text = &renderer_.text();
    in.full = &full_;
    in.bare = &bare_;
    in.scale = 2.0;
    in.cutsOnPurpose = std::move(cuts);
    in.pictureExists = [](const std::string& name) { return name == "rocket"; };
    in.sceneImages = {{"Pictured", "rocket"}, {"Unpictured", "no-such-picture"}};
    in.hitTest = [](ui::Point p) { return ui::window().hitTest(p); };
    if (noBackgroundImages_) in.noBackgroundImages = &*noBackgroundImages_;
    return check(in);
  }
  static std::vector<std::string> viewsOf(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f.view.substr(f.view.rfind('/') + 1));
    std::sort(out.begin(), out.end());
    return out;
  }
  template <class T>
  std::shared_ptr<T> add(const std::string& name, ui::Rect frame,
                         std::shared_ptr<ui::View> parent = nullptr) {
    auto view = std::make_shared<T>(frame);
    view->setName(name);
    (parent ? parent : root())->addSubview(view);
    return view;
  }
  std::shared_ptr<ui::Label> label(const std::string& name, ui::Rect frame, std::string text,
                                   ui::Color colour, std::shared_ptr<ui::View> parent = nullptr) {
    auto l = add<ui::Label>(name, frame, std::move(parent));
    l->setText(std::move(text));
    l->setTextColor(colour);
    l->setFont(ui::Font{"System", 15});
    return l;
  }
  std::shared_ptr<ui::Button> button(const std::string& name, ui::Rect frame,
                                     std::shared_ptr<ui::View> parent = nullptr) {
    auto b = add<ui::Button>(name, frame, std::move(parent));
    b->setTitle("GO");
    b->setTitleColor(ui::Color::black());
    return b;
  }

  window::PixelBuffer full_, bare_;
  std::optional<window::PixelBuffer> noBackgroundImages_;
  screenaudit::DrawnTree tree_;
};

TEST_F(ScreenAuditChecksTest, CoverageLeavesOutWhatAnOpaqueViewDrawnLaterHides) {
  label("Under", {20, 20, 100, 20}, "UNDER", ui::Color::black());
  auto sheet = add<ui::View>("Sheet", {0, 0, 390, 100});
  sheet->setBackgroundColor(ui::Color::white());
  auto glass = add<ui::View>("Glass", {0, 200, 390, 100});
  glass->setBackgroundColor(ui::Color::white().withAlpha(0.3));
  label("Behind", {20, 220, 100, 20}, "BEHIND", ui::Color::black());
  glass->removeFromSuperview();
  root()->addSubview(glass);
  label("Dimmed", {20, 420, 100, 20}, "DIMMED", ui::Color::black());
  add<ui::View>("Scrim", {0, 400, 390, 100})->setBackgroundColor(ui::Color::black().withAlpha(0.8));
  const auto tree = screenaudit::DrawnTree::ofWindow(platform::clock().monotonic());
  auto node = [&](const std::string& name) {
    for (const auto& v : tree.views())
      if (v.view->name() == name) return v;
    throw std::runtime_error("no view " + name);
  };
  EXPECT_DOUBLE_EQ(node("Under").visibleFraction, 0.0);
  EXPECT_DOUBLE_EQ(node("Behind").visibleFraction, 1.0);  // a see-through view covers nothing
  EXPECT_DOUBLE_EQ(node("Sheet").visibleFraction, 1.0);   // its own subviews never cover it
  // Under a scrim: still seen, but not in the clear.
  EXPECT_TRUE(node("Dimmed").isVisibleAt({50, 430}));
  EXPECT_FALSE(node("Dimmed").isClearAt({50, 430}));
  EXPECT_TRUE(node("Behind").isClearAt({50, 230}));
}

TEST_F(ScreenAuditChecksTest, MissingImagesOfButtonsImageViewsAndBackgrounds) {
  button("Symbol", {10, 10, 40, 40})->setImageName("star.fill");
  button("Picture", {60, 10, 40, 40})->setImageName("rocket");
  button("Unknown", {110, 10, 40, 40})->setImageName("no.such.symbol");
  add<ui::ImageView>("Pictured", {160, 10, 40, 40});
  add<ui::ImageView>("Unpictured", {210, 10, 40, 40});
  add<ui::ImageView>("BadSymbol", {260, 10, 40, 40})
      ->setImage(ui::Image::systemNamed("no.such.symbol"));
  button("UnknownBackground", {10, 60, 40, 40})->setBackgroundImageName("no.such.background");
  EXPECT_EQ(viewsOf(run(screenaudit::checkImages)),
            (std::vector<std::string>{"BadSymbol", "Unknown", "UnknownBackground", "Unpictured"}));
}

TEST_F(ScreenAuditChecksTest, ABackgroundImageThatChangesNoPixelDrawsNothing) {
  auto b = button("Starred", {10, 10, 40, 40});
  b->setBackgroundImageName("star.fill");
  b->setTitle("");
  // The picture without the background image is the same as with it: it drew nothing.
  noBackgroundImages_ = renderer_.render(2.0, platform::clock().monotonic());
  const auto found = run(screenaudit::checkImages);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].figure.find("draws nothing"), std::string::npos) << found[0].figure;
  // A picture that differs where the button is: drawn.
  noBackgroundImages_->pixels[static_cast<size_t>(40) * noBackgroundImages_->width + 40] ^= 0xFFu;
  EXPECT_TRUE(run(screenaudit::checkImages).empty());
  // Seen only under a scrim: not judged, whatever the pixels.
  add<ui::View>("Scrim", {0, 0, 100, 100})->setBackgroundColor(ui::Color::black().withAlpha(0.6));
  noBackgroundImages_ = renderer_.render(2.0, platform::clock().monotonic());
  EXPECT_TRUE(run(screenaudit::checkImages).empty());
}

TEST_F(ScreenAuditChecksTest, TextThatDoesNotFitItsFrame) {
  const std::string longText = "A NAME FAR TOO LONG FOR ITS LABEL";
  label("OneLineFits", {10, 10, 300, 24}, "SHORT", ui::Color::black());
  label("OneLineCut", {10, 40, 80, 24}, longText, ui::Color::black());
  label("CutOnPurpose", {10, 70, 80, 24}, longText, ui::Color::black());
  auto two = label("TwoLinesCut", {10, 100, 80, 48}, longText, ui::Color::black());
  two->setNumberOfLines(2);
  auto tall = label("LinesBeyondHeight", {10, 160, 80, 24}, longText, ui::Color::black());
  tall->setNumberOfLines(6);
  auto free = label("AnyLinesFits", {10, 200, 300, 60}, "TWO\nLINES", ui::Color::black());
  free->setNumberOfLines(0);
  auto titled = button("TitleCut", {10, 280, 30, 30});
  titled->setTitle("SUBMIT");
  button("TitleFits", {100, 280, 80, 30});
  auto found = run(screenaudit::checkTextFit, {"CutOnPurpose"});
  EXPECT_EQ(viewsOf(found), (std::vector<std::string>{"LinesBeyondHeight", "OneLineCut", "TitleCut",
                                                      "TwoLinesCut"}));
  for (const auto& f : found) {
    EXPECT_NE(f.figure.find_first_of("0123456789"), std::string::npos) << f.line();
  }
}

TEST_F(ScreenAuditChecksTest, AButtonTitleFitsAsTheWindowLaysItOut) {
  // A title without an image that the window wraps fits; one it cannot wrap (its lines pass the
  // button's height, or it shares the button with an image) is cut; one whose word is wider than
  // the line is broken inside the word.
  struct Case {
    const char* name;
    ui::Rect frame;
    const char* title;
    bool image;
    bool found;
  };
  const Case cases[] = {
      {"Wraps", {10, 10, 90, 60}, "BROADBAND CONSTELLATIONS", false, false},
      {"OneLine", {100, 10, 200, 60}, "BROADBAND CONSTELLATIONS", false, false},
      {"TooLowToWrap", {10, 80, 74, 12}, "BROADBAND CONSTELLATIONS", false, true},
      {"BesideAnImage", {100, 80, 100, 60}, "BROADBAND CONSTELLATIONS", true, true},
      {"WordBroken", {10, 160, 40, 60}, "CONSTELLATIONS", false, true},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    auto b = button(c.name, c.frame);
    b->setTitle(c.title);
    b->setTitleFont(ui::Font{"Futura-Bold", 9});
    if (c.image) b->setImageName("star.fill");
    if (c.found) expected.push_back(c.name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(viewsOf(run(screenaudit::checkTextFit)), expected);
  // The wrapped title's text box covers its lines, where the window draws them: black on white
  // reads.
  screenaudit::CheckInput drawn;
  drawn.tree = &tree_;
  drawn.text = &renderer_.text();
  for (const auto& t : screenaudit::drawnTexts(drawn)) {
    if (tree_.views()[t.index].view->name() != "Wraps") continue;
    EXPECT_GT(t.window.height, 1.5 * renderer_.text().measure(t.runs, 0, {}).height) << "two lines";
    EXPECT_LE(t.window.width, 86);
  }
  EXPECT_TRUE(run(screenaudit::checkContrast).empty());
}

TEST_F(ScreenAuditChecksTest, ContrastIsMeasuredAgainstThePixelsBehindTheText) {
  auto card = add<ui::View>("Card", {0, 0, 390, 200});
  card->setBackgroundColor(ui::Color::black());
  label("BlackOnBlack", {10, 10, 200, 24}, "ALTITUDE", ui::Color::black(), card);
  label("WhiteOnBlack", {10, 40, 200, 24}, "ALTITUDE", ui::Color::white(), card);
  label("PaleOnWhite", {10, 300, 200, 24}, "FOOTER", ui::Color{0.82, 0.82, 0.82, 1});
  label("DarkOnWhite", {10, 330, 200, 24}, "FOOTER", ui::Color::darkGray());
  auto icon = button("BlackIcon", {10, 80, 32, 32}, card);
  icon->setTitle("");
  icon->setImageName("star");
  icon->setTintColor(ui::Color::black());
  auto lit = button("YellowIcon", {50, 80, 32, 32}, card);
  lit->setTitle("");
  lit->setImageName("star");
  lit->setTintColor(ui::Color::systemYellow());
  auto field = add<ui::TextField>("GreyPlaceholder", {10, 400, 200, 34});
  field->setBackgroundColor(ui::Color{0.7, 0.7, 0.7, 1});
  // The placeholder takes the field's text colour, faded: grey text on a grey field.
  field->setTextColor(ui::Color{0.78, 0.78, 0.78, 1});
  field->setPlaceholder("Email");
  const auto found = run(screenaudit::checkContrast);
  EXPECT_EQ(viewsOf(found), (std::vector<std::string>{"BlackIcon", "BlackOnBlack",
                                                      "GreyPlaceholder", "PaleOnWhite"}));
  for (const auto& f : found) {
    if (f.view.ends_with("BlackOnBlack")) {
      EXPECT_NE(f.figure.find("1.0:1"), std::string::npos);
    }
  }
}

TEST_F(ScreenAuditChecksTest, TextThatBarelyShowsGetsItsOwnFigureNotTheFloor) {
  // Grey 0.74 on grey 0.70: no pixel differs enough to count as ink, yet the text is drawn. WCAG:
  // L(0.74) = 0.5071, L(0.70) = 0.4480, (0.5571 / 0.4980) = 1.12.
  auto panel = add<ui::View>("Panel", {0, 0, 390, 100});
  panel->setBackgroundColor(ui::Color{0.70, 0.70, 0.70, 1});
  label("Faint", {10, 10, 200, 24}, "FAINT", ui::Color{0.74, 0.74, 0.74, 1}, panel);
  const auto found = run(screenaudit::checkContrast);
  ASSERT_EQ(viewsOf(found), std::vector<std::string>{"Faint"});
  EXPECT_NE(found[0].figure.find("contrast 1.1:1"), std::string::npos) << found[0].figure;
}

TEST_F(ScreenAuditChecksTest, TextShowingThroughAPopupIsTextOverText) {
  label("Beneath", {20, 100, 200, 24}, "NEARBY SATELLITES", ui::Color::black());
  auto glass = add<ui::View>("GlassPopup", {0, 90, 390, 60});
  glass->setBackgroundColor(ui::Color::white().withAlpha(0.6));
  label("OnGlass", {20, 100, 200, 24}, "EVENT CARD TITLE", ui::Color::black(), glass)
      ->setFrame({20, 10, 200, 24});
  label("Hidden", {20, 300, 200, 24}, "NEARBY SATELLITES", ui::Color::black());
  auto solid = add<ui::View>("SolidPopup", {0, 290, 390, 60});
  solid->setBackgroundColor(ui::Color::white());
  label("OnSolid", {20, 10, 200, 24}, "EVENT CARD TITLE", ui::Color::black(), solid);
  EXPECT_EQ(viewsOf(run(screenaudit::checkTextOverText)), std::vector<std::string>{"OnGlass"});
}

TEST_F(ScreenAuditChecksTest, ControlsThatOverlapAreCutOffOrCannotBeClicked) {
  button("Left", {10, 10, 60, 40});
  button("OverLeft", {60, 10, 60, 40});
  button("Apart", {200, 10, 60, 40});
  auto column = add<ui::View>("Column", {300, 100, 50, 82});
  column->setClipsToBounds(true);
  button("InColumn", {0, 0, 44, 44}, column);
  button("CutByColumn", {0, 52, 44, 44}, column);
  // A see-through view that takes clicks over a button.
  button("UnderCatcher", {10, 200, 80, 40});
  add<ui::View>("Catcher", {0, 190, 200, 60});
  // A turned container: the button is drawn turned half round and takes clicks where it is drawn.
  auto turned = add<ui::View>("Turned", {0, 400, 390, 300});
  turned->setRotation(3.14159265358979);
  button("Send", {300, 250, 80, 40}, turned);
  // Scrolling content cut by its scroll view (and the window's edge) scrolls into view.
  auto scroller = add<ui::ScrollView>("Scroller", {0, 760, 390, 84});
  button("Scrolled", {10, 60, 60, 40}, scroller);
  const auto found = run(screenaudit::checkControls);
  EXPECT_EQ(viewsOf(found), (std::vector<std::string>{"CutByColumn", "OverLeft", "UnderCatcher"}));
}

TEST_F(ScreenAuditChecksTest, ACollapsedContainerWhoseSubviewsAreStillDrawn) {
  // Folded to a fraction of a point, not to nothing: the window still draws what it holds.
  auto collapsed = add<ui::View>("Collapsed", {10, 10, 300, 0.25});
  label("Leaking", {0, 0, 200, 24}, "SLIDER", ui::Color::black(), collapsed);
  // Folded to nothing: the window draws nothing of it (nor does the audit's tree hold it).
  auto folded = add<ui::View>("FoldedAway", {10, 50, 300, 0});
  label("NotDrawn", {0, 0, 200, 24}, "SLIDER", ui::Color::black(), folded);
  auto clipped = add<ui::View>("CollapsedClipping", {10, 100, 300, 0});
  clipped->setClipsToBounds(true);
  label("Kept", {0, 0, 200, 24}, "SLIDER", ui::Color::black(), clipped);
  auto hidden = add<ui::View>("Hidden", {10, 200, 300, 40});
  hidden->setHidden(true);
  label("HiddenChild", {0, 0, 200, 24}, "SLIDER", ui::Color::black(), hidden);
  auto open = add<ui::View>("Open", {10, 300, 300, 40});
  label("Shown", {0, 0, 200, 24}, "SLIDER", ui::Color::black(), open);
  const auto found = run(screenaudit::checkCollapsed);
  EXPECT_EQ(viewsOf(found), std::vector<std::string>{"Collapsed"});
}

TEST(ScreenAuditContrastRatio, MatchesTheWcagFigures) {
  EXPECT_NEAR(screenaudit::contrastRatio({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(screenaudit::contrastRatio({255, 255, 255, 255}, {255, 255, 255, 255}), 1.0, 1e-9);
  // #777777 on white is the well-known 4.48:1.
  EXPECT_NEAR(screenaudit::contrastRatio({0x77, 0x77, 0x77, 255}, {255, 255, 255, 255}), 4.48,
              0.01);
}

// A text of four lines in a label as tall as the text, in a clipping box or a scroll view: the
// lines' pitch is measured as one line of the label's font, independent of the check's own line
// boxes.
TEST_F(ScreenAuditChecksTest, TextCutAtAClipEdgeShowsWholeLinesOrScrollsByWholeLines) {
  const std::string text = "ONE\nTWO\nTHREE\nFOUR";
  const ui::Font font{"System", 15};
  const double pitch =
      renderer_.text()
          .measure(window::plainRuns("ONE", font, {}), 0, {ui::TextAlignment::Left, 1})
          .height;
  const double textHeight =
      renderer_.text()
          .measure(window::plainRuns(text, font, {}), 150, {ui::TextAlignment::Left, 0})
          .height;
  ASSERT_NEAR(textHeight, 4 * pitch, 0.5);
  struct Case {
    const char* name;
    bool scrolls;    // a scroll view rather than a clipping box
    double lines;    // the box's height, in lines
    double top;      // the label's top in the box (its content), in lines
    double content;  // a scroll view's content height and offset, in lines
    double offset;
    const char* cut;       // the finding's figure has this ("" none)
    bool inLines = false;  // a scroll view whose text the window draws in whole lines only
  };
  const Case cases[] = {
      {"a box whose edge falls between lines", false, 2, 0, 0, 0, ""},
      {"a box whose edge cuts the third line", false, 2.5, 0, 0, 0, "line 3 of 4 cut"},
      {"a box that cuts the first line's top", false, 4, -0.5, 0, 0, "line 1 of 4 cut"},
      {"a scroll view of whole lines, at the top", true, 3, 0, 4, 0, ""},
      {"a scroll view of whole lines, scrolled half a line", true, 3, 0, 4, 0.5, ""},
      {"a scroll view of two and a half lines", true, 2.5, 0, 4, 0, "line 3 of 4 cut"},
      {"a scroll view of whole lines that does not scroll", true, 4, 0.5, 4, 0, "line 4 of 4 cut"},
      {"a scroll view of two and a half lines drawn in whole lines", true, 2.5, 0, 4, 0.3, "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto children = root()->subviews();
    for (const auto& v : children) v->removeFromSuperview();
    std::shared_ptr<ui::View> box;
    if (c.scrolls) {
      auto scroll = add<ui::ScrollView>("Box", {20, 100, 150, c.lines * pitch});
      scroll->setContentSize({150, c.content * pitch});
      scroll->setContentOffset({0, c.offset * pitch});
      if (c.inLines) scroll->setTextLines(pitch, 0);
      box = scroll;
    } else {
      box = add<ui::View>("Box", {20, 100, 150, c.lines * pitch});
      box->setClipsToBounds(true);
    }
    auto l = label("Lines", {0, c.top * pitch, 150, textHeight}, text, ui::Color::black(), box);
    l->setNumberOfLines(0);
    const auto found = run(screenaudit::checkTextCut);
    if (std::string(c.cut).empty()) {
      EXPECT_TRUE(found.empty()) << found.front().line();
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_TRUE(found[0].view.ends_with("/Box/Lines")) << found[0].view;
      EXPECT_NE(found[0].figure.find(c.cut), std::string::npos) << found[0].figure;
      EXPECT_NE(found[0].figure.find("/Box"), std::string::npos) << found[0].figure;
    }
  }
}

// A list's rows scroll in row by row: a row's text cut at the list's edge is not judged.
TEST_F(ScreenAuditChecksTest, ARowOfAListCutAtItsEdgeIsNotATextCut) {
  auto table = add<ui::TableView>("List", {20, 100, 150, 30});
  label("RowText", {0, 20, 150, 20}, "A ROW", ui::Color::black(), table);
  EXPECT_TRUE(run(screenaudit::checkTextCut).empty());
}

}  // namespace
