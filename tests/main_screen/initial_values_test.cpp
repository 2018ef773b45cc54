// The main screen as it is made (the initial values other parts rely on) and after its view
// loads (every outlet bound, every control wired, the layout of a phone screen).
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "main_screen/ViewController.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace {

// Tests the main screen's controller in two stages: right after it is made, and after its view
// loads. Before loading, the tests check fixed starting values that other parts read, outlets that
// are not yet bound, and child screens with no delegate. After loadViewIfNeeded they check that
// every outlet is bound and each control carries one action. They also check the phone layout,
// with cards and popups out of sight, and that the child screens are replaced by ones that report
// back to this screen. Each test builds its own controller, and the fixture's manual clock moves
// only when a test advances it.
class MainScreenTest : public orbtest::ManualTimeTest {};

// Numbers of every type go into one table as doubles, so a single loop can check them all and name
// the field that fails.
TEST_F(MainScreenTest, StartsWithTheInitialValuesOtherPartsRelyOn) {
  auto vc = std::make_shared<ViewController>();
  // `field` is only the failure label; it is the name other parts use for the value, which may
  // differ from the accessor it is read through.
  struct Number {
    const char* field;
    double actual;
    double expected;
  };
  // Rows read state structs, accessors (renderTime, runToken, waveRunning) and static constants
  // alike. Bools become 0 or 1, so `currentlyUpdating` expects waveRunning() to be true on a
  // screen that was just made. Values are compared exactly, with no tolerance, so 1.1 or 1.5 must
  // equal the stored double.
  const std::vector<Number> numbers = {
      {"myID", double(vc->session().state().myID), -2},
      {"sats", double(vc->catalogue().sats()), -1},
      {"satRenderTime", vc->chains().renderTime(), 3.0},
      {"errorCountMax", double(vc->feed().state().errorCountMax), 240},
      {"firstTimeHold", double(vc->spheres().state().firstTimeHold), 1},
      {"myAccHold", double(vc->session().state().myAccHold), 1},
      {"inAR", double(vc->sky().state().inAR), -1},
      {"animateTime", vc->globeCamera().state().animateTime, 1.5},
      {"AltitudeOnPopupRenderID", double(vc->card().state().AltitudeOnPopupRenderID), -1},
      {"CurrentThread", double(vc->chains().runToken()), 0},
      {"checkIfSatDataNeededBool", double(vc->feed().state().checkIfSatDataNeededBool), 0},
      {"currentlyUpdating", double(vc->chains().waveRunning()), 1},
      {"lastShownSat", double(vc->chains().waveLastRow()), -1},
      {"lastGoToSatID", double(vc->globeCamera().state().lastGoToSatID), -1},
      {"lastGoToCdmID", double(vc->events().state().lastGoToCdmID), -1},
      {"PurposeIndexForWeblink", double(vc->card().state().PurposeIndexForWeblink), -1},
      {"ShowAllUnderDaysOld", double(vc->feed().state().ShowAllUnderDaysOld), 60},
      {"kernValue", vc->spheres().state().kernValue, 1.1},
      {"PopupBottomOff", SatelliteCard::PopupBottomOff, 500},
      {"PopupTickerHeightOn", SatelliteCard::PopupTickerHeightOn, 47},
      {"cdmPopupHeightOn", EventState::cdmPopupHeightOn, 196},
  };
  // Streaming `n.field` into the expectation puts the name into the message of each failing row,
  // so one failure does not hide the rest.
  for (const auto& n : numbers) EXPECT_EQ(n.actual, n.expected) << n.field;

  // Text values are kept as actual/expected pairs with no label; a failure message shows both
  // strings, which is enough to find the row.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {vc->feed().state().renderFilterString, "0"},
      {vc->feed().state().pastRenderFilterString, "0"},
      {vc->feed().state().previouslyAppliedRenderFilter, "0"},
      {vc->events().state().cdmEventIdStore, "-1"},
  };
  for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);

  // Before the first load every column is empty although `sats` is -1.
  EXPECT_TRUE(vc->catalogue().satID().empty());
  // The catalogue's columns start empty and are filled only by the first load.
  EXPECT_TRUE(vc->catalogue().posList().empty());
  // No event is cached before the first fetch.
  EXPECT_TRUE(vc->events().state().eventCache.empty());
  // The is_object check rules out any other kind of empty value, so the cache must start as an
  // empty object that later code can add keys to.
  EXPECT_TRUE(vc->tutorials().state().notificationCache.is_object() &&
              vc->tutorials().state().notificationCache.empty());
  // The date equals the fixture's fixed epoch, so the card takes today's date from the test clock
  // when it is made.
  EXPECT_DOUBLE_EQ(vc->card().state().TodaysDateDate, orbtest::kTestEpoch);
  // The bold style is size 9; the regular style below uses medium weight, not a regular one, at
  // the same size.
  EXPECT_EQ(vc->card().state().bold.font, ui::Font::bold(9));
  EXPECT_EQ(vc->card().state().regular.font, ui::Font::medium(9));

  // There are eleven rules, one for each palette entry below. The whole vector is compared, so
  // both the order and the count matter, and the all −1 rows must stay in their places.
  const std::vector<ColorRule> rules = {{0, 3, 0},    {-1, -1, -1}, {0, 10, 0}, {1, 200, 0},
                                        {1, 52, 0},   {2, 1703, 1}, {0, 1, 0},  {2, 2401, 1},
                                        {-1, -1, -1}, {1, 205, 0},  {1, 232, 0}};
  // The comparison is element by element through ColorRule's equality, so a rule added or moved
  // anywhere fails here.
  EXPECT_EQ(vc->spheres().state().colorPref, rules);
  const std::vector<RgbColor> palette = {
      {0.9803, 0.1647, 0.1647}, {1.0, 0.4392, 0.149},     {1.0, 0.9176, 0.0},
      {0.6274, 1.0, 0.3607},    {0.1921, 0.5803, 0.0},    {0.0941, 0.8431, 0.8705},
      {0.3311, 0.3394, 1.0},    {0.4431, 0.1372, 0.6901}, {0.608, 0.502, 0.808},
      {1.0, 0.5803, 0.7215},    {0.8392, 0.6901, 0.5372}};
  // The palette is indexed in step with colorPref; its eleven entries must match exactly and in
  // order.
  EXPECT_EQ(vc->spheres().state().colorPalette, palette);
}

