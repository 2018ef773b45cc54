// A session host that passes every call to the screen's own: a test derives from it to watch or
// answer the few calls it cares about, and hands it to the session with Session::setHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_screen/session/Session.h"

namespace orbtest {

class ForwardingSessionHost : public SessionHost {
 public:
  explicit ForwardingSessionHost(SessionHost& screens) : screens_(screens) {}

  MemberAccountView& sessionAccountPage() override { return screens_.sessionAccountPage(); }
  LeaderboardScreen& sessionLeaderboard() override { return screens_.sessionLeaderboard(); }
  ListStartUpView& sessionList() override { return screens_.sessionList(); }
  NewsScreen& sessionNews() override { return screens_.sessionNews(); }
  void sessionServiceUnreachable() override { screens_.sessionServiceUnreachable(); }
  void sessionServiceAnswered() override { screens_.sessionServiceAnswered(); }
  void sessionCheckInsForgotten() override { screens_.sessionCheckInsForgotten(); }
  void sessionNoticeReceived(nlohmann::json notice) override {
    screens_.sessionNoticeReceived(std::move(notice));
  }
  void sessionShowNotice() override { screens_.sessionShowNotice(); }
  void sessionSatelliteNotes(SatelliteNotes notes) override {
    screens_.sessionSatelliteNotes(std::move(notes));
  }

 protected:
  SessionHost& screens_;
};

}  // namespace orbtest
