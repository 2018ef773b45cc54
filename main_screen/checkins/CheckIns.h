// The check-ins on the main screen: the nearby cycle (which satellites are overhead and what a
// check-in would earn, with the two labels, the button and its image), the check-in with its
// one-hour marks kept by satellite id and its lines, the result banners, the points, ranks and
// promotions, and the member's check-in history handed to the list screen.
//
// Promises:
// - One nearby cycle runs at a time: each start moves `nearbyCycle` on, and the passes and replies
//   of an older cycle stop. A failed check-in moves `checkinRun` on, so its reply and its result
//   poll stop.
// - `handHistoryToList` is the one way the check-in history reaches the list screen: the first
//   hand-over replaces the list screen's colour rules and check-ins, later ones append.
// - Every delayed step and reply reaches the check-ins only while the check-ins live.
// - The check-ins read the catalogue, use the other objects through the roles they are handed
//   (`CheckinRoles`) and reach the screen only through `CheckinHost`.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene. The texts
// and rules are `CheckinRules` (pure functions).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/CheckInHistoryView.h"
#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/checkins/CheckinRules.h"
#include "main_screen/checkins/CheckinState.h"
#include "main_screen/roles/Roles.h"
#include "platform/globe/GlobeView.h"
#include "platform/ui/UIKit.h"

// What the check-ins need of the screen that shows them and of the objects that have no role.
class CheckinHost {
 public:
  virtual ~CheckinHost() = default;

  // --- The guide and the promotion ---------------------------------------------------------------
  // The guide's check-in picture follows the button while the guide waits for a first check-in.
  virtual void checkinGuideImageAlpha(double alpha) = 0;
  // Shows the promotion popup.
  virtual void checkinShowPromotion(const checkins::Promotion& promotion) = 0;

  // --- The member's points and check-in history ------------------------------------------------
  // The new total (the member's, read through the member role); the account page shows it too.
  virtual void checkinSetMemberPoints(int64_t points) = 0;
  // The promotion earned going from `oldTotal` to `newTotal` points; none without one.
  virtual std::optional<checkins::Promotion> checkinPromotion(int64_t oldTotal,
                                                              int64_t newTotal) const = 0;
  // The login's earlier check-ins not yet handed to the list screen: taken (the host no longer
  // holds them), with whether this is the first hand-over of the run.
  struct History {
    std::vector<std::string> ids, times, points;
    bool first = false;
  };
  virtual History checkinTakeHistory() = 0;
  // The list screen's check-in history; null when there is none.
  virtual CheckInHistoryView* checkinList() = 0;
};

// The other objects the check-ins use, each through its role (main_screen/roles/Roles.h).
struct CheckinRoles {
  MemberRole& member;
  CardRole& card;
  CameraRole& camera;
  PositionsRole& positions;
  ColoursRole& colours;
  ObserverRole& observer;
  FetchRole& feed;
  CatalogueMarksRole& catalogueMarks;
  // The banner over the globe, which the check-ins' result banners fade in and out; a banner's
  // steps act only while its showing token (which the check-ins' own banners take too) is
  // current.
  BannerRole& banner;
};

// The check-ins keep their state as a private base: others change it only through the
// operations.
class CheckIns : public WeakSelf<CheckIns>, public NearbyRole, private CheckinState {
 public:
  CheckIns(const SatelliteCatalogue& catalogue, CheckinRoles roles, CheckinHost& host);
  CheckIns(const CheckIns&) = delete;
  CheckIns& operator=(const CheckIns&) = delete;

  // The check-ins' state as it stands.
  const CheckinState& state() const { return *this; }
  // Test hook: the check-ins' state set directly.
  CheckinState& stateForTest() { return *this; }

  // The nearby counts start again (the observer moved by hand).
  void forgetNearby() override {
    nearbySatCount = 0;
    nearbyPointCount = 0;
  }

  // --- Outlets: the check-in button, its image and the two nearby labels ------------------------
  std::shared_ptr<ui::Button> CheckIn;
  std::shared_ptr<ui::ImageView> CheckInImage;
  std::shared_ptr<ui::Label> NearbyLabel1, NearbyLabel2;