// Every outlet the main screen's design names, by concern.
const std::vector<std::string> kOutlets = {
    // Header, menu and controls on the globe.
    "Header", "HeaderTop", "HeaderGradientBackground", "LabelGradientBackground", "SatList", "News",
    "Leaders", "Contact", "UnreadChatBadge", "UnreadChatBadgePosition", "NotificationSymbol",
    "RightMainMenuButton", "RightMainButtonColumnHeight", "GlobeBox", "GoToMe", "GoToMeHeight",
    "Geostationary", "GeostationaryBottom", "StartAR", "LocalSearch", "MultiSelectButton",
    "LoadingBar", "LoadingMessage", "ActivityWheel", "CheckIn", "CheckInImage", "NearbyLabel1",
    "NearbyLabel2", "altitudeJoystickView", "positionJoystickView", "orientationJoystickView",
    "sceneView",
    // Satellite card, ticker and launched-with list.
    "Popup", "PopupBottom", "PopupLabel", "PopupLabel2", "PopupTag", "PopupTagHeightPriority",
    "PopupLaunch", "PopupLaunch2", "PopupNorad", "PopupIntldes", "PopupChecks", "PopupPoints",
    "PopupWeblink", "PopupFavorite", "PopupGoToSat", "PopupImage", "PopupImageWidth",
    "PopupImageExpanded", "PopupDescription", "PopupDescriptionScrollView",
    "PopupDescriptionScrollViewHeight", "IconTrayMargin", "IconTrayHeight", "NextPassHeight",
    "LaunchImageContainerWidth", "ExtraSatDetailsTextView", "MorePopup", "MorePopupWidth",
    "ClosePopup", "PopupTickerView", "PopupTickerText", "PopupTickerHeight",
    "PopupTickerBottomConstraint", "CdmPopupTickerBottomConstraint", "PopupImageLaunchToggle",
    "LaunchedWithTable", "LaunchedWithLabel", "LaunchedWithContainer",
    // Event card.
    "cdmPopup", "cdmPopupHeight", "cdmSat1Name", "cdmSat2Name", "cdmSat1Type", "cdmSat2Type",
    "cdmSat1Country", "cdmSat2Country", "cdmCreatedLabel", "cdmProbLabel", "cdmMinRangeLabel",
    "cdmDatetimeLabel", "TopLeftLabel", "CdmDatetimeTopLabel", "CdmSatellitesInvolvedLabel",
    "MarginAboveSat1Name", "LineBetweenSatNames", "PrecedenceBox", "Precedence1Button",
    "Precedence2Button", "Precedence3Button", "Precedence4Button", "ObserveCDMButton",
    // Popups and notices.
    "WaitLabel", "WaitLabelText", "HelpLabel", "HelpMenu", "HelpOkayButton", "NetworkErrorPopup",
    "PromotionPopup", "PrevTitle", "PostTitle", "PromotionBody", "PromotionUpcoming",
    "PromotionImage", "NotificationPopup", "NotificationTitle", "NotificationImage",
    "NotificationBody", "NotificationGoToSat", "NotificationConstraint",
    // Tutorials.
    "TutorialLabel", "TutorialGoToMe", "TutorialCheckin", "TutorialAccount", "TutorialStart",
    "TutorialSatlist", "TutorialLeaders", "TutorialNews", "TutorialCheckinImage",
    "TutorialOkayPosition", "TutorialToes", "NewStartTutorialButton", "NewestTutorial",
    "NewestTutorialImage", "NewestTutorialButton1", "NewestTutorialButton2",
    "NewestTutorialButton3",
    // Manual location.
    "ManualLocationPopup", "ManualLocationConfirm", "ManualLocationPositionLabel",
    "ManualLocationBadge", "ManualLocationBadgeHeight"};

