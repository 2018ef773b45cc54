// The globe on the main screen and what moves its camera: flights to a satellite, to the observer
// (go-to-me) and to the geostationary overview, the selection highlight, the observer's pin, taps
// and selections, orbit tracks, the three joysticks and the remote imagery layer.
//
// Promises:
// - Rows whose position texts are "0" or "null" are never picked, flown to or highlighted.
// - Follow-up moves of a flight run only while the flight token `goToCount` is still theirs; a
//   newer camera animation, or a gesture of the user, makes an older one's steps do nothing
//   (`lastPosSetId`, `lastTiltSetId`); a blink step of an older highlight ends.
// - An orbit track keeps the element set and satellite id it started with and stops when the
//   card or event that drew it has moved on; a step of 0 or less draws one line.
// - Of the catalogue it changes only the highlight stops (`SatelliteCatalogue::startHighlight`,
//   `stopHighlights`); it reaches the other objects through their roles (`GlobeRoles`) and the
//   screen only through `GlobeHost`. Delayed steps,
//   taps and joystick reports run only while the globe lives.
//
// Limits: main thread only. Outlets are null until the host binds them; `theViewC` is null until
// the screen's start-up makes the globe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/roles/Roles.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/HiddenWebView.h"
#include "platform/ui/UIKit.h"

// What only the screen that shows the globe can do or knows.
class GlobeHost {
 public:
  virtual ~GlobeHost() = default;
  using TrackPointDone = PositionsRole::PointDone;
  // The screen the joysticks' hosts are children of.
  virtual ui::ScreenController& globeScreen() = 0;
  // True while the joysticks are switched on (the settings page's switch).
  virtual bool globeJoysticksOn() const = 0;
};

// The globe camera's state, at its initial values: the camera's own, read by others through
// `GlobeCamera::state()`.
struct GlobeCameraState {
  std::shared_ptr<globe::GlobeView> theViewC;
  globe::ImageryLayer layer2;
  globe::Handle locationPin;
  // How long a flight of the camera takes (s).
  double animateTime = 1.5;
  int64_t goToCount = 0;
  int64_t lastGoToSatID = -1;
  int64_t GeoBool = 0;
  int64_t lastPosSetId = 0;
  int64_t lastTiltSetId = 0;
  double prevHeight = 0;
  // 1 while a selection is handled (a selection meanwhile is dropped).
  int64_t ARselectHold = 0;
  bool addedJoystick = false;
  // The longitude (degrees) a geostationary view from the south looks down from: uniform in
  // [-180, 180] unless another source is handed in (`useRandomLongitude`).
  std::function<double()> randomLongitude;
  // The current highlight; a blink step of an older one ends.
  uint64_t highlightGeneration = 0;
  // The three joystick hosts once made (altitude, position, orientation).
  std::vector<std::shared_ptr<ui::ScreenController>> joystickHosts;
};

// The camera keeps its state as a private base: others change it only through the operations.
// The other objects the camera uses, each through its role (main_screen/roles/Roles.h): the card
// and the event card its taps open and its tracks follow, the colours of the tracks and the
// highlight, the observer (flights, the pin, the AR view's directions, the manual location), the
// sky view (the AR segments of the tracks), the chains' script engine (the tracks' points), the
// guides (the go-to-me hint) and the feed (a selection begins a new opening).
struct GlobeRoles {
  CardRole& card;
  EventCardRole& eventCard;
  ColoursRole& colours;
  ObserverRole& observer;
  SkyRole& sky;
  PositionsRole& positions;
  GuideRole& guides;
  FetchRole& feed;
};

