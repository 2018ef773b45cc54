// The check-ins' outlets by name, the wiring of the check-in button, the delayed steps, and the
// controls' waiting look until the nearby cycle refreshes them.
#include "common/LaterWhileAlive.h"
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
  if (CheckIn)
    CheckIn->addAction([life = host_.checkinLife(), checkins = this] {
      if (const auto alive = life.lock()) checkins->CheckInAction();
    });
}

void CheckIns::later(double seconds, std::function<void(CheckIns&)> step) {
  later(host_.checkinLife(), this, seconds, std::move(step));
}

void CheckIns::later(std::weak_ptr<const void> life, CheckIns* checkins, double seconds,
                     std::function<void(CheckIns&)> step) {
  laterWhileAlive(std::move(life), checkins, seconds, std::move(step));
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