// Binding must wait for loadViewIfNeeded: a lookup by name fails before it and succeeds for every
// designed outlet after it.
TEST_F(MainScreenTest, EveryOutletIsBoundOnceTheViewLoadsAndNotBefore) {
  auto vc = std::make_shared<ViewController>();
  // Comparing as sets ignores order and duplicates. A name added to the design but not to
  // kOutlets, or the reverse, fails here, before any binding is checked.
  EXPECT_EQ(std::set<std::string>(ViewController::outletNames().begin(),
                                  ViewController::outletNames().end()),
            std::set<std::string>(kOutlets.begin(), kOutlets.end()));
  // Making the controller alone binds nothing; code that touches an outlet before the view loads
  // would meet an unbound one.
  for (const auto& name : kOutlets) EXPECT_FALSE(vc->isOutletBound(name)) << name;

  // Loading the view is the step that builds the scene and binds each outlet by name.
  vc->loadViewIfNeeded();
  // The scene must be valid; the binding checks below are only meaningful once it is.
  EXPECT_TRUE(vc->scene().isValid());
  for (const auto& name : kOutlets) EXPECT_TRUE(vc->isOutletBound(name)) << name;
  // An unknown name reports false instead of failing, so isOutletBound cannot pass simply by
  // answering true for everything.
  EXPECT_FALSE(vc->isOutletBound("NoSuchOutlet"));
  // The scene matched every outlet by name and kind.
  for (const auto& line : platform::consoleLines()) ADD_FAILURE() << line;
}

