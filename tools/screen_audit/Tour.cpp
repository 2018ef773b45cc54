#include "tools/screen_audit/Tour.h"

#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"

namespace screenaudit {

namespace {

using Sat = localservice::SampleSatellite;

bool plain(const Sat& sat) {
  return sat.radio == localservice::RadioState::None && sat.intldes != "TBD";
}
bool withRadio(const Sat& sat) {
  return sat.radio != localservice::RadioState::None;
}

// Opens the card of the satellite, as a tap on its sphere does, and waits for its fetches.
void openCard(TourApp& app, const std::function<bool(const Sat&)>& test) {
  const std::string id = app.satellite(test);
  app.main().showSatellitePopup(id);
  app.settle(1.0);
  app.waitFor([&] { return app.service().heldCount("appGetSatDetails.php") == 0; }, 2.0);
  // Past the altitude line's highlight blink.
  app.settle(2.5);
}

void showEvent(TourApp& app, const std::string& type) {
  app.main().showEvent(app.eventOfType(type), 1);
  app.settle(3.0);
}

void openPictureTutorialAt(TourApp& app, int page) {
  auto& vc = app.main();
  vc.openPictureTutorial();
  app.settle(1.0);
  if (page >= 2) {
    vc.tutorialPrimaryButton();  // the permission asked: page 2, with SKIP, BACK and NEXT
    app.settle(1.0);
  }
  for (int p = 2; p < page; ++p) {
    vc.tutorialNext();
    app.settle(1.0);
  }
}

void openHelpTourAt(TourApp& app, int step) {
  auto& vc = app.main();
  vc.restartTutorial();
  app.settle(1.5);
  if (step == 0) return;
  vc.TutorialStartAction();
  app.settle(1.5);
  for (int s = 1; s < step; ++s) {
    vc.HelpOkayButtonAction();
    app.settle(1.5);
  }
}

std::vector<TourState> makeStates() {
  std::vector<TourState> s;
  // The main screen.
  s.push_back({"main-idle", [](TourApp&) {}, {}});
  s.push_back({"main-menu-open", [](TourApp& a) { a.press("RightMainMenuButton"); }, {}});
  s.push_back({"card",
               [](TourApp& a) { openCard(a, plain); },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"card-favourite",
               [](TourApp& a) {
                 openCard(a, plain);
                 a.press("PopupFavorite");
               },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"card-radio",
               [](TourApp& a) { openCard(a, withRadio); },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"card-launched-with",
               [](TourApp& a) {
                 openCard(a, plain);
                 a.press("PopupImageLaunchToggle");
                 a.settle(2.0);
               },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"card-share",
               [](TourApp& a) {
                 openCard(a, plain);
                 a.press("PopupShareButton");
               },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"minute-path",
               [](TourApp& a) {
                 openCard(a, plain);
                 a.main().drawMinutePath(a.satellite(plain));
               },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"}}});
  s.push_back({"go-to-ticker",
               [](TourApp& a) {
                 std::string ids;
                 int n = 0;
                 a.satellite([&](const Sat& sat) {
                   if (!plain(sat)) return false;
                   ids += (ids.empty() ? "" : ",") + sat.satID;
                   return ++n == 4;
                 });
                 a.main().goToIdList(ids, 0, 1);
                 a.settle(3.0);
               },
               {{"PopupLabel2", "a long satellite name ends in an ellipsis on the card"},
                {"PopupTickerText", "the ticker scrolls names that run past its width"}}});
  s.push_back({"event-conjunction", [](TourApp& a) { showEvent(a, "0"); }, {}});
  s.push_back({"event-decay",
               [](TourApp& a) {
                 showEvent(a, "0");
                 showEvent(a, "1");
               },
               {}});
  s.push_back({"sky-view",
               [](TourApp& a) {
                 a.press("StartAR");
                 a.settle(2.0);
               },
               {}});
  s.push_back({"nearby", [](TourApp& a) { a.settle(6.0); }, {}});
  s.push_back({"check-in",
               [](TourApp& a) {
                 a.press("CheckIn");
                 a.waitFor([&] { return a.service().heldCount("appCheckIn.php") == 0; }, 2.0);
                 a.settle(3.0);
               },
               {}});
  for (int page = 1; page <= 6; ++page)
    s.push_back({"tutorial-page-" + std::to_string(page),
                 [page](TourApp& a) { openPictureTutorialAt(a, page); },
                 {}});
  s.push_back({"help-panel", [](TourApp& a) { openHelpTourAt(a, 0); }, {}});
  for (int step = 1; step <= 7; ++step)
    s.push_back(
        {"help-step-" + std::to_string(step), [step](TourApp& a) { openHelpTourAt(a, step); }, {}});
  s.push_back({"network-error",
               [](TourApp& a) {
                 if (a.main().NetworkErrorPopup) {
                   a.main().NetworkErrorPopup->setAlpha(1);
                   a.main().NetworkErrorPopup->setHidden(false);
                 }
               },
               {}});
  s.push_back({"notice",
               [](TourApp& a) {
                 a.main().showNotificationPopup();
                 a.settle(1.5);
               },
               {}});
  return s;
}

}  // namespace

const std::vector<TourState>& tourStates() {
  static const std::vector<TourState> states = makeStates();
  return states;
}

}  // namespace screenaudit
