// The main screen's entry points: deep links (a NORAD number, a go-to list, a launch's designator)
// and tapped reminders. Each waits on the main queue for the data it needs, then hands over to the
// card, the go-to list or the list screen's details.
//
// Promises:
// - Every entry point returns at once and goes on by delayed steps on the main queue; a step runs
//   only while the entry points live.
// - A link fetches what it lacks at most once, and waits on its own request's completion: another
//   request's reply does not wake it.
// - It reads the catalogue, opens the card, the go-to list and the banner and fetches through the
//   roles it is handed (`EntryRoles`), and reaches the screen only through `EntryHost`.
//
// Limits: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/roles/Roles.h"

// What only the screen the entry points belong to can do: its child screens.
class EntryHost {
 public:
  virtual ~EntryHost() = default;

  // Whether the list screen is the child screen on show.
  virtual bool entryListShown() = 0;
  // Dismisses whatever child screen is on show (animated), if any.
  virtual void entryDismissChildScreen() = 0;
  // Opens the list screen as its button does.
  virtual void entryPresentList() = 0;
  // The list screen shows the satellite's details.
  virtual void entryShowDetailsInList(const std::string& satId) = 0;
};

// The other objects the entry points use, each through its role (main_screen/roles/Roles.h).
struct EntryRoles {
  CardRole& card;
  BannerRole& banner;
  FetchRole& feed;
};

class EntryPoints : public WeakSelf<EntryPoints> {
 public:
  EntryPoints(const SatelliteCatalogue& catalogue, EntryRoles roles, EntryHost& host);
  EntryPoints(const EntryPoints&) = delete;
  EntryPoints& operator=(const EntryPoints&) = delete;
  // Asks `host` from now on (a test hands in one that watches or answers some of the calls and
  // passes the rest to the screen's); it must outlive its use here.
  void setHost(EntryHost& host) { host_ = &host; }
  // Fetches through `feed` from now on (a test records or holds the fetches); it must outlive its
  // use here.
  void setFeedForTest(FetchRole& feed) { feed_ = &feed; }

  // Opens the satellite with that NORAD number (the card, or the list screen's details).
  void openByNorad(const std::string& norad);
  // Opens a go-to list ("12,45,-7").
  void openByIdLink(const std::string& idList);
  // Opens every satellite whose international designator contains the text.
  void openByIntldes(const std::string& designator);
  // Opens the satellite of a tapped reminder.
  void openNotifiedSatellite(const std::string& satId);
  // Runs the continuation once an on-demand fetch's reply has been applied (the mark is cleared
  // first); gives up after kSatDataWaitSeconds. The mark is shared by every request: the entry
  // points wait on their own request's completion instead.
  void whenSatDataArrived(std::function<void()> continuation);

  // How often the entry points look again, and how long they wait at most for what may never come.
  static constexpr double kEntryRecheckSeconds = 0.25;
  static constexpr double kSatDataRecheckSeconds = 0.1;
  static constexpr double kSatDataWaitSeconds = 90.0;
  static constexpr double kPositionWaitSeconds = 60.0;

  // True once the catalogue has rows and the categories are loaded: what the card needs.
  bool catalogueAndCategoriesLoaded() const;

 private:
  // The steps; `fetched` is true once this link's one fetch was made.
  void openByNoradStep(const std::string& norad, bool fetched);
  void openByIdLinkStep(const std::string& idList);
  void openByIntldesStep(const std::string& designator, bool fetched);
  void openNotifiedSatelliteStep(const std::string& satId, int polls);
  void whenSatDataArrivedStep(std::function<void()> continuation, int polls);
  // Opens the card for the satellite in place of any go-to list.
  void showCard(const std::string& satId);
  // Runs `step` on the main queue after `seconds` while the entry points live.
  void later(double seconds, std::function<void(EntryPoints&)> step);

  const SatelliteCatalogue& catalogue_;
  CardRole& card_;
  BannerRole& banner_;
  FetchRole* feed_;
  EntryHost* host_;
};