// The camera is the globe's delegate: the globe reports its moves, taps and selections here.
class GlobeCamera : public WeakSelf<GlobeCamera>,
                    public CameraRole,
                    public globe::GlobeDelegate,
                    private GlobeCameraState {
 public:
  GlobeCamera(SatelliteCatalogue& catalogue, GlobeRoles roles, GlobeHost& host);
  GlobeCamera(const GlobeCamera&) = delete;
  GlobeCamera& operator=(const GlobeCamera&) = delete;

  // Where the orbit tracks' points come from when not from the host (a test answers them itself);
  // empty: the host again.
  using TrackPointSource =
      std::function<void(const std::string& tle, int64_t seconds, PositionsRole::PointDone done)>;
  void setTrackPointSource(TrackPointSource source) { trackPointSource_ = std::move(source); }

  // --- State -------------------------------------------------------------------------------------
  // The camera's state as it stands.
  const GlobeCameraState& state() const { return *this; }
  // Test hook: the camera's state set directly.
  GlobeCameraState& stateForTest() { return *this; }

  // --- Outlets -----------------------------------------------------------------------------------
  std::shared_ptr<ui::Button> GoToMe, Geostationary;
  std::shared_ptr<ui::LayoutConstraint> GoToMeHeight, GeostationaryBottom;
  std::shared_ptr<ui::View> altitudeJoystickView, positionJoystickView, orientationJoystickView;

  // The globe view; null until the start-up makes it.
  globe::GlobeView* globe() const override { return theViewC.get(); }
  const std::shared_ptr<globe::GlobeView>& globeView() const { return theViewC; }
  // Shows `view` (null: no globe).
  void setGlobe(std::shared_ptr<globe::GlobeView> view);
  // Adds the shipped imagery (when given) and the remote layer over it (when given) to the globe.
  void addImageryLayers(std::shared_ptr<const globe::TileSource> shipped,
                        std::shared_ptr<const globe::TileSource> remote);
  // How long a flight of the camera takes (s).
  double flightSeconds() const override { return animateTime; }
  // Runs `step` with flights taking no time (a view switched at start-up opens at once).
  void withoutFlightTime(const std::function<void()>& step);
  // The source of the geostationary view's longitude (null: uniform in [-180, 180]).
  void useRandomLongitude(std::function<double()> source) { randomLongitude = std::move(source); }
  // No satellite was flown to last (its row is gone or the card closed).
  void forgetGoTo() override { lastGoToSatID = -1; }
  // A new flight (its number; an older flight's steps end), and whether `flight` is the current.
  int64_t startFlight() override { return ++goToCount; }
  bool flightCurrent(int64_t flight) const override { return goToCount == flight; }
  // The current highlight ends (its blink steps stop).
  void endHighlight() { ++highlightGeneration; }

  // The outlet names the globe takes from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the globe's.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets and wires the go-to-me and geostationary buttons.
  void bindOutlets(ui::Scene& scene);

  // --- Orbit tracks (OrbitTracks.cpp) ------------------------------------------------------------
  // One tle2geo evaluation per point, one line per answer. An event track (card flag 0) names its
  // event's cache index and drawing, so that a redraw of the event stops it; -1 for none.
  void drawOrbitPath(int64_t row, int64_t start, int64_t span, int64_t step, int cardFlag,
                     int64_t eventIndex = -1, uint64_t eventDrawing = 0) override;

  // --- Flights, the highlight and the pin (CameraFlights.cpp, CameraHighlight.cpp, CameraPin.cpp)
  void flyToSatellite(int64_t row) override;
  void highlightSatellite(int64_t row);
  void clearPathObjects(int alsoEvents) override;
  void showLocationPin() override;
  void flyDownToObserver() override;
  void GoToMeAction();
  void GeostationaryAction();

  // --- The globe's reports (GlobeTaps.cpp) -------------------------------------------------------
  // A move the user started cancels the camera's own flights.
  void globeDidStartMoving(bool userMotion) override;
  // A low camera resizes the pin.
  void globeDidStopMoving() override;
  // A tap that hit no object: the manual location's pick, or the satellite nearest the tap.
  void globeDidTap(double longitude, double latitude) override;
  // A satellite, an event or a piece of an orbit track: its card opens (or it joins the go-to
  // list in multi-select).
  void globeDidSelect(const globe::Selection& selection) override;
  // The same reports under the names the screen's design gives them.
  void onGlobeStartedMoving(bool userMotion) { globeDidStartMoving(userMotion); }
  void onGlobeMoved() { globeDidStopMoving(); }
  void onGlobeTapped(double longitude, double latitude) { globeDidTap(longitude, latitude); }
  void onGlobeObjectSelected(const globe::Selection& selection) { globeDidSelect(selection); }
  void selectGlobeObject(int64_t row);

  // --- Joysticks (Joysticks.cpp) -----------------------------------------------------------------
  void animateCameraPosition(double latitude, double longitude, double height, double duration);
  void animateCameraTilt(double tilt, double heading, double duration);
  void onAltitudeJoystick(float x, float y);
  void onPositionJoystick(float x, float y);
  void onOrientationJoystick(float x, float y);
  void addJoysticks();
  void hideJoysticks();

  // --- Imagery (Imagery.cpp): the remote layer's kind (the start-up makes the layers) ----------
  void useImageryTiles();
  void useStreetMapTiles();
  void setRemoteTileLayer(int kind, const std::string& urlTemplate);

 private:
  struct TrackRun;
  TrackPointSource trackPointSource_;
  // Asks the track point source, else the host, for a track point.
  void askTrackPoint(const std::string& tle, int64_t seconds, GlobeHost::TrackPointDone done);
  void addArTrackPiece(const globe::Color& colour, const std::array<double, 4>& from,
                       const std::array<double, 4>& to, int64_t eventIndex);
  void applyFirstOrbitPoint(std::shared_ptr<TrackRun> run,
                            const platform::js::ScriptResult& result);
  void requestOrbitPoint(std::shared_ptr<TrackRun> run);
  void applyOrbitPoint(std::shared_ptr<TrackRun> run, const platform::js::ScriptResult& result);
  void blinkHighlight(int64_t row, int64_t count, globe::Sphere sphere, globe::Handle handle,
                      double blinkSize, uint64_t generation);
  void redrawHighlight(int64_t row, int64_t count, globe::Sphere sphere, globe::Handle handle,
                       double blinkSize, uint64_t generation);
  // Moves the camera from where it is by `blend` in steps over `duration`; a newer animation that
  // raises the same id (`lastPosSetId` or `lastTiltSetId`) makes the older steps do nothing.
  using CameraBlend = std::function<void(globe::CameraState& camera,
                                         const globe::CameraState& start, double fraction)>;
  void animateCamera(int64_t GlobeCameraState::*lastSetId, double duration, CameraBlend blend);
  void settleSatelliteZoom(int64_t row, int64_t token, double longitude, double latitude);
  void finishSatelliteFlight(int64_t row, int64_t token);
  void finishGoToMe(int64_t posToken, int64_t tiltToken);
  void finishGeostationaryView();
  // Runs `step` on the main queue after `seconds` while the globe lives.
  void later(double seconds, std::function<void(GlobeCamera&)> step);

  SatelliteCatalogue& catalogue_;
  GlobeRoles roles_;
  GlobeHost& host_;
};
