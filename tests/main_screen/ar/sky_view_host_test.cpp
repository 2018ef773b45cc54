// The sky view on its own, against a fake host: what it asks of the screen around the switch, what
// the arrow aims at, and that its delayed step does nothing once the host is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main_screen/InertRoles.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/ar/SkyView.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace orbtest {
namespace {

class FakeSkyHost : public SkyHost {
 public:
  std::vector<std::string> calls;
  std::vector<ColorRule> rules;
  std::vector<RgbColor> palette;
  int64_t cardRow = -1;
  std::shared_ptr<platform::ar::Node> arrow;
  std::vector<std::shared_ptr<platform::ar::Node>> eventNodes;
  int64_t lastEventFlight = -1;
  std::vector<globe::Sphere> eventPoints;
  double switchSeconds = 1.5;

  std::pair<float, float> observer{48.85f, 2.35f};
  void skyChrome(bool on) override { calls.push_back(on ? "chrome on" : "chrome off"); }
  void skyFadeChrome(bool on) override { calls.push_back(on ? "fade on" : "fade off"); }
};

// The observer, the colours, the flight time, the camera and the card the sky view uses, as the
// host's fields say; what they are asked goes to the host's calls.
class FakeSkyRoles : public InertRoles {
 public:
  explicit FakeSkyRoles(FakeSkyHost& host) : host_(host) {}
  std::pair<double, double> observer() const override { return host_.observer; }
  void sayNoObserver(const std::string&) override { host_.calls.push_back("no observer"); }
  const std::vector<ColorRule>& colourRules() const override { return host_.rules; }
  const std::vector<RgbColor>& colourPalette() const override { return host_.palette; }
  double flightSeconds() const override { return host_.switchSeconds; }
  void flyDownToObserver() override { host_.calls.push_back("to observer"); }
  void goToIdList(const std::string& id, int, int) override { host_.calls.push_back("open " + id); }
  int64_t cardRow() const override { return host_.cardRow; }
  std::shared_ptr<platform::ar::Node> pointerArrow() const override { return host_.arrow; }
  void keepArrowNode(std::shared_ptr<platform::ar::Node> kept) override {
    if (host_.arrow) host_.arrow->removeFromParent();
    host_.arrow = std::move(kept);
  }
  void showCameraIcon(const char* imageName) override {
    host_.calls.push_back(std::string("icons ") + imageName);
  }

 private:
  FakeSkyHost& host_;
};

// The events the sky view reads and hands their nodes to, as the host's fields say.
class FakeSkyEvents : public InertRoles {
 public:
  explicit FakeSkyEvents(FakeSkyHost& host) : host_(host) {}
  const std::vector<std::shared_ptr<platform::ar::Node>>& arNodes() const override {
    return host_.eventNodes;
  }
  void keepArNode(size_t index, std::shared_ptr<platform::ar::Node> node) override {
    if (index >= host_.eventNodes.size()) return;
    if (host_.eventNodes[index]) host_.eventNodes[index]->removeFromParent();
    host_.eventNodes[index] = std::move(node);
  }
  int64_t lastEventFlight() const override { return host_.lastEventFlight; }
  const std::vector<globe::Sphere>& eventPoints() const override { return host_.eventPoints; }

 private:
  FakeSkyHost& host_;
};

class SkyViewHostTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    // Two satellites over the observer (radians, km), the second one without a position.
    CatalogueRows rows;
    rows.satID = {"25544", "43013"};
    rows.satName = {"ISS", "NOAA 20"};
    rows.satCountry = {"1", "1"};
    rows.satPurpose = {"2", "2"};
    rows.satTLE = {"", ""};
    rows.satLaunch = {"01/01/2020", "01/01/2020"};
    rows.satNorad = {"25544", "43013"};
    rows.orbit = {1, 1};
    rows.decayDate = {"", ""};
    rows.intldes = {"1998-067A", "2017-073A"};
    rows.period = {"92.68", "101.2"};
    rows.tleUsable = {1, 1};
    catalogue.append(std::move(rows), nullptr);
    catalogue.setPositionTexts(0, {"0.8526", "0.041", "420"});
    catalogue.setPositionTexts(1, {"0", "0", "0"});
  }

  size_t satelliteNodesInScene() const {
    size_t count = 0;
    for (const auto& child : sky.scene().rootNode()->children())
      count += child->name == kArSatelliteNodeName;
    return count;
  }

  SatelliteCatalogue catalogue;
  FakeSkyHost host;
  FakeSkyRoles roles{host};
  FakeSkyEvents events{host};
  SkyView sky{catalogue, {roles, events, roles, roles, roles}, host};
};

