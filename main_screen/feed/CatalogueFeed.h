// The catalogue as the main screen gets it: the whole load with its staggered first positions, the
// day cache, the catalogue and categories requests, the watchers of the loading screen, the
// on-demand fetches (by purpose, origin, designator, NORAD number and id list) and the render
// filter with its show-all settings. The rows themselves are the `SatelliteCatalogue`.
//
// Promises:
// - A reply of an older catalogue request, or a stored copy read for an older load, is dropped;
//   a failed request keeps the catalogue in force and leaves the filter unapplied.
// - An on-demand fetch's completion runs exactly once on the main queue when its request has
//   ended (after the reply is applied and the waiting flag raised, also on failure), never when
//   nothing was sent (false or "").
// - Every delayed step and reply reaches the feed only while the feed lives.
// - The feed starts positions, reads the colour rules and keeps the events through the roles it
//   is handed (`FeedRoles`) and reaches the screen only through `FeedHost`.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/WeakSelf.h"
#include "main_screen/catalogue/CatalogueJsonParser.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/PropagationChains.h"
#include "main_screen/roles/Roles.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIKit.h"

// What the catalogue feed needs of the screen that shows the catalogue.
class FeedHost {
 public:
  virtual ~FeedHost() = default;
  // Before a reload: the card and the list screen's details, which hold row indexes, close.
  virtual void feedCloseRowHolders() = 0;
  // Before a reload: the old rows' spheres leave the globe and every node leaves the AR scene.
  virtual void feedRemoveDrawnRows() = 0;
  // Replaces every row, or appends the new ones (the rows added), keeping the list screen's copies
  // of the columns in step.
  virtual void feedReplaceRows(CatalogueRows&& rows) = 0;
  virtual size_t feedAppendRows(CatalogueRows&& rows) = 0;
  // New category tables: the screens that show them take them, before the catalogue does.
  virtual void feedCategoriesChanged(const CategoryTables& tables) = 0;
  // What a catalogue request carries besides the filter and the colour rules: the favourites.
  virtual std::vector<std::string> feedFavourites() const = 0;
  // The list screen's wait for an on-demand fetch: lowered when one starts, raised when it ends.
  virtual void feedListDataFlag(bool raised) = 0;
  // The loading screen ended: with the network-error popup when `failed`, else the menu shows.
  virtual void feedLoadingEnded(bool failed) = 0;
};

// The other objects the feed uses, each through its role (main_screen/roles/Roles.h): the chains
// that position the loaded rows, the colour rules a request carries, the events an id-list reply
// brings, the card that closes when a new render filter is asked for.
struct FeedRoles {
  PositionsRole& positions;
  ColoursRole& colours;
  EventCardRole& events;
  CardRole& card;
};

// The feed's state, at its initial values: the feed's own, read by others through
// `CatalogueFeed::state()`.
struct FeedState {
  // The keys the on-demand fetches brought in since the last catalogue request (not asked again).
  std::vector<std::string> satCachePurposeKey;
  std::vector<std::string> satCacheCountryKey;
  std::vector<std::string> satCacheIntldesKey;
  // Ids that fetchSatDataByIds asked for in this opening and the service did not send (or, for an
  // event, not with its satellites): they are not asked for again until the next opening (or the
  // next catalogue request).
  std::vector<std::string> satUnknownIdKey;
  // 1 once an on-demand fetch's reply has been applied (the main screen's waiters).
  int64_t checkIfSatDataNeededBool = 0;

  // The render filter: as set, as the catalogue in force was asked with, as last applied.
  std::string renderFilterString = "0";
  std::string pastRenderFilterString = "0";
  std::string previouslyAppliedRenderFilter = "0";
  // True when the last catalogue request failed: the next apply asks again even without a change.
  bool renderFilterUnapplied = false;
  int64_t ShowAllUnderDaysOld = 60;
  bool ShowAllWithReEntryEvent = true;
  bool ShowAllWithConjunctionEvent = true;
  bool ShowAllWithActiveRadio = true;
  bool ShowAllWithInactiveRadio = false;
  bool ShowAllLEO = false;
  bool ShowAllMEO = false;
  bool ShowAllGEO = true;
  bool ShowAllEEO = false;

  // Catalogue network state: 0 pending, 1 failed, -1 done.
  int64_t NetworkErrorBool = 0;
  // Polls of the network watcher, and its bound.
  int64_t errorCount = 0;
  int64_t errorCountMax = 240;
  // -1 once a load applied its rows (the loading bar may fade in).
  int64_t LoadingBarBool = 0;
  // Catalogue requests made; the replies of an older request are dropped.
  int64_t catalogueRequestCounter = 0;
  // Stored copies of a catalogue reply still being written on a worker thread.
  int64_t catalogueSavesPending = 0;
};

