// The network-error popup: shown after a failed catalogue request and after 240 polls, its retry
// (a whole new start-up on an emptied state) and its redirect to the support page.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Storage.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/tutorials/TutorialScreen.h"
#include "platform/system/Config.h"
#include "platform/window/GlobeHostView.h"
#include "support/LoopbackServiceTest.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {
namespace {

constexpr const char* kCatalogueScript = "appSats8-19-2023.php";

// Positions come from a fixed formula instead of the script engine, through the main queue as
// the engine's answers do.
class RetryScreen : public TutorialScreen, public PositionSource {
 public:
  RetryScreen() { chains().setPositionSource(this); }
  int arPresses = 0;
  void requestPosition(int64_t row, double seconds,
                       std::function<void(const platform::js::ScriptResult&)> completion) override {
    const double longitude = 0.01 * static_cast<double>(row) + seconds / 6000.0;
    const std::string text =
        "{\"longitude\":" + std::to_string(longitude) + ",\"latitude\":0.3,\"height\":420.5}";
    platform::mainQueue().async([completion = std::move(completion), text] {
      completion(platform::js::ScriptResult::success(text));
    });
  }
};

class NetworkErrorTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    platform::Settings::shared().setBool("tutorialComplete", true);
    localservice::registerScripts(service_);
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 60;
    localservice::registerCatalogueScripts(service_, options);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
  }
  void TearDown() override {
    ui::window().reset();
    vc.reset();
    advance(30);
    orbtest::stopLoopbackService(service_);
    ManualTimeTest::TearDown();
  }
  void launch() {
    vc = std::make_shared<RetryScreen>();
    vc->startsUp = true;
    vc->loadViewIfNeeded();
    vc->sky().StartAR->addAction([this] { ++vc->arPresses; });
  }
  bool popupShown() const {
    return !vc->tutorials().NetworkErrorPopup->isHidden() &&
           vc->tutorials().NetworkErrorPopup->alpha() == 1;
  }
  bool catalogueLoaded() {
    return waitUntil([&] {
      return vc->feed().state().NetworkErrorBool == -1 && !vc->catalogue().purposeID().empty();
    });
  }
  size_t globeHosts() const {
    size_t hosts = 0;
    for (const auto& view : vc->GlobeBox->subviews())
      if (std::dynamic_pointer_cast<window::GlobeHostView>(view)) ++hosts;
    return hosts;
  }

  localservice::LocalService service_;
  std::shared_ptr<RetryScreen> vc;
};

TEST_F(NetworkErrorTest, PopupAfterAFailedRequestAndRetryStartsOverAndLoads) {
  service_.failWith(kCatalogueScript, 500);
  launch();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }));
  advance(0.25);
  ASSERT_TRUE(popupShown());
  EXPECT_TRUE(vc->catalogue().satID().empty());
  const size_t requestsBefore = service_.requestCount(kCatalogueScript);
  const auto oldGlobe = vc->globeCamera().globeView();
  const auto oldList = vc->SatListVC;

  service_.clearFaults(kCatalogueScript);
  service_.hold(kCatalogueScript);
  vc->tutorials().NetworkErrorRetry();
  // The popup fades, the wheel and the message come back; the ladder and categories are empty.
  EXPECT_DOUBLE_EQ(vc->tutorials().NetworkErrorPopup->alpha(), 0);
  EXPECT_FALSE(vc->feed().ActivityWheel->isHidden());
  EXPECT_DOUBLE_EQ(vc->feed().ActivityWheel->alpha(), 1);
  EXPECT_FALSE(vc->feed().LoadingMessage->isHidden());
  EXPECT_DOUBLE_EQ(vc->feed().LoadingMessage->alpha(), 0.7);
  EXPECT_TRUE(vc->session().state().TitleString.empty());
  EXPECT_TRUE(vc->catalogue().purposeID().empty());
  EXPECT_NE(vc->SatListVC, oldList) << "fresh child screens";
  EXPECT_NE(vc->globeCamera().globeView(), oldGlobe) << "a new globe";
  EXPECT_EQ(globeHosts(), 1u);
  EXPECT_EQ(vc->chains().stopFlag(), 0);
  advance(0.2);
  EXPECT_TRUE(vc->tutorials().NetworkErrorPopup->isHidden());

  ASSERT_TRUE(waitUntil([&] { return service_.requestCount(kCatalogueScript) > requestsBefore; }));
  service_.release(kCatalogueScript);
  ASSERT_TRUE(catalogueLoaded());
  EXPECT_EQ(vc->catalogue().satID().size(), vc->SatListVC->catalogue().satID.size());
  EXPECT_FALSE(vc->catalogue().satID().empty());
  advance(0.25);
  EXPECT_TRUE(vc->tutorials().NetworkErrorPopup->isHidden());
}

