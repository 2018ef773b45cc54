// The main screen's answers to its events: the screen's layout, the list screen making way, and
// the news screen's copy of the event cache.
#include "main_screen/ViewController.h"

class ScreenEventHost final : public EventHost {
 public:
  explicit ScreenEventHost(ViewController& screen) : s_(screen) {}

  void eventLayout() override { s_.layoutIfNeeded(); }
  void eventMakeWay() override {
    if (s_.SatListVC) s_.SatListVC->pressGoAway();
  }
  void eventCacheChanged(const std::vector<CdmEvent>& cache, bool redraw) override {
    if (s_.NewsPageVC) s_.NewsPageVC->takeEventCache(cache, redraw);
  }

 private:
  ViewController& s_;
};

std::unique_ptr<EventHost> makeScreenEventHost(ViewController& screen) {
  return std::make_unique<ScreenEventHost>(screen);
}
