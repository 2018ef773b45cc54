// What a check-in earned: the result banner, the follow-up (the account reminder, or the never-seen
// satellites and the rank change), the points added to a member's total and the promotion popup
// when the total crosses a title mark; the check-ins reach the list screen's past check-ins.
#include <algorithm>
#include <limits>

#include "common/TimeText.h"
#include "main_screen/ViewController.h"
#include "main_screen/checkins/CheckinRules.h"
#include "platform/system/Config.h"

namespace {
constexpr double kResultPoll = 0.1;
constexpr double kBannerFade = 0.2;
constexpr double kFollowUpDelay = 3.0;
constexpr double kReminderFadeOut = 2.0;
constexpr double kRankFadeOut = 3.5;
}  // namespace

void ViewController::showCheckInBanner(const ui::AttributedText& text) {
  // A wait banner of the card still to be hidden leaves this one alone.
  ++waitBannerToken;
  if (WaitLabelText) WaitLabelText->setAttributedText(text);
  if (!WaitLabel) return;
  WaitLabel->setAlpha(0);
  WaitLabel->setHidden(false);
  ui::animate(kBannerFade, [&] { WaitLabel->setAlpha(1); });
}

void ViewController::fadeOutCheckInBanner(double after) {
  const uint64_t token = waitBannerToken;
  later(after, [token](ViewController& self) {
    if (token != self.waitBannerToken || !self.WaitLabel) return;
    ui::animate(kBannerFade, [&] { self.WaitLabel->setAlpha(0); });
    self.later(kBannerFade, [token](ViewController& again) {
      if (token == again.waitBannerToken && again.WaitLabel) again.WaitLabel->setHidden(true);
    });
  });
}

void ViewController::showCheckInResult(uint64_t run) {
  // A check-in that ended in failure stops its poll.
  if (run != checkins.checkinRun) return;
  if (checkins.viewHelperBool != 1) {
    later(kResultPoll, [run](ViewController& self) { self.showCheckInResult(run); });
    return;
  }

  // The earlier check-ins of the login reach the list screen, with the colour rules the first time.
  auto& list = *SatListVC;
  if (session.OpenCount == 0) {
    list.setPaletteAndCheckIns(colorPref, colorPalette, session.prevCheckID,
                               session.prevCheckDatetime, session.prevCheckPoints);
  } else {
    list.pastCheckID.insert(list.pastCheckID.end(), session.prevCheckID.begin(),
                            session.prevCheckID.end());
    list.pastCheckDatetime.insert(list.pastCheckDatetime.end(), session.prevCheckDatetime.begin(),
                                  session.prevCheckDatetime.end());
    list.pastCheckPoints.insert(list.pastCheckPoints.end(), session.prevCheckPoints.begin(),
                                session.prevCheckPoints.end());
  }
  session.prevCheckID.clear();
  session.prevCheckDatetime.clear();
  session.prevCheckPoints.clear();
  ++session.OpenCount;

  const int64_t points = checkins::pointsTotal(checkins.distTmp);
  showCheckInBanner(checkins::resultBanner(checkins.IDTmp.size(), points, checkins.RemoveCount));
  // The follow-up reads this check-in's ranks, whatever a later check-in writes meanwhile.
  later(kFollowUpDelay, [pieces = checkins.newRankNewSatBin](ViewController& self) {
    self.showCheckInFollowUp(pieces);
  });

  for (size_t i = 0; i < checkins.IDTmp.size(); ++i) {
    list.pastCheckID.push_back(std::to_string(checkins.IDTmp[i]));
    list.pastCheckDatetime.push_back(nowUtcText());
    list.pastCheckPoints.push_back(checkins::pointsListText(checkins.distTmp[i]));
  }
  session.JustCheckedIn = 0;

  const std::vector<int64_t> checkedIn = checkins.IDTmp;
  if (!checkedIn.empty()) {
    std::string idList;
    for (const int64_t id : checkedIn) idList += std::to_string(id) + ",";
    goToIdList(idList, 0, 1);
    drawCheckInLines(checkedIn);
  }
  if (session.myID != -1 && session.myID != -2) applyCheckInPoints(points);

  checkins.RemoveCount = 0;
  checkins.distTmp.clear();
  checkins.nameTmp.clear();
  checkins.countryTmp.clear();
  checkins.purposeTmp.clear();
  checkins.IDTmp.clear();
  checkins.viewHelperBool = 0;
}

void ViewController::applyCheckInPoints(int64_t points) {
  const int64_t oldTotal = session.myPoints;
  session.myPoints += points;
  // The settings page keeps an int: a total beyond it shows as its largest value.
  if (SupPageVC)
    SupPageVC->myPoints = static_cast<int>(std::clamp<int64_t>(
        session.myPoints, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  const std::optional<checkins::Promotion> promotion =
      checkins::promotionFor(session, oldTotal, session.myPoints);
  if (!promotion) return;

  tutorials.showPromotion(
      promotion->prevTitle, promotion->postTitle, promotion->body,
      platform::Config::serviceUrl(kTitleImagePath + std::to_string(promotion->imageNumber) +
                                   ".jpg"),
      promotion->upcoming, promotion->link);
}

void ViewController::showCheckInFollowUp(const std::vector<std::string>& rankPieces) {
  const uint64_t token = waitBannerToken;
  if (WaitLabel) ui::animate(kBannerFade, [&] { WaitLabel->setAlpha(0); });
  const auto piece = [&](size_t i) { return i < rankPieces.size() ? rankPieces[i] : "0"; };
  if (session.myID < 1) {
    later(kBannerFade, [token](ViewController& self) {
      if (token != self.waitBannerToken) return;
      if (self.WaitLabelText) self.WaitLabelText->setAttributedText(checkins::accountReminder());
      if (self.WaitLabel) ui::animate(kBannerFade, [&] { self.WaitLabel->setAlpha(1); });
    });
    fadeOutCheckInBanner(kReminderFadeOut);
    return;
  }
  if (piece(1) == "0" && piece(2) == "0") {
    later(kBannerFade, [token](ViewController& self) {
      if (token == self.waitBannerToken && self.WaitLabel) self.WaitLabel->setHidden(true);
    });
    return;
  }
  later(kBannerFade, [token, rankPieces](ViewController& self) {
    if (token == self.waitBannerToken) self.showRankBanner(rankPieces);
  });
  fadeOutCheckInBanner(kRankFadeOut);
}

void ViewController::showRankBanner(const std::vector<std::string>& rankPieces) {
  if (WaitLabelText) WaitLabelText->setAttributedText(checkins::rankBanner(rankPieces));
  if (WaitLabel) ui::animate(kBannerFade, [&] { WaitLabel->setAlpha(1); });
}