// Each control carries exactly one touch-up action, each gesture view exactly one recognizer, and
// pressing every button on a fresh screen must not reach anything that is not there yet.
TEST_F(MainScreenTest, ControlsAndGesturesReachTheirActions) {
  auto vc = std::make_shared<ViewController>();
  vc->loadViewIfNeeded();
  // Buttons are taken from the sub-parts that own them; LocalSearch is held directly by the
  // controller. The same list is pressed again further down.
  const std::vector<std::shared_ptr<ui::Button>> buttons = {vc->menu().SatList,
                                                            vc->menu().News,
                                                            vc->menu().Leaders,
                                                            vc->menu().Contact,
                                                            vc->menu().RightMainMenuButton,
                                                            vc->globeCamera().GoToMe,
                                                            vc->globeCamera().Geostationary,
                                                            vc->menu().Header,
                                                            vc->location().ManualLocationConfirm,
                                                            vc->card().MorePopup,
                                                            vc->card().PopupWeblink,
                                                            vc->card().PopupFavorite,
                                                            vc->card().PopupGoToSat,
                                                            vc->card().PopupImageLaunchToggle,
                                                            vc->card().ClosePopup,
                                                            vc->card().MultiSelectButton,
                                                            vc->LocalSearch,
                                                            vc->events().ObserveCDMButton,
                                                            vc->events().Precedence1Button,
                                                            vc->events().Precedence2Button,
                                                            vc->events().Precedence3Button,
                                                            vc->events().Precedence4Button,
                                                            vc->sky().StartAR,
                                                            vc->checkins().CheckIn,
                                                            vc->tutorials().NewestTutorialButton1,
                                                            vc->tutorials().NewestTutorialButton2,
                                                            vc->tutorials().NewestTutorialButton3,
                                                            vc->tutorials().TutorialAccount,
                                                            vc->tutorials().TutorialStart,
                                                            vc->tutorials().HelpOkayButton,
                                                            vc->tutorials().NotificationGoToSat};
  // ASSERT stops the test on an unbound button before it is dereferenced.
  for (const auto& button : buttons) {
    ASSERT_TRUE(button);
    // The count must be exactly one, so a control wired twice fails just as an unwired one does.
    EXPECT_EQ(button->actionCount(ui::ControlEvent::TouchUpInside), 1u) << button->name();
  }
  // Buttons of the scene that carry an action without being outlets.
  for (const char* name :
       {"PopupRecolorButton", "PopupNextPassButton", "PopupShareButton", "PopupTickerPrevButton",
        "PopupTickerNextButton", "CdmPopupShareButton", "cdmClosePopupButton",
        "CloseManualLocationButton", "ManualLocationBadgeButton", "NetworkErrorRetryButton",
        "NetworkErrorOkayButton", "PromotionLinkButton", "PromotionDismissButton",
        "NotificationDismissButton"}) {
    // dynamic_pointer_cast yields null both for a missing view and for a view that is not a
    // Button; the ASSERT below catches either case.
    auto button = std::dynamic_pointer_cast<ui::Button>(vc->scene().view(name));
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(button->actionCount(ui::ControlEvent::TouchUpInside), 1u) << name;
  }
  // Directions are gathered in a multiset so duplicates count: two Up recognizers on the card
  // would not match the expected set.
  auto swipes = [](const std::shared_ptr<ui::View>& view) {
    std::multiset<ui::SwipeDirection> directions;
    for (const auto& g : view->gestureRecognizers())
      if (auto s = std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g))
        directions.insert(s->direction());
    return directions;
  };
  // The satellite card takes swipes in all four directions.
  EXPECT_EQ(swipes(vc->card().Popup), (std::multiset<ui::SwipeDirection>{
                                          ui::SwipeDirection::Up, ui::SwipeDirection::Down,
                                          ui::SwipeDirection::Left, ui::SwipeDirection::Right}));
  // The event card takes only sideways swipes.
  EXPECT_EQ(
      swipes(vc->events().cdmPopup),
      (std::multiset<ui::SwipeDirection>{ui::SwipeDirection::Left, ui::SwipeDirection::Right}));
  // The casts to shared_ptr<ui::View> give the braced list a single element type, because some of
  // these outlets have narrower types.
  for (const auto& view :
       {vc->tutorials().NewStartTutorialButton, std::shared_ptr<ui::View>(vc->card().PopupImage),
        std::shared_ptr<ui::View>(vc->card().PopupImageExpanded),
        std::shared_ptr<ui::View>(vc->card().LaunchedWithLabel), vc->sky().sceneView}) {
    // There must be exactly one recognizer, so index 0 below is the one that is fired.
    ASSERT_EQ(view->gestureRecognizers().size(), 1u) << view->name();
    EXPECT_TRUE(view->isUserInteractionEnabled()) << view->name();
    EXPECT_TRUE(view->gestureRecognizers()[0]->fire()) << view->name();
  }
  // Every action runs without touching anything that is not there yet.
  for (const auto& button : buttons) button->sendTouchUpInside();
  // The menu presents its screens: let the transition end, so no queued step keeps the screen
  // alive until the process exits.
  advance(ui::kPresentDuration);
  // An action that outlives its screen does nothing.
  auto orphan = vc->menu().SatList;
  // `orphan` keeps the button alive after the controller is gone. Advancing past the transition
  // above means no queued step is still holding the screen.
  vc.reset();
  // The send must still report true once the screen is destroyed.
  EXPECT_TRUE(orphan->sendTouchUpInside());
}

