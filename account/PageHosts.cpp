/*
 * Adapts the account page to the host interfaces of its concerns. Each adapter holds a reference
 * to the `SupPageViewController`, answers its concern from the page's fields (`myID`, the dimming
 * views, `PopupAnimate`) and forwards requests to the page or to its main-screen delegates. The
 * `make…Host` functions hand out these adapters, so none of them may outlive the page.
 */
#include "account/PageHosts.h"

#include "account/SupPageViewController.h"

namespace account {
namespace {

class PageRenderFilterHost final : public RenderFilterHost {
 public:
  explicit PageRenderFilterHost(SupPageViewController& page) : page_(page) {}
  // With no main-screen delegate the filter is not stored, and false tells the pane so.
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
    // Only in tutorial mode (`TutorialModeOn` equal to 1) does closing the sign-in popup also
    // leave the page.
    if (page_.TutorialModeOn == 1) page_.pressGoAway();
  }
  // Maps the signed-in member onto the panel's summary: `totalPoints` takes `m.points` and
  // `points` takes `m.pointsTotal`. After that the page's id is set, and then the main screen gets
  // the id text, name and total, with the other three arguments left empty.
  void signedIn(const SignedInMember& m) override {
    MemberSummary summary;
    summary.name = m.name;
    summary.personal = m.personal;
    summary.email = m.email;
    summary.totalPoints = m.points;
    summary.totalCheckins = m.checkIns;
    summary.satellitesSeen = m.satellitesSeen;
    summary.pointsRank = m.pointsRank;
    summary.checkinsRank = m.checkInsRank;
    summary.satellitesSeenRank = m.satellitesSeenRank;
    summary.points = m.pointsTotal;
    page_.member.showSummary(summary);
    page_.myID = m.id;
    if (page_.loginDelegate)
      page_.loginDelegate->applyLogin(m.idText, {}, {}, {}, m.name, m.pointsTotal);
  }
  // Fills the member labels from the summary that `signedIn` stored. It has no effect until a name
  // is stored.
  void signInFillMember() override { page_.member.fillMemberLabels(); }
  void signInShowMember() override {
    if (page_.member.MemberPopup) page_.member.MemberPopup->setHidden(false);
  }
  void signInDismissPage() override { page_.dismiss(true); }

 private:
  SupPageViewController& page_;
};

class PageMemberPanelHost final : public MemberPanelHost {
 public:
  explicit PageMemberPanelHost(SupPageViewController& page) : page_(page) {}
  int memberUserId() const override { return page_.myID; }
  void memberSignsOut() override {
    // The previous id is kept so the settings list reloads only when someone was actually signed
    // in (id 1 or more). A second sign-out in a row does not reload it.
    const int previousId = page_.myID;
    page_.myID = -1;
    if (page_.SettingsList && previousId >= 1) page_.SettingsList->reloadData();
  }
  LoginDelegate* memberLoginDelegate() const override { return page_.loginDelegate; }
  std::shared_ptr<ui::View> memberDimming() const override { return page_.ViewBlock; }
  std::shared_ptr<ui::View> memberDimmingTwo() const override { return page_.ViewBlock2; }
  double memberFade() const override { return page_.PopupAnimate; }

 private:
  SupPageViewController& page_;
};

class PageSupportHost final : public SupportHost {
 public:
  explicit PageSupportHost(SupPageViewController& page) : page_(page) {}
  int supportUserId() const override { return page_.myID; }
  std::shared_ptr<ui::View> supportDimming() const override { return page_.ViewBlock; }
  double supportFade() const override { return page_.PopupAnimate; }
  std::shared_ptr<ui::Button> supportPaneDismiss() const override {
    // The dismiss button of the page's settings pane, which the support pages use.
    return page_.settingsPane.SettingsPaneDismiss;
  }
  void supportSlidePaneIn() override { page_.settingsPane.slideIn(); }

 private:
  SupPageViewController& page_;
};

}  // namespace

// Each factory returns an adapter that refers to `page`, so the page must outlive it.
std::unique_ptr<SupportHost> makeSupportHost(SupPageViewController& page) {
  return std::make_unique<PageSupportHost>(page);
}

std::unique_ptr<MemberPanelHost> makeMemberPanelHost(SupPageViewController& page) {
  return std::make_unique<PageMemberPanelHost>(page);
}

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
