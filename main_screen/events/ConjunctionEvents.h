// The conjunction and decay events on the main screen: the event cache (merged from searches and
// fetches, with each event's sphere, AR node and globe handle), the event card with its texts,
// countdown, report versions and observe control, each event's point and the tracks of its
// satellites over the eight minutes before it, and the camera flight there.
//
// Promises:
// - `showEvent` does nothing at all for an event that is not cached or whose satellites have no
//   row; otherwise it fills the card, starts the event's countdown (one chain per event: a newer
//   opening ends the older chain, as does a card that no longer shows the event) and places the
//   point and tracks once per placement (a placed event only flies).
// - One placement per event at a time; an answer whose placement was dropped meanwhile (the card
//   closed, the event redrawn) places nothing. An event's tracks carry its cache index, so a
//   redraw removes only its own.
// - Every delayed step and answer reaches the events only while the events live.
// - The events read the catalogue, use the other objects through their roles (`EventRoles`) and
//   reach the screen only through `EventHost`.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/events/EventState.h"
#include "main_screen/roles/Roles.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/ScriptTypes.h"
#include "platform/ui/UIKit.h"

// What only the screen that shows the event card can do: lay itself out, make the list screen
// give way, and hand the news screen its copy of the cache.
class EventHost {
 public:
  virtual ~EventHost() = default;
  using PointDone = PositionsRole::PointDone;
  // Lays the screen out at once (the event card's constraints changed).
  virtual void eventLayout() = 0;
  // An event opens: the list screen goes.
  virtual void eventMakeWay() = 0;
  // The news screen's copy of the event cache (`redraw`: its list is drawn again).
  virtual void eventCacheChanged(const std::vector<CdmEvent>& cache, bool redraw) = 0;
};

// The other objects the events use, each through its role (main_screen/roles/Roles.h).
struct EventRoles {
  CardRole& card;
  // The chains' script engine evaluates the event points.
  PositionsRole& positions;
  CameraRole& camera;
  SkyRole& sky;
  BannerRole& banner;
  CatalogueMarksRole& catalogueMarks;
};

