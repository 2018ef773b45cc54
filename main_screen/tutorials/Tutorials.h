// The main screen's guides and popups: the picture tutorial shown at the first start, the help
// overlay with its guided tour, the network-error popup, the promotion popup and the in-app notice
// from the start-up news bundle.
//
// Promises:
// - The picture tutorial and the help tour share `TutorialModeOn` (read by the card, the go-to
//   list, the check-ins and the camera); `open` (from TutorialState) tells which guide it is.
// - Every delayed step and control action reaches the guides only while the guides live.
// - Links from the web service (the promotion's, the notice's) open only as http or https.
// - The guides use the other objects through the roles they are handed (`TutorialRoles`) and reach
//   the screen only through `TutorialHost`.
//
// Limits: main thread only. Outlets are null until the host binds them from the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/roles/Roles.h"
#include "main_screen/tutorials/TutorialState.h"
#include "platform/ui/UIKit.h"

// What the guides and popups need of the screen that shows them.
class TutorialHost {
 public:
  virtual ~TutorialHost() = default;

  // The view the guides lie over; the tour's GEO and AR marks are found in it by name.
  virtual std::shared_ptr<ui::View> tutorialScreenView() = 0;
  // Presents the account page in tour mode with its new-account popup.
  virtual void tutorialOpenAccount() = 0;
  // The account page and the list screen follow the tour's step (0 when it ends).
  virtual void tutorialChildScreensStep(int step) = 0;
  // Empties what was loaded and runs the whole start-up again.
  virtual void tutorialRetryStartUp() = 0;
  // Presents the support page with its redirect popup.
  virtual void tutorialOpenSupport() = 0;
  // Checks in as the check-in button does; false (and nothing done) when no check-in is possible.
  virtual bool tutorialCheckIn() = 0;
};

// The other objects the guides use, each through its role (main_screen/roles/Roles.h); the help
// overlay covers the loading screen's message.
struct TutorialRoles {
  CardRole& card;
  ObserverRole& observer;
  MemberRole& member;
  CatalogueMarksRole& catalogueMarks;
  LoadingScreenRole& loadingScreen;
};

// The guides keep their state as a private base: others change it only through the operations.
class Tutorials : public WeakSelf<Tutorials>, public GuideRole, private TutorialState {
 public:
  using Guide = TutorialState::Guide;

  Tutorials(TutorialRoles roles, TutorialHost& host);
  Tutorials(const Tutorials&) = delete;
  Tutorials& operator=(const Tutorials&) = delete;

  // --- State -------------------------------------------------------------------------------------
  // The guides' state as it stands.
  const TutorialState& state() const { return *this; }
  // Test hook: the guides' state set directly.
  TutorialState& stateForTest() { return *this; }
  // The picture tutorial's page or the tour's step (`TutorialModeOn`); 0 when no guide asks.
  int64_t guideStep() const override { return TutorialModeOn; }
  // True while a guide (the picture tutorial or the tour) is on.
  bool tutorialOn() const override { return TutorialModeOn != 0; }
  // The check-in hint's picture at `alpha` (nothing before the outlets are bound).
  void setCheckInHintAlpha(double alpha) {
    if (TutorialCheckinImage) TutorialCheckinImage->setAlpha(alpha);
  }

  static constexpr double kTutorialPageChange = 0.5;
  static constexpr const char* kTutorialCompleteKey = "tutorialComplete";
  static constexpr double kTourFade = 0.4;

  // --- Outlets: popups and notices ---------------------------------------------------------------
  std::shared_ptr<ui::View> HelpLabel, HelpMenu, NetworkErrorPopup, PromotionPopup,
      NotificationPopup;
  std::shared_ptr<ui::Label> PrevTitle, PostTitle, PromotionBody, PromotionUpcoming,
      NotificationTitle, NotificationBody;
  std::shared_ptr<ui::Button> HelpOkayButton, NotificationGoToSat;
  std::shared_ptr<ui::ImageView> PromotionImage, NotificationImage;
  std::shared_ptr<ui::LayoutConstraint> NotificationConstraint;

