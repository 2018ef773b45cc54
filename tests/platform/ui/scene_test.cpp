// Scene files: outlets bound after the view loads, kind mismatches, broken files, constraints
// tied to frames and cells made from prototypes.
#include "UiTest.h"
#include "platform/ui/OutletLists.h"

namespace {

// A screen controller for the "test_outlets" scene. It keeps one field for each outlet kind it
// asks for, and two fields that are meant to end up null. In viewDidLoad it records whether
// outlets were already set, so a test can check that binding happens before viewDidLoad.
class SceneTest : public uitest::UiTest {};

class OutletScreen : public ui::ScreenController {
 public:
  std::string sceneName() const override { return "test_outlets"; }
  // Each lookup gives the view of that name only when its kind matches the requested type.
  // Otherwise the field stays null and a console line is written, as the second test checks.
  void bindOutlets(ui::Scene& scene) override {
    PopupNorad = scene.outlet<ui::Label>("PopupNorad");
    ClosePopup = scene.outlet<ui::Button>("ClosePopup");
    searchBar = scene.outlet<ui::SearchBar>("searchBar");
    Satlist = scene.outlet<ui::TableView>("Satlist");
    PopupBottom = scene.outlet<ui::LayoutConstraint>("PopupBottom");
    // Asks for the label's name again but as a Button, so this same view is requested under the
    // wrong kind.
    WrongKind = scene.outlet<ui::Button>("PopupNorad");
    Missing = scene.outlet<ui::Label>("NoSuchOutlet");
  }
  // PopupNorad is only non-null here if bindOutlets ran before this call; the first test reads the
  // result through outletsAtLoad.
  void viewDidLoad() override { outletsAtLoad = PopupNorad != nullptr; }

  std::shared_ptr<ui::Label> PopupNorad;
  std::shared_ptr<ui::Button> ClosePopup;
  std::shared_ptr<ui::SearchBar> searchBar;
  std::shared_ptr<ui::TableView> Satlist;
  std::shared_ptr<ui::LayoutConstraint> PopupBottom;
  std::shared_ptr<ui::Button> WrongKind;
  std::shared_ptr<ui::Label> Missing;
  // Stays false until viewDidLoad runs, so false also means the view was never loaded.
  bool outletsAtLoad = false;
};

TEST_F(SceneTest, OutletsAreAbsentBeforeTheViewLoadsAndBoundBeforeViewDidLoad) {
  auto screen = std::make_shared<OutletScreen>();
  // Before any load, no scene has been read and every outlet field still holds the null it was
  // default-constructed with.
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_EQ(screen->PopupNorad, nullptr);

  // This load builds the scene, binds the outlets and calls viewDidLoad; outletsAtLoad being true
  // shows that order.
  screen->loadViewIfNeeded();
  ASSERT_TRUE(screen->isViewLoaded());
  EXPECT_TRUE(screen->outletsAtLoad);
  ASSERT_NE(screen->PopupNorad, nullptr);
  EXPECT_EQ(screen->PopupNorad->text(), "NORAD");
  EXPECT_EQ(screen->PopupNorad->font(), ui::Font::bold(9));
  EXPECT_EQ(screen->PopupNorad->textColor(), ui::Color::white());
  EXPECT_EQ(screen->PopupNorad->alignment(), ui::TextAlignment::Center);
  EXPECT_FALSE(screen->PopupNorad->isUserInteractionEnabled());
  ASSERT_NE(screen->ClosePopup, nullptr);
  EXPECT_EQ(screen->ClosePopup->title(), "X");
  EXPECT_EQ(screen->ClosePopup->imageName(), "xmark");
  EXPECT_TRUE(screen->ClosePopup->isUserInteractionEnabled());
  EXPECT_EQ(screen->searchBar->placeholder(), "SEARCH");
  EXPECT_EQ(screen->Satlist->rowHeight(), 60);
  // 390 by 844 is the root frame this scene gives; broken scene files get a root of the same size.
  EXPECT_EQ(screen->view()->frame(), (ui::Rect{0, 0, 390, 844}));
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb255(0x10, 0x18, 0x20));

  // The outlet is the view in the tree, under its parent.
  auto popup = screen->scene().view("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(screen->PopupNorad->superview(), popup);
  EXPECT_TRUE(popup->isHidden());
  // The scene can be asked for a named view directly, including one the screen never bound to a
  // field.
  auto image = screen->scene().outlet<ui::ImageView>("PopupImage");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->image(), nullptr);
  EXPECT_EQ(image->image()->symbolName(), "star.fill");

  // A second load does nothing.
  auto norad = screen->PopupNorad;
  screen->loadViewIfNeeded();
  // Comparing pointers rather than text shows the second call kept the very same label object.
  EXPECT_EQ(screen->PopupNorad, norad);
}

