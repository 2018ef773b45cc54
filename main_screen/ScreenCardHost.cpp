// The main screen's answers to its satellite card: the list screen, and presenting the
// list screen for the card's buttons.
#include "common/ListScreen.h"
#include "common/ObserverPlace.h"
#include "main_screen/ViewController.h"

namespace {

// How often and how long the card's next-pass button looks for the list screen's first pass.
constexpr double kFirstPassRecheckSeconds = 0.1;
constexpr double kFirstPassWaitSeconds = 60.0;

}  // namespace

class ScreenCardHost final : public CardHost {
 public:
  explicit ScreenCardHost(ViewController& screen) : s_(screen) {}

  ListScreen* cardListScreen() override { return listScreen(); }

  // --- The list screen ---------------------------------------------------------------------------
  void cardShowListDetails(const std::string& id, bool comeBack) override {
    if (comeBack) {
      if (s_.NewsPageVC) s_.NewsPageVC->pressGoAway();
      if (ListScreen* list = listScreen()) list->returnToMainAfterwards();
    }
    s_.menu().pressSatList();
    s_.showSatelliteDetailsInList(id);
  }
  void cardRestyle(const std::string& id) override {
    ListScreen* list = listScreen();
    if (!list) return;
    s_.menu().pressSatList();
    list->returnToMainAfterwards();
    list->openRestyleForSatellite(id, 1);
  }
  void cardShowNextPass(int64_t row) override {
    ListScreen* list = listScreen();
    if (!list) return;
    // Passes for (0, 0) would be no one's: said here, without leaving the globe.
    if (!s_.location().observerKnown()) {
      s_.location().sayNoObserver(kNoPassesWithoutObserver);
      return;
    }
    list->preparePassesFor(row);
    s_.menu().pressSatList();
    pressFirstPassWhenReady(s_, 0);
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
