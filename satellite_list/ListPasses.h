// The list screen's visible-pass prediction and pass reminders: the pass list popup over the
// details popup, its table, the minimum-angle slider and the reminder confirmation.
//
// A prediction covers the 72 hours from the moment it starts (`passWindowStart`); the searches of
// a batch run on a worker thread and each result is applied on the main queue, where
// `recordPassResult` chains the next search. The worker goes on by itself from the end of each
// pass it finds while the batch has searches left, so the next pass does not wait for the main
// queue; the main queue takes that search as the batch's next one only when it would have started
// the same search (same satellite, element set, place, angle and start), else it starts its own.
// While a batch runs the footer reads "CALCULATING..." and `PassSearchShield` takes every touch on
// the screen.
//
// Promises:
// - Every delayed step, reply and worker result holds this object weakly and does nothing once it
//   is gone; a search result of an older prediction, a pending check of an older opening and an
//   add of an older attempt are dropped.
// - A reminder is the one chosen at the Yes, whatever changes before the notification centre
//   answers; a trigger already in the past is refused with a message, never reported as set.
// - Reaches the rest of the screen only through `PassHost`. Main queue only, outlets checked
//   before use (null until the view loads).
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "platform/dispatch/Clock.h"
#include "platform/notifications/NotificationCentre.h"
#include "platform/ui/UIKit.h"
#include "satellite_list/PassTexts.h"

// What the pass list needs of the list screen.
class PassHost {
 public:
  virtual ~PassHost() = default;
  // The catalogue row whose passes are listed (the details popup's satellite), or -1.
  virtual int passRow() const = 0;
  // The screen's copies of the catalogue's ids, names and element sets, one entry per row.
  virtual const std::vector<std::string>& passSatIds() const = 0;
  virtual const std::vector<std::string>& passSatNames() const = 0;
  virtual const std::vector<std::string>& passSatTles() const = 0;
  // The observer's latitude and longitude, in degrees.
  virtual double passLatitude() const = 0;
  virtual double passLongitude() const = 0;
  // True while the satellite shown takes no prediction.
  virtual bool passPredictionBlocked() const = 0;
  // A prediction starts: the main screen's ticker closes.
  virtual void passSearchWillStart() = 0;
  // The dimming view under the pass list, shared with the screen's other second-level popups.
  virtual std::shared_ptr<ui::View> passDimmingView() const = 0;
  // The pass list was closed: the screen goes back to the main screen when that opened it.
  virtual void passListClosed() = 0;
  // The observer is not known: the screen says so instead of predicting passes for (0, 0).
  virtual void passNoObserver() = 0;
};

class ListPasses : public WeakSelf<ListPasses>,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate {
 public:
  explicit ListPasses(PassHost& host) : host_(host) {}

  // The pass views' outlets, and their wiring once the view has loaded; `scene` is the screen's
  // and outlives this object.
  void bindOutlets(ui::Scene& scene);
  void setUpPassViews();

  // --- Pass prediction (Passes.cpp) ---

  // `FirstPass` and the details popup's NEXT PASS: runs the prediction for the host's row.
  void startPassSearch();
  // `NextPass` and the footer row: the next batch, from the end of the last pass (or from now,
  // when that is later).
  void NextPassAction();
  // Starts the search for row `row` from `startStep` of the prediction's window.
  void searchNextPass(int row, int startStep);
  // Applies the result of search `number` (dropped when a newer prediction started);
  // `workerGoesOn`: the worker has started the next search, from the result's end. A result of a
  // search the worker went on to carries no `searchNow`: the main queue's time when it took that
  // search as the batch's next one stands for it.
  void applyPassSearchResult(int number, const passes::PassSearchResult& result, double searchNow,
                             bool workerGoesOn = false);
  // Appends the pass just found and chains the batch.
  void recordPassResult();
  // `MinimumPassAngleSlider`: stores the whole angle and shows it.
  void updateMinimumPassAngle();
  // `PassOkay` (and a tap on the dimming view under it): fades the pass list out.
  void PassOkayAction();
  // `NextPassTable`: rows, cells and taps.
  int passTableRows() const;
  std::shared_ptr<ui::TableViewCell> makePassCell(ui::TableView& table, int row);
  void selectPassRow(int row);
  // The footer's text: "", "CALCULATING..." or "LOAD NEXT PASSES".
  std::string passFooterText() const;
  // Shows or hides the shield and reloads the table as a batch starts or ends.
  void setPassBatchRunning(bool running);
  // True while the pass list is shown.
  bool passListShown() const;

