// The roles the main screen's objects play for each other: each object that others call offers
// the few operations they call as a small interface below, and each object is handed, when it is
// made, the roles it uses (the screen hands them out, ViewController.h). A role's operations are
// the object's own, under the names the object gives them; nothing stands between the caller and
// the object.
//
// Limits: main thread only, as the objects are. A role is handed as a reference that lives as long
// as the screen; an object may be handed the role of one made after it, and calls it only once
// the screen is made (never from its constructor).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ar/SceneGraph.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/ScriptTypes.h"
#include "platform/ui/UIKit.h"

// The start-up news bundle's reply (main_screen/session/NewsBundleReply.h, which the objects that
// hand it over and apply it include).
struct NewsBundleReply;

// The satellite card (`SatelliteCard`), as the globe's taps, the events and the chains open and
// close it and use its go-to list, and as the globe and the sky view follow its row, track and
// arrow.
class CardRole {
 public:
  virtual ~CardRole() = default;
  // Opens the card for the id (fetched and positioned first when needed).
  virtual void showSatellitePopup(const std::string& satId) = 0;
  // The chains positioned the satellite `showSatellitePopup` waits for.
  virtual void satellitePositioned(const std::string& satId) = 0;
  virtual void closePopup() = 0;
  // Hides both tickers and empties the go-to list on both screens.
  virtual void closeTicker() = 0;
  // Opens a comma-separated list at `startIndex`; `drawOthers` 1 also draws its other events.
  virtual void goToIdList(const std::string& idList, int startIndex, int drawOthers) = 0;
  // Multi-select: adds the id to the open list (or starts one) and opens it.
  virtual void addToGoToList(const std::string& id) = 0;
  // True while multi-select is on (a pick joins the go-to list).
  virtual bool multiSelectOn() const = 0;
  // Removes the orbit track the card drew and forgets it.
  virtual void clearCardOrbitTrack() = 0;
  // Closes the card when one is open, as its close button does.
  virtual void pressClosePopup() = 0;
  // The row on the card; -1 when none is open.
  virtual int64_t cardRow() const = 0;
  // The card's orbit track now growing (an older track stops at its next point).
  virtual uint64_t cardTrack() const = 0;
  // A piece of the card's orbit track drawn on the globe, and whether `handle` is one.
  virtual void keepTrackPiece(const globe::Polyline& line, int64_t row,
                              const globe::Handle& handle) = 0;
  virtual bool isCardTrackPiece(const globe::Handle& handle) const = 0;
  // Removes the card's drawn paths from the globe (null: none drawn there).
  virtual void removeDrawnPaths(globe::GlobeView* globe) = 0;
  // The altitude line of the open card (km).
  virtual void showAltitude(double km) = 0;
  // The card's camera button shows this image.
  virtual void showCameraIcon(const char* imageName) = 0;
  // The AR pointer arrow the card keeps (null when none was made); the card keeps `arrow`
  // instead (the one it held leaves the scene); the arrow leaves the scene.
  virtual std::shared_ptr<platform::ar::Node> pointerArrow() const = 0;
  virtual void keepArrowNode(std::shared_ptr<platform::ar::Node> arrow) = 0;
  virtual void removeArrowFromScene() = 0;
  // Descriptions and tags of single satellites (id and text; id and tag id; tag id and name).
  virtual void keepSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                                  std::vector<std::vector<std::string>> tags,
                                  std::vector<std::vector<std::string>> tagNames) = 0;
};