// The feed keeps its state as a private base: others change it only through the operations.
class CatalogueFeed : public WeakSelf<CatalogueFeed>,
                      public FetchRole,
                      public ServiceStateRole,
                      public LoadingScreenRole,
                      private FeedState {
 public:
  CatalogueFeed(SatelliteCatalogue& catalogue, FeedRoles roles, FeedHost& host);
  ~CatalogueFeed();
  CatalogueFeed(const CatalogueFeed&) = delete;
  CatalogueFeed& operator=(const CatalogueFeed&) = delete;

  // --- State -------------------------------------------------------------------------------------
  // The feed's state as it stands.
  const FeedState& state() const { return *this; }
  // Test hook: the feed's state set directly.
  FeedState& stateForTest() { return *this; }

  // True once the catalogue request has been answered and applied.
  bool catalogueReady() const override { return NetworkErrorBool == -1; }
  // The web service could not be reached (the network watcher shows the error), or it answered
  // with the catalogue already in place (the loading state ends).
  void markServiceUnreachable() override { NetworkErrorBool = 1; }
  void markCatalogueReady() { NetworkErrorBool = -1; }
  // A catalogue already loaded (the stored copy, or one still being read back: a stale copy's
  // request starts the wait again), an empty one too, is ready once the service answered; a
  // catalogue still being asked for ends the wait with its own reply.
  void serviceAnswered() override {
    if (catalogue_.sats() >= 0 || storedCatalogueReading_) markCatalogueReady();
  }
  // The network state and the loading bar's mark as before the first request (a retry).
  void resetNetworkState() {
    LoadingBarBool = 0;
    NetworkErrorBool = 0;
    errorCount = 0;
  }
  // True once after an on-demand fetch's reply was applied (the mark is taken).
  bool takeSatDataArrival() override {
    if (checkIfSatDataNeededBool != 1) return false;
    checkIfSatDataNeededBool = 0;
    return true;
  }
  // The render filter as set by the user; and as stored, which the catalogue in force was asked
  // with and last applied.
  void setRenderFilter(const std::string& filter) { renderFilterString = filter; }
  void restoreRenderFilter(const std::string& filter) {
    renderFilterString = filter;
    previouslyAppliedRenderFilter = filter;
    pastRenderFilterString = filter;
  }
  // The loading bar shows the first wave's progress, and fades out over `seconds` at its end; the
  // loading message fades out and is hidden (nothing before the outlets are bound).
  void showWaveProgress(double fraction) override;
  void fadeOutLoadingBar(double seconds);
  void fadeOutLoadingMessage(double seconds) override;

  // --- Outlets: the loading screen ---------------------------------------------------------------
  std::shared_ptr<ui::ProgressView> LoadingBar;
  std::shared_ptr<ui::ActivityIndicator> ActivityWheel;
  std::shared_ptr<ui::Button> LoadingMessage;

  // The outlet names the feed takes from the scene; whether one is bound (nothing: not the feed's).
  static const std::vector<std::string>& outletNames();
  std::optional<bool> isOutletBound(const std::string& name) const;
  void bindOutlets(ui::Scene& scene);

  // --- The whole catalogue -----------------------------------------------------------------------
  // Rebuilds the catalogue from a catalogue reply; nothing changes when the text is not a
  // catalogue (not JSON, or no "satellites" array).
  void loadCatalogue(const std::string& catalogueText);
  // Appends the records of a SatelliteRecordText whose satID is not a row yet; the rows added.
  size_t appendSatelliteRecords(const std::string& text) override;
  // Appends the rows whose satID is new; the rows added.
  size_t appendRows(CatalogueRows&& rows);
  // Rebuilds the category tables; they stay as they were when the text holds none.
  void applyCategories(const std::string& categoriesText);

  // Start-up: the stored catalogue and categories when less than a day old (then validated), else
  // the web service. The stored copy is read and parsed on a worker thread; its rows and the
  // steps after them follow on the main queue, unless a newer load began in the meantime.
  void applyDayCacheRule();
  // Whether the stored copy is being read for the day-cache rule (nothing decided yet).
  bool storedCatalogueReading() const { return storedCatalogueReading_; }
  // Asks the web service for a new catalogue and new categories.
  void requestCatalogue();
  // Asks the web service whether the stored catalogue is still valid; "0" requests a new one.
  void validateCatalogueCache();
  // Starts the network watcher (replacing the one running, with its own count of polls).
  void watchNetworkState();
  // Fades the loading bar in once a load has begun.
  void watchLoadingBar();

  // --- The render filter -------------------------------------------------------------------------
  // Reads the nine show-all settings into their fields; true when any of them changed.
  bool readShowAllSettings();
  // A new catalogue when the filter or a show-all setting changed since the last reload (or the
  // last request failed).
  void applyRenderFilters();

  // --- On-demand fetches -------------------------------------------------------------------------
  // A new opening by the user (a link, a reminder, a tap on the globe): ids the service lacked
  // in an earlier one may be asked for again.
  void startOpening() override;
  // How an on-demand fetch ended: `FetchRole::FetchResult`.
  // `forList`: the list screen waits (its flag), else the main screen (checkIfSatDataNeededBool).
  bool fetchSatDataByPurpose(const std::string& purposeId, bool forList, FetchCompletion done);
  bool fetchSatDataByCountry(const std::string& countryId, bool forList, FetchCompletion done);
  bool fetchSatDataByIntldes(const std::string& designator, bool forList,
                             FetchCompletion done) override;
  // False when the number is not 1 to 9 digits: nothing is sent and the flag is raised at once.
  bool fetchSatDataByNorad(const std::string& norad, bool forList, FetchCompletion done) override;
  // The ids and events still missing, sent in requests of at most kMaxIdsPerRequest entries; the
  // completion runs once, after the last reply (ok when every one came whole). The entries sent,
  // each followed by ","; "" when nothing was sent.
  static constexpr size_t kMaxIdsPerRequest = 500;
  std::string fetchSatDataByIds(const std::vector<std::string>& ids, bool forList,
                                FetchCompletion done) override;

 private:
  // Replaces every row by the given ones and schedules the first positions.
  void applyCatalogueRows(CatalogueRows&& rows);
  // One piece of an id fetch: its rows and events applied; its entries added to `answered`, or
  // to `failed` with `ok` cleared when the reply is not usable.
  void applyIdPieceReply(const net::Response& reply, const std::vector<std::string>& piece,
                         bool& ok, std::vector<std::string>& failed,
                         std::vector<std::string>& answered);
  // Rebuilds the category tables; false, with the tables kept, when the text holds none.
  bool applyCategoryText(const std::string& text);
  // The first position of a row as a load schedules it, with the token taken then.
  void startFirstPosition(int64_t row, int64_t token);
  // Posts a row's first start after `seconds` into the feed's timetable of the main queue (made
  // at the first, and again when the queue was replaced): a load posts one per row in orbit.
  void laterFirstStart(double seconds, int64_t row, int64_t token);
  // A catalogue reply as the network thread read it: the catalogue (nothing when the reply is
  // none or is refused), why it was refused, and the copy to store in its file form
  // (storedCatalogueFileText).
  struct CatalogueReplyRead {
    std::optional<ParsedCatalogue> parsed;
    std::string refusal;
    std::string storedText;
  };
  // The stored copy as the worker read it: the catalogue when both texts read as what they
  // should be (nothing otherwise), and the categories text.
  struct StoredCatalogueRead {
    std::optional<ParsedCatalogue> parsed;
    std::string categoriesText;
  };
  // The day-cache rule's decision, on the main queue, once the stored copy has been read.
  void applyStoredCatalogue(int64_t read, int64_t request, int64_t networkStateBefore,
                            StoredCatalogueRead stored);
  // Completions of the catalogue and categories requests, on the main queue.
  void saveCatalogueReply(int64_t request, const std::string& filter, const net::Response& reply,
                          CatalogueReplyRead read);
  void saveCategoriesReply(const net::Response& reply);
  // Writes the stored copy (given in its file form) and its save time off the main thread.
  void saveCatalogueCopy(std::string fileText);
  void watchNetworkStateStep(int64_t watch);
  void watchLoadingBarStep(int64_t polls);
  // Whether a cached event and every satellite it needs are in the catalogue.
  bool eventIsComplete(const CdmEvent& event) const;
  // The entries of an id list still missing (the fetch-by-ids rule).
  std::vector<std::string> missingIdEntries(const std::vector<std::string>& ids) const;
  void raiseSatDataFlag(bool forList);
  void lowerSatDataFlag(bool forList);
  // Sends a form POST whose text reply is records to append; on success `value` joins `keys`.
  using KeyList = std::vector<std::string> CatalogueFeed::*;
  void fetchRecords(const std::string& script, const std::string& field, const std::string& value,
                    KeyList keys, bool forList, FetchCompletion done);

  // Runs `step` on the main queue after `seconds` while the feed lives.
  void later(double seconds, std::function<void(CatalogueFeed&)> step);
  // Hands a step to the main queue from any thread; it runs only while the feed lives. Taken on
  // the main thread before the work leaves it.
  struct Inbox {
    std::weak_ptr<CatalogueFeed> feed;
    void operator()(std::function<void(CatalogueFeed&)> step) const;
  };
  Inbox inbox() { return {weakSelf()}; }

  SatelliteCatalogue& catalogue_;
  FeedRoles roles_;
  FeedHost& host_;
  int64_t networkWatch_ = 0;
  // The rows' first starts wait in one timetable of the main queue (`firstStartsQueue_` names the
  // queue that holds it); each key is the load's token and the row.
  platform::MainQueue::Timetable firstStarts_ = 0;
  uint64_t firstStartsQueue_ = 0;
  // Reads of the stored copy begun; a read's result applies only if it is still the latest.
  int64_t storedCatalogueReads_ = 0;
  bool storedCatalogueReading_ = false;
};
