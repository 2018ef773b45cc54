// What the main screen hands the account page: the member's account data and the title ladder,
// and the settings list shown again.
#include "account/SupPageViewController.h"

void SupPageViewController::showMemberSummary(const MemberSummary& summary) {
  member.showSummary(summary);
}

void SupPageViewController::setTitleLadder(TitleLadder ladder) {
  member.setTitleLadder(std::move(ladder));
}

void SupPageViewController::reloadSettingsList() {
  if (SettingsList) SettingsList->reloadData();
}
