// What a check-in earned: the result banner, the follow-up (the account reminder, or the never-seen
// satellites and the rank change), the points added to a member's total and the promotion popup
// when the total crosses a title mark; the check-in history handed to the list screen.

#include "common/TimeText.h"
#include "main_screen/checkins/CheckIns.h"
#include "main_screen/checkins/CheckinRules.h"

namespace {
constexpr double kResultPoll = 0.1;
constexpr double kBannerFade = 0.2;
constexpr double kFollowUpDelay = 3.0;
constexpr double kReminderFadeOut = 2.0;
constexpr double kRankFadeOut = 3.5;
}  // namespace

void CheckIns::showCheckInBanner(const ui::AttributedText& text) {
  // A wait banner of the card still to be hidden leaves this one alone.
  roles_.banner.newToken();
  roles_.banner.showUntilFaded(text);
}

void CheckIns::fadeOutCheckInBanner(double after) {
  const uint64_t token = roles_.banner.token();
  later(after, [token](CheckIns& self) {
    if (token != self.roles_.banner.token()) return;
    self.roles_.banner.fadeOut();
    self.later(kBannerFade, [token](CheckIns& again) {
      if (token == again.roles_.banner.token()) again.roles_.banner.hide();
    });
  });
}

void CheckIns::showCheckInResult(uint64_t run) {
  // A check-in that ended in failure stops its poll.
  if (run != checkinRun) return;
  if (viewHelperBool != 1) {
    later(kResultPoll, [run](CheckIns& self) { self.showCheckInResult(run); });
    return;
  }

  // The earlier check-ins of the login reach the list screen, with the colour rules the first time.
  handHistoryToList();

  const int64_t points = checkins::pointsTotal(distTmp);
  showCheckInBanner(checkins::resultBanner(IDTmp.size(), points, RemoveCount));
  // The follow-up reads this check-in's ranks, whatever a later check-in writes meanwhile.
  later(kFollowUpDelay,
        [pieces = newRankNewSatBin](CheckIns& self) { self.showCheckInFollowUp(pieces); });

  std::vector<std::string> ids, times, pointTexts;
  for (size_t i = 0; i < IDTmp.size(); ++i) {
    ids.push_back(std::to_string(IDTmp[i]));
    times.push_back(nowUtcText());
    pointTexts.push_back(checkins::pointsListText(distTmp[i]));
  }
  if (CheckInHistoryView* list = host_.checkinList()) list->appendCheckIns(ids, times, pointTexts);
  roles_.member.setJustCheckedIn(false);

  const std::vector<int64_t> checkedIn = IDTmp;
  if (!checkedIn.empty()) {
    std::string idList;
    for (const int64_t id : checkedIn) idList += std::to_string(id) + ",";
    roles_.card.goToIdList(idList, 0, 1);
    drawCheckInLines(checkedIn);
  }
  if (roles_.member.userId() != -1 && roles_.member.userId() != -2) applyCheckInPoints(points);

  RemoveCount = 0;
  distTmp.clear();
  nameTmp.clear();
  countryTmp.clear();
  purposeTmp.clear();
  IDTmp.clear();
  viewHelperBool = 0;
}

void CheckIns::applyCheckInPoints(int64_t points) {
  const int64_t oldTotal = roles_.member.points();
  const int64_t newTotal = oldTotal + points;
  host_.checkinSetMemberPoints(newTotal);
  if (const auto promotion = host_.checkinPromotion(oldTotal, newTotal))
    host_.checkinShowPromotion(*promotion);
}

void CheckIns::handHistoryToList() {
  CheckinHost::History history = host_.checkinTakeHistory();
  CheckInHistoryView* list = host_.checkinList();
  if (!list) return;
  if (history.first)
    list->setPaletteAndCheckIns(roles_.colours.colourRules(), roles_.colours.colourPalette(),
                                history.ids, history.times, history.points);
  else
    list->appendCheckIns(history.ids, history.times, history.points);
}

void CheckIns::showCheckInFollowUp(const std::vector<std::string>& rankPieces) {
  const uint64_t token = roles_.banner.token();
  roles_.banner.fadeOut();
  const auto piece = [&](size_t i) { return i < rankPieces.size() ? rankPieces[i] : "0"; };
  if (roles_.member.userId() < 1) {
    later(kBannerFade, [token](CheckIns& self) {
      if (token == self.roles_.banner.token())
        self.roles_.banner.fadeBackIn(checkins::accountReminder());
    });
    fadeOutCheckInBanner(kReminderFadeOut);
    return;
  }
  if (piece(1) == "0" && piece(2) == "0") {
    later(kBannerFade, [token](CheckIns& self) {
      if (token == self.roles_.banner.token()) self.roles_.banner.hide();
    });
    return;
  }
  later(kBannerFade, [token, rankPieces](CheckIns& self) {
    if (token == self.roles_.banner.token()) self.showRankBanner(rankPieces);
  });
  fadeOutCheckInBanner(kRankFadeOut);
}

void CheckIns::showRankBanner(const std::vector<std::string>& rankPieces) {
  roles_.banner.fadeBackIn(checkins::rankBanner(rankPieces));
}