TEST_F(SceneTest, KindMismatchAndMissingOutletsAreNullWithAConsoleLine) {
  auto screen = std::make_shared<OutletScreen>();
  screen->loadViewIfNeeded();
  // WrongKind asked for PopupNorad as a Button, so it is null even though a view of that name
  // exists.
  EXPECT_EQ(screen->WrongKind, nullptr);
  EXPECT_TRUE(platform::consoleContains("outlet PopupNorad is a label"));
  EXPECT_EQ(screen->Missing, nullptr);
  EXPECT_TRUE(platform::consoleContains("no outlet named NoSuchOutlet"));
  // An unknown kind is a plain view.
  auto mystery = screen->scene().view("Mystery");
  ASSERT_NE(mystery, nullptr);
  // A view whose kind the scene does not know is still built, as a plain view, rather than
  // dropped.
  EXPECT_EQ(mystery->kind(), ui::ViewKind::View);
  EXPECT_TRUE(platform::consoleContains("unknown kind \"hologram\""));
}

// An object whose outlets are bound from one list: each field's declared type is the kind its
// view must have.
#define ORB_LISTED_OUTLETS(X) X(Title) X(Close) X(Box) X(BoxHeight) X(Headline) X(Gone)
// ORB_LISTED_OUTLETS is one list of names. ORB_BIND_OUTLETS expands it into one kind-checked
// lookup per field, and ORB_OUTLET_FUNCTIONS builds outletNames and isOutletBound from the same
// list, so a name added there reaches all three.
struct ListedOutlets {
  std::shared_ptr<ui::Label> Title;
  std::shared_ptr<ui::Button> Close;
  std::shared_ptr<ui::View> Box;
  std::shared_ptr<ui::LayoutConstraint> BoxHeight;
  std::shared_ptr<ui::Button> Headline;  // a label in the scene
  std::shared_ptr<ui::Slider> Gone;      // not in the scene

  static const std::vector<std::string>& outletNames();
  // As the test shows: nullopt for a name not in the list, false while the field is null, and true
  // once it holds a view.
  std::optional<bool> isOutletBound(const std::string& name) const;
  void bindOutlets(ui::Scene& scene) { ORB_BIND_OUTLETS(ORB_LISTED_OUTLETS) }
};
// Defines the two declared functions outside the struct, from the same list that bindOutlets
// expands.
ORB_OUTLET_FUNCTIONS(ListedOutlets, ORB_LISTED_OUTLETS)

TEST_F(SceneTest, ListedOutletsAreBoundByNameAndKindAndEveryMissOneIsReported) {
  // The scene name "Listed" is the prefix of its console lines, and the constraint is attached to
  // Box through its "view" key.
  ui::Scene scene = ui::Scene::fromJson("Listed", R"({"root": {"children": [
      {"name": "Title", "kind": "label", "text": "T"},
      {"name": "Close", "kind": "button"},
      {"name": "Box", "kind": "scrollView"},
      {"name": "Headline", "kind": "label"}]},
      "constraints": [{"name": "BoxHeight", "constant": 40, "view": "Box", "attribute": "height"}]})");
  ListedOutlets outlets;
  // The names come back in the order of the macro list, not sorted.
  EXPECT_EQ(ListedOutlets::outletNames(),
            (std::vector<std::string>{"Title", "Close", "Box", "BoxHeight", "Headline", "Gone"}));
  // Before binding, every field is null, so every listed name reports false.
  for (const auto& name : ListedOutlets::outletNames())
    EXPECT_EQ(outlets.isOutletBound(name), false) << name;

  outlets.bindOutlets(scene);
  ASSERT_NE(outlets.Title, nullptr);
  EXPECT_EQ(outlets.Title->text(), "T");
  // Pointer equality shows that the outlet is the view in the scene's tree, not a copy.
  EXPECT_EQ(outlets.Close, scene.view("Close"));
  // A field of a base type takes a view of any kind derived from it.
  EXPECT_EQ(outlets.Box, scene.view("Box"));
  ASSERT_NE(outlets.BoxHeight, nullptr);
  EXPECT_EQ(outlets.BoxHeight->constant(), 40);
  // Headline is a label in the scene but a Button field, so it stays null like a missing outlet.
  EXPECT_EQ(outlets.Headline, nullptr);
  EXPECT_EQ(outlets.Gone, nullptr);
  // Only the two misses are logged, in list order; the four successful binds write nothing.
  EXPECT_EQ(platform::consoleLines(),
            (std::vector<std::string>{
                "scene Listed: outlet Headline is a label, not the kind the screen expects",
                "scene Listed: no outlet named Gone"}));
  for (const char* name : {"Title", "Close", "Box", "BoxHeight"})
    EXPECT_EQ(outlets.isOutletBound(name), true) << name;
  EXPECT_EQ(outlets.isOutletBound("Headline"), false);
  // A name outside the list is unknown to isOutletBound, which differs from an unbound field.
  EXPECT_EQ(outlets.isOutletBound("NotListed"), std::nullopt);
}