  // The outlet names the check-ins take from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the check-ins'.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets by name and wires the check-in button.
  void bindOutlets(ui::Scene& scene);

  // --- Nearby satellites (NearbySatellites.cpp) --------------------------------------------------
  // Starts the nearby cycle anew.
  void requestNearbySatellites() override;
  // The button, its image and the labels wait for the nearby cycle to refresh them.
  void showWaitingForNearby();
  // Polls the pass's state and, once it has one, updates the labels and the button and schedules
  // the next pass.
  void updateNearbyLabels(uint64_t cycle);
  // The nearby reply, on the main queue. A transport error, a status other than 200 or a body
  // that is not a nearby reply ends the pass as not answered.
  void applyNearbyReply(uint64_t cycle, const std::string& data, const std::string& error,
                        long status = 200);
  // The ids the nearby request names as checked in within the hour: the marked catalogue rows,
  // then the member's stored check-ins of the hour not among them.
  std::vector<std::string> alreadyCheckedIds();
  static constexpr const char* kNearbyScript = "appFetchNearbySats.php";
  static constexpr const char* kRecentCheckinsFile = "recentCheckins.txt";
  static constexpr double kNearbyPassSeconds = 2.0;
  static constexpr double kNearbyPollSeconds = 0.1;

  // --- Check-in request and reply (CheckinRequest.cpp) -------------------------------------------
  void CheckInAction();
  // The check-in button: reports the satellites of the last nearby reply.
  void checkIn();
  // The check-in reply, on the main queue; a failed or invalid one ends the check-in.
  void applyCheckInReply(uint64_t run, const std::string& data, const std::string& error,
                         long status = 200);
  // Lines from the user to the satellites; a satellite still without a position gets its line
  // when it has one, looked for every 0.1 s for at most a minute.
  void drawCheckInLines(const std::vector<int64_t>& ids);
  static constexpr const char* kCheckinScript = "appCheckin1-1-2023.php";
  static constexpr double kCheckinMarkSeconds = 3600.0;
  static constexpr double kCheckinLineSeconds = 6.0;
  static constexpr double kCheckinLineRetrySeconds = 0.1;
  static constexpr double kCheckinLineRetryLimit = 60.0;

  // --- Results, ranks, promotions and the history (CheckinResults.cpp) ---------------------------
  // Waits for the check-in's reply, then shows what it earned.
  void showCheckInResult(uint64_t run);
  // 3 s after the result banner: the account reminder or the rank banner.
  void showCheckInFollowUp(const std::vector<std::string>& rankPieces);
  void showRankBanner(const std::vector<std::string>& rankPieces);
  // Adds a member's points and shows the promotion when a title mark was crossed.
  void applyCheckInPoints(int64_t points);
  // Hands the login's earlier check-ins to the list screen (with the colour rules the first time).
  void handHistoryToList();
  // Puts a banner into the check-in banner's text and fades the banner in (the location's
  // failure shows there too); the fade-out hides it `hideAfter` seconds later.
  void showCheckInBanner(const ui::AttributedText& text);
  void fadeOutCheckInBanner(double hideAfter);

 private:
  // Where the observer is, and whether a manual location is set or being chosen.
  struct Place {
    double latitude = 0;
    double longitude = 0;
    bool manual = false;
    bool choosingManual = false;
  };
  Place observerPlace() const {
    const auto [latitude, longitude] = roles_.observer.observer();
    return {latitude, longitude, roles_.observer.manualLocationEnabled(),
            roles_.observer.pickingManualLocation()};
  }
  // One pass of the nearby cycle `cycle`.
  void nearbyPass(uint64_t cycle);
  // Reads the stored check-ins of the hour once; stores the counted ones of a check-in.
  void readRecentCheckins();
  void rememberCheckins(const std::vector<int64_t>& ids);
  // Ends a check-in whose request failed or whose reply was invalid.
  void endFailedCheckIn(uint64_t run);
  void drawCheckInLinesUntil(const std::vector<int64_t>& ids, double giveUpAt);
  // Runs `step` on the main queue after `seconds` while the check-ins live.
  void later(double seconds, std::function<void(CheckIns&)> step);

  const SatelliteCatalogue& catalogue_;
  CheckinRoles roles_;
  CheckinHost& host_;
};
