// The AR sky view: switching between the globe and the sky view, the satellite and event nodes
// around the observer, taps on them and the pointer arrow.
//
// The main thread owns the scene graph. The view's render thread runs `updateArrowNode` once per
// frame: it reads only the arrow and target the main thread published (`arrowAim`) and writes
// only the arrow's pose, through the view's pose slots; the main thread applies it.
//
// Each row's (and each event's) new node takes the place of its old one in the scene, so
// switching the view off and on again quickly, or rebuilding while nodes are shown, never leaves
// a second node for the same object behind.
#include <algorithm>
#include <cmath>
#include <limits>

#include "main_screen/ViewController.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/ar/ArTap.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "platform/settings/Settings.h"

namespace {

constexpr double kArFadeSeconds = 1.0;
constexpr double kHeaderTopInAr = 6;
constexpr double kGoToMeHeightOnGlobe = 46;
// The event point's degrees back to radians, as the event display turned them into degrees.
constexpr double kEventPi = 3.1415;

void setImage(const std::shared_ptr<ui::Button>& button, const char* name) {
  if (button) button->setImageName(name);
}

}  // namespace

void ViewController::StartARAction() {
  toggleAr();
}

void ViewController::toggleAr() {
  auto& settings = platform::Settings::shared();
  if (inAR == 1) {
    // The cards are dark: the white camera.
    setImage(ObserveCDMButton, "cameraIconWhite");
    setImage(card.PopupGoToSat, "cameraIconWhite");
    setImage(StartAR, "aricon");
    settings.setBool("inAR", false);
    inAR = 0;
    if (GoToMeHeight) GoToMeHeight->setConstant(kGoToMeHeightOnGlobe);
    if (arView) arView->session().pause();
    if (GoToMe) GoToMe->sendTouchUpInside();
    if (menu.HeaderTop) menu.HeaderTop->setConstant(kHeaderTopInAr);
    ui::animate(kArFadeSeconds, [this] {
      if (GoToMe) GoToMe->setAlpha(1);
      if (sceneView) sceneView->setAlpha(0);
      layoutIfNeeded();
    });
    later(animateTime, [](ViewController& self) {
      // Switched on again meanwhile: the scene stays as it is.
      if (self.inAR != 0) return;
      if (self.sceneView) self.sceneView->setHidden(true);
      self.arScene.rootNode()->removeAllChildren();
      self.publishArrowAim();
    });
    return;
  }

  setImage(ObserveCDMButton, "location.fill");
  setImage(card.PopupGoToSat, "location.fill");
  setImage(StartAR, "ar_blue");
  settings.setBool("inAR", true);
  if (theViewC)
    theViewC->flyTo(location.myLong, location.myLat, 0, theViewC->camera().heading, animateTime);
  if (inAR == -1) configuration.worldAlignment = platform::ar::WorldAlignment::gravityAndHeading;
  if (arView) arView->session().run(configuration);
  if (sceneView) sceneView->setHidden(false);
  inAR = 1;
  buildArSatelliteNodes(-1);
  buildArEventNodes();
  publishArrowAim();
  if (menu.HeaderTop) menu.HeaderTop->setConstant(kHeaderTopInAr);
  if (GoToMeHeight) GoToMeHeight->setConstant(0);
  ui::animate(kArFadeSeconds, [this] {
    if (sceneView) sceneView->setAlpha(1);
    if (GoToMe) GoToMe->setAlpha(0);
    layoutIfNeeded();
  });
}

void ViewController::storeArSatelliteNode(size_t row, std::shared_ptr<platform::ar::Node> node) {
  if (row >= catalogue.nodes.size()) return;
  if (catalogue.nodes[row]) catalogue.nodes[row]->removeFromParent();
  if (node) arScene.rootNode()->addChild(node);
  catalogue.nodes[row] = node ? std::move(node) : platform::ar::Node::make();
}

void ViewController::buildArSatelliteNodes(int64_t row) {
  if (catalogue.posList.empty()) return;
  const size_t rows = std::min({catalogue.posList.size(), catalogue.nodes.size(),
                                catalogue.orbit.size(), catalogue.satID.size()});
  const auto text = [](const std::vector<std::string>& column, size_t r) -> std::string_view {
    return r < column.size() ? std::string_view(column[r]) : std::string_view();
  };
  const auto build = [&](size_t r) {
    return makeArSatelliteNode(
        {catalogue.posList[r], catalogue.orbit[r], text(catalogue.satCountry, r),
         text(catalogue.satPurpose, r), text(catalogue.satID, r)},
        location.myLat, location.myLong, colorPref, colorPalette);
  };
  if (row >= 0) {
    if (static_cast<size_t>(row) >= rows) return;
    if (auto node = build(static_cast<size_t>(row))) {
      storeArSatelliteNode(static_cast<size_t>(row), std::move(node));
      if (row == card.AltitudeOnPopupRenderID) publishArrowAim();
    }
    return;
  }
  // A full rebuild: a row that has no node now loses the one it showed.
  for (size_t r = 0; r < rows; ++r) storeArSatelliteNode(r, build(r));
  publishArrowAim();
}

