// The main screen's answers to its events: the screen's layout, the list screen and the
// card making way, the card's track, the event point's evaluation, the AR arrow the card kept, and
// the news screen's copy of the event cache.
#include "main_screen/ViewController.h"

class ScreenEventHost final : public EventHost {
 public:
  explicit ScreenEventHost(ViewController& screen) : s_(screen) {}

  void eventLayout() override { s_.layoutIfNeeded(); }
  void eventMakeWay() override {
    if (s_.SatListVC) s_.SatListVC->pressGoAway();
    s_.card().closePopup();
  }
  void eventClearCardTrack() override {
    if (s_.card().state().MultiSelectEnabled != 1) s_.card().clearCardOrbitTrack();
  }
  void eventCacheChanged(const std::vector<CdmEvent>& cache, bool redraw) override {
    if (s_.NewsPageVC) s_.NewsPageVC->takeEventCache(cache, redraw);
  }
  void eventEvaluatePoint(const std::string& tle, int64_t seconds, PointDone done) override {
    s_.chains().evaluateTle(tle, seconds, std::move(done));
  }
  void eventRemoveArrow() override {
    if (s_.card().state().arrowNode) s_.card().state().arrowNode->removeFromParent();
  }

 private:
  ViewController& s_;
};

std::unique_ptr<EventHost> makeScreenEventHost(ViewController& screen) {
  return std::make_unique<ScreenEventHost>(screen);
}
