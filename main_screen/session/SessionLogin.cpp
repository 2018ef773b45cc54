// Signing in and out on every screen, and the unread-chat badge. Whoever calls, the screens'
// state is written on the main queue.
#include <limits>
#include <string>
#include <vector>

#include "common/Storage.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"
#include "platform/system/Console.h"

namespace {
constexpr const char* kMyIdFile = "myID.txt";
constexpr const char* kSignedOutName = ">";
}  // namespace

void ViewController::writeOnMainQueue(std::function<void(ViewController&)> work) {
  if (platform::mainQueue().isMainThread()) {
    work(*this);
    return;
  }
  later(0, std::move(work));
}

void ViewController::applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                                const std::vector<std::string>& checkTimes,
                                const std::vector<std::string>& checkPoints,
                                const std::string& name, int points) {
  writeOnMainQueue([=](ViewController& self) {
    // Only a member's id signs in; anything else would leave the screens disagreeing.
    const auto id = json::parseInteger(userId);
    if (!id || *id < 1 || *id > std::numeric_limits<int>::max()) {
      platform::consoleError("login with an id that is no member id: \"" + userId + "\"");
      return;
    }
    self.session.myAccHold = 0;
    self.session.myID = *id;
    self.SupPageVC->myID = static_cast<int>(self.session.myID);
    self.later(0, [](ViewController& s) {
      if (s.SupPageVC->SettingsList) s.SupPageVC->SettingsList->reloadData();
    });
    self.LeadersVC->myID = static_cast<int>(self.session.myID);
    self.SatListVC->myID = static_cast<int>(self.session.myID);
    self.LeadersVC->myName = name;
    Storage::save(std::to_string(self.session.myID), kMyIdFile);
    self.session.prevCheckID = checkIds;
    self.session.prevCheckDatetime = checkTimes;
    self.session.prevCheckPoints = checkPoints;
    // The member's real total, so the next check-in adds to it.
    self.session.myPoints = points;
    self.SupPageVC->myPoints = points;
  });
}

void ViewController::applyLogout() {
  writeOnMainQueue([](ViewController& self) {
    self.SupPageVC->myID = -1;
    self.LeadersVC->myID = -1;
    self.SatListVC->myID = -1;
    self.LeadersVC->myName = std::string(kSignedOutName);
    for (auto& checkedIn : self.catalogue.DidCheckin) checkedIn = 0;
    self.session.myID = -1;
    auto& list = *self.SatListVC;
    for (auto* column : {&list.checkDist, &list.checkName, &list.checkCountry, &list.checkPurpose,
                         &list.checkID, &list.checkinData})
      column->clear();
    Storage::save("-1", kMyIdFile);
    if (self.session.OpenCount == 0) {
      self.session.prevCheckID.clear();
      self.session.prevCheckDatetime.clear();
      self.session.prevCheckPoints.clear();
    } else if (list.Satlist) {
      self.later(0, [](ViewController& s) {
        if (s.SatListVC->Satlist) s.SatListVC->Satlist->reloadData();
      });
    }
  });
}

void ViewController::setLeaderboardName(const std::string& name) {
  writeOnMainQueue([name](ViewController& self) { self.LeadersVC->myName = name; });
}

void ViewController::hideUnreadChatBadge() {
  writeOnMainQueue([](ViewController& self) {
    auto badge = self.UnreadChatBadge;
    if (!badge) return;
    ui::animate(kBadgeFade, [badge] { badge->setAlpha(0); });
    self.later(kBadgeFade, [badge](ViewController&) { badge->setHidden(true); });
  });
}
