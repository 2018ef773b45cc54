// The check-ins' outlets by name, the wiring of the check-in button, the delayed steps, and the
// controls' waiting look until the nearby cycle refreshes them.
#include "common/WirePress.h"
#include "main_screen/checkins/CheckIns.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"

namespace {
constexpr const char* kNothingOverhead = "NO NEW SATELLITES OVERHEAD";
constexpr const char* kNoCheckIn = "CHECK-IN NOT AVAILABLE";
constexpr double kNearbyFontSize = 15;
constexpr double kWaitingOpacity = 0.5;
}  // namespace

// Every outlet of the check-ins: X(field).
#define ORB_CHECKIN_OUTLETS(X) X(CheckIn) X(CheckInImage) X(NearbyLabel1) X(NearbyLabel2)

CheckIns::CheckIns(const SatelliteCatalogue& catalogue, CheckinRoles roles, CheckinHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {}

ORB_OUTLET_FUNCTIONS(CheckIns, ORB_CHECKIN_OUTLETS)

void CheckIns::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_CHECKIN_OUTLETS)
  wirePress(CheckIn, weakSelf(), &CheckIns::CheckInAction);
}

void CheckIns::later(double seconds, std::function<void(CheckIns&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

void CheckIns::showWaitingForNearby() {
  if (CheckIn) CheckIn->setEnabled(false);
  for (const auto& [label, text] :
       {std::pair{NearbyLabel1, kNothingOverhead}, std::pair{NearbyLabel2, kNoCheckIn}}) {
    if (!label) continue;
    label->setText(text);
    label->setFont(ui::Font::medium(kNearbyFontSize));
  }
  if (CheckInImage) CheckInImage->setAlpha(kWaitingOpacity);
}