void ViewController::replaceArSatelliteNode(int64_t row) {
  buildArSatelliteNodes(row);
}

void ViewController::placeArEventNode(size_t index, double latitude, double longitude,
                                      double heightKm) {
  if (index >= events.cdmNodes.size()) return;
  auto node = makeArEventNode(location.myLat, location.myLong, latitude, longitude, heightKm);
  if (events.cdmNodes[index]) events.cdmNodes[index]->removeFromParent();
  arScene.rootNode()->addChild(node);
  events.cdmNodes[index] = std::move(node);
  if (static_cast<int64_t>(index) == events.lastGoToCdmID) publishArrowAim();
}

void ViewController::buildArEventNodes() {
  const size_t known = std::min(events.cdmShapeSphere.size(), events.cdmNodes.size());
  for (size_t i = 0; i < known; ++i) {
    const globe::Sphere& point = events.cdmShapeSphere[i];
    // A centre longitude of exactly 0 is an event not placed yet.
    if (point.longitude == 0) continue;
    placeArEventNode(i, point.latitude * kEventPi / 180.0, point.longitude * kEventPi / 180.0,
                     point.height * 6371.0);
  }
}

void ViewController::addArrowNode(int64_t) {
  if (card.arrowNode) card.arrowNode->removeFromParent();
  auto arrow = platform::ar::Node::make(kArArrowNodeName);
  auto ball = platform::ar::Node::make("arrowBall", platform::ar::Geometry::sphere(0.006, {}));
  auto shaft = platform::ar::Node::make(
      "arrowShaft", platform::ar::Geometry::cylinder(0.005, 0.05, {0, 0, 0, 1}));
  shaft->position = {0, 0.025, 0};
  auto tip = platform::ar::Node::make("arrowTip",
                                      platform::ar::Geometry::cylinder(0.005, 0.01, {1, 0, 0, 1}));
  tip->position = {0, 0.055, 0};
  arrow->addChild(ball);
  arrow->addChild(shaft);
  arrow->addChild(tip);
  card.arrowNode = arrow;
  arScene.rootNode()->addChild(arrow);
  publishArrowAim();
}

void ViewController::setUpArView() {
  if (!sceneView || arView) return;
  arView = std::make_shared<platform::ar::SceneView>(
      sceneView->bounds(), std::make_shared<platform::ar::Scene>(arScene));
  sceneView->addSubview(arView);
  // The callback outlives neither the view (whose render thread it runs on) nor the published
  // aim it holds.
  platform::ar::SceneView* view = arView.get();
  arView->setRendererUpdate([view, aim = arrowAim](double) {
    const auto current = aim->read();
    updateArrowNode(*view, current.get());
  });
}

void ViewController::publishArrowAim() {
  ArrowAim aim;
  aim.arrow = card.arrowNode;
  const auto entry = [](const std::vector<std::shared_ptr<platform::ar::Node>>& list,
                        int64_t index) -> std::shared_ptr<platform::ar::Node> {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
  };
  if (card.AltitudeOnPopupRenderID != -1)
    aim.target = entry(catalogue.nodes, card.AltitudeOnPopupRenderID);
  else
    aim.target = entry(events.cdmNodes, events.lastGoToCdmID);
  arrowAim->publish(std::move(aim));
}

void ViewController::updateArrowNode(platform::ar::SceneView& view, const ArrowAim* aim) {
  if (!aim || !aim->arrow || !aim->target) return;
  const auto frame = view.session().currentFrame();
  if (!frame) return;
  const platform::ar::Matrix4& camera = frame->camera.transform;
  platform::ar::NodePose pose;
  pose.position = camera.position() - camera.column(2);
  pose.constraints = std::vector<platform::ar::Constraint>{
      platform::ar::Constraint::lookAt(aim->target, {0, 1, 0}, true)};
  view.writePose(aim->arrow, std::move(pose));
}

void ViewController::handleTapWithRec(ui::GestureRecognizer& gesture) {
  if (gesture.state() != ui::GestureState::Ended) return;
  const auto id = arTapTarget(gesture.location().x, gesture.location().y);
  if (!id) return;
  if (card.MultiSelectEnabled == 1)
    addToGoToList(*id);
  else
    goToIdList(*id, 0, 1);
}

std::optional<std::string> ViewController::arTapTarget(double x, double y) {
  if (!arView) return std::nullopt;
  const auto hits = arView->hitTest({x, y});
  std::vector<std::string> eventIds;
  eventIds.reserve(events.eventCache.size());
  for (const auto& event : events.eventCache) eventIds.push_back(eventText(event, "EventID"));
  const platform::ar::SceneView& view = *arView;
  return arTapChoice({catalogue.nodes, catalogue.satID, events.cdmNodes, eventIds},
                     hits.empty() ? nullptr : hits.front().node, x, y,
                     [&view](const platform::ar::Vector3& world) {
                       const platform::ar::Vector3 p = view.projectPoint(world);
                       return ArViewPoint{p.x, p.y, p.z};
                     });
}
