// Visible-pass prediction over the user's location, in batches of three, each search on a worker
// thread in the pass search's one script context (PassSteps); results applied on the main queue.
#include <algorithm>
#include <cmath>

#include "common/LaunchedWithCells.h"
#include "common/ObserverPlace.h"
#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/notifications/CalendarTrigger.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/ListPasses.h"
#include "satellite_list/PassSteps.h"

namespace {

// Fade time in seconds, the dimming view's alpha while the list shows, and the slider's top angle.
constexpr double kPassFade = 0.2;
constexpr double kPassDimmed = 0.5;
constexpr double kPassAngleMaximum = 85;

// Whether one of the pending reminders is the satellite's for the pass starting at
// `passStart`: its trigger is one of the minute choices before that start.
bool holdsReminder(const std::vector<platform::NotificationRequest>& pending,
                   const std::string& satId, double passStart) {
  // Only requests whose identifier is the satellite's id are checked, against each of the five
  // minute choices.
  for (const auto& request : pending) {
    if (request.identifier != satId) continue;
    for (int minutes : {0, 1, 5, 10, 15}) {
      // The expected time goes through CalendarTrigger from date components, the same kind of
      // value as the request's trigger time it is compared with.
      const auto expected =
          platform::CalendarTrigger{platform::dateComponents(passStart - minutes * 60.0), false}
              .triggerTime();
      if (expected && *expected == request.triggerTime) return true;
    }
  }
  return false;
}

bool rowIsValid(int row, const std::vector<std::string>& column) {
  return row >= 0 && static_cast<size_t>(row) < column.size();
}

}  // namespace

// Every outlet of ListPasses: X(field).
// clang-format off
#define ORB_LIST_PASSES_OUTLETS(X)                                                                 \
  X(NextPassPopup) X(NextPassTable) X(PassOkay) X(ViewBlockThree) X(FlyoverL1)                     \
  X(MinimumPassAngleLabel) X(MinimumPassAngleSlider) X(NotifyMe) X(PassSearchShield)               \
  X(NotificationConfirmPopup) X(NotificationConfirmTitle) X(NotificationConfirmBody)               \
  X(MinBefore0) X(MinBefore1) X(MinBefore5) X(MinBefore10) X(MinBefore15)                          \
  X(NotificationConfirmNo) X(NotificationConfirmYes)
// clang-format on

void ListPasses::bindOutlets(ui::Scene& scene) {
  // The scene pointer is kept for the cell factories registered below.
  scene_ = &scene;
  ORB_BIND_OUTLETS(ORB_LIST_PASSES_OUTLETS)
}

