// The AR sky view on the main screen: switching between the globe and the sky view, the satellite
// and event nodes around the observer, taps on them and the pointer arrow.
//
// Promises:
// - The main thread owns the scene graph (`arScene`). The view's render thread runs
//   `updateArrowNode` once per frame: it reads only the arrow and target the main thread
//   published (`arrowAim`) and writes only the arrow's pose, through the view's pose slots. A new
//   arrow or target asks the view for a frame; the same ones published again (a step of the
//   card's satellite) do not.
// - A step of a row whose node is shown reads the step's numbers while the row's texts are not
//   written (they would read back as the same numbers): the node is placed as the texts would
//   place it, bit for bit, and no texts are written.
// - Each row's (and each event's) new node takes the place of its old one in the scene, so
//   switching the view off and on again quickly, or rebuilding while nodes are shown, never
//   leaves a second node for the same object behind. A row whose node is shown keeps that node,
//   moved and given the new look, so a step costs the same however many rows are shown; the
//   view is told of the node (SceneView::nodeChanged), so its next snapshot evaluates that node
//   alone, and a look that did not change tells nothing. A row's node the view took out when it
//   went off is given the row's look and put back when it comes on again, not made anew.
// - Of the catalogue it changes only each row's AR node (`SatelliteCatalogue::setNode`); it uses
//   the other objects through the roles it is handed (`SkyRoles`) and reaches the screen only
//   through `SkyHost`. Delayed steps run only while the sky view lives.
//
// Limits: main thread only (but `updateArrowNode`). Outlets are null until the host binds them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/ar/ArConfiguration.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/roles/Roles.h"
#include "platform/ar/SceneGraph.h"
#include "platform/ar/SceneView.h"
#include "platform/globe/GlobeView.h"
#include "platform/ui/UIKit.h"

// What the sky view needs of the screen that shows it.
class SkyHost {
 public:
  virtual ~SkyHost() = default;

  // The globe's controls and header for the mode (the view off: the go-to-me button is pressed).
  virtual void skyChrome(bool on) = 0;
  // Inside the switch's fade: the globe's controls fade and the layout follows.
  virtual void skyFadeChrome(bool on) = 0;
};

// The other objects the sky view uses, each through its role (main_screen/roles/Roles.h): the
// card opens what a tap picked and keeps the arrow, the events keep their nodes, the camera's
// flight times the switch, the observer is the view's centre.
struct SkyRoles {
  CardRole& card;
  EventCardRole& eventCard;
  CameraRole& camera;
  ColoursRole& colours;
  ObserverRole& observer;
};

// What the render thread reads to turn the arrow: the arrow and its target, published by the
// main thread whenever the arrow, the card's row, the last event flight or their nodes change.
// The nodes are only compared and copied there, never read.
struct ArrowAim {
  std::shared_ptr<platform::ar::Node> arrow;
  std::shared_ptr<platform::ar::Node> target;
};

// The sky view's state, at its initial values: the view's own, read by others through
// `SkyView::state()`.
struct SkyState {
  // -1 never started, 0 off, 1 on.
  int64_t inAR = -1;
  ArConfiguration configuration;
  // The arrow and its target as last published (the render thread's copy).
  std::shared_ptr<platform::ar::Published<ArrowAim>> arrowAim =
      std::make_shared<platform::ar::Published<ArrowAim>>();
};

// The sky view keeps its state as a private base: others change it only through the operations.
class SkyView : public WeakSelf<SkyView>, public SkyRole, private SkyState {
 public:
  using ArrowAim = ::ArrowAim;

  SkyView(SatelliteCatalogue& catalogue, SkyRoles roles, SkyHost& host);
  SkyView(const SkyView&) = delete;
  SkyView& operator=(const SkyView&) = delete;