// The events with their event card (`ConjunctionEvents`): the card shown for an event, hidden, and
// which event it shows; the cached events, and events merged into them; the events' spheres,
// tracks and AR nodes, as the globe and the sky view draw and read them.
class EventCardRole {
 public:
  virtual ~EventCardRole() = default;
  // The event a sphere on the globe shows: its centre (degrees) and id.
  struct EventSphere {
    globe::Sphere sphere;
    std::string eventId;
  };
  virtual void showEvent(const std::string& eventId, int flag) = 0;
  virtual void hideEventPopup() = 0;
  // The event on the event card ("-1" when none).
  virtual const std::string& eventOnShow() const = 0;
  virtual const std::vector<CdmEvent>& cachedEvents() const = 0;
  virtual void mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) = 0;
  // The event whose sphere `handle` is (by its sphere tag); none when it is not an event's.
  virtual std::optional<EventSphere> eventSphere(int64_t tag,
                                                 const globe::Handle& handle) const = 0;
  // True while the event track (cache index, drawing) is the one drawn; -1: no event.
  virtual bool isCurrentEventTrack(int64_t eventIndex, uint64_t drawing) const = 0;
  // A piece of an event's track drawn on the globe, and a segment of it in the AR scene; whether
  // `handle` is such a piece.
  virtual void keepTrackPiece(const globe::Polyline& line, int64_t row, const globe::Handle& handle,
                              int64_t eventIndex) = 0;
  virtual void keepArTrackPiece(std::shared_ptr<platform::ar::Node> segment,
                                int64_t eventIndex) = 0;
  virtual bool isEventTrackPiece(const globe::Handle& handle) const = 0;
  // Every event's sphere, node and track leave the globe (null: none) and the AR scene.
  virtual void removeAllEventObjects(globe::GlobeView* globe) = 0;
  // The events' AR nodes, one per cached event; the event last flown to (-1 for none); the event
  // points on the globe (a centre longitude of 0: not placed) and the events' ids.
  virtual const std::vector<std::shared_ptr<platform::ar::Node>>& arNodes() const = 0;
  virtual int64_t lastEventFlight() const = 0;
  virtual const std::vector<globe::Sphere>& eventPoints() const = 0;
  virtual std::vector<std::string> eventIds() const = 0;
  // The event at `index` keeps `node` as its AR node; the one it held leaves the scene.
  virtual void keepArNode(size_t index, std::shared_ptr<platform::ar::Node> node) = 0;
  // The event card's camera button shows this image.
  virtual void showCameraIcon(const char* imageName) = 0;
};

// The globe's camera and orbit tracks (`GlobeCamera`).
class CameraRole {
 public:
  virtual ~CameraRole() = default;
  // The globe; null before it is made.
  virtual globe::GlobeView* globe() const = 0;
  virtual void flyToSatellite(int64_t row) = 0;
  // The camera's go-to mark is forgotten (the card it flew to closed).
  virtual void forgetGoTo() = 0;
  // One tle2geo evaluation per point, one line per answer; an event track (card flag 0) names its
  // event's cache index and drawing (-1 for none).
  virtual void drawOrbitPath(int64_t row, int64_t start, int64_t span, int64_t step, int cardFlag,
                             int64_t eventIndex = -1, uint64_t eventDrawing = 0) = 0;
  // Removes every drawn path (1: the events' too).
  virtual void clearPathObjects(int alsoEvents) = 0;
  // A camera flight of its own begins: its token; only the latest flight's steps go on.
  virtual int64_t startFlight() = 0;
  virtual bool flightCurrent(int64_t flight) const = 0;
  // Seconds a flight takes.
  virtual double flightSeconds() const = 0;
  // The observer's pin on the globe is put at the observer's place.
  virtual void showLocationPin() = 0;
  // The globe flies down to the observer (the AR sky view coming on).
  virtual void flyDownToObserver() = 0;
};

// The AR sky view (`SkyView`): its switch, scene and pointer arrow.
class SkyRole {
 public:
  virtual ~SkyRole() = default;
  virtual bool arOn() const = 0;
  virtual platform::ar::SceneGraph& scene() = 0;
  // Switches the view on or off, as its button does.
  virtual void pressStartAr() = 0;
  // The arrow points at the row (-1: the event on show).
  virtual void addArrowNode(int64_t row) = 0;
  // The arrow's target changed: the render thread gets the new aim.
  virtual void publishArrowAim() = 0;
  // The row moved: its node (when shown) takes its new place.
  virtual void replaceArSatelliteNode(int64_t row) = 0;
  // The row is about to move (replaceArSatelliteNode soon after): its node may be fetched into
  // the cache meanwhile. Changes nothing.
  virtual void willMoveArSatelliteNode(int64_t row) const { (void)row; }
  // The event node of the event at cache index `index` stands at the place (degrees, km).
  virtual void placeArEventNode(size_t index, double latitude, double longitude,
                                double heightKm) = 0;
};