// Checks the loaded screen against the phone's size: globe and root view fill the screen, the
// header is near the top, the cards and popups sit out of sight, and the menu stays inside the
// screen.
TEST_F(MainScreenTest, SceneIsLaidOutForAPhoneWithCardsAndPopupsOutOfSight) {
  // Past the first run: the start-up shows the first-run tutorial panel otherwise.
  platform::Settings::shared().setBool("tutorialComplete", true);
  // The setting is written before the controller is made, because start-up reads it while the view
  // loads.
  auto vc = std::make_shared<ViewController>();
  vc->loadViewIfNeeded();
  const ui::Rect screen{0, 0, ui::kScreenWidth, ui::kScreenHeight};
  // The root view spans the whole screen rectangle built from the platform's screen constants.
  EXPECT_EQ(vc->view()->frame(), screen);
  // The globe fills the screen too, so nothing else covers a strip of it by layout alone.
  EXPECT_EQ(vc->GlobeBox->frame(), screen);
  // Only an upper bound is checked: the header must start within the top 100 points.
  EXPECT_LT(vc->menu().Header->frameInWindow().y, 100);
  // The card waits below the screen, the event card and the ticker are collapsed.
  EXPECT_GE(vc->card().Popup->frameInWindow().y, ui::kScreenHeight);
  // The card's bottom constraint sits at PopupBottomOff (500 in the first test), which pushes the
  // card past the screen's bottom edge.
  EXPECT_EQ(vc->card().PopupBottom->constant(), SatelliteCard::PopupBottomOff);
  EXPECT_EQ(vc->events().cdmPopup->frame().height, 0);
  EXPECT_EQ(vc->card().PopupTickerView->frame().height, 0);
  // The picture keeps its default width while the card is off screen.
  EXPECT_EQ(vc->card().PopupImageWidth->constant(), SatelliteCard::PopupImageWidthValue);
  EXPECT_EQ(vc->location().ManualLocationBadge->frame().height, 0);
  // Each of these popups starts hidden; the casts give the braced list a single element type.
  for (const auto& popup :
       {vc->banner().WaitLabel, vc->tutorials().HelpLabel, vc->tutorials().HelpMenu,
        vc->tutorials().NetworkErrorPopup, vc->tutorials().PromotionPopup,
        vc->tutorials().NotificationPopup, vc->location().ManualLocationPopup,
        vc->tutorials().NewestTutorial, vc->tutorials().TutorialToes,
        std::shared_ptr<ui::View>(vc->tutorials().TutorialLabel),
        std::shared_ptr<ui::View>(vc->card().PopupImageExpanded)})
    EXPECT_TRUE(popup->isHidden()) << popup->name();
  // The menu sits inside the screen, above the home indicator.
  for (const auto& button : {vc->menu().SatList, vc->menu().News, vc->menu().Leaders,
                             vc->menu().Contact, vc->checkins().CheckIn}) {
    // Window coordinates are used so that nested containers cannot hide a button lying off screen.
    const ui::Rect f = button->frameInWindow();
    EXPECT_GE(f.x, 0) << button->name();
    EXPECT_LE(f.x + f.width, ui::kScreenWidth) << button->name();
    // For example, with a 10-point-high button the bottom must be at most kScreenHeight − 34, so
    // its y can be at most kScreenHeight − 44.
    EXPECT_LE(f.y + f.height, ui::kScreenHeight - 34) << button->name();
  }
}

// Before loading, the child screens are plain instances with no delegate. Loading replaces them
// with ones whose delegates point back to this controller, and none of their views loads until it
// is shown.
TEST_F(MainScreenTest, LoadingTheViewMakesTheChildScreensWithThisScreenAsTheirDelegate) {
  auto vc = std::make_shared<ViewController>();
  // Plain instances before the view loads: nothing reaches back yet.
  const auto plainList = vc->SatListVC;
  // All four child screens exist as soon as the controller is made.
  ASSERT_TRUE(plainList && vc->LeadersVC && vc->SupPageVC && vc->NewsPageVC);
  EXPECT_EQ(plainList->satDelegate, nullptr);
  // Making the child screen does not load its view.
  EXPECT_FALSE(plainList->isViewLoaded());

  vc->loadViewIfNeeded();
  // Loading must install a new list screen rather than fill in the old one.
  EXPECT_NE(vc->SatListVC, plainList);
  // Each expected pointer is cast to its delegate interface because the controller derives from
  // several of them. The base subobject's address can differ from vc.get(), and a plain comparison
  // could fail.
  EXPECT_EQ(vc->SatListVC->satDelegate, static_cast<SatDelegate*>(vc.get()));
  EXPECT_EQ(vc->LeadersVC->leaderDelegate, static_cast<LeaderDelegate*>(vc.get()));
  EXPECT_EQ(vc->SupPageVC->supPageDelegate, static_cast<SupPageDelegate*>(vc.get()));
  // The support page has two delegates, and both point to the same controller.
  EXPECT_EQ(vc->SupPageVC->loginDelegate, static_cast<LoginDelegate*>(vc.get()));
  EXPECT_EQ(vc->NewsPageVC->newsDelegate, static_cast<NewsDelegate*>(vc.get()));
  // None of them is shown, so none has loaded its view.
  EXPECT_FALSE(vc->SatListVC->isViewLoaded());
  EXPECT_FALSE(vc->NewsPageVC->isViewLoaded());
  // The card's launched-with table asks the main screen for its rows.
  EXPECT_EQ(vc->card().LaunchedWithTable->dataSource().get(),
            static_cast<ui::TableViewDataSource*>(vc.get()));
}

}  // namespace
