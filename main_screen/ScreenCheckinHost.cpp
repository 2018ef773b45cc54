// The main screen's answers to its check-ins: the session's points and history, the guide's
// check-in picture, the promotion popup, the account page's points and the list screen's check-in
// history.
#include <algorithm>
#include <limits>

#include "main_screen/ViewController.h"
#include "platform/system/Config.h"

namespace {
constexpr int kGuideCheckInStep = 1;
constexpr const char* kTitleImagePath = "resources/app/title";
}  // namespace

class ScreenCheckinHost final : public CheckinHost {
 public:
  explicit ScreenCheckinHost(ViewController& screen) : s_(screen) {}

  // --- The guide and the promotion ---------------------------------------------------------------
  void checkinGuideImageAlpha(double alpha) override {
    const bool guideWaits = s_.tutorials().guideStep() == kGuideCheckInStep && s_.SatListVC &&
                            s_.SatListVC->hasNoCheckIns();
    if (guideWaits) s_.tutorials().setCheckInHintAlpha(alpha);
  }
  void checkinShowPromotion(const checkins::Promotion& promotion) override {
    s_.tutorials().showPromotion(
        promotion.prevTitle, promotion.postTitle, promotion.body,
        platform::Config::serviceUrl(std::string(kTitleImagePath) +
                                     std::to_string(promotion.imageNumber) + ".jpg"),
        promotion.upcoming, promotion.link);
  }

  // --- The member's points and check-in history ------------------------------------------------
  void checkinSetMemberPoints(int64_t points) override {
    s_.session().setPoints(points);
    // The account page keeps an int: a total beyond it shows as its largest value.
    if (s_.SupPageVC)
      s_.SupPageVC->showPoints(static_cast<int>(std::clamp<int64_t>(
          points, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  }
  std::optional<checkins::Promotion> checkinPromotion(int64_t oldTotal,
                                                      int64_t newTotal) const override {
    return checkins::promotionFor(s_.session().titleLadder(), oldTotal, newTotal);
  }
  History checkinTakeHistory() override {
    Session::PastCheckIns past = s_.session().takePastCheckIns();
    return {std::move(past.ids), std::move(past.datetimes), std::move(past.points), past.first};
  }
  CheckInHistoryView* checkinList() override { return s_.SatListVC.get(); }

 private:
  ViewController& s_;
};

std::unique_ptr<CheckinHost> makeScreenCheckinHost(ViewController& screen) {
  return std::make_unique<ScreenCheckinHost>(screen);
}