  // --- Pass reminders (Reminders.cpp) ---

  // `NotifyMe`: the confirmation popup for `dateHold` and the host's satellite.
  void confirmReminder();
  // Shows the confirmation of opening `number` (0.25 s after it).
  void showReminderConfirmation(int number, const std::string& when);
  // The pending check of opening `number` answered (main queue).
  void applyPendingCheck(int number, const std::vector<platform::NotificationRequest>& pending);
  // `MinBefore0` ... `MinBefore15`.
  void scheduleMinutesBefore(int minutes);
  // `NotificationConfirmYes`.
  void NotificationConfirmYesAction();
  // The reminder as chosen at the Yes, scheduled (authorized) or permission asked for.
  struct ReminderChoice {
    std::string satId;
    std::string name;
    double passStart = 0;
    int minutesBefore = 0;
    double passEnd = 0;
  };
  void schedulePassReminder(platform::NotificationAuthorization status,
                            const ReminderChoice& choice);
  // The add of attempt `attempt` answered (main queue).
  void applyReminderAdded(int attempt, const std::optional<std::string>& error);
  // Closes the popup once attempt `attempt` has been added.
  void awaitReminderScheduled(int attempt);
  // `NotificationConfirmNo` (and a tap on `ViewBlockThree`).
  void NotificationConfirmNoAction();
  void tapViewBlockThree();
  // Red (or white) text in the confirmation's body.
  void showReminderBody(const std::string& text, bool warning);

  // `NextPassTable`'s data source and delegate.
  int numberOfRows(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- Pass and reminder state ---

  double MinimumPassAngle = 20.0;
  std::string passString, passSubString;
  double dateHold = platform::now();
  // The end of the pass chosen (0: not known), kept with its reminder.
  double passEndHold = 0;
  int notifyHold = 0;
  int currentPassHold = -1;
  int nextPassHold = 0;
  int nextPassCount = 0;
  bool loadingNextPass = false;
  std::vector<passes::PassEntry> dateHoldBin;
  // Step 0 of the current prediction (Unix seconds).
  double passWindowStart = 0;
  // The latest search; a result of another number is dropped.
  int passSearchNumber = 0;
  // Stops the running search when a newer prediction starts or the screen goes.
  std::shared_ptr<std::atomic<bool>> passSearchStop;

  int notificationMinBefore = 0;
  int notifyHelperBool = 0;
  int notificationHelperBool = 0;
  platform::NotificationCentre* center = &platform::NotificationCentre::shared();
  // The latest confirmation opened and the latest Yes; older answers do nothing.
  int reminderConfirmNumber = 0;
  int reminderAttemptNumber = 0;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> NextPassPopup;
  std::shared_ptr<ui::TableView> NextPassTable;
  std::shared_ptr<ui::Button> PassOkay;
  std::shared_ptr<ui::Label> FlyoverL1, MinimumPassAngleLabel;
  std::shared_ptr<ui::Slider> MinimumPassAngleSlider;
  std::shared_ptr<ui::Button> NotifyMe;
  std::shared_ptr<ui::View> PassSearchShield;
  std::shared_ptr<ui::View> ViewBlockThree;
  std::shared_ptr<ui::View> NotificationConfirmPopup;
  std::shared_ptr<ui::Label> NotificationConfirmTitle, NotificationConfirmBody;
  std::shared_ptr<ui::Button> MinBefore0, MinBefore1, MinBefore5, MinBefore10, MinBefore15,
      NotificationConfirmNo, NotificationConfirmYes;

 private:
  // What the latest worker searches with, and whether it went on from the end of its last result.
  struct WorkerSearch {
    int row = -1;
    std::string tle;
    double latitude = 0, longitude = 0, angle = 0, windowStart = 0;
    bool goesOn = false;
    int goesOnFrom = -1;
    double searchNow = 0;  // the main queue's time when it took the search the worker went on to
  };
  // True (and the batch's next search under way) when the worker already runs the search that
  // `searchNextPass(row, startStep)` would start.
  bool takeWorkerSearch(int row, int startStep);

  PassHost& host_;
  ui::Scene* scene_ = nullptr;
  WorkerSearch worker_;
};
