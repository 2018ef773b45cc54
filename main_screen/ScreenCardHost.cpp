// The main screen's answers to its satellite card: what the card reads of the screen, and what it
// asks of the catalogue, the globe and camera, the AR view, the event card and the list screen.
#include <algorithm>

#include "common/LaunchedWithCells.h"
#include "main_screen/ViewController.h"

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
  bool cardCatalogueLoaded() const override { return s_.catalogueAndCategoriesLoaded(); }
  bool cardCatalogueReady() const override { return s_.NetworkErrorBool == -1; }
  bool cardTutorialOn() const override { return s_.tutorials.TutorialModeOn != 0; }
  bool cardArOn() const override { return s_.inAR == 1; }
  bool cardPositionsUpdating() const override { return s_.chains.currentlyUpdating == 1; }
  int64_t cardUserId() const override { return s_.session.myID; }
  bool cardAccountWaiting() const override {
    return s_.session.myAccHold == 1 && s_.session.myID > 0;
  }
  std::string cardEventOnShow() const override { return s_.events.cdmEventIdStore; }
  std::pair<double, double> cardObserver() const override {
    return {s_.location.myLat, s_.location.myLong};
  }
  const std::vector<ColorRule>& cardColourRules() const override { return s_.colorPref; }
  const std::vector<RgbColor>& cardColourPalette() const override { return s_.colorPalette; }
  platform::ar::Scene& cardArScene() override { return s_.arScene; }
  globe::GlobeView* cardGlobe() override { return s_.theViewC.get(); }
  std::vector<std::string> cardMinutePathAnswers(const std::string& tle) override {
    return s_.minutePathAnswers(tle);
  }

  // --- The catalogue -----------------------------------------------------------------------------
  std::string cardFetch(const std::vector<std::string>& ids, FetchDone done) override {
    return s_.fetchSatDataByIds(
        ids, false, [done = std::move(done)](const ViewController::FetchResult& result) {
          if (done) done(result.ok);
        });
  }
  void cardAppendRecords(const std::string& text) override { s_.appendSatelliteRecords(text); }
  void cardStorePurposeImage(int64_t k, std::shared_ptr<const ui::Image> image) override {
    auto& bin = s_.catalogue.purposeImageBin;
    if (static_cast<size_t>(k) < bin.size()) bin[k] = image;
    if (s_.SatListVC && static_cast<size_t>(k) < s_.SatListVC->purposeImageBin.size())
      s_.SatListVC->purposeImageBin[k] = std::move(image);
  }
  void cardStorePurposeDescription(int64_t k, const std::string& text) override {
    auto& catalogue = s_.catalogue;
    if (static_cast<size_t>(k) < catalogue.purposeDesc.size()) catalogue.purposeDesc[k] = text;
    SatListViewController* list = s_.SatListVC.get();
    if (!list) return;
    if (static_cast<size_t>(k) < list->purposeDesc.size()) list->purposeDesc[k] = text;
    // The list screen's details show it when their satellite is of that category.
    const int64_t row = list->MoreIDHold;
    if (row >= 0 && row < static_cast<int64_t>(catalogue.satPurpose.size()) &&
        s_.card.purposeIndexOf(catalogue.satPurpose[row]) == k && list->MoreDesc) {
      list->MoreDesc->setText(text);
      if (list->MoreDescScrollView)
        list->MoreDescScrollView->setContentOffset(
            {0, -list->MoreDescScrollView->contentInset().top});
    }
  }
  void cardPurposeDescriptionLoading() override {
    if (s_.SatListVC && s_.SatListVC->MoreDesc) s_.SatListVC->MoreDesc->setText("LOADING...");
  }

  // --- Globe, camera and AR ----------------------------------------------------------------------
  void cardPositionThenOpen(int64_t row) override {
    s_.positionSatellite(row, 1, "0.0", "0.0", "0.0", s_.chains.CurrentThread, 1);
  }
  void cardStartMoving(int64_t row) override {
    s_.positionSatellite(row, 1, "", "", "", s_.chains.CurrentThread, 0);
  }
  void cardDrawTrack(int64_t row, int64_t span, int64_t step) override {
    s_.drawOrbitPath(row, 0, span, step, 1);
  }
  void cardFlyTo(int64_t row) override {
    s_.addArrowNode(row);
    s_.flyToSatellite(row);
  }
  void cardRowChanged() override { s_.publishArrowAim(); }
  void cardClosing() override {
    s_.lastGoToSatID = -1;
    // Every selection blink stops.
    for (auto& stop : s_.catalogue.highlightStop) stop = 1;
  }
  void cardClearPaths() override { s_.clearPathObjects(1); }
  void cardToggleAr() override {
    if (s_.StartAR) s_.StartAR->sendTouchUpInside();
  }
  void cardShowBanner(const std::string& text) override { s_.showWaitBanner(text); }

  // --- The event card ----------------------------------------------------------------------------
  void cardHideEvent() override { s_.hideEventPopup(); }
  void cardShowEvent(const std::string& eventId, int flag) override { s_.showEvent(eventId, flag); }

  // --- The list screen ---------------------------------------------------------------------------
  void cardShowListDetails(const std::string& id, bool comeBack) override {
    if (comeBack) {
      if (s_.NewsPageVC) s_.NewsPageVC->pressGoAway();
      if (s_.SatListVC) s_.SatListVC->returnToMain = 1;
    }
    if (s_.menu.SatList) s_.menu.SatList->sendTouchUpInside();
    s_.showSatelliteDetailsInList(id);
  }
  void cardHideListDetails() override {
    if (s_.SatListVC && s_.SatListVC->isViewLoaded()) s_.SatListVC->hideDetailsPopup();
  }
  bool cardIsFavourite(const std::string& id) const override {
    if (!s_.SatListVC) return false;
    const auto& favourites = s_.SatListVC->favStore;
    return std::find(favourites.begin(), favourites.end(), id) != favourites.end();
  }
  bool cardToggleFavourite(const std::string& id) override {
    if (!s_.SatListVC) return false;
    s_.SatListVC->toggleFavourite(id);
    return cardIsFavourite(id);
  }
  void cardRestyle(const std::string& id) override {
    if (!s_.SatListVC) return;
    if (s_.menu.SatList) s_.menu.SatList->sendTouchUpInside();
    s_.SatListVC->returnToMain = 1;
    s_.SatListVC->openRestyleForSatellite(id, 1);
  }
  void cardShowNextPass(int64_t row) override {
    SatListViewController* list = s_.SatListVC.get();
    if (!list) return;
    list->MoreIDHold = static_cast<int>(row);
    list->PassPredictionBlock = 0;
    list->returnToMain = 1;
    if (s_.menu.SatList) s_.menu.SatList->sendTouchUpInside();
    pressFirstPassWhenReady(s_, 0);
  }
  void cardGoToListChanged(const std::vector<std::string>& entries, int64_t index) override {
    if (!s_.SatListVC) return;
    s_.SatListVC->multiGoToSatBin = entries;
    s_.SatListVC->multiGoToSatIndex = static_cast<int>(index);
  }
  void cardListTicker(const std::optional<std::string>& text) override {
    SatListViewController* list = s_.SatListVC.get();
    if (!list) return;
    if (!text) {
      if (list->SatMoreTickerHeight) list->SatMoreTickerHeight->setConstant(0);
    } else if (list->SatMoreTickerText) {
      list->SatMoreTickerText->setText(*text);
    }
  }
  bool cardListShowsRow(int64_t row) const override {
    return s_.SatListVC && s_.SatListVC->MoreIDHold == row;
  }
  void cardListLaunchedWithCleared() override {
    SatListViewController* list = s_.SatListVC.get();
    if (!list) return;
    if (list->SatMoreLaunchedWithLabel) list->SatMoreLaunchedWithLabel->setText("");
    list->LaunchedWithData.clear();
    list->LaunchedWithDebrisCount = -1;
    if (list->SatMoreLaunchedWithTable) list->SatMoreLaunchedWithTable->reloadData();
  }
  void cardListLaunchedWithShown(std::vector<std::string> rows, int64_t debris,
                                 bool hasPicture) override {
    SatListViewController* list = s_.SatListVC.get();
    if (!list) return;
    const size_t count = rows.size();
    list->LaunchedWithDebrisCount = static_cast<int>(debris);
    list->LaunchedWithData = std::move(rows);
    // The line above the list, the list scrolled to its top.
    if (list->SatMoreLaunchedWithLabel)
      list->SatMoreLaunchedWithLabel->setText(
          launchedWithLabelText(count, " - TAP HERE TO SEE ALL"));
    if (auto* table = list->SatMoreLaunchedWithTable.get()) {
      table->setContentOffset({0, -table->contentInset().top});
      table->reloadData();
    }
    // Without a category picture the list takes the picture's place.
    const bool anything = count > 0 || debris > 0;
    if (!hasPicture) {
      if (!anything) return;
      if (list->SatMoreImageLaunchToggle) list->SatMoreImageLaunchToggle->sendTouchUpInside();
      if (list->SatMoreImageHeight && list->SatMorePopup)
        list->SatMoreImageHeight->setConstant(list->SatMorePopup->frame().height / 3);
      return;
    }
    if (list->SatMoreImageLaunchToggle) list->SatMoreImageLaunchToggle->setHidden(!anything);
  }

 private:
  // Presses the list screen's first-pass button once it exists (0.1 s looks, 60 s at most).
  static void pressFirstPassWhenReady(ViewController& screen, int polls) {
    if (screen.SatListVC && screen.SatListVC->FirstPass) {
      screen.SatListVC->FirstPass->sendTouchUpInside();
      return;
    }
    if (polls * kFirstPassRecheckSeconds >= kFirstPassWaitSeconds) return;
    screen.later(kFirstPassRecheckSeconds,
                 [polls](ViewController& self) { pressFirstPassWhenReady(self, polls + 1); });
  }

  ViewController& s_;
};

std::unique_ptr<CardHost> makeScreenCardHost(ViewController& screen) {
  return std::make_unique<ScreenCardHost>(screen);
}