TEST_F(NetworkErrorTest, PopupAfter240PollsWithoutAnAnswer) {
  service_.hold(kCatalogueScript);
  launch();
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kCatalogueScript) == 1; }));
  advance(59.9);
  EXPECT_TRUE(vc->tutorials().NetworkErrorPopup->isHidden());
  advance(0.5);
  EXPECT_TRUE(popupShown());
  service_.release(kCatalogueScript);
}

TEST_F(NetworkErrorTest, AfterRetryOnlyTheCatalogueEndsTheWaitNotTheAccountReply) {
  service_.failWith(kCatalogueScript, 500);
  launch();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }));
  advance(0.25);
  ASSERT_TRUE(popupShown());
  service_.clearFaults(kCatalogueScript);
  service_.hold(kCatalogueScript);
  const size_t catchUps = service_.requestCount("appCatchup2-18-2023.php");
  vc->tutorials().NetworkErrorRetry();
  // The account reply of the new start-up arrives while the catalogue is still being asked for:
  // the wait goes on, and without an answer the popup comes back after 60 s.
  ASSERT_TRUE(
      waitUntil([&] { return service_.requestCount("appCatchup2-18-2023.php") > catchUps; }));
  ASSERT_TRUE(waitUntil([&] { return service_.heldCount(kCatalogueScript) == 1; }));
  advance(1);
  EXPECT_NE(vc->feed().state().NetworkErrorBool, -1);
  advance(60);
  EXPECT_TRUE(popupShown());
  service_.release(kCatalogueScript);
}

TEST_F(NetworkErrorTest, RetryWithAnOpenCardEmptiesSafelyAndKeepsOneGlobe) {
  launch();
  ASSERT_TRUE(catalogueLoaded());
  // Let the chains place every sphere on the first globe.
  advance(120);
  const size_t rows = vc->catalogue().satID().size();
  ASSERT_GT(vc->globeCamera().globe()->counts().spheres, 0u);
  const size_t spheresOnce = vc->globeCamera().globe()->counts().spheres;

  // An event card is open, its event placed on the old globe (its point answered here) and flown
  // to; then a card and a highlight are open and the sky view is on.
  const auto& ids = vc->catalogue().satID();
  const std::string soon = std::to_string(static_cast<int64_t>(platform::now()) + 600);
  vc->events().mergeConjunctionEvents({CdmEvent{{"EventID", "301"},
                                                {"typeid", "0"},
                                                {"Sat1Id", ids[0]},
                                                {"Sat2Id", ids[1]},
                                                {"Datetime", soon},
                                                {"created", soon}},
                                       CdmEvent{{"EventID", "302"}, {"typeid", "0"}}});
  vc->events().setEventPointSource([](const std::string&, int64_t, EventHost::PointDone done) {
    platform::mainQueue().async([done = std::move(done)] {
      done(platform::js::ScriptResult::success(
          "{\"longitude\":0.2,\"latitude\":0.5,\"height\":420.5}"));
    });
  });
  vc->events().showEvent("301", 1);
  advance(0);
  ASSERT_NE(vc->events().state().cdmShapeSphere[0].latitude, 0);
  ASSERT_EQ(vc->events().state().lastGoToCdmID, 0);
  vc->calls.clear();
  vc->card().fillCard(3);
  // The test screen records go-to lists instead of opening them: the open list is written here.
  vc->card().stateForTest().multiGoToSatBin = {"5", "7"};
  for (size_t row = 0; row < rows; ++row) vc->catalogue().startHighlight(row);
  const int64_t staleToken = vc->chains().runToken();
  const auto oldGlobe = vc->globeCamera().globeView();
  vc->location().setObserver(48.85f, 2.35f);
  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_TRUE(vc->sky().arOn());
  platform::Settings::shared().setBool("inAR", true);
  vc->arPresses = 0;
  // The new start-up asks the web service again (no day cache) and waits for its answer.
  // The first load's copy is saved by a worker: it is on disk before it is removed.
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().catalogueSavesPending == 0; }));
  std::error_code ignored;
  std::filesystem::remove(
      *Storage::directoryUrl(StorageDirectory::documents) + "/appSatsString2.txt", ignored);
  service_.hold(kCatalogueScript);

  vc->tutorials().NetworkErrorRetry();
  EXPECT_EQ(vc->calls,
            (std::vector<std::string>{"close ticker", "close card", "close event card"}));
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(vc->events().state().lastGoToCdmID, -1);
  EXPECT_TRUE(vc->catalogue().satID().empty());
  EXPECT_TRUE(vc->catalogue().posList().empty());
  EXPECT_TRUE(vc->catalogue().componentObjects().empty());
  EXPECT_EQ(vc->arPresses, 0) << "the AR view stays as it was";
  EXPECT_EQ(vc->sky().state().inAR, 1);
  EXPECT_EQ(globeHosts(), 1u);
  // The kept events are unplaced, to be placed again on the new globe.
  ASSERT_EQ(vc->events().state().cdmShapeSphere.size(), 2u);
  EXPECT_DOUBLE_EQ(vc->events().state().cdmShapeSphere[0].latitude, 0);

  // A chain step of the old run answers late: it writes nothing into the emptied lists.
  vc->chains().positionSatellite(3, 0, "0.1", "0.2", "400", staleToken, 0);
  vc->chains().positionSatellite(3, 1, "0.1", "0.2", "400", staleToken, 0);
  advance(5);
  EXPECT_TRUE(vc->catalogue().posList().empty());
  EXPECT_TRUE(vc->catalogue().objects().empty());
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, 0u);

  // The new run loads and places one globe's worth of spheres, on the new globe only.
  service_.release(kCatalogueScript);
  ASSERT_TRUE(catalogueLoaded());
  advance(120);
  EXPECT_EQ(vc->catalogue().satID().size(), rows);
  EXPECT_EQ(vc->globeCamera().globe()->counts().spheres, spheresOnce);
  EXPECT_EQ(vc->arPresses, 0);
}

