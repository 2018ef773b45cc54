// The main screen's answers to its satellite card: what the card reads of the screen, and what it
// asks of the catalogue, the globe and camera, the AR view, the event card and the list screen.
#include "common/ListScreen.h"
#include "common/ObserverPlace.h"
#include "main_screen/ViewController.h"
#include "main_screen/card/MinutePath.h"

namespace {

// How often and how long the card's next-pass button looks for the list screen's first pass.
constexpr double kFirstPassRecheckSeconds = 0.1;
constexpr double kFirstPassWaitSeconds = 60.0;

}  // namespace

class ScreenCardHost final : public CardHost {
 public:
  explicit ScreenCardHost(ViewController& screen) : s_(screen) {}

  // --- What the card reads -----------------------------------------------------------------------
  std::weak_ptr<const void> cardLife() override {
    return std::weak_ptr<const void>(s_.weak_from_this());
  }
  bool cardCatalogueLoaded() const override {
    return s_.entryPoints.catalogueAndCategoriesLoaded();
  }
  bool cardCatalogueReady() const override { return s_.feed.catalogueReady(); }
  bool cardTutorialOn() const override { return s_.tutorials.tutorialOn(); }
  bool cardArOn() const override { return s_.sky.arOn(); }
  bool cardPositionsUpdating() const override { return s_.chains.waveRunning(); }
  int64_t cardUserId() const override { return s_.session.userId(); }
  bool cardAccountWaiting() const override { return s_.session.accountWaiting(); }
  std::string cardEventOnShow() const override { return s_.events.eventOnShow(); }
  std::pair<double, double> cardObserver() const override { return s_.location.observer(); }
  const std::vector<ColorRule>& cardColourRules() const override {
    return s_.spheres.colourRules();
  }
  const std::vector<RgbColor>& cardColourPalette() const override {
    return s_.spheres.colourPalette();
  }
  platform::ar::SceneGraph& cardArScene() override { return s_.sky.scene(); }
  globe::GlobeView* cardGlobe() override { return s_.globeCamera.globe(); }
  std::vector<std::string> cardMinutePathAnswers(const std::string& tle) override {
    return minutePathScriptAnswers(tle);
  }

  // --- The catalogue -----------------------------------------------------------------------------
  std::string cardFetch(const std::vector<std::string>& ids, FetchDone done) override {
    return s_.feed.fetchSatDataByIds(
        ids, false, [done = std::move(done)](const ViewController::FetchResult& result) {
          if (done) done(result.ok);
        });
  }
  void cardAppendRecords(const std::string& text) override { s_.feed.appendSatelliteRecords(text); }
  void cardStorePurposeImage(int64_t k, std::shared_ptr<const ui::Image> image) override {
    s_.catalogue.keepPurposeImage(k, image);
    if (ListScreen* list = listScreen()) list->keepCategoryImage(k, std::move(image));
  }
  void cardStorePurposeDescription(int64_t k, const std::string& text) override {
    s_.catalogue.keepPurposeDescription(k, text);
    if (ListScreen* list = listScreen()) list->showCategoryDescription(k, text);
  }
  void cardPurposeDescriptionLoading() override {
    if (ListScreen* list = listScreen()) list->showCategoryDescriptionLoading();
  }

  // --- Globe, camera and AR ----------------------------------------------------------------------
  void cardPositionThenOpen(int64_t row) override {
    s_.chains.positionSatellite(row, 1, "0.0", "0.0", "0.0", s_.chains.runToken(), 1);
  }
  void cardStartMoving(int64_t row) override {
    s_.chains.positionSatellite(row, 1, "", "", "", s_.chains.runToken(), 0);
  }
  void cardDrawTrack(int64_t row, int64_t span, int64_t step) override {
    s_.globeCamera.drawOrbitPath(row, 0, span, step, 1);
  }
  void cardFlyTo(int64_t row) override {
    s_.sky.addArrowNode(row);
    s_.globeCamera.flyToSatellite(row);
  }
  void cardRowChanged() override { s_.sky.publishArrowAim(); }
  void cardClosing() override {
    s_.globeCamera.forgetGoTo();
    s_.catalogue.stopHighlights();
  }
  void cardClearPaths() override { s_.globeCamera.clearPathObjects(1); }
  void cardToggleAr() override { s_.sky.pressStartAr(); }
  void cardShowBanner(const std::string& text) override { s_.banner.show(text); }