// The short banner over the globe (`WaitBanner`).
class BannerRole {
 public:
  virtual ~BannerRole() = default;
  virtual void show(const std::string& text) = 0;
  // The showing on screen; a new showing (or `newToken`) makes older timers do nothing.
  virtual uint64_t token() const = 0;
  virtual uint64_t newToken() = 0;
  // Shows `text` as it stands and fades the banner in; it stays until faded out.
  virtual void showUntilFaded(const ui::AttributedText& text) = 0;
  // The text on the banner ("" when none); the text emptied; the banner fades out.
  virtual std::string text() const = 0;
  virtual void clearText() = 0;
  virtual void fadeOut() = 0;
  // After `fadeOut`: the banner shows `text` instead and fades back in, or is hidden.
  virtual void fadeBackIn(const ui::AttributedText& text) = 0;
  virtual void hide() = 0;
};

// The propagation chains (`PropagationChains`), as others start a row's chain.
class PositionsRole {
 public:
  virtual ~PositionsRole() = default;
  // Starts a row's chain (firstCall 1: its position now) with the run token `token`; `openCard`
  // 1: the card waits for the position (`CardRole::satellitePositioned`).
  virtual void positionSatellite(int64_t row, int64_t firstCall, const std::string& latitude,
                                 const std::string& longitude, const std::string& height,
                                 int64_t token, int64_t openCard) = 0;
  // The run token a new chain must carry.
  virtual int64_t runToken() const = 0;
  // A catalogue load's run token, and the seconds between two starts of its first wave.
  struct NewLoad {
    int64_t token = 0;
    // Seconds between two starts of the wave.
    double spread = 0;
  };
  // A catalogue load put `rows` rows (the catalogue's) in place: a new generation of rows and a
  // new run token; the first wave covers the rows in orbit, its starts spread over the render
  // time (the rows at `rowsPerSecond`).
  virtual NewLoad beginLoad(size_t rows, double rowsPerSecond) = 0;
  // True while the first positioning wave runs.
  virtual bool waveRunning() const = 0;
  // Not 0 once the chains were stopped for good.
  virtual int64_t stopFlag() const = 0;
  // Evaluates `tle2geo` for a TLE text `seconds` from now (a track or event point); the
  // completion runs later on the main queue.
  using PointDone = std::function<void(const platform::js::ScriptResult&)>;
  virtual void evaluateTle(const std::string& tle, int64_t seconds, PointDone done) = 0;
};

// The spheres' colour rules and palette (`SphereLayer`).
class ColoursRole {
 public:
  virtual ~ColoursRole() = default;
  virtual const std::vector<ColorRule>& colourRules() const = 0;
  virtual const std::vector<RgbColor>& colourPalette() const = 0;
  // The spacing of the labels' letters on the globe.
  virtual double letterSpacing() const = 0;
  // True when new spheres are hidden as they are drawn.
  virtual bool spheresHidden() const = 0;
};

// The observer's place (`ObserverLocation`).
class ObserverRole {
 public:
  virtual ~ObserverRole() = default;
  // Latitude and longitude in degrees.
  virtual std::pair<double, double> observer() const = 0;
  // Says over the globe that the observer is not known, what `cannot` be done and how to give a
  // position.
  virtual void sayNoObserver(const std::string& cannot) = 0;
  // Asks the user for the device's location.
  virtual void requestLocationPermission() = 0;
  // True while a manual location is set.
  virtual bool manualLocationEnabled() const = 0;
  // True while the user picks a manual location by tapping the globe; a tap picked it (radians).
  virtual bool pickingManualLocation() const = 0;
  virtual void pickManualLocation(double longitude, double latitude) = 0;
};

// The catalogue feed (`CatalogueFeed`), as others fetch satellites the catalogue lacks and open
// what the user picked.
class FetchRole {
 public:
  virtual ~FetchRole() = default;
  // How an on-demand fetch ended: `ok` false when no usable reply came (transport error, status
  // not 200, unreadable body); `missing` what was asked for and is still not in the catalogue.
  struct FetchResult {
    bool ok = false;
    std::vector<std::string> missing;
  };
  using FetchCompletion = std::function<void(const FetchResult&)>;
  // True once the catalogue request succeeded.
  virtual bool catalogueReady() const = 0;
  // Fetches the ids the catalogue lacks (`forList`: the list screen waits); the entries sent,
  // each followed by ",", "" when nothing was sent; `done` runs once after the last reply.
  virtual std::string fetchSatDataByIds(const std::vector<std::string>& ids, bool forList,
                                        FetchCompletion done) = 0;
  // Fetches by NORAD number or by designator (`forList`: the list screen waits); false when no
  // request was started (`done` never runs).
  virtual bool fetchSatDataByNorad(const std::string& norad, bool forList,
                                   FetchCompletion done) = 0;
  virtual bool fetchSatDataByIntldes(const std::string& designator, bool forList,
                                     FetchCompletion done) = 0;
  // True once after an on-demand fetch for the main screen was applied (the mark is taken).
  virtual bool takeSatDataArrival() = 0;
  // A new opening by the user (a link, a reminder, a tap on the globe) begins.
  virtual void startOpening() = 0;
  // Appends the records of a reply's text to the catalogue; the rows added.
  virtual size_t appendSatelliteRecords(const std::string& text) = 0;
};

