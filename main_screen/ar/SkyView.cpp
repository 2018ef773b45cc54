// The AR sky view: switching between the globe and the sky view, the satellite and event nodes
// around the observer, taps on them and the pointer arrow.
#include "main_screen/ar/SkyView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ObserverPlace.h"
#include "common/WirePress.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/ar/ArTap.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"
#include "platform/ui/OutletLists.h"

namespace {

constexpr double kArFadeSeconds = 1.0;
// The event point's degrees back to radians, as the event display turned them into degrees.
constexpr double kEventPi = 3.1415;

void setImage(const std::shared_ptr<ui::Button>& button, const char* name) {
  if (button) button->setImageName(name);
}

// The observer in the single precision the location keeps it in (the widening is undone exactly).
std::pair<float, float> observerPlace(const ObserverRole& observer) {
  const auto [latitude, longitude] = observer.observer();
  return {static_cast<float>(latitude), static_cast<float>(longitude)};
}

}  // namespace

SkyView::SkyView(SatelliteCatalogue& catalogue, SkyRoles roles, SkyHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {}

void SkyView::later(double seconds, std::function<void(SkyView&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

#define ORB_SKY_OUTLETS(X) X(StartAR) X(sceneView)

ORB_OUTLET_FUNCTIONS(SkyView, ORB_SKY_OUTLETS)

void SkyView::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_SKY_OUTLETS)
  wirePress(StartAR, weakSelf(), &SkyView::StartARAction);
  if (sceneView) {
    sceneView->setUserInteractionEnabled(true);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addAction(whileAlive(
        weakSelf(), [](SkyView& sky, ui::GestureRecognizer& g) { sky.handleTapWithRec(g); }));
    sceneView->addGestureRecognizer(recognizer);
  }
  setUpArView();
}

void SkyView::StartARAction() {
  toggleAr();
}

void SkyView::pressStartAr() {
  if (StartAR) StartAR->sendTouchUpInside();
}

void SkyView::toggleAr() {
  auto& settings = platform::Settings::shared();
  if (inAR == 1) {
    // The cards are dark: the white camera.
    roles_.eventCard.showCameraIcon("cameraIconWhite");
    roles_.card.showCameraIcon("cameraIconWhite");
    setImage(StartAR, "aricon");
    settings.setBool("inAR", false);
    inAR = 0;
    if (arView) arView->session().pause();
    host_.skyChrome(false);
    ui::animate(kArFadeSeconds, [this] {
      if (sceneView) sceneView->setAlpha(0);
      host_.skyFadeChrome(false);
    });
    later(roles_.camera.flightSeconds(), [](SkyView& self) {
      // Switched on again meanwhile: the scene stays as it is.
      if (self.inAR != 0) return;
      if (self.sceneView) self.sceneView->setHidden(true);
      self.arScene.rootNode()->removeAllChildren();
      self.publishArrowAim();
    });
    return;
  }

  const auto observer = observerPlace(roles_.observer);
  if (!observerKnown(observer.first, observer.second)) {
    roles_.observer.sayNoObserver("THE SKY ABOVE YOU CANNOT BE SHOWN");
    return;
  }
  roles_.eventCard.showCameraIcon("location.fill");
  roles_.card.showCameraIcon("location.fill");
  setImage(StartAR, "ar_blue");
  settings.setBool("inAR", true);
  roles_.camera.flyDownToObserver();
  if (inAR == -1) configuration.worldAlignment = platform::ar::WorldAlignment::gravityAndHeading;
  if (arView) arView->session().run(configuration);
  if (sceneView) sceneView->setHidden(false);
  inAR = 1;
  buildArSatelliteNodes(-1);
  buildArEventNodes();
  publishArrowAim();
  host_.skyChrome(true);
  ui::animate(kArFadeSeconds, [this] {
    if (sceneView) sceneView->setAlpha(1);
    host_.skyFadeChrome(true);
  });
}

bool SkyView::isShownSatelliteNode(size_t row) const {
  if (row >= catalogue_.nodes().size()) return false;
  const auto& held = catalogue_.nodes()[row];
  return held && held != catalogue_.emptyNode() && held->isChildOf(arScene.rootNode()) &&
         held->children().empty();
}

void SkyView::storeArSatelliteNode(size_t row, std::shared_ptr<platform::ar::Node> node) {
  if (row >= catalogue_.nodes().size()) return;
  const auto& held = catalogue_.nodes()[row];
  if (node && isShownSatelliteNode(row)) {
    // The row's shown node moves and takes the new look: the scene keeps one node per row and
    // no other node is touched.
    held->name = std::move(node->name);
    held->geometry = std::move(node->geometry);
    held->position = node->position;
    held->orientation = node->orientation;
    held->scale = node->scale;
    held->hidden = node->hidden;
    held->opacity = node->opacity;
    held->constraints = std::move(node->constraints);
    held->fastestTurn = node->fastestTurn;
    shownNodeChanged(*held);
    return;
  }
  if (held) held->removeFromParent();
  if (node) arScene.rootNode()->addChild(node);
  catalogue_.setNode(row, std::move(node));
}

void SkyView::shownNodeChanged(const platform::ar::Node& node) {
  if (arView)
    arView->nodeChanged(node);
  else
    platform::ar::countSceneChange();
}

std::optional<ArSatelliteLook> SkyView::stepLook(size_t row) const {
  // A step's numbers not yet written as texts: the texts would read back as the same numbers
  // (and never as "0" or "null"), so they are read directly and no texts are written.
  const PositionList::Point* point = catalogue_.posList().unwrittenPoint(row);
  if (!point || !point->hasHeight || !std::isfinite(point->latitude) ||
      !std::isfinite(point->longitude) || !std::isfinite(point->height))
    return std::nullopt;
  const auto text = [row](const std::vector<std::string>& column) -> std::string_view {
    return row < column.size() ? std::string_view(column[row]) : std::string_view();
  };
  const auto observer = observerPlace(roles_.observer);
  return arSatelliteLook(point->latitude, point->longitude, point->height,
                         text(catalogue_.satCountry()), text(catalogue_.satPurpose()),
                         text(catalogue_.satID()), observer.first, observer.second,
                         roles_.colours.colourRules(), roles_.colours.colourPalette());
}

void SkyView::buildArSatelliteNodes(int64_t row) {
  if (catalogue_.posList().empty()) return;
  const size_t rows = std::min({catalogue_.posList().size(), catalogue_.nodes().size(),
                                catalogue_.orbit().size(), catalogue_.satID().size()});
  const auto text = [](const std::vector<std::string>& column, size_t r) -> std::string_view {
    return r < column.size() ? std::string_view(column[r]) : std::string_view();
  };
  const auto observer = observerPlace(roles_.observer);
  const auto build = [&](size_t r) -> std::shared_ptr<platform::ar::Node> {
    if (catalogue_.orbit()[r] <= 0) return nullptr;
    std::optional<ArSatelliteLook> look = stepLook(r);
    if (!look)
      look = arSatelliteRowLook(
          {catalogue_.posList()[r], catalogue_.orbit()[r], text(catalogue_.satCountry(), r),
           text(catalogue_.satPurpose(), r), text(catalogue_.satID(), r)},
          observer.first, observer.second, roles_.colours.colourRules(),
          roles_.colours.colourPalette());
    if (!look) return nullptr;
    // The node the row kept when the view went off (out of the scene, nothing under it) takes
    // the look as a new node would, so switching the view on again makes no node anew.
    const auto& held = catalogue_.nodes()[r];
    auto node =
        held && held != catalogue_.emptyNode() && !held->parent() && held->children().empty()
            ? held
            : platform::ar::Node::make();
    showArSatelliteLook(*node, *look);
    return node;
  };
  if (row >= 0) {
    const auto r = static_cast<size_t>(row);
    if (r >= rows) return;
    // A step of a row whose node is shown: the node moves and takes its look in place, nothing
    // made anew.
    if (catalogue_.orbit()[r] > 0 && isShownSatelliteNode(r))
      if (const auto look = stepLook(r)) {
        // The same look again (a satellite that holds still) changes nothing drawn.
        if (showArSatelliteLook(*catalogue_.nodes()[r], *look))
          shownNodeChanged(*catalogue_.nodes()[r]);
        if (row == roles_.card.cardRow()) publishArrowAim();
        return;
      }
    if (auto node = build(r)) {
      storeArSatelliteNode(r, std::move(node));
      if (row == roles_.card.cardRow()) publishArrowAim();
    }
    return;
  }
  // A full rebuild: a row that has no node now loses the one it showed. The scene's list has
  // room for every row's node at once (a row's old node leaves its place empty until then).
  const auto& root = arScene.rootNode();
  root->reserveChildren(root->children().size() + rows);
  for (size_t r = 0; r < rows; ++r) storeArSatelliteNode(r, build(r));
  publishArrowAim();
}

void SkyView::replaceArSatelliteNode(int64_t row) {
  buildArSatelliteNodes(row);
}

void SkyView::willMoveArSatelliteNode(int64_t row) const {
  const auto& nodes = catalogue_.nodes();
  if (row < 0 || static_cast<size_t>(row) >= nodes.size() || !nodes[static_cast<size_t>(row)])
    return;
  const char* node = reinterpret_cast<const char*>(nodes[static_cast<size_t>(row)].get());
  for (size_t at = 0; at < sizeof(platform::ar::Node); at += 64) __builtin_prefetch(node + at);
}

void SkyView::placeArEventNode(size_t index, double latitude, double longitude, double heightKm) {
  if (index >= roles_.eventCard.arNodes().size()) return;
  const auto [observerLatitude, observerLongitude] = observerPlace(roles_.observer);
  auto node = makeArEventNode(observerLatitude, observerLongitude, latitude, longitude, heightKm);
  roles_.eventCard.keepArNode(index, node);
  arScene.rootNode()->addChild(std::move(node));
  if (static_cast<int64_t>(index) == roles_.eventCard.lastEventFlight()) publishArrowAim();
}

void SkyView::buildArEventNodes() {
  const auto& points = roles_.eventCard.eventPoints();
  const size_t known = std::min(points.size(), roles_.eventCard.arNodes().size());
  for (size_t i = 0; i < known; ++i) {
    const globe::Sphere& point = points[i];
    // A centre longitude of exactly 0 is an event not placed yet.
    if (point.longitude == 0) continue;
    placeArEventNode(i, point.latitude * kEventPi / 180.0, point.longitude * kEventPi / 180.0,
                     point.height * 6371.0);
  }
}

void SkyView::addArrowNode(int64_t row) {
  if (arrowWatch_ && !arrowWatch_(row)) return;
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
  roles_.card.keepArrowNode(arrow);
  arScene.rootNode()->addChild(arrow);
  publishArrowAim();
}

void SkyView::setUpArView() {
  if (!sceneView || arView) return;
  arView = std::make_shared<platform::ar::SceneView>(
      sceneView->bounds(), std::make_shared<platform::ar::SceneGraph>(arScene));
  sceneView->addSubview(arView);
  // Every node written after it is shown is written here and noted (shownNodeChanged); the
  // others are made whole before they are added.
  arView->setChangesNoted(true);
  // The callback outlives neither the view (whose render thread it runs on) nor the published
  // aim it holds.
  platform::ar::SceneView* view = arView.get();
  arView->setRendererUpdate([view, aim = arrowAim](double) {
    const auto current = aim->read();
    updateArrowNode(*view, current.get());
  });
}

void SkyView::publishArrowAim() {
  ArrowAim aim;
  aim.arrow = roles_.card.pointerArrow();
  const auto entry = [](const std::vector<std::shared_ptr<platform::ar::Node>>& list,
                        int64_t index) -> std::shared_ptr<platform::ar::Node> {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
  };
  const int64_t cardRow = roles_.card.cardRow();
  if (cardRow != -1)
    aim.target = entry(catalogue_.nodes(), cardRow);
  else
    aim.target = entry(roles_.eventCard.arNodes(), roles_.eventCard.lastEventFlight());
  // A new arrow or target: the render callback reads it at its next frame (the same ones again,
  // a step of the target in place, change nothing it writes).
  const auto last = arrowAim->read();
  const bool changed = !last || last->arrow != aim.arrow || last->target != aim.target;
  arrowAim->publish(std::move(aim));
  if (changed && arView) arView->setNeedsFrame();
}

void SkyView::updateArrowNode(platform::ar::SceneView& view, const ArrowAim* aim) {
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

void SkyView::handleTapWithRec(ui::GestureRecognizer& gesture) {
  if (gesture.state() != ui::GestureState::Ended) return;
  const auto id = arTapTarget(gesture.location().x, gesture.location().y);
  if (!id) return;
  if (roles_.card.multiSelectOn())
    roles_.card.addToGoToList(*id);
  else
    roles_.card.goToIdList(*id, 0, 1);
}

std::optional<std::string> SkyView::arTapTarget(double x, double y) {
  if (!arView) return std::nullopt;
  const auto hits = arView->hitTest({x, y});
  const std::vector<std::string> eventIds = roles_.eventCard.eventIds();
  const platform::ar::SceneView& view = *arView;
  return arTapChoice({catalogue_.nodes(), catalogue_.satID(), roles_.eventCard.arNodes(), eventIds},
                     hits.empty() ? nullptr : hits.front().node, x, y,
                     [&view](const platform::ar::Vector3& world) {
                       const platform::ar::Vector3 p = view.projectPoint(world);
                       return ArViewPoint{p.x, p.y, p.z};
                     });
}