  // --- The event card ----------------------------------------------------------------------------
  void cardHideEvent() override { s_.events.hideEventPopup(); }
  void cardShowEvent(const std::string& eventId, int flag) override {
    s_.events.showEvent(eventId, flag);
  }

  // --- The list screen ---------------------------------------------------------------------------
  void cardShowListDetails(const std::string& id, bool comeBack) override {
    if (comeBack) {
      if (s_.NewsPageVC) s_.NewsPageVC->pressGoAway();
      if (ListScreen* list = listScreen()) list->returnToMainAfterwards();
    }
    s_.menu.pressSatList();
    s_.showSatelliteDetailsInList(id);
  }
  void cardHideListDetails() override {
    if (ListScreen* list = listScreen()) list->hideDetailsWhenLoaded();
  }
  bool cardIsFavourite(const std::string& id) const override {
    const ListScreen* list = listScreen();
    return list && list->isFavourite(id);
  }
  bool cardToggleFavourite(const std::string& id) override {
    ListScreen* list = listScreen();
    if (!list) return false;
    list->toggleFavourite(id);
    return list->isFavourite(id);
  }
  void cardRestyle(const std::string& id) override {
    ListScreen* list = listScreen();
    if (!list) return;
    s_.menu.pressSatList();
    list->returnToMainAfterwards();
    list->openRestyleForSatellite(id, 1);
  }
  void cardShowNextPass(int64_t row) override {
    ListScreen* list = listScreen();
    if (!list) return;
    // Passes for (0, 0) would be no one's: said here, without leaving the globe.
    if (!s_.location.observerKnown()) {
      s_.location.sayNoObserver(kNoPassesWithoutObserver);
      return;
    }
    list->preparePassesFor(row);
    s_.menu.pressSatList();
    pressFirstPassWhenReady(s_, 0);
  }
  void cardGoToListChanged(const std::vector<std::string>& entries, int64_t index) override {
    if (ListScreen* list = listScreen()) list->showGoToList(entries, index);
  }
  void cardListTicker(const std::optional<std::string>& text) override {
    if (ListScreen* list = listScreen()) list->showGoToTicker(text);
  }
  bool cardListShowsRow(int64_t row) const override {
    const ListScreen* list = listScreen();
    return list && list->detailsShowRow(row);
  }
  void cardListLaunchedWithCleared() override {
    if (ListScreen* list = listScreen()) list->clearLaunchedWith();
  }
  void cardListLaunchedWithShown(std::vector<std::string> rows, int64_t debris,
                                 bool hasPicture) override {
    if (ListScreen* list = listScreen())
      list->showLaunchedWith(std::move(rows), debris, hasPicture);
  }

 private:
  // The list screen, as the card may ask it (null before the screen exists).
  ListScreen* listScreen() const { return s_.SatListVC.get(); }

  // Starts the list screen's pass prediction once its button exists (0.1 s looks, 60 s at most).
  static void pressFirstPassWhenReady(ViewController& screen, int polls) {
    if (screen.SatListVC && screen.SatListVC->startPassSearch()) return;
    if (polls * kFirstPassRecheckSeconds >= kFirstPassWaitSeconds) return;
    screen.later(kFirstPassRecheckSeconds,
                 [polls](ViewController& self) { pressFirstPassWhenReady(self, polls + 1); });
  }

  ViewController& s_;
};

std::unique_ptr<CardHost> makeScreenCardHost(ViewController& screen) {
  return std::make_unique<ScreenCardHost>(screen);
}