void ListPasses::setUpPassViews() {
  const auto self = this->self();
  wirePress(PassOkay, self, &ListPasses::PassOkayAction);
  wirePress(NotifyMe, self, &ListPasses::confirmReminder);
  wirePress(NotificationConfirmYes, self, &ListPasses::NotificationConfirmYesAction);
  wirePress(NotificationConfirmNo, self, &ListPasses::NotificationConfirmNoAction);
  wireAction(MinimumPassAngleSlider, ui::ControlEvent::ValueChanged, self,
             &ListPasses::updateMinimumPassAngle);
  const std::pair<std::shared_ptr<ui::Button>, int> minutes[] = {
      {MinBefore0, 0}, {MinBefore1, 1}, {MinBefore5, 5}, {MinBefore10, 10}, {MinBefore15, 15}};
  for (const auto& [button, n] : minutes) {
    if (!button) continue;
    // Each minute button passes its own count, and whileAlive keeps the action from acting on a
    // screen that is gone.
    button->addAction(
        ui::ControlEvent::TouchUpInside,
        whileAlive(weakSelf(), [n = n](ListPasses& passes) { passes.scheduleMinutesBefore(n); }));
  }
  // The chosen number shows filled from the start (0 minutes until another is picked).
  scheduleMinutesBefore(notificationMinBefore);
  wireTap(ViewBlockThree, self, &ListPasses::tapViewBlockThree);
  if (MinimumPassAngleSlider) {
    // The slider runs 0..85 and starts at the stored angle.
    MinimumPassAngleSlider->setRange(0, kPassAngleMaximum);
    MinimumPassAngleSlider->setValue(MinimumPassAngle);
  }
  if (MinimumPassAngleLabel)
    MinimumPassAngleLabel->setText("MINIMUM PASS ANGLE " +
                                   std::to_string(static_cast<int>(MinimumPassAngle)) + "\u00B0");
  if (NextPassTable && scene_) {
    ui::Scene* scene = scene_;
    for (const char* id : {LaunchedWithCell::kReuseIdentifier, FooterCell::kReuseIdentifier}) {
      const std::string cellId = id;
      // The factory captures the raw scene pointer and the id by value, and picks the cell type
      // from the id.
      NextPassTable->registerCell(cellId, [scene, cellId]() -> std::shared_ptr<ui::TableViewCell> {
        // The pass list's own rows: the popup's width and white look, the footer one row high.
        if (cellId == FooterCell::kReuseIdentifier)
          return scene->makeCell<FooterCell>("passFooterCell");
        return scene->makeCell<LaunchedWithCell>("passCell");
      });
    }
    NextPassTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NextPassTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  scheduleMinutesBefore(0);
}

// --- Starting and chaining searches ---

void ListPasses::startPassSearch() {
  // No search starts while the host blocks it, without a TLE and a name at the row, or without a
  // known observer.
  if (host_.passPredictionBlocked()) return;
  if (!rowIsValid(host_.passRow(), host_.passSatTles()) ||
      !rowIsValid(host_.passRow(), host_.passSatNames())) {
    platform::console("passes: no satellite at row " + std::to_string(host_.passRow()));
    return;
  }
  if (!observerKnown(host_.passLatitude(), host_.passLongitude())) {
    host_.passNoObserver();
    return;
  }
  host_.passSearchWillStart();
  if (FlyoverL1) FlyoverL1->setText(host_.passSatNames()[static_cast<size_t>(host_.passRow())]);
  // The list of earlier passes is emptied before the first new result is recorded.
  dateHoldBin.clear();
  // A new prediction starts a new batch, whatever the last one left behind.
  nextPassCount = 0;
  loadingNextPass = false;
  currentPassHold = -1;
  // Every step of this prediction, later batches included, is measured from this one window start.
  passWindowStart = platform::now();
  // The first search starts at step 0, the window's start.
  searchNextPass(host_.passRow(), 0);
  // The popup and the dimming view are shown first and then faded in, so the fade is visible.
  if (auto block = host_.passDimmingView(); NextPassPopup && block) {
    NextPassPopup->setHidden(false);
    block->setHidden(false);
    auto popup = NextPassPopup;
    ui::animate(kPassFade, [popup, block] {
      block->setAlpha(kPassDimmed);
      popup->setAlpha(1);
    });
  }
}

void ListPasses::NextPassAction() {
  // Ignored while a batch runs or after an outcome that cannot go on.
  if (nextPassHold == 1 || loadingNextPass) return;
  if (!rowIsValid(host_.passRow(), host_.passSatTles()) ||
      !rowIsValid(host_.passRow(), host_.passSatNames()))
    return;
  if (FlyoverL1) FlyoverL1->setText(host_.passSatNames()[static_cast<size_t>(host_.passRow())]);
  // The next batch starts where the last pass ended, or at the step now falls in when the user
  // comes back later; the window keeps its end.
  const int nowStep = static_cast<int>(
      std::ceil((platform::now() - passWindowStart) / passes::kStepSeconds - 1e-9));
  nextPassCount = 0;
  // Whichever is later: a new batch never goes back before the last pass's end, nor before now.
  searchNextPass(host_.passRow(), std::max(currentPassHold, nowStep));
}

void ListPasses::searchNextPass(int row, int startStep) {
  loadingNextPass = true;
  nextPassHold = 0;
  notifyHold = 0;
  setPassBatchRunning(true);
  // The number tags this search; applyPassSearchResult drops any result carrying an older one.
  const int number = ++passSearchNumber;
  // The previous worker is told to stop before the new flag replaces it.
  if (passSearchStop) passSearchStop->store(true);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  passSearchStop = stop;

  const std::string tle = host_.passSatTles()[static_cast<size_t>(row)];
  const double latitude = host_.passLatitude(), longitude = host_.passLongitude(),
               angle = MinimumPassAngle;
  const double windowStart = passWindowStart, searchNow = platform::now();
  // worker_ records this search's inputs so takeWorkerSearch can tell whether a search the worker
  // chains on its own still fits.
  worker_ = WorkerSearch();
  worker_.row = row;
  worker_.tle = tle;
  worker_.latitude = latitude;
  worker_.longitude = longitude;
  worker_.angle = angle;
  worker_.windowStart = windowStart;
  // The searches this batch has left, this one included (recordPassResult chains up to three).
  const int searches = std::max(1, 3 - nextPassCount);
  std::weak_ptr<ListPasses> weak = weakSelf();
  // Every input is captured by value, so the worker reads no member of the screen.
  platform::globalQueue().async([weak, number, stop, tle, latitude, longitude, angle, windowStart,
                                 searchNow, startStep, searches] {
    // One PassSteps serves all the chained searches of this task, so its last run of steps carries
    // from one search to the next.
    passes::PassSteps propagator(tle, windowStart, stop.get());
    int start = startStep;
    for (int search = 0; search < searches; ++search) {
      passes::PassSearchResult result;
      if (!propagator.ready()) {
        platform::consoleError("passes: the propagation script could not be loaded");
        result.outcome = passes::PassOutcome::noPosition;
      } else {
        result = passes::searchPass(
            [&](int step) -> std::optional<double> {
              // Once the screen is gone, the stop flag is raised, so the search ends as stopped at
              // its next step.
              if (weak.expired()) stop->store(true);
              return propagator.zenithAt(step, latitude, longitude);
            },
            angle, start, stop.get());
      }
      // Only a whole pass lets a batch go on, from its end.
      const bool goesOn = search + 1 < searches && result.outcome == passes::PassOutcome::pass &&
                          !result.atLeast && !stop->load();
      platform::mainQueue().async(whileAlive(
          weak, [number, result, searchNow, goesOn, first = search == 0](ListPasses& self) {
            self.applyPassSearchResult(number, result, first ? searchNow : self.worker_.searchNow,
                                       goesOn);
          }));
      if (!goesOn) return;
      // The next search starts at the first step out of view.
      start = result.endStep;
    }
  });
}

bool ListPasses::takeWorkerSearch(int row, int startStep) {
  const WorkerSearch& w = worker_;
  // The chained search is accepted only when it starts where it was expected to and nothing it was
  // started with has changed; otherwise the caller starts a fresh search.
  if (!w.goesOn || w.goesOnFrom != startStep || w.row != row ||
      !rowIsValid(row, host_.passSatTles()) ||
      w.tle != host_.passSatTles()[static_cast<size_t>(row)] ||
      w.latitude != host_.passLatitude() || w.longitude != host_.passLongitude() ||
      w.angle != MinimumPassAngle || w.windowStart != passWindowStart)
    return false;
  // What searchNextPass does before its worker starts; the search number stays the worker's.
  loadingNextPass = true;
  nextPassHold = 0;
  notifyHold = 0;
  setPassBatchRunning(true);
  // The next result's texts are measured from the moment it is taken over.
  worker_.searchNow = platform::now();
  return true;
}

void ListPasses::applyPassSearchResult(int number, const passes::PassSearchResult& result,
                                       double searchNow, bool workerGoesOn) {
  // Results from an older search, or from a stopped one, change nothing.
  if (number != passSearchNumber || result.outcome == passes::PassOutcome::stopped) return;
  // The worker's chaining is recorded before recordPassResult decides whether to take it.
  worker_.goesOn = workerGoesOn;
  worker_.goesOnFrom = workerGoesOn ? result.endStep : -1;
  const passes::PassTexts texts = passes::passTexts(result, passWindowStart, searchNow);
  // With no beginning step, dateHold keeps its earlier value.
  if (result.beginStep >= 0) dateHold = passWindowStart + result.beginStep * passes::kStepSeconds;
  // currentPassHold is where the next search of this batch, or the next batch, starts.
  if (result.outcome == passes::PassOutcome::pass) currentPassHold = result.endStep;
  // A pass's end time is kept for its row; any other outcome stores 0, meaning not known.
  passEndHold = result.outcome == passes::PassOutcome::pass
                    ? passWindowStart + result.endStep * passes::kStepSeconds
                    : 0;
  passString = texts.passString;
  passSubString = texts.passSubString;
  notifyHold = texts.notifyHold;
  nextPassHold = texts.nextPassHold;
  recordPassResult();
}

void ListPasses::recordPassResult() {
  dateHoldBin.push_back({passString, passSubString, dateHold, notifyHold, passEndHold});
  // Counts 0 and 1 chain on, so a batch yields three rows: the third result arrives with count 2
  // and closes the batch.
  if (nextPassHold == 0 && nextPassCount <= 1) {
    ++nextPassCount;
    // The worker's own next search is used when it still fits; otherwise a new search starts from
    // the last pass's end.
    if (!takeWorkerSearch(host_.passRow(), currentPassHold))
      searchNextPass(host_.passRow(), currentPassHold);
  } else {
    // A batch of three, or a search that cannot go on: the next batch starts from zero.
    nextPassCount = 0;
    loadingNextPass = false;
    setPassBatchRunning(false);
    // A search the worker went on to is not this batch's: it stops.
    if (worker_.goesOn && passSearchStop) passSearchStop->store(true);
    worker_.goesOn = false;
  }
  if (NextPassTable) NextPassTable->reloadData();
}

void ListPasses::setPassBatchRunning(bool running) {
  // The shield is shown while a batch runs; the reload refreshes the footer's text.
  if (PassSearchShield) PassSearchShield->setHidden(!running);
  if (NextPassTable) NextPassTable->reloadData();
}

// --- Angle and closing ---

void ListPasses::updateMinimumPassAngle() {
  if (!MinimumPassAngleSlider) return;
  // The slider's value is truncated to whole degrees, and an unchanged whole value does nothing.
  const int v = static_cast<int>(MinimumPassAngleSlider->value());
  if (v == static_cast<int>(MinimumPassAngle)) return;
  MinimumPassAngle = v;
  if (MinimumPassAngleLabel)
    MinimumPassAngleLabel->setText("MINIMUM PASS ANGLE " + std::to_string(v) + "\u00B0");
}

void ListPasses::PassOkayAction() {
  auto popup = NextPassPopup;
  auto block = host_.passDimmingView();
  ui::animate(kPassFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  // Hidden only after the fade, and only while the alpha is still 0.
  platform::mainQueue().asyncAfter(kPassFade, whileAlive(weakSelf(), [block](ListPasses& self) {
                                     // A list opened again meanwhile stays.
                                     if (self.NextPassPopup && self.NextPassPopup->alpha() == 0)
                                       self.NextPassPopup->setHidden(true);
                                     if (block && block->alpha() == 0) block->setHidden(true);
                                   }));
  // The host is told at once, without waiting for the fade.
  host_.passListClosed();
}

bool ListPasses::passListShown() const {
  return NextPassPopup && !NextPassPopup->isHidden();
}

// --- The pass table ---

int ListPasses::passTableRows() const {
  // One extra row for the footer.
  return static_cast<int>(dateHoldBin.size()) + 1;
}

std::string ListPasses::passFooterText() const {
  // With no further search possible, the footer shows no text.
  if (nextPassHold != 0) return "";
  return loadingNextPass ? "CALCULATING..." : "LOAD NEXT PASSES";
}

std::shared_ptr<ui::TableViewCell> ListPasses::makePassCell(ui::TableView& table, int row) {
  if (row < 0) return nullptr;
  // Any row past the entries is the footer.
  if (static_cast<size_t>(row) >= dateHoldBin.size()) {
    auto footer = table.dequeue<FooterCell>(FooterCell::kReuseIdentifier);
    if (footer && footer->FooterLabel) footer->FooterLabel->setText(passFooterText());
    return footer;
  }
  auto cell = table.dequeue<LaunchedWithCell>(LaunchedWithCell::kReuseIdentifier);
  if (!cell) return nullptr;
  const passes::PassEntry& entry = dateHoldBin[static_cast<size_t>(row)];
  if (cell->SatName) cell->SatName->setText(entry.passString);
  if (cell->SatStatus) cell->SatStatus->setText(entry.passSubString);
  if (cell->GoToSat) {
    // The alarm button takes no taps; a reminder is chosen by selecting the row.
    cell->GoToSat->removeAllActions();
    cell->GoToSat->setImageName("alarm.fill");
    // Dimmed for a pass that takes no reminder and for the one that holds the reminder.
    const bool reminded =
        rowIsValid(host_.passRow(), host_.passSatIds()) &&
        holdsReminder(center->pendingRequests(),
                      host_.passSatIds()[static_cast<size_t>(host_.passRow())], entry.dateHold);
    cell->GoToSat->setAlpha(entry.notifyHold == 1 || reminded ? 0.5 : 1);
    cell->GoToSat->setUserInteractionEnabled(false);
  }
  return cell;
}

void ListPasses::selectPassRow(int row) {
  // Ignored while a batch runs; the footer row asks for the next batch.
  if (loadingNextPass || row < 0) return;
  if (static_cast<size_t>(row) >= dateHoldBin.size()) {
    NextPassAction();
    return;
  }
  const passes::PassEntry& entry = dateHoldBin[static_cast<size_t>(row)];
  // A row that takes no reminder does nothing; otherwise its start, flag and end are copied into
  // the fields before confirmReminder runs.
  if (entry.notifyHold == 1) return;
  dateHold = entry.dateHold;
  notifyHold = entry.notifyHold;
  passEndHold = entry.passEnd;
  confirmReminder();
}

// --- The pass table's data source and delegate ---

int ListPasses::numberOfRows(ui::TableView&, int) {
  return passTableRows();
}

double ListPasses::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // The footer, the last row, is 34 high; every pass row is 40.
  return indexPath.row == passTableRows() - 1 ? 34 : 40;
}

std::shared_ptr<ui::TableViewCell> ListPasses::cellForRow(ui::TableView& table,
                                                          ui::IndexPath indexPath) {
  return makePassCell(table, indexPath.row);
}

void ListPasses::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  selectPassRow(indexPath.row);
}