  // --- Outlets: tutorials ------------------------------------------------------------------------
  std::shared_ptr<ui::Label> TutorialLabel;
  std::shared_ptr<ui::Button> TutorialGoToMe, TutorialCheckin, TutorialAccount, TutorialStart,
      TutorialSatlist, TutorialLeaders, TutorialNews, NewestTutorialButton1, NewestTutorialButton2,
      NewestTutorialButton3;
  std::shared_ptr<ui::ImageView> TutorialCheckinImage, NewestTutorialImage;
  std::shared_ptr<ui::LayoutConstraint> TutorialOkayPosition;
  std::shared_ptr<ui::View> TutorialToes, NewStartTutorialButton, NewestTutorial;

  // The outlet names the guides take from the scene.
  static const std::vector<std::string>& outletNames();
  // True when the outlet of that name is bound; nullopt for a name that is not the guides'.
  std::optional<bool> isOutletBound(const std::string& name) const;
  // Binds the outlets by name and wires the guides' and popups' buttons and taps.
  void bindOutlets(ui::Scene& scene);

  // --- Picture tutorial (PictureTutorial.cpp) ----------------------------------------------------
  // Shows the tutorial on page 1 over the screen (the start-up, when it was never finished).
  void openPictureTutorial();
  // Shows the page's picture (a resource name, ".png" optional) and, 0.5 s later, its number in
  // `TutorialModeOn` (-1 until then: the buttons do nothing while a page changes).
  void showNewestTutorialPage(const std::string& imageName, int page);
  void tutorialPrimaryButton();
  // Hides the picture tutorial at once, not stored as finished (it shows again at the next start).
  void dropPictureTutorial();
  void tutorialBack();
  void tutorialNext();
  // True while the picture tutorial's first page (the location permission's) is on show: a
  // location fix moves it on.
  bool awaitsLocationPermission() const;
  void locationFixArrived() override;
  void NewestTutorialButton1Action();
  void NewestTutorialButton2Action();
  void NewestTutorialButton3Action();

  // --- Help overlay and tour (HelpTour.cpp) ------------------------------------------------------
  // Opens the help overlay over the screen.
  void restartTutorial();
  // The delayed second halves of the tour steps.
  void showCheckInHint();
  void showLeaderboardHint();
  void showNewsHint();
  // The tour's step when the user flies to their location, and when the leaderboard opens.
  void tutorialGoToMeStep();
  void goToMePressed() override;
  void tutorialLeaderboardStep() override;
  // Closes the overlay and ends the tour on this screen, the settings page and the list screen.
  void closeHelpOverlay();
  // Shows the named later step's mark alone: the earlier marks are hidden.
  void markOnly(const std::string& markName);
  // From the check-in hint to the go-to-me hint, where the later hints follow from.
  void showGoToMeHint();
  void NewStartTutorial(ui::GestureRecognizer& gesture);
  void TutorialAccountAction();
  // The check-in hint's ringed control: checks in when a check-in is possible and the tour goes
  // on; otherwise the hint says so and that OKAY goes on.
  void TutorialCheckinAction();
  void TutorialStartAction();
  void HelpOkayButtonAction();

  // --- Network-error popup (NetworkErrorPopup.cpp) -----------------------------------------------
  // Shows the popup (the catalogue could not be loaded).
  void showNetworkError();
  // Fades the popup out: the start-up runs again.
  void hideNetworkErrorForRetry();
  void networkErrorRetry();
  void networkErrorOkay();
  void NetworkErrorRetry();
  void NetworkErrorOkay();

  // --- Promotion and in-app notice (NoticePopups.cpp) --------------------------------------------
  // Shows the promotion popup over the dimming: the titles, the text, the picture's address and
  // the link its button opens.
  void showPromotion(const std::string& prevTitle, const std::string& postTitle,
                     const std::string& body, const std::string& imageUrl,
                     const std::string& upcoming, const std::string& link);
  void openPromotionLink();
  void dismissPromotion();
  // Keeps the start-up news bundle's notice (an object; empty when none).
  void keepNotice(nlohmann::json notice) override { notificationCache = std::move(notice); }
  // Fills the in-app notice from notificationCache and shows it 3 s later.
  void fillNotificationPopup() override;
  void showNotificationPopup();
  // Lays the notice out with its picture area, or without one while it has no picture.
  void layoutNotice(bool withPicture);
  void openNotificationTarget();
  void dismissNotification();
  void PromotionLink();
  void PromotionDismiss();
  void NotificationGoToSatAction();
  void NotificationDismiss();

 private:
  // Runs `step` on the main queue after `seconds` while the guides live.
  void later(double seconds, std::function<void(Tutorials&)> step);

  TutorialRoles roles_;
  TutorialHost& host_;
};