// The events keep their state as a private base: others change it only through the operations.
class ConjunctionEvents : public WeakSelf<ConjunctionEvents>,
                          public EventCardRole,
                          private EventState {
 public:
  ConjunctionEvents(const SatelliteCatalogue& catalogue, EventRoles roles, EventHost& host);
  ConjunctionEvents(const ConjunctionEvents&) = delete;
  ConjunctionEvents& operator=(const ConjunctionEvents&) = delete;

  // Where the event points come from when not from the host (a test answers them itself); empty:
  // the host again.
  using EventPointSource =
      std::function<void(const std::string& tle, int64_t seconds, EventHost::PointDone done)>;
  void setEventPointSource(EventPointSource source) { eventPointSource_ = std::move(source); }
  // Every opening of the event card goes to `showWatch` first, with its event and flag, and every
  // hiding to `hideWatch`; each says whether the events go on with it. Tests record the calls the
  // other objects make. Empty: none.
  using ShowWatch = std::function<bool(const std::string& eventId, int flag)>;
  void setShowWatchForTest(ShowWatch showWatch) { showWatch_ = std::move(showWatch); }
  using HideWatch = std::function<bool()>;
  void setHideWatchForTest(HideWatch hideWatch) { hideWatch_ = std::move(hideWatch); }

  // The events' state as it stands.
  const EventState& state() const { return *this; }
  // Test hook: the events' state set directly.
  EventState& stateForTest() { return *this; }

  // The event on the event card; "-1" when none.
  const std::string& eventOnShow() const override { return cdmEventIdStore; }
  // The cached events.
  const std::vector<CdmEvent>& cachedEvents() const override { return eventCache; }
  // The globe's and the sky view's reads: an event sphere, the current track, the track pieces,
  // the AR nodes, the last event flight, the event points and ids.
  std::optional<EventSphere> eventSphere(int64_t tag, const globe::Handle& handle) const override;
  bool isCurrentEventTrack(int64_t eventIndex, uint64_t drawing) const override {
    return EventState::isCurrentEventTrack(eventIndex, drawing);
  }
  bool isEventTrackPiece(const globe::Handle& handle) const override;
  const std::vector<std::shared_ptr<platform::ar::Node>>& arNodes() const override {
    return cdmNodes;
  }
  int64_t lastEventFlight() const override { return lastGoToCdmID; }
  const std::vector<globe::Sphere>& eventPoints() const override { return cdmShapeSphere; }
  std::vector<std::string> eventIds() const override;
  // The observe button (`ObserveCDMButton`) shows this image.
  void showCameraIcon(const char* imageName) override {
    if (ObserveCDMButton) ObserveCDMButton->setImageName(imageName);
  }

  // Over the globe when the event asked to be on show is not known.
  static constexpr const char* kEventNotFoundBanner = "EVENT NOT FOUND";

  // --- Outlets: the event card -------------------------------------------------------------------
  std::shared_ptr<ui::View> cdmPopup, LineBetweenSatNames, PrecedenceBox;
  std::shared_ptr<ui::LayoutConstraint> cdmPopupHeight, MarginAboveSat1Name;
  std::shared_ptr<ui::Label> cdmSat1Name, cdmSat2Name, cdmSat1Type, cdmSat2Type, cdmSat1Country,
      cdmSat2Country, cdmCreatedLabel, cdmProbLabel, cdmMinRangeLabel, cdmDatetimeLabel,
      TopLeftLabel, CdmDatetimeTopLabel, CdmSatellitesInvolvedLabel;
  std::shared_ptr<ui::Button> Precedence1Button, Precedence2Button, Precedence3Button,
      Precedence4Button, ObserveCDMButton;

  // The outlet names the events take from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the events'.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets by name and wires the event card's buttons.
  void bindOutlets(ui::Scene& scene);

  // --- The event cache (EventMerge.cpp) ----------------------------------------------------------
  // Merges arrived events in arrival order: a newer report of a cached decay event replaces it and
  // keeps the version chosen for display; a new event gets its unplaced sphere, node and handle.
  void mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) override;
  // The cache index of the event with that id; none when it is not cached.
  std::optional<size_t> eventIndexOf(const std::string& eventId) const;
  // Whether the event at `index` has its sphere, handle and AR node entries.
  bool hasEventObjects(size_t index) const;

  // --- The card, the point and the flight (EventDisplay.cpp) -------------------------------------
  // Opens the event card for the event; `flag` 1 makes it the current event and flies there.
  void showEvent(const std::string& eventId, int flag) override;
  void applyEventPoint(const platform::js::ScriptResult& result, size_t index, uint64_t ticket);
  void flyToEvent(size_t index);
  // Takes the event's sphere, AR node and tracks off the globe and the AR scene; the sphere
  // becomes unplaced and a placement or track still under way for it ends.
  void removeEventObjects(size_t index);
  // Hides the event card and ends its countdown and arrow.
  void hideEventPopup() override;
  // The event at `index` keeps `node`, the AR node the sky view built and put in place for it; the
  // one it held leaves the scene. Nothing for an index past the cached events.
  void keepArNode(size_t index, std::shared_ptr<platform::ar::Node> node) override;
  // No event was flown to last.
  void forgetGoTo() { lastGoToCdmID = -1; }
  // A piece of an event's track drawn on the globe, and a segment of it in the AR scene.
  void keepTrackPiece(const globe::Polyline& line, int64_t row, const globe::Handle& handle,
                      int64_t eventIndex) override;
  void keepArTrackPiece(std::shared_ptr<platform::ar::Node> segment, int64_t eventIndex) override;
  // Every event's sphere, node and track leave the globe and the AR scene; the spheres become
  // unplaced and placements and tracks under way end.
  void removeAllEventObjects(globe::GlobeView* globe) override;
  void cdmClosePopup();

  // --- The countdown, the report versions and the observe control (EventCountdown.cpp) ----------
  void updateEventCountdown(size_t index, uint64_t chain);
  // Shows report version `level` of the event; `redraw` also redraws it on the globe.
  void setEventMainPrecedence(const std::string& eventId, int level, bool redraw);
  void observeEventInAr();
  void ObserveCDMButtonAction();
  void Precedence1ButtonAction();
  void Precedence2ButtonAction();
  void Precedence3ButtonAction();
  void Precedence4ButtonAction();

 private:
  // Runs `step` on the main queue after `seconds` while the events live.
  void later(double seconds, std::function<void(ConjunctionEvents&)> step);
  // Asks the event point source, else the host, for an event point.
  void askEventPoint(const std::string& tle, int64_t seconds, EventHost::PointDone done);
  EventPointSource eventPointSource_;
  ShowWatch showWatch_;
  HideWatch hideWatch_;

  const SatelliteCatalogue& catalogue_;
  EventRoles roles_;
  EventHost& host_;
};
