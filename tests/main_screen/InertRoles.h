// Every role of the main screen's objects (main_screen/roles/Roles.h) played by one object that
// does nothing and answers with plain values: a test of one object alone hands it in for the roles
// it does not look at, and derives from it to watch or answer the ones it does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main_screen/roles/Roles.h"
#include "main_screen/session/NewsBundleReply.h"

namespace orbtest {

// Every override either does nothing or returns a fixed value, and any completion passed in is
// never stored or called. Getters that return references hand out the public fields below, so
// those references stay valid as long as the object. A test can change a field to change an
// answer, or derive from the class and override only the calls it checks.
class InertRoles : public CardRole,
                   public EventCardRole,
                   public CameraRole,
                   public SkyRole,
                   public BannerRole,
                   public PositionsRole,
                   public ColoursRole,
                   public ObserverRole,
                   public FetchRole,
                   public MemberRole,
                   public GuideRole,
                   public CatalogueMarksRole,
                   public ServiceStateRole,
                   public LoadingScreenRole,
                   public NearbyRole,
                   public NewsBundleRole {
 public:
  // colourRules() and colourPalette() return these two vectors by reference. Both are empty unless
  // a test fills them.
  std::vector<ColorRule> rules;
  std::vector<RgbColor> palette;
  // Returned by userId(). A test sets it to act as a signed-in member.
  int64_t member = 0;
  // scene() returns this graph by reference, so nodes a caller adds stay in it and the test can
  // look at them later.
  platform::ar::SceneGraph arScene;
  // eventOnShow() returns this by reference; a temporary returned there would dangle.
  std::string noEvent = "-1";
  // These three are the stores that cachedEvents(), arNodes() and eventPoints() return by
  // reference. All start empty.
  std::vector<CdmEvent> events;
  std::vector<std::shared_ptr<platform::ar::Node>> eventNodes;
  std::vector<globe::Sphere> eventSpheres;

  // CardRole.
  void showSatellitePopup(const std::string&) override {}
  void satellitePositioned(const std::string&) override {}
  void closePopup() override {}
  void closeTicker() override {}
  void goToIdList(const std::string&, int, int) override {}
  void addToGoToList(const std::string&) override {}
  // Card answers: no multi-select, no row (-1) and track 0.
  bool multiSelectOn() const override { return false; }
  void clearCardOrbitTrack() override {}
  void pressClosePopup() override {}
  int64_t cardRow() const override { return -1; }
  uint64_t cardTrack() const override { return 0; }
  // CardRole needs this three-argument keepTrackPiece, and EventCardRole needs the four-argument
  // one at 331. Both are defined here because the class plays both roles.
  void keepTrackPiece(const globe::Polyline&, int64_t, const globe::Handle&) override {}
  bool isCardTrackPiece(const globe::Handle&) const override { return false; }
  void removeDrawnPaths(globe::GlobeView*) override {}
  void showAltitude(double) override {}
  void showCameraIcon(const char*) override {}
  // No pointer arrow exists, so a caller gets null.
  std::shared_ptr<platform::ar::Node> pointerArrow() const override { return nullptr; }
  void keepArrowNode(std::shared_ptr<platform::ar::Node>) override {}
  void removeArrowFromScene() override {}
  void keepSatelliteNotes(std::vector<std::vector<std::string>>,
                          std::vector<std::vector<std::string>>,
                          std::vector<std::vector<std::string>>) override {}
  // EventCardRole.
  void showEvent(const std::string&, int) override {}
  void hideEventPopup() override {}
  const std::string& eventOnShow() const override { return noEvent; }
  const std::vector<CdmEvent>& cachedEvents() const override { return events; }
  void mergeConjunctionEvents(const std::vector<CdmEvent>&) override {}
  std::optional<EventSphere> eventSphere(int64_t, const globe::Handle&) const override {
    return std::nullopt;
  }
  // Every event track counts as current, but no piece is ever taken for an event track piece
  // (333).
  bool isCurrentEventTrack(int64_t, uint64_t) const override { return true; }
  void keepTrackPiece(const globe::Polyline&, int64_t, const globe::Handle&, int64_t) override {}
  void keepArTrackPiece(std::shared_ptr<platform::ar::Node>, int64_t) override {}
  bool isEventTrackPiece(const globe::Handle&) const override { return false; }
  void removeAllEventObjects(globe::GlobeView*) override {}
  const std::vector<std::shared_ptr<platform::ar::Node>>& arNodes() const override {
    return eventNodes;
  }
  int64_t lastEventFlight() const override { return -1; }
  const std::vector<globe::Sphere>& eventPoints() const override { return eventSpheres; }
  std::vector<std::string> eventIds() const override { return {}; }
  void keepArNode(size_t, std::shared_ptr<platform::ar::Node>) override {}
  // CameraRole.
  globe::GlobeView* globe() const override { return nullptr; }
  void flyToSatellite(int64_t) override {}
  void forgetGoTo() override {}
  void drawOrbitPath(int64_t, int64_t, int64_t, int64_t, int, int64_t, uint64_t) override {}
  void clearPathObjects(int) override {}
  // A started flight gets id 0, but flightCurrent() is false for every id, so no flight counts as
  // current.
  int64_t startFlight() override { return 0; }
  bool flightCurrent(int64_t) const override { return false; }
  double flightSeconds() const override { return 0; }
  void showLocationPin() override {}
  void flyDownToObserver() override {}
  // SkyRole.
  bool arOn() const override { return false; }
  platform::ar::SceneGraph& scene() override { return arScene; }
  void pressStartAr() override {}
  void addArrowNode(int64_t) override {}
  void publishArrowAim() override {}
  void replaceArSatelliteNode(int64_t) override {}
  void placeArEventNode(size_t, double, double, double) override {}
  // BannerRole.
  void show(const std::string&) override {}
  uint64_t token() const override { return 0; }
  // newToken() and token() both return 0, so a freshly taken token always equals the current one.
  uint64_t newToken() override { return 0; }
  void showUntilFaded(const ui::AttributedText&) override {}
  std::string text() const override { return ""; }
  void clearText() override {}
  void fadeOut() override {}
  void fadeBackIn(const ui::AttributedText&) override {}
  void hide() override {}
  // PositionsRole.
  void positionSatellite(int64_t, int64_t, const std::string&, const std::string&,
                         const std::string&, int64_t, int64_t) override {}
  int64_t runToken() const override { return 0; }
  // beginLoad returns a value-initialized NewLoad.
  NewLoad beginLoad(size_t, double) override { return {}; }
  bool waveRunning() const override { return false; }
  int64_t stopFlag() const override { return 0; }
  void evaluateTle(const std::string&, int64_t, PointDone) override {}
  // ColoursRole.
  const std::vector<ColorRule>& colourRules() const override { return rules; }
  const std::vector<RgbColor>& colourPalette() const override { return palette; }
  double letterSpacing() const override { return 1; }
  bool spheresHidden() const override { return false; }
  // ObserverRole.
  std::pair<double, double> observer() const override { return {0, 0}; }
  void sayNoObserver(const std::string&) override {}
  void requestLocationPermission() override {}
  bool manualLocationEnabled() const override { return false; }
  bool pickingManualLocation() const override { return false; }
  void pickManualLocation(double, double) override {}
  // FetchRole.
  bool catalogueReady() const override { return true; }
  std::string fetchSatDataByIds(const std::vector<std::string>&, bool, FetchCompletion) override {
    return "";
  }
  bool fetchSatDataByNorad(const std::string&, bool, FetchCompletion) override { return false; }
  bool fetchSatDataByIntldes(const std::string&, bool, FetchCompletion) override { return false; }
  bool takeSatDataArrival() override { return false; }
  void startOpening() override {}
  // No records are ever taken in, so the count is 0.
  size_t appendSatelliteRecords(const std::string&) override { return 0; }
  // MemberRole.
  int64_t userId() const override { return member; }
  bool accountWaiting() const override { return false; }
  void treatUnreadIdAsNoMember() override {}
  bool justCheckedIn() const override { return false; }
  void setJustCheckedIn(bool) override {}
  int64_t points() const override { return 0; }
  // GuideRole.
  bool tutorialOn() const override { return false; }
  int64_t guideStep() const override { return 0; }
  void tutorialLeaderboardStep() override {}
  void goToMePressed() override {}
  void locationFixArrived() override {}
  void keepNotice(nlohmann::json) override {}
  void fillNotificationPopup() override {}
  // CatalogueMarksRole.
  void keepPurposeImage(int64_t, std::shared_ptr<const ui::Image>) override {}
  void keepPurposeDescription(int64_t, const std::string&) override {}
  void stopHighlights() override {}
  void markCheckedIn(int64_t, int64_t) override {}
  void clearCheckIns() override {}
  // ServiceStateRole.
  void markServiceUnreachable() override {}
  void serviceAnswered() override {}
  // LoadingScreenRole.
  void showWaveProgress(double) override {}
  void fadeOutLoadingMessage(double) override {}
  // NearbyRole.
  void requestNearbySatellites() override {}
  void forgetNearby() override {}
  // NewsBundleRole.
  void applyNewsBootstrapReply(NewsBundleReply) override {}
};

}  // namespace orbtest
