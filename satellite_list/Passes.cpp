// Visible-pass prediction over the user's location, in batches of three, each search on a worker
// thread in the pass search's one script context (PassSteps); results applied on the main queue.
#include <algorithm>
#include <cmath>

#include "common/LaunchedWithCells.h"
#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/notifications/CalendarTrigger.h"
#include "platform/system/Console.h"
#include "satellite_list/PassSteps.h"
#include "satellite_list/SatListViewController.h"

namespace {

constexpr double kPassFade = 0.2;
constexpr double kPassDimmed = 0.5;
constexpr double kPassAngleMaximum = 85;

// Whether one of the pending reminders is the satellite's for the pass starting at
// `passStart`: its trigger is one of the minute choices before that start.
bool holdsReminder(const std::vector<platform::NotificationRequest>& pending,
                   const std::string& satId, double passStart) {
  for (const auto& request : pending) {
    if (request.identifier != satId) continue;
    for (int minutes : {0, 1, 5, 10, 15}) {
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

void SatListViewController::bindPassOutlets(ui::Scene& scene) {
  FlyoverL1 = scene.outlet<ui::Label>("FlyoverL1");
  MinimumPassAngleLabel = scene.outlet<ui::Label>("MinimumPassAngleLabel");
  MinimumPassAngleSlider = scene.outlet<ui::Slider>("MinimumPassAngleSlider");
  NotifyMe = scene.outlet<ui::Button>("NotifyMe");
  PassSearchShield = scene.outlet<ui::View>("PassSearchShield");
  NotificationConfirmPopup = scene.outlet<ui::View>("NotificationConfirmPopup");
  NotificationConfirmTitle = scene.outlet<ui::Label>("NotificationConfirmTitle");
  NotificationConfirmBody = scene.outlet<ui::Label>("NotificationConfirmBody");
  MinBefore0 = scene.outlet<ui::Button>("MinBefore0");
  MinBefore1 = scene.outlet<ui::Button>("MinBefore1");
  MinBefore5 = scene.outlet<ui::Button>("MinBefore5");
  MinBefore10 = scene.outlet<ui::Button>("MinBefore10");
  MinBefore15 = scene.outlet<ui::Button>("MinBefore15");
  NotificationConfirmNo = scene.outlet<ui::Button>("NotificationConfirmNo");
  NotificationConfirmYes = scene.outlet<ui::Button>("NotificationConfirmYes");
}

void SatListViewController::setUpPassViews() {
  const auto self = sharedAs<SatListViewController>();
  using Method = void (SatListViewController::*)();
  const auto press = [&](const std::shared_ptr<ui::Button>& button, Method method) {
    wireAction(button, ui::ControlEvent::TouchUpInside, self, method);
  };
  // The details popup's NEXT PASS button fires the same action as the list's refresh button.
  press(PassPredictionButton, &SatListViewController::startPassSearch);
  press(PassOkay, &SatListViewController::PassOkayAction);
  press(NotifyMe, &SatListViewController::confirmReminder);
  press(NotificationConfirmYes, &SatListViewController::NotificationConfirmYesAction);
  press(NotificationConfirmNo, &SatListViewController::NotificationConfirmNoAction);
  wireAction(MinimumPassAngleSlider, ui::ControlEvent::ValueChanged, self,
             &SatListViewController::updateMinimumPassAngle);
  const std::pair<std::shared_ptr<ui::Button>, int> minutes[] = {
      {MinBefore0, 0}, {MinBefore1, 1}, {MinBefore5, 5}, {MinBefore10, 10}, {MinBefore15, 15}};
  for (const auto& [button, n] : minutes) {
    if (!button) continue;
    std::weak_ptr<SatListViewController> weak = self;
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, n = n] {
      if (auto screen = weak.lock()) screen->scheduleMinutesBefore(n);
    });
  }
  // The chosen number shows filled from the start (0 minutes until another is picked).
  scheduleMinutesBefore(notificationMinBefore);
  wireTap(ViewBlockThree, self, &SatListViewController::tapViewBlockThree);
  if (MinimumPassAngleSlider) {
    MinimumPassAngleSlider->setRange(0, kPassAngleMaximum);
    MinimumPassAngleSlider->setValue(MinimumPassAngle);
  }
  if (MinimumPassAngleLabel)
    MinimumPassAngleLabel->setText("MINIMUM PASS ANGLE " +
                                   std::to_string(static_cast<int>(MinimumPassAngle)) + "\u00B0");
  if (NextPassTable) {
    std::weak_ptr<SatListViewController> weak = self;
    for (const char* id : {LaunchedWithCell::kReuseIdentifier, FooterCell::kReuseIdentifier}) {
      const std::string cellId = id;
      NextPassTable->registerCell(cellId, [weak, cellId]() -> std::shared_ptr<ui::TableViewCell> {
        auto screen = weak.lock();
        if (!screen) return std::make_shared<ui::TableViewCell>(cellId);
        // The pass list's own rows: the popup's width and white look, the footer one row high.
        if (cellId == FooterCell::kReuseIdentifier)
          return screen->scene().makeCell<FooterCell>("passFooterCell");
        return screen->scene().makeCell<LaunchedWithCell>("passCell");
      });
    }
    NextPassTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NextPassTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  scheduleMinutesBefore(0);
}

// --- Starting and chaining searches ---

void SatListViewController::startPassSearch() {
  if (PassPredictionBlock == 1) return;
  if (!rowIsValid(MoreIDHold, satTLE) || !rowIsValid(MoreIDHold, satName)) {
    platform::console("passes: no satellite at row " + std::to_string(MoreIDHold));
    return;
  }
  if (satDelegate) satDelegate->closeTicker();
  if (FlyoverL1) FlyoverL1->setText(satName[static_cast<size_t>(MoreIDHold)]);
  dateHoldBin.clear();
  // A new prediction starts a new batch, whatever the last one left behind.
  nextPassCount = 0;
  loadingNextPass = false;
  currentPassHold = -1;
  passWindowStart = platform::now();
  searchNextPass(MoreIDHold, 0);
  if (NextPassPopup && ViewBlockTwo) {
    NextPassPopup->setHidden(false);
    ViewBlockTwo->setHidden(false);
    auto popup = NextPassPopup;
    auto block = ViewBlockTwo;
    ui::animate(kPassFade, [popup, block] {
      block->setAlpha(kPassDimmed);
      popup->setAlpha(1);
    });
  }
}

void SatListViewController::NextPassAction() {
  if (nextPassHold == 1 || loadingNextPass) return;
  if (!rowIsValid(MoreIDHold, satTLE) || !rowIsValid(MoreIDHold, satName)) return;
  if (FlyoverL1) FlyoverL1->setText(satName[static_cast<size_t>(MoreIDHold)]);
  // The next batch starts where the last pass ended, or at the step now falls in when the user
  // comes back later; the window keeps its end.
  const int nowStep = static_cast<int>(
      std::ceil((platform::now() - passWindowStart) / passes::kStepSeconds - 1e-9));
  nextPassCount = 0;
  searchNextPass(MoreIDHold, std::max(currentPassHold, nowStep));
}

void SatListViewController::searchNextPass(int row, int startStep) {
  loadingNextPass = true;
  nextPassHold = 0;
  notifyHold = 0;
  setPassBatchRunning(true);
  const int number = ++passSearchNumber;
  if (passSearchStop) passSearchStop->store(true);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  passSearchStop = stop;

  const std::string tle = satTLE[static_cast<size_t>(row)];
  const double latitude = myLat, longitude = myLong, angle = MinimumPassAngle;
  const double windowStart = passWindowStart, searchNow = platform::now();
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::globalQueue().async(
      [weak, number, stop, tle, latitude, longitude, angle, windowStart, searchNow, startStep] {
        passes::PassSearchResult result;
        {
          passes::PassSteps propagator(tle, windowStart, stop.get());
          if (!propagator.ready()) {
            platform::consoleError("passes: the propagation script could not be loaded");
            result.outcome = passes::PassOutcome::noPosition;
          } else {
            result = passes::searchPass(
                [&](int step) -> std::optional<double> {
                  if (weak.expired()) stop->store(true);
                  return propagator.zenithAt(step, latitude, longitude);
                },
                angle, startStep, stop.get());
          }
        }
        platform::mainQueue().async([weak, number, result, searchNow] {
          if (auto self = weak.lock()) self->applyPassSearchResult(number, result, searchNow);
        });
      });
}

void SatListViewController::applyPassSearchResult(int number,
                                                  const passes::PassSearchResult& result,
                                                  double searchNow) {
  if (number != passSearchNumber || result.outcome == passes::PassOutcome::stopped) return;
  const passes::PassTexts texts = passes::passTexts(result, passWindowStart, searchNow);
  if (result.beginStep >= 0) dateHold = passWindowStart + result.beginStep * passes::kStepSeconds;
  if (result.outcome == passes::PassOutcome::pass) currentPassHold = result.endStep;
  passString = texts.passString;
  passSubString = texts.passSubString;
  notifyHold = texts.notifyHold;
  nextPassHold = texts.nextPassHold;
  recordPassResult();
}

void SatListViewController::recordPassResult() {
  dateHoldBin.push_back({passString, passSubString, dateHold, notifyHold});
  if (nextPassHold == 0 && nextPassCount <= 1) {
    ++nextPassCount;
    searchNextPass(MoreIDHold, currentPassHold);
  } else {
    // A batch of three, or a search that cannot go on: the next batch starts from zero.
    nextPassCount = 0;
    loadingNextPass = false;
    setPassBatchRunning(false);
  }
  if (NextPassTable) NextPassTable->reloadData();
}

void SatListViewController::setPassBatchRunning(bool running) {
  if (PassSearchShield) PassSearchShield->setHidden(!running);
  if (NextPassTable) NextPassTable->reloadData();
}

// --- Angle and closing ---

void SatListViewController::updateMinimumPassAngle() {
  if (!MinimumPassAngleSlider) return;
  const int v = static_cast<int>(MinimumPassAngleSlider->value());
  if (v == static_cast<int>(MinimumPassAngle)) return;
  MinimumPassAngle = v;
  if (MinimumPassAngleLabel)
    MinimumPassAngleLabel->setText("MINIMUM PASS ANGLE " + std::to_string(v) + "\u00B0");
}

void SatListViewController::PassOkayAction() {
  auto popup = NextPassPopup;
  auto block = ViewBlockTwo;
  ui::animate(kPassFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kPassFade, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // A list opened again meanwhile stays.
    if (self->NextPassPopup && self->NextPassPopup->alpha() == 0)
      self->NextPassPopup->setHidden(true);
    if (self->ViewBlockTwo && self->ViewBlockTwo->alpha() == 0) self->ViewBlockTwo->setHidden(true);
  });
  if (returnToMain == 1) {
    pressGoAway();
    returnToMain = 0;
  }
}

// --- The pass table ---

int SatListViewController::passTableRows() const {
  return static_cast<int>(dateHoldBin.size()) + 1;
}

std::string SatListViewController::passFooterText() const {
  if (nextPassHold != 0) return "";
  return loadingNextPass ? "CALCULATING..." : "LOAD NEXT PASSES";
}

std::shared_ptr<ui::TableViewCell> SatListViewController::makePassCell(ui::TableView& table,
                                                                       int row) {
  if (row < 0) return nullptr;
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
    cell->GoToSat->removeAllActions();
    cell->GoToSat->setImageName("alarm.fill");
    // Dimmed for a pass that takes no reminder and for the one that holds the reminder.
    const bool reminded = rowIsValid(MoreIDHold, satID) &&
                          holdsReminder(center->pendingRequests(),
                                        satID[static_cast<size_t>(MoreIDHold)], entry.dateHold);
    cell->GoToSat->setAlpha(entry.notifyHold == 1 || reminded ? 0.5 : 1);
    cell->GoToSat->setUserInteractionEnabled(false);
  }
  return cell;
}

void SatListViewController::selectPassRow(int row) {
  if (loadingNextPass || row < 0) return;
  if (static_cast<size_t>(row) >= dateHoldBin.size()) {
    NextPassAction();
    return;
  }
  const passes::PassEntry& entry = dateHoldBin[static_cast<size_t>(row)];
  if (entry.notifyHold == 1) return;
  dateHold = entry.dateHold;
  notifyHold = entry.notifyHold;
  confirmReminder();
}
