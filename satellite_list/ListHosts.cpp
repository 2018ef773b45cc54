#include "satellite_list/ListHosts.h"

#include "satellite_list/SatListViewController.h"

namespace satlist {
namespace {

class ScreenPassHost final : public PassHost {
 public:
  explicit ScreenPassHost(SatListViewController& screen) : screen_(screen) {}
  int passRow() const override { return screen_.MoreIDHold; }
  const std::vector<std::string>& passSatIds() const override { return screen_.satID; }
  const std::vector<std::string>& passSatNames() const override { return screen_.satName; }
  const std::vector<std::string>& passSatTles() const override { return screen_.satTLE; }
  double passLatitude() const override { return screen_.myLat; }
  double passLongitude() const override { return screen_.myLong; }
  bool passPredictionBlocked() const override { return screen_.PassPredictionBlock == 1; }
  void passSearchWillStart() override {
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  std::shared_ptr<ui::View> passDimmingView() const override { return screen_.ViewBlockTwo; }
  void passListClosed() override {
    if (screen_.returnToMain == 1) {
      screen_.pressGoAway();
      screen_.returnToMain = 0;
    }
  }

 private:
  SatListViewController& screen_;
};

}  // namespace

std::unique_ptr<PassHost> makePassHost(SatListViewController& screen) {
  return std::make_unique<ScreenPassHost>(screen);
}

}  // namespace satlist