TEST_F(SkyViewHostTest, TheSwitchAsksTheHostInOrderAndEmptiesTheSceneOnlyOnceTheSwitchIsOver) {
  sky.toggleAr();
  EXPECT_EQ(sky.state().inAR, 1);
  EXPECT_EQ(sky.state().configuration.worldAlignment,
            platform::ar::WorldAlignment::gravityAndHeading);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"icons location.fill", "to observer", "chrome on",
                                                  "fade on"}));
  EXPECT_EQ(satelliteNodesInScene(), 1u) << "only the satellite with a position";

  host.calls.clear();
  sky.toggleAr();
  EXPECT_EQ(sky.state().inAR, 0);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"icons cameraIconWhite", "chrome off", "fade off"}));
  advance(host.switchSeconds - 0.01);
  EXPECT_EQ(satelliteNodesInScene(), 1u) << "the scene stays while the switch runs";
  advance(0.02);
  EXPECT_TRUE(sky.scene().rootNode()->children().empty());
}

// 0 N 0 E is the observer's start value: no position in use, the view stays off and the host says
// why. A place on the equator or the prime meridian is a position like any other.
TEST_F(SkyViewHostTest, WithoutAnObserverTheViewStaysOffAndTheHostSaysWhy) {
  struct Case {
    std::pair<float, float> observer;
    bool opens;
  };
  const Case cases[] = {
      {{0, 0}, false}, {{-0.0f, 0}, false}, {{0, 2.35f}, true}, {{48.85f, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.observer.first << "," << c.observer.second);
    host.observer = c.observer;
    host.calls.clear();
    sky.toggleAr();
    EXPECT_EQ(sky.state().inAR == 1, c.opens);
    EXPECT_EQ(platform::Settings::shared().boolean("inAR"), c.opens);
    if (c.opens) {
      EXPECT_EQ(host.calls.front(), "icons location.fill");
      sky.toggleAr();
      advance(host.switchSeconds);
    } else {
      EXPECT_EQ(host.calls, std::vector<std::string>{"no observer"});
      EXPECT_EQ(satelliteNodesInScene(), 0u);
    }
  }
}

TEST_F(SkyViewHostTest, TheArrowAimsAtTheCardsSatelliteElseAtTheLastEventFlownTo) {
  sky.toggleAr();
  host.eventNodes = {platform::ar::Node::make(kArEventNodeName)};
  host.lastEventFlight = 0;
  sky.addArrowNode(-1);
  ASSERT_TRUE(host.arrow) << "the arrow is kept where the host keeps it";
  auto aim = sky.state().arrowAim->read();
  ASSERT_TRUE(aim);
  EXPECT_EQ(aim->arrow, host.arrow);
  EXPECT_EQ(aim->target, host.eventNodes[0]);

  host.cardRow = 0;
  sky.publishArrowAim();
  aim = sky.state().arrowAim->read();
  EXPECT_EQ(aim->target, catalogue.nodes()[0]);

  // A second arrow takes the first one's place in the scene.
  const auto first = host.arrow;
  sky.addArrowNode(0);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(host.arrow->parent(), sky.scene().rootNode());
}

TEST_F(SkyViewHostTest, TheSwitchsDelayedStepDoesNothingOnceTheSkyViewIsGone) {
  auto gone =
      std::make_unique<SkyView>(catalogue, SkyRoles{roles, events, roles, roles, roles}, host);
  gone->toggleAr();
  gone->toggleAr();
  const auto root = gone->scene().rootNode();
  const size_t children = root->children().size();
  ASSERT_GT(children, 0u);
  const auto calls = host.calls;
  gone.reset();
  advance(host.switchSeconds + 1);
  EXPECT_EQ(root->children().size(), children) << "the scene was not emptied";
  EXPECT_EQ(host.calls, calls);
}

}  // namespace
}  // namespace orbtest