  // --- State -------------------------------------------------------------------------------------
  // The sky view's state as it stands.
  const SkyState& state() const { return *this; }
  // Test hook: the sky view's state set directly.
  SkyState& stateForTest() { return *this; }
  // True while the view is on.
  bool arOn() const override { return inAR == 1; }
  // The scene the view shows: every AR node (satellites, events, the arrow, the card's minute
  // path, tracks) hangs under its root node.
  platform::ar::SceneGraph& scene() override { return arScene; }
  const platform::ar::SceneGraph& scene() const { return arScene; }

  // The AR view shown in `sceneView`, made with the outlets (null before the view loads).
  std::shared_ptr<platform::ar::SceneView> arView;

  // --- Outlets -----------------------------------------------------------------------------------
  std::shared_ptr<ui::Button> StartAR;
  std::shared_ptr<ui::View> sceneView;

  // The outlet names the sky view takes from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the sky view's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets, wires the switch and the taps, and makes the AR view.
  void bindOutlets(ui::Scene& scene);

  // --- Operations --------------------------------------------------------------------------------
  // Makes the AR view over `sceneView`, showing `arScene`, its per-frame callback wired.
  void setUpArView();
  // Publishes the arrow and its target as the fields stand now.
  void publishArrowAim() override;
  // The per-frame step (render thread): the arrow one metre in front of the camera, turned to
  // its target; nothing without an arrow, a target or a current frame.
  static void updateArrowNode(platform::ar::SceneView& view, const ArrowAim* aim);
  // Switches the view on (from 0 or -1) or off; the `StartAR` control's action.
  void toggleAr();
  void StartARAction();
  // Presses the `StartAR` control, as a tap does (nothing before the outlets are bound).
  void pressStartAr() override;
  // Rebuilds the satellite node of one row, or of every row for -1. Each row's new node takes
  // the place of the one it had, in `nodes` and in the scene, so a row is never shown twice.
  void buildArSatelliteNodes(int64_t row);
  // The chains' step: the row's node made anew and put in place of the one in `nodes`.
  void replaceArSatelliteNode(int64_t row) override;
  // Fetches the row's node into the cache (a step of thousands of rows waits on each node's
  // memory otherwise).
  void willMoveArSatelliteNode(int64_t row) const override;
  // A white node for every event placed on the globe (the view coming on).
  void buildArEventNodes();
  // The event's node at the event point (radians, km), in place of the one it had.
  void placeArEventNode(size_t index, double latitude, double longitude, double heightKm) override;
  // A new pointer arrow in the scene, in place of the old one; `row` is the card's row or -1.
  void addArrowNode(int64_t row) override;
  // Every new arrow asked for goes to `watch` first, with its row, which says whether the sky view
  // goes on with it: tests record the arrows the cards ask for. Empty: none.
  using ArrowWatch = std::function<bool(int64_t row)>;
  void setArrowWatchForTest(ArrowWatch watch) { arrowWatch_ = std::move(watch); }
  // The tapped node's id text ("-" and the EventID for an event), or none.
  std::optional<std::string> arTapTarget(double x, double y);
  // A tap on the view: the object it picks is opened (or added to the go-to list).
  void handleTapWithRec(ui::GestureRecognizer& gesture);

 private:
  ArrowWatch arrowWatch_;
  // Puts `node` in row `row`'s place of `nodes`, the old node leaving the scene; a shown node
  // takes `node`'s place, look and name instead.
  void storeArSatelliteNode(size_t row, std::shared_ptr<platform::ar::Node> node);
  // A shown node's place or look was written: the view draws it again (SceneView::nodeChanged).
  void shownNodeChanged(const platform::ar::Node& node);
  // Whether the row holds a satellite node shown in the scene (one that moves in place).
  bool isShownSatelliteNode(size_t row) const;
  // The row's look from its step's numbers, read directly while its texts are not written;
  // none when the texts decide (written, or not a whole finite point).
  std::optional<ArSatelliteLook> stepLook(size_t row) const;
  // Runs `step` on the main queue after `seconds` while the sky view lives.
  void later(double seconds, std::function<void(SkyView&)> step);

  platform::ar::SceneGraph arScene;
  SatelliteCatalogue& catalogue_;
  SkyRoles roles_;
  SkyHost& host_;
};