// The signed-in member (`Session`).
class MemberRole {
 public:
  virtual ~MemberRole() = default;
  // The member signed in; 0 when none.
  virtual int64_t userId() const = 0;
  // True while the account page holds the screen for the member.
  virtual bool accountWaiting() const = 0;
  // An account id never read counts as signed out.
  virtual void treatUnreadIdAsNoMember() = 0;
  // True from a check-in's start until its reply is handled (no other check-in starts meanwhile).
  virtual bool justCheckedIn() const = 0;
  virtual void setJustCheckedIn(bool on) = 0;
  // The member's points.
  virtual int64_t points() const = 0;
};

// The guides (`Tutorials`).
class GuideRole {
 public:
  virtual ~GuideRole() = default;
  // True while the picture tutorial runs.
  virtual bool tutorialOn() const = 0;
  // The help tour's step (`TutorialModeOn`).
  virtual int64_t guideStep() const = 0;
  // The leaderboard opens: the tour moves on from its leaderboard hint.
  virtual void tutorialLeaderboardStep() = 0;
  // The go-to-me button was pressed: the tour moves on from its go-to-me hint.
  virtual void goToMePressed() = 0;
  // A device fix came: the picture tutorial waiting for the location permission moves on.
  virtual void locationFixArrived() = 0;
  // The start-up's notice (an object; empty when none), and the popup filled from it and shown.
  virtual void keepNotice(nlohmann::json notice) = 0;
  virtual void fillNotificationPopup() = 0;
};

// What others mark in the catalogue (`SatelliteCatalogue`): a category's picture and description,
// kept for every screen that shows them, and the rows' selection blinks.
class CatalogueMarksRole {
 public:
  virtual ~CatalogueMarksRole() = default;
  virtual void keepPurposeImage(int64_t purpose, std::shared_ptr<const ui::Image> image) = 0;
  virtual void keepPurposeDescription(int64_t purpose, const std::string& text) = 0;
  // Every selection blink ends.
  virtual void stopHighlights() = 0;
  // The row's check-in mark: 1 checked in this hour, 0 not.
  virtual void markCheckedIn(int64_t row, int64_t mark) = 0;
  // No row counts as checked in (the member signed out).
  virtual void clearCheckIns() = 0;
};

// The loading screen (`CatalogueFeed`), as the chains show their first wave's progress on its bar
// and the help overlay covers its message.
class LoadingScreenRole {
 public:
  virtual ~LoadingScreenRole() = default;
  // The first wave positioned this fraction of its rows.
  virtual void showWaveProgress(double fraction) = 0;
  // The loading message fades out over `seconds`, then is hidden.
  virtual void fadeOutLoadingMessage(double seconds) = 0;
};

// The nearby cycle of the check-ins (`CheckIns`), as the start-up starts it and the location
// makes it count again.
class NearbyRole {
 public:
  virtual ~NearbyRole() = default;
  // Starts the nearby cycle anew (it repeats itself).
  virtual void requestNearbySatellites() = 0;
  // The nearby counts start again (the observer moved by hand).
  virtual void forgetNearby() = 0;
};

// The start-up news bundle (`Session`), as the start-up hands over its reply.
class NewsBundleRole {
 public:
  virtual ~NewsBundleRole() = default;
  // The bundle's reply, read off the main queue; applied on it.
  virtual void applyNewsBootstrapReply(NewsBundleReply reply) = 0;
};

// The web service's state as the catalogue feed keeps it (`CatalogueFeed`), as the session's
// catch-up reports it.
class ServiceStateRole {
 public:
  virtual ~ServiceStateRole() = default;
  // The web service could not be reached (the network watcher shows the error).
  virtual void markServiceUnreachable() = 0;
  // The web service answered: a catalogue already loaded (or being read back from its copy), or
  // an empty one, is ready; one still being asked for ends the wait with its own reply.
  virtual void serviceAnswered() = 0;
};
