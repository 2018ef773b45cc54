// The account page over a plain root screen, on the manual clock, against the loopback web
// service, with a main screen stand-in that records what the page asks of it and the outside
// links it opens.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/SupPageViewController.h"
#include "platform/system/Config.h"
#include "platform/system/Links.h"
#include "support/LoopbackServiceTest.h"
#include "support/ScreenTest.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace orbtest {

// A member's account data with only a name and an e-mail address, as the catch-up hands it over.
inline MemberSummary profileOf(std::string name, std::string email = "") {
  MemberSummary summary;
  summary.name = std::move(name);
  summary.email = std::move(email);
  return summary;
}

// The main screen's side of the page's two delegates, as plain state and a call log.
class RecordingMainScreen : public SupPageDelegate, public LoginDelegate {
 public:
  std::vector<std::string> calls;
  std::string renderFilterString = "0";
  bool activeTracker = false, joysticks = false, manualLocation = false;
  int multiSelect = 0;
  struct LoginCall {
    std::string id, name;
    int points;
    size_t listEntries;
  };
  std::vector<LoginCall> logins;
  int logouts = 0;
  std::vector<std::string> leaderboardNames;

  void applyRenderFilters() override {
    calls.push_back("applyRenderFilters " + renderFilterString);
  }
  void setRenderFilterString(const std::string& value) override {
    renderFilterString = value;
    calls.push_back("setRenderFilterString " + value);
  }
  bool getActiveTrackerOn() const override { return activeTracker; }
  void setActiveTrackerOn(bool on) override { activeTracker = on; }
  bool getJoysticksEnabled() const override { return joysticks; }
  void setJoysticksEnabled(bool enabled) override { joysticks = enabled; }
  bool getManualLocationEnabled() const override { return manualLocation; }
  int getMultiSelectEnabled() const override { return multiSelect; }
  void pressMultiSelectButton() override {
    multiSelect = multiSelect ? 0 : 1;
    calls.push_back("pressMultiSelectButton");
  }
  void openManualLocationPopup() override {
    calls.push_back("openManualLocationPopup");
    if (manualLocation) disableManualLocation();
  }
  void disableManualLocation() override {
    manualLocation = false;
    calls.push_back("disableManualLocation");
  }
  void requestLocationPermission() override { calls.push_back("requestLocationPermission"); }
  void useImageryTiles() override { calls.push_back("useImageryTiles"); }
  void useStreetMapTiles() override { calls.push_back("useStreetMapTiles"); }
  void addJoysticks() override { calls.push_back("addJoysticks"); }
  void hideJoysticks() override { calls.push_back("hideJoysticks"); }

  void applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                  const std::vector<std::string>& checkTimes,
                  const std::vector<std::string>& checkPoints, const std::string& name,
                  int points) override {
    logins.push_back(
        {userId, name, points, checkIds.size() + checkTimes.size() + checkPoints.size()});
  }
  void applyLogout() override { ++logouts; }
  void setLeaderboardName(const std::string& name) override { leaderboardNames.push_back(name); }
};

class AccountPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    localservice::registerScripts(service_);
    ASSERT_TRUE(orbtest::startLoopbackService(service_));
    platform::Config::values().makerSite = service_.baseUrl();
    platform::setUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    page_ = std::make_shared<SupPageViewController>();
    page_->supPageDelegate = &main_;
    page_->loginDelegate = &main_;
  }
  void TearDown() override {
    ui::window().reset();
    page_.reset();
    orbtest::stopLoopbackService(service_);
    platform::setUrlOpener({});
    ScreenTest::TearDown();
  }
  void presentPage() { presentOverRoot(page_); }

  // Waits (bounded) for the exchange's reply to reach the page, then lets its poll show it.
  void settle(const PageExchange& exchange, double poll) {
    ASSERT_TRUE(waitUntil([&] { return exchange.reply.has_value() || !exchange.out; }));
    advance(poll);
  }
  // Adds a member who can sign in.
  void addMember(int64_t id, const std::string& name, const std::string& email,
                 const std::string& password, int64_t points = 0) {
    service_.update([&](localservice::ServiceData& data) {
      localservice::ServiceMember m;
      m.id = id;
      m.name = name;
      m.email = email;
      m.points = points;
      m.personal = "hi";
      data.members.push_back(m);
      data.memberPasswords[id] = password;
    });
  }
  std::string lastBody(const std::string& script) {
    const auto requests = service_.requestsFor(script);
    return requests.empty() ? "" : requests.back().body;
  }

  localservice::LocalService service_;
  RecordingMainScreen main_;
  std::shared_ptr<SupPageViewController> page_;
  std::vector<std::string> opened_;
};

}  // namespace orbtest
