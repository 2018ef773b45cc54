#include "account/PageHosts.h"

#include "account/SupPageViewController.h"

namespace account {
namespace {

class PageRenderFilterHost final : public RenderFilterHost {
 public:
  explicit PageRenderFilterHost(SupPageViewController& page) : page_(page) {}
  bool renderFilterChosen(const std::string& filter) override {
    if (!page_.supPageDelegate) return false;
    page_.supPageDelegate->setRenderFilterString(filter);
    return true;
  }
  void renderFilterApplied() override {
    if (page_.supPageDelegate) page_.supPageDelegate->applyRenderFilters();
  }

 private:
  SupPageViewController& page_;
};

class PageSettingsPaneHost final : public SettingsPaneHost {
 public:
  explicit PageSettingsPaneHost(SupPageViewController& page) : page_(page) {}
  SupPageDelegate* settingsMainScreen() override { return page_.supPageDelegate; }
  void settingsPaneLeavesPage() override { page_.pressGoAway(); }

 private:
  SupPageViewController& page_;
};

class PageSignInHost final : public SignInHost {
 public:
  explicit PageSignInHost(SupPageViewController& page) : page_(page) {}
  std::shared_ptr<ui::View> signInDimming() const override { return page_.ViewBlock; }
  std::shared_ptr<ui::View> signInDimmingTwo() const override { return page_.ViewBlock2; }
  double signInFade() const override { return page_.PopupAnimate; }
  void signInPopupClosed() override {
    if (page_.TutorialModeOn == 1) page_.pressGoAway();
  }
  void signedIn(const SignedInMember& m) override {
    page_.myName = m.name;
    page_.myPersonal = m.personal;
    page_.myEmail = m.email;
    page_.myTP = m.points;
    page_.myTC = m.checkIns;
    page_.mySS = m.satellitesSeen;
    page_.myTPrank = m.pointsRank;
    page_.myTCrank = m.checkInsRank;
    page_.mySSrank = m.satellitesSeenRank;
    page_.myPoints = m.pointsTotal;
    page_.myID = m.id;
    if (page_.loginDelegate)
      page_.loginDelegate->applyLogin(m.idText, {}, {}, {}, m.name, m.pointsTotal);
  }
  void signInFillMember() override { page_.fillMemberLabels(); }
  void signInShowMember() override {
    if (page_.MemberPopup) page_.MemberPopup->setHidden(false);
  }
  void signInDismissPage() override { page_.dismiss(true); }

 private:
  SupPageViewController& page_;
};

}  // namespace

std::unique_ptr<SignInHost> makeSignInHost(SupPageViewController& page) {
  return std::make_unique<PageSignInHost>(page);
}

std::unique_ptr<SettingsPaneHost> makeSettingsPaneHost(SupPageViewController& page) {
  return std::make_unique<PageSettingsPaneHost>(page);
}

std::unique_ptr<RenderFilterHost> makeRenderFilterHost(SupPageViewController& page) {
  return std::make_unique<PageRenderFilterHost>(page);
}

}  // namespace account
