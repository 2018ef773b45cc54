// The main screen's answers to its events: the list screen and the card making way, the go-to
// list, the AR switch and arrow, the globe, the camera flights, the tracks and the event point's
// evaluation, and the news screen's copy of the event cache.
#include "main_screen/ViewController.h"

class ScreenEventHost final : public EventHost {
 public:
  explicit ScreenEventHost(ViewController& screen) : s_(screen) {}

  // --- The screen --------------------------------------------------------------------------------
  std::weak_ptr<const void> eventLife() override {
    return std::weak_ptr<const void>(s_.weak_from_this());
  }
  void eventLayout() override { s_.layoutIfNeeded(); }
  void eventShowBanner(const std::string& text) override { s_.banner.show(text); }
  void eventMakeWay() override {
    if (s_.SatListVC) s_.SatListVC->pressGoAway();
    s_.card.closePopup();
  }
  void eventClearCardTrack() override {
    if (s_.card.state().MultiSelectEnabled != 1) s_.clearCardOrbitTrack();
  }
  void eventCloseTicker() override { s_.closeTicker(); }
  void eventClearPaths() override { s_.globeCamera.clearPathObjects(1); }
  void eventGoToList(const std::string& idList, int startIndex, int drawOthers) override {
    s_.goToIdList(idList, startIndex, drawOthers);
  }
  void eventToggleAr() override {
    if (s_.sky.StartAR) s_.sky.StartAR->sendTouchUpInside();
  }
  void eventCacheChanged(const std::vector<CdmEvent>& cache, bool redraw) override {
    if (s_.NewsPageVC) s_.NewsPageVC->takeEventCache(cache, redraw);
  }

  // --- Globe, camera and AR ----------------------------------------------------------------------
  globe::GlobeView* eventGlobe() override { return s_.globeCamera.globe(); }
  bool eventArOn() const override { return s_.sky.arOn(); }
  void eventEvaluatePoint(const std::string& tle, int64_t seconds, PointDone done) override {
    s_.chains.evaluateTle(tle, seconds, std::move(done));
  }
  void eventDrawTrack(int64_t row, int64_t start, int64_t span, int64_t step, int64_t eventIndex,
                      uint64_t drawing) override {
    s_.globeCamera.drawOrbitPath(row, start, span, step, 0, eventIndex, drawing);
  }
  void eventPlaceArNode(size_t index, double latitude, double longitude, double heightKm) override {
    s_.sky.placeArEventNode(index, latitude, longitude, heightKm);
  }
  void eventStopHighlights() override { s_.catalogue.stopHighlights(); }
  int64_t eventStartFlight() override { return s_.globeCamera.startFlight(); }
  bool eventFlightCurrent(int64_t token) const override {
    return s_.globeCamera.flightCurrent(token);
  }
  double eventFlightSeconds() const override { return s_.globeCamera.flightSeconds(); }
  void eventArrowChanged() override { s_.sky.publishArrowAim(); }
  void eventArrowToEvent() override { s_.sky.addArrowNode(-1); }
  void eventRemoveArrow() override {
    if (s_.card.state().arrowNode) s_.card.state().arrowNode->removeFromParent();
  }

 private:
  ViewController& s_;
};

std::unique_ptr<EventHost> makeScreenEventHost(ViewController& screen) {
  return std::make_unique<ScreenEventHost>(screen);
}