TEST_F(SceneTest, ConstraintsAreReadByNameAndMoveTheirEdge) {
  auto screen = std::make_shared<OutletScreen>();
  screen->loadViewIfNeeded();
  ASSERT_NE(screen->PopupBottom, nullptr);
  // The scene gives PopupBottom a constant of 7.
  EXPECT_EQ(screen->PopupBottom->constant(), 7);
  auto popup = screen->scene().view("Popup");
  // The root is 844 high and the popup 200, so a bottom inset of 7 puts its top at 844 − 200 − 7 =
  // 637.
  EXPECT_EQ(popup->frame().y, 844 - 200 - 7);

  // Setting the constant moves the view at once: 844 − 200 − 500 = 144.
  screen->PopupBottom->setConstant(500);
  EXPECT_EQ(popup->frame().y, 844 - 200 - 500);

  // Released, the edge goes back to where the scene put it; raised again, it follows the constant.
  screen->PopupBottom->setPriority(1);
  // At priority 1 the constraint no longer holds the edge, and 600 is the y that the scene's frame
  // gave the popup.
  EXPECT_EQ(popup->frame().y, 600);
  screen->PopupBottom->setPriority(1000);
  EXPECT_EQ(popup->frame().y, 844 - 200 - 500);

  // A constant measured the other way from a safe area: 7 shows the view, 500 puts it below.
  screen->PopupBottom->setMapping(-1, 34);
  EXPECT_EQ(popup->frame().y, 844 - 200 - (34 - 500));
  screen->PopupBottom->setConstant(7);
  // For constant 7 the inset is 34 − 7 = 27, so y = 844 − 200 − 27 = 617 and the popup is on
  // screen.
  EXPECT_EQ(popup->frame().y, 844 - 200 - 27);
  // The same mapping read from the file applies at load: constant 500 gives an inset of −466, so y
  // = 644 + 466 for the 200-high card.
  const ui::Scene mapped = ui::Scene::fromJson(
      "Mapped", R"({"root": {"children": [{"name": "Card", "frame": [0, 0, 100, 200]}]},
                    "constraints": [{"name": "CardBottom", "constant": 500, "view": "Card",
                                     "attribute": "bottom", "multiplier": -1, "offset": 34}]})");
  EXPECT_EQ(mapped.view("Card")->frame().y, 844 - 200 + 466);
  EXPECT_EQ(mapped.constraint("CardBottom")->multiplier(), -1);

  // A constraint tied to no view: raising its priority moves nothing, and it still reports no
  // view.
  auto free = screen->scene().outlet<ui::LayoutConstraint>("PopupTagHeightPriority");
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->priority(), 1);
  free->setPriority(1000);
  EXPECT_EQ(free->view(), nullptr);
}

// A trailing constraint moves a view whose leading edge is free, and narrows one whose leading
// edge a constraint holds (listed before or after it): the left edge stays where it was.
TEST_F(SceneTest, ATrailingConstraintNarrowsAViewWhoseLeadingEdgeIsPinned) {
  const std::string trailing =
      R"({"name": "End", "constant": 10, "view": "Line", "attribute": "trailing"})";
  const std::string leading =
      R"({"name": "Start", "constant": 10, "view": "Line", "attribute": "leading"})";
  // atScene is the frame after loading; at35 is the frame after End's constant is set to 35.
  struct Case {
    const char* what;
    std::string constraints;
    ui::Rect atScene, at35;
  };
  // A root 390 wide with a constant of 10 matches the scene frame, since 10 + 370 = 390 − 10. At
  // 35 a free leading edge shifts x by 25 to −15, while a pinned one keeps x at 10 and narrows the
  // width to 390 − 10 − 35 = 345.
  const Case cases[] = {
      {"trailing only", trailing, {10, 6, 370, 48}, {-15, 6, 370, 48}},
      {"leading first", leading + ", " + trailing, {10, 6, 370, 48}, {10, 6, 345, 48}},
      {"trailing first", trailing + ", " + leading, {10, 6, 370, 48}, {10, 6, 345, 48}},
  };
  for (const Case& c : cases) {
    // The constraint list is pasted into the JSON, so each case differs only in which constraints
    // exist and in what order.
    const ui::Scene scene =
        ui::Scene::fromJson("Cell", R"({"root": {"frame": [0, 0, 390, 83], "children": [
                     {"name": "Line", "kind": "label", "frame": [10, 6, 370, 48]}]},
                   "constraints": [)" + c.constraints +
                                        "]}");
    auto line = scene.view("Line");
    ASSERT_NE(line, nullptr) << c.what;
    EXPECT_EQ(line->frame(), c.atScene) << c.what;
    scene.constraint("End")->setConstant(35);
    EXPECT_EQ(line->frame(), c.at35) << c.what;
    // Going back to 10 must restore the scene frame exactly, so the change does not pile up from
    // one setConstant to the next.
    scene.constraint("End")->setConstant(10);
    EXPECT_EQ(line->frame(), c.atScene) << c.what;
  }
}