TEST_F(NetworkErrorTest, StartUpOpensTheArViewOnlyWhenItIsOff) {
  platform::Settings::shared().setBool("inAR", true);
  launch();
  // The view is off (no observer is known, so no press opens it): the retry presses it again.
  const int firstPresses = vc->arPresses;
  ASSERT_FALSE(vc->sky().arOn());
  vc->tutorials().NetworkErrorRetry();
  EXPECT_EQ(vc->arPresses, firstPresses + 1);
}

TEST_F(NetworkErrorTest, RetryWithTheSkyViewOnKeepsItOnWithOneSetOfNodes) {
  platform::Settings::shared().setBool("inAR", true);
  Storage::save("48.85 2.35", "myLoc.txt");  // the sky view opens around a known observer
  launch();
  ASSERT_EQ(vc->sky().state().inAR, 1) << "the start-up switched the sky view on";
  ASSERT_TRUE(catalogueLoaded());
  advance(120);
  const auto satelliteNodes = [this] {
    size_t count = 0;
    for (const auto& child : vc->sky().scene().rootNode()->children())
      count += child->name == kArSatelliteNodeName;
    return count;
  };
  const auto rowsShown = [this] {
    size_t count = 0;
    for (const auto& node : vc->catalogue().nodes())
      count += node->parent() == vc->sky().scene().rootNode();
    return count;
  };
  const size_t shown = satelliteNodes();
  ASSERT_GT(shown, 0u);
  ASSERT_EQ(rowsShown(), shown);

  // The first load's copy is saved by a worker: it is on disk before it is removed.
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().catalogueSavesPending == 0; }));
  std::error_code ignored;
  std::filesystem::remove(
      *Storage::directoryUrl(StorageDirectory::documents) + "/appSatsString2.txt", ignored);
  vc->tutorials().NetworkErrorRetry();
  ASSERT_TRUE(catalogueLoaded());
  advance(120);
  EXPECT_EQ(vc->sky().state().inAR, 1);
  EXPECT_EQ(vc->arPresses, 0) << "the retry leaves the switch alone";
  EXPECT_TRUE(platform::Settings::shared().boolean("inAR"));
  EXPECT_FALSE(vc->sky().sceneView->isHidden());
  EXPECT_TRUE(vc->sky().arView->session().isRunning());
  // One node per row shown, every one of them a row's own.
  EXPECT_EQ(satelliteNodes(), shown);
  EXPECT_EQ(rowsShown(), shown);
}

TEST_F(NetworkErrorTest, OkayOpensTheSupportPageWithItsRedirectPopup) {
  service_.failWith(kCatalogueScript, 500);
  launch();
  ASSERT_TRUE(waitUntil([&] { return vc->feed().state().NetworkErrorBool == 1; }));
  advance(0.25);
  ASSERT_TRUE(popupShown());
  ui::window().setRootViewController(vc);
  const auto globe = vc->globeCamera().globeView();
  vc->tutorials().NetworkErrorOkay();
  EXPECT_EQ(vc->presentedViewController(), vc->SupPageVC);
  ASSERT_TRUE(vc->SupPageVC->support.RedirectPopup);
  EXPECT_FALSE(vc->SupPageVC->support.RedirectPopup->isHidden());
  EXPECT_DOUBLE_EQ(vc->tutorials().NetworkErrorPopup->alpha(), 0);
  advance(0.4);
  EXPECT_TRUE(vc->tutorials().NetworkErrorPopup->isHidden());
  EXPECT_EQ(vc->globeCamera().globeView(), globe);
  EXPECT_EQ(globeHosts(), 1u);
}

}  // namespace
}  // namespace orbtest
