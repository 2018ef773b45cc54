// What the main screen hands the account page: the member's account data and the title ladder,
// and the settings list shown again.
#include "account/SupPageViewController.h"

void SupPageViewController::showMemberSummary(const MemberSummary& member) {
  myName = member.name;
  myPersonal = member.personal;
  myEmail = member.email;
  myTP = member.totalPoints;
  myPoints = member.points;
  myTC = member.totalCheckins;
  mySS = member.satellitesSeen;
  myTPrank = member.pointsRank;
  myTCrank = member.checkinsRank;
  mySSrank = member.satellitesSeenRank;
}

void SupPageViewController::setTitleLadder(TitleLadder ladder) {
  TitleString = std::move(ladder.titles);
  TitleStartMark = std::move(ladder.startMarks);
  TitleDescription = std::move(ladder.descriptions);
  TitleLink = std::move(ladder.links);
}

void SupPageViewController::reloadSettingsList() {
  if (SettingsList) SettingsList->reloadData();
}