TEST_F(SceneTest, BrokenOrMissingSceneFilesGiveAnEmptyFullScreenRoot) {
  // Its scene name comes from the constructor, so one controller type can try each bad name in
  // turn.
  struct Named : ui::ScreenController {
    explicit Named(std::string n) : n_(std::move(n)) {}
    std::string sceneName() const override { return n_; }
    void bindOutlets(ui::Scene& scene) override { outlet = scene.outlet<ui::View>("A"); }
    std::string n_;
    std::shared_ptr<ui::View> outlet;
  };
  // A file that is in the scenes but does not parse, a name with no file, and a path-like name
  // that is refused before any file is read.
  for (std::string name : {"test_broken", "test_no_such_scene", "../etc/passwd"}) {
    SCOPED_TRACE(name);
    // Clearing first makes the consoleLines check below see only what this name's load wrote.
    platform::clearConsole();
    auto screen = std::make_shared<Named>(name);
    auto root = screen->view();
    ASSERT_NE(root, nullptr);
    // Whatever the failure, the root is an empty 390 by 844 view and the outlet lookup finds
    // nothing.
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(root->frame(), (ui::Rect{0, 0, 390, 844}));
    EXPECT_EQ(screen->outlet, nullptr);
    EXPECT_FALSE(screen->scene().isValid());
    EXPECT_FALSE(platform::consoleLines().empty());
  }
  // The console was last cleared for the final name, so this line comes from loading
  // "../etc/passwd".
  EXPECT_TRUE(platform::consoleContains("not a scene name"));
}

TEST_F(SceneTest, ValuesOfTheWrongTypeAreIgnored) {
  auto scene = ui::Scene::load("test_wrongtypes");
  ASSERT_TRUE(scene.isValid());
  auto label = scene.outlet<ui::Label>("Label");
  ASSERT_NE(label, nullptr);  // the first of two views named so
  // Empty text, alpha 1 and a zero rect are the label's defaults, which remain because the file's
  // values of the wrong type were ignored.
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(label->alpha(), 1.0);
  EXPECT_EQ(label->frame(), ui::Rect{});
  EXPECT_TRUE(platform::consoleContains("duplicate view name \"Label\""));
  auto slider = scene.outlet<ui::Slider>("Slider");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimumValue(), 0);
  EXPECT_EQ(slider->maximumValue(), 10);
  // The slider's value matches its maximum of 10.
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(scene.root()->subviews().size(), 4u);  // the 7 became a plain view
  EXPECT_TRUE(platform::consoleContains("a constraint without a name"));
  EXPECT_NE(scene.constraint("Tied"), nullptr);
  // This file has no SatCell prototype, unlike test_outlets, which the last test uses.
  EXPECT_FALSE(scene.hasPrototype("SatCell"));
}

// A cell type bound from a prototype: each makeCell call builds fresh views from the prototype and
// runs this bindOutlets on them.
class SatCell : public ui::TableViewCell {
 public:
  void bindOutlets(ui::Scene& scene) override { SatName = scene.outlet<ui::Label>("SatName"); }
  std::shared_ptr<ui::Label> SatName;
};

TEST_F(SceneTest, CellsAreMadeFromPrototypesWithTheirOwnOutlets) {
  auto scene = ui::Scene::load("test_outlets");
  auto a = scene.makeCell<SatCell>("SatCell");
  auto b = scene.makeCell<SatCell>("SatCell");
  ASSERT_NE(a->SatName, nullptr);
  ASSERT_NE(b->SatName, nullptr);
  // Two cells from one prototype get separate labels, so setting one row's text cannot change
  // another's.
  EXPECT_NE(a->SatName, b->SatName);
  EXPECT_EQ(a->reuseIdentifier(), "SatCell");
  EXPECT_EQ(a->fittingHeight(), 60);
  // The prototype's views go under the cell's contentView, not directly under the cell.
  EXPECT_EQ(a->SatName->superview(), a->contentView());
  EXPECT_EQ(a->contentView()->superview(), a);
  // Prototype views are not outlets of the screen.
  EXPECT_EQ(scene.view("SatName"), nullptr);

  // An unknown prototype still gives a usable cell, with the reuse identifier set but no outlets,
  // rather than a null pointer.
  auto bare = scene.makeCell<SatCell>("NoSuchCell");
  EXPECT_EQ(bare->SatName, nullptr);
  EXPECT_EQ(bare->reuseIdentifier(), "NoSuchCell");
}

}  // namespace
