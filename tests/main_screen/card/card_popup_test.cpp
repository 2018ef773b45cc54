// The satellite card: opening, the labels, the guards for satellites without a row, the banners,
// the buttons and the track of each opening.
#include <gtest/gtest.h>

#include "main_screen/card/CardFixture.h"
#include "platform/js/PropagationScript.h"
#include "platform/system/Console.h"
#include "support/ScopedTimeZone.h"

namespace orbtest {
namespace {

using localservice::SampleSatellite;
// Counting this script's requests tells whether the card had to fetch a satellite it lacked.
constexpr const char* kFetchScript = "appFetchSatData4-29-2023.php";
// Marks appended to the satellite's name: kNew for a recent or future launch, kCake when today's
// month and day match the launch date's.
const std::string kNew = " \U0001F195";
const std::string kCake = " \U0001F382";

// Unix seconds of a local noon.
double localNoon(int year, int month, int day) {
  // Zeroing the struct leaves minutes and seconds at 0. tm_isdst = -1 lets mktime decide whether
  // summer time applies, so noon stays local noon on both sides of a changeover.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return static_cast<double>(mktime(&t));
}

TEST(CardLaunchMark, CountsCalendarDaysAndMatchesTheBirthdayByMonthAndDay) {
  // New York changes to summer time on 8 March 2026: a day of 23 hours lies inside some spans.
  ScopedTimeZone zone("America/New_York");
  // Today is given twice: as a date turned into seconds for the day count, and as the "M/D/"
  // prefix the birthday is matched against.
  struct Case {
    const char* launch;
    int year, month, day;  // today
    const char* todaysDate;
    std::string mark;
  };
  const Case cases[] = {
      {"12/08/2026", 2026, 12, 14, "12/14/", kNew},  // 6 days
      {"12/07/2026", 2026, 12, 14, "12/14/", kNew},  // 7 days
      {"12/06/2026", 2026, 12, 14, "12/14/", ""},    // 8 days
      {"01/02/2027", 2026, 12, 14, "12/14/", kNew},  // in the future
      {"03/02/2026", 2026, 3, 9, "3/9/", kNew},      // 7 days across the changeover
      {"03/01/2026", 2026, 3, 9, "3/9/", ""},        // 8 days across the changeover
      {"3/5/2019", 2026, 3, 5, "3/5/", kCake},       // unpadded, as the service may send it
      {"03/05/2019", 2026, 3, 5, "3/5/", kCake},     // padded, as the service sends it
      {"01/09/2019", 2026, 1, 9, "1/9/", kCake},     // month and day below 10
      {"03/08/2019", 2026, 3, 8, "3/8/", kCake},     // the day of the changeover
      {"03/07/2019", 2026, 3, 8, "3/8/", ""},
      {"3/5/2026", 2026, 3, 5, "3/5/", kCake},  // today: the cake replaces the new mark
      {"12/14/2026", 2026, 12, 14, "12/14/", kCake},
      {"12/14/20xx", 2026, 12, 14, "12/14/", kCake},  // unreadable: birthday only
      {"02/30/2026", 2026, 3, 1, "3/1/", ""},         // no such day
      {"12/1", 2026, 12, 14, "12/14/", ""},           // no day after the month
      {"12/1/2019", 2026, 12, 14, "12/14/", ""},      // "12/1" begins "12/14" but is not it
  };
  // Take the case 03/01/2026 on 3/9: noon to noon is 191 hours because one day has 23. That is
  // 7.96 days, which truncation would call 7 and mark new, yet the expected mark is empty, so days
  // are counted by calendar date. The last case shows the birthday match needs the whole month and
  // day: "12/1" is a prefix of "12/14" but gives no cake.
  for (const Case& c : cases)
    EXPECT_EQ(SatelliteCard::launchMark(c.launch, localNoon(c.year, c.month, c.day), c.todaysDate),
              c.mark)
        << c.launch << " on " << c.todaysDate;
}

TEST(CardAltitude, RoundsToMetresWithAtLeastOneDecimal) {
  // Three decimals, rounded away from zero at the half, as 0.0005 to 0.001 and -0.0005 to -0.001.
  // Whole numbers gain ".0". Empty text, letters or trailing junk like "12x" all give "0.0".
  const std::pair<const char*, const char*> cases[] = {
      {"412.34567", "412.346"}, {"420", "420.0"},      {"abc", "0.0"},         {"", "0.0"},
      {"0.0005", "0.001"},      {"-0.0005", "-0.001"}, {"35786.1", "35786.1"}, {"12x", "0.0"}};
  for (const auto& [height, shown] : cases)
    EXPECT_EQ(SatelliteCard::cardAltitudeText(height), shown) << height;
}

class CardPopupTest : public CardTest {};

TEST_F(CardPopupTest, FillsEveryLabelAndTheStatisticsOfTheMember) {
  const SampleSatellite& sat = sampleWhere(
      [](const SampleSatellite& s) { return s.radio == localservice::RadioState::Active; });
  const int64_t row = addSatellite(sat);
  // Member 101 is signed in, and both check-in rows name the same satellite. Only 101's row (3
  // checks, 40 points) may appear on the card; 102's 9 and 90 must not.
  vc->session().restoreMemberId("101");
  service.update([&](localservice::ServiceData& data) {
    data.satelliteCheckins.push_back({101, sat.satID, 3, 40});
    data.satelliteCheckins.push_back({102, sat.satID, 9, 90});
  });
  // With the id stored as a favourite, the star is expected filled and yellow.
  vc->SatListVC->favStore = {sat.satID};
  vc->showSatellitePopup(sat.satID);

  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(vc->card().state().selectedID, sat.satID);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOn);
  EXPECT_EQ(requestsFor(kFetchScript), 0u);  // already a row: nothing fetched
  // The expected mark is computed the way the card does, from the fixture's fixed clock and its
  // date prefix.
  const std::string mark = SatelliteCard::launchMark(sat.launchDate, kTestEpoch, "12/14/");
  EXPECT_EQ(vc->text(vc->card().PopupLabel2), sat.satName + mark);
  std::string origin, purpose;
  for (const auto& o : sample().origins)
    if (o.id == sat.country) origin = o.name;
  for (const auto& p : sample().purposes)
    if (p.id == sat.purpose) purpose = p.name;
  EXPECT_EQ(vc->text(vc->card().PopupLabel), origin + ": " + purpose);
  EXPECT_EQ(vc->text(vc->card().PopupLaunch), "LAUNCHED: " + sat.launchDate);
  // The launch label is two runs: the "LAUNCHED: " prefix in the bold font and the date in the
  // regular one.
  ASSERT_EQ(vc->card().PopupLaunch->attributedText().size(), 2u);
  EXPECT_EQ(vc->card().PopupLaunch->attributedText()[0].font, vc->card().state().bold.font);
  EXPECT_EQ(vc->card().PopupLaunch->attributedText()[1].font, vc->card().state().regular.font);
  EXPECT_EQ(vc->text(vc->card().PopupLaunch2), "ALTITUDE: 412.346KM");
  EXPECT_EQ(vc->text(vc->card().PopupNorad), "NORAD: " + sat.norad);
  EXPECT_EQ(vc->text(vc->card().PopupIntldes), "INTLDES: " + sat.intldes);
  // Both statistics labels show "..." until the statistics reply arrives asynchronously.
  EXPECT_EQ(vc->text(vc->card().PopupChecks), "CHECKS: ...");
  EXPECT_EQ(vc->text(vc->card().PopupPoints), "POINTS: ...");
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star.fill");
  EXPECT_EQ(vc->card().PopupFavorite->tintColor(), ui::Color::systemYellow());
  EXPECT_TRUE(vc->called("hide event"));
  EXPECT_TRUE(vc->called("arrow " + std::to_string(row)));
  // trackPoints records each request for a track point. Opening the card makes exactly one.
  EXPECT_EQ(vc->trackPoints.size(), 1u);  // the track's first point is asked for

  ASSERT_TRUE(waitUntil([&] { return vc->text(vc->card().PopupChecks) != "CHECKS: ..."; }));
  EXPECT_EQ(vc->text(vc->card().PopupChecks), "CHECKS: 3");
  EXPECT_EQ(vc->text(vc->card().PopupPoints), "POINTS: 40");
  EXPECT_EQ(vc->text(vc->card().ExtraSatDetailsTextView),
            "\nRadio Details:\nName: " + sat.satName +
                "\nDownlink: 145.800\nMode: FM\nStatus: active\n\n");
  // The statistics request carries the signed-in member and the satellite, which is how only
  // member 101's row is chosen.
  const auto query = service.requestsFor(localservice::kUserSatDetailsScript).at(0);
  EXPECT_EQ(query.field("userID"), "101");
  EXPECT_EQ(query.field("satID"), sat.satID);
}

TEST_F(CardPopupTest, AListRowClickEntersTheOpeningOnceTheSatelliteIsFetchedAndPositioned) {
  addSatellite(sample().satellites.at(0));
  // A satellite in orbit that the catalogue lacks: fetched, then positioned by the real chains
  // and script engine, then opened.
  const SampleSatellite& sat = sampleWhere([&](const SampleSatellite& s) {
    // The chosen satellite is in orbit, has a known international designator and is not yet a row,
    // so opening it must fetch it first.
    return s.orbit >= 1 && s.intldes != "TBD" && vc->catalogue().rowOf(s.satID) < 0;
  });
  vc->positionRuns = true;
  const auto script = platform::js::fullPropagationScript();
  ASSERT_TRUE(script);
  vc->chains().scriptView().load(*script);
  ASSERT_NE(vc->SatListVC->satDelegate, nullptr);
  // What a click on the list screen's row calls.
  vc->SatListVC->satDelegate->showSatellitePopup(sat.satID);
  ASSERT_TRUE(waitUntil([&] { return vc->card().state().AltitudeOnPopupRenderID >= 0; }));

  const int64_t row = vc->catalogue().rowOf(sat.satID);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(vc->card().state().selectedID, sat.satID);
  // A first coordinate other than "0" shows the loaded propagation script computed a real position
  // for the new row.
  EXPECT_NE(vc->catalogue().posList()[row][0], "0");
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  // One positioning that opens the card, and one entry into the opening: its first step makes
  // the event card give way, once.
  EXPECT_EQ(vc->count("position " + std::to_string(row) + " 1 1"), 1u);
  EXPECT_EQ(vc->count("hide event"), 1u);
  EXPECT_EQ(vc->count("arrow " + std::to_string(row)), 1u);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOn);
}

TEST_F(CardPopupTest, AnIdTheServiceDoesNotKnowIsFetchedOnceAndLeavesTheCardClosed) {
  addSatellite(sample().satellites.at(0));
  vc->showSatellitePopup("987654");
  ASSERT_TRUE(
      waitUntil([&] { return vc->text(vc->banner().WaitLabelText) == "SATELLITE NOT FOUND"; }));
  // An unknown id costs one fetch, after which the card stays closed and no arrow is drawn.
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOff);
  EXPECT_FALSE(vc->called("arrow 0"));
  // Opening it again asks no more: the service said it has no such satellite.
  vc->showSatellitePopup("987654");
  // Two minutes of fake time pass, so any delayed retry would have shown up in the count.
  advance(120);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
}

TEST_F(CardPopupTest, AnIdThatIsNoNumberOpensNothingAndTheButtonsDoNothing) {
  const int64_t row = addSatellite(sample().satellites.at(0));
  vc->SatListVC->favStore = {};
  int listPresses = 0;
  vc->menu().SatList->addAction([&] { ++listPresses; });
  // An id that is not a number is refused before any fetch, and the banner shows at once.
  vc->showSatellitePopup("abc");
  EXPECT_EQ(requestsFor(kFetchScript), 0u);
  EXPECT_EQ(vc->text(vc->banner().WaitLabelText), "SATELLITE NOT FOUND");
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_FALSE(vc->called("arrow " + std::to_string(row)));
  // No satellite is selected, so none of these actions may change favourites, press the list
  // button or open details (MoreIDHold stays -1).
  vc->card().PopupFavorite->sendTouchUpInside();
  vc->card().PopupRecolor();
  vc->card().PopupNextPass();
  vc->card().PopupGoToSat->sendTouchUpInside();
  EXPECT_TRUE(vc->SatListVC->favStore.empty());
  EXPECT_EQ(listPresses, 0);
  EXPECT_EQ(vc->SatListVC->details.state().MoreIDHold, -1);
  // The banner fades in, stays 3 s, fades out and is gone at 3.4 s.
  advance(3.3);
  EXPECT_FALSE(vc->banner().WaitLabel->isHidden());
  advance(0.2);
  EXPECT_TRUE(vc->banner().WaitLabel->isHidden());
  EXPECT_EQ(vc->banner().WaitLabelText->text(), "");
}

TEST_F(CardPopupTest, AFetchedSatelliteIsPositionedFirstAndOpensWhenTheChainAsks) {
  addSatellite(sample().satellites.at(0));
  const SampleSatellite& sat = sample().satellites.at(5);
  vc->showSatellitePopup(sat.satID);
  ASSERT_TRUE(waitUntil([&] { return vc->catalogue().rowOf(sat.satID) >= 0; }));
  const int64_t row = vc->catalogue().rowOf(sat.satID);
  // The fetched row's first effect is a positioning request. The card is not filled until the row
  // has a position.
  ASSERT_TRUE(
      waitUntil([&] { return !vc->calls.empty() && vc->calls.back().rfind("position", 0) == 0; }));
  EXPECT_EQ(vc->calls.back(), "position " + std::to_string(row) + " 1 1");
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID,
            -1);  // not filled before its first position
  // Giving the row position texts lets the next opening fill the card from the row, still with
  // only the one fetch.
  vc->catalogue().setPositionTexts(row, {"0.1", "0.2", "550"});
  vc->showSatellitePopup(sat.satID);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(requestsFor(kFetchScript), 1u);
}

TEST_F(CardPopupTest, APositionThatExpiredShowsTheBannerAndTheCameraStays) {
  // "null" position texts leave the card filled, but the banner replaces the arrow. The altitude
  // reads 0.0 because cardAltitudeText gives "0.0" for text that is not a number.
  const int64_t row = addSatellite(sample().satellites.at(0), {"null", "null", "null"});
  vc->showSatellitePopup(sample().satellites.at(0).satID);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(vc->text(vc->banner().WaitLabelText),
            "THIS SAT IS EITHER OUT OF RANGE, OR ITS POSITION DATA HAS EXPIRED");
  EXPECT_FALSE(vc->called("arrow " + std::to_string(row)));
  EXPECT_EQ(vc->text(vc->card().PopupLaunch2), "ALTITUDE: 0.0KM");
  // While a positioning wave is marked running, the same opening shows a different banner.
  vc->chains().markWaveRunning(true);
  vc->showSatellitePopup(sample().satellites.at(0).satID);
  EXPECT_EQ(vc->text(vc->banner().WaitLabelText), "STILL CALCULATING POSITIONS, PLEASE TRY AGAIN");
}

TEST_F(CardPopupTest, ASatelliteNotOnTheGlobeOpensItsDetailsInTheList) {
  SampleSatellite sat = sample().satellites.at(2);
  // Orbit 0 keeps the satellite off the globe, so its details open on the list screen, which is
  // set to return to the main screen.
  sat.orbit = 0;
  addSatellite(sat);
  vc->showSatellitePopup(sat.satID);
  EXPECT_TRUE(vc->called("details " + sat.satID));
  EXPECT_TRUE(vc->SatListVC->returnsToMain());
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, -1);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOff);
}

TEST_F(CardPopupTest, DuringATutorialTheCardIsFilledButStaysBelow) {
  const int64_t row = addSatellite(sample().satellites.at(0));
  // The help tour at its check-in hint.
  vc->tutorials().TutorialStart->sendTouchUpInside();
  // The tutorial being on keeps the card at its lowered position even though its labels are
  // filled.
  vc->tutorials().showCheckInHint();
  ASSERT_TRUE(vc->tutorials().tutorialOn());
  vc->showSatellitePopup(sample().satellites.at(0).satID);
  EXPECT_EQ(vc->card().state().AltitudeOnPopupRenderID, row);
  EXPECT_EQ(popupBottom(), SatelliteCard::PopupBottomOff);
}

TEST_F(CardPopupTest, TheStarFollowsTheStoredFavourites) {
  const std::string id = sample().satellites.at(0).satID;
  addSatellite(sample().satellites.at(0));
  vc->SatListVC->favStore = {id};
  vc->showSatellitePopup(id);
  // The press reads favStore as it is now, so it removes the stored id and shows the empty white
  // star.
  vc->card().PopupFavorite->sendTouchUpInside();
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star");
  EXPECT_EQ(vc->card().PopupFavorite->tintColor(), ui::Color::white());
  EXPECT_TRUE(vc->SatListVC->favStore.empty());
  // The list screen made it a favourite again while the card was open: a press removes it.
  vc->SatListVC->favStore = {id};
  // favStore was changed behind the card, and the press still removes the id. The star follows the
  // store, not what the card last drew.
  vc->card().PopupFavorite->sendTouchUpInside();
  EXPECT_TRUE(vc->SatListVC->favStore.empty());
  EXPECT_EQ(vc->card().PopupFavorite->imageName(), "star");
}

TEST_F(CardPopupTest, AMissingCategoryOrTagNameLeavesNothingOfTheLastCard) {
  const SampleSatellite& first = sample().satellites.at(0);
  addSatellite(first);
  SampleSatellite odd = sample().satellites.at(1);
  odd.purpose = "424242";
  odd.country = "424242";
  addSatellite(odd);
  // The start-up bundle's notes: a description and a tag for the first, an unnamed tag for the odd.
  vc->card().keepSatelliteNotes({{first.satID, "FIRST'S OWN TEXT"}},
                                {{first.satID, "7"}, {odd.satID, "8"}}, {{"7", "STARLINK"}});
  applyCategoriesWith("", [](auto& purpose) { purpose.webLink = "https://example.com/x"; });
  vc->showSatellitePopup(first.satID);
  EXPECT_EQ(vc->text(vc->card().PopupDescription), "FIRST'S OWN TEXT");
  EXPECT_EQ(vc->text(vc->card().PopupTag), "STARLINK");
  EXPECT_EQ(vc->card().PopupTagHeightPriority->priority(), 1);
  EXPECT_FALSE(vc->card().PopupWeblink->isHidden());

  // The odd satellite's category and origin are unknown, so every field the first card filled must
  // be emptied rather than left over. Priority 1000 instead of 1 is how the card handles a tag
  // without a name.
  vc->showSatellitePopup(odd.satID);
  EXPECT_EQ(vc->text(vc->card().PopupDescription), "");
  EXPECT_TRUE(vc->card().PopupWeblink->isHidden());
  EXPECT_EQ(vc->card().state().PurposeIndexForWeblink, -1);
  EXPECT_TRUE(vc->card().PopupImageLaunchToggle->isHidden());
  EXPECT_EQ(vc->text(vc->card().PopupLabel), "");
  EXPECT_EQ(vc->card().PopupTagHeightPriority->priority(), 1000);  // tag 8 has no name
}

TEST_F(CardPopupTest, ReopeningTheSameSatelliteStopsTheOlderTrack) {
  const std::string id = sample().satellites.at(0).satID;
  addSatellite(sample().satellites.at(0));
  const auto point =
      platform::js::ScriptResult::success("{\"longitude\":0.2,\"latitude\":0.1,\"height\":420.5}");
  vc->showSatellitePopup(id);
  vc->showSatellitePopup(id);
  ASSERT_EQ(vc->trackPoints.size(), 2u);
  // Each opening starts its own track through trackPoints callbacks. Answering the first opening's
  // pending request adds no new one, because that track was stopped by the reopening.
  vc->trackPoints[0](point);  // the first opening's track: it asks for nothing more
  // advance(0) runs the work queued by the answer before the count is read.
  advance(0);
  EXPECT_EQ(vc->trackPoints.size(), 2u);
  vc->trackPoints[1](point);  // the newer track goes on
  advance(0);
  // Only the newer track asks for its next point.
  EXPECT_EQ(vc->trackPoints.size(), 3u);
}

TEST_F(CardPopupTest, AStaleStatisticsReplyIsDropped) {
  const SampleSatellite& a = sample().satellites.at(0);
  const SampleSatellite& b = sample().satellites.at(1);
  addSatellite(a);
  addSatellite(b);
  vc->session().restoreMemberId("101");
  service.update([&](localservice::ServiceData& data) {
    data.satelliteCheckins.push_back({101, a.satID, 5, 50});
  });
  // Held, the statistics reply for a arrives only after b is open, so the card must drop it
  // instead of showing a's 5 checks on b's card.
  service.hold(localservice::kUserSatDetailsScript);
  vc->showSatellitePopup(a.satID);
  vc->showSatellitePopup(b.satID);
  service.release(localservice::kUserSatDetailsScript);
  ASSERT_TRUE(waitUntil([&] {
    return platform::consoleContains("statistics for " + a.satID + " dropped") &&
           vc->text(vc->card().PopupChecks) != "CHECKS: ...";
  }));
  // b has no check-in row, so its own reply gives zeros.
  EXPECT_EQ(vc->text(vc->card().PopupChecks), "CHECKS: 0");
  EXPECT_EQ(vc->text(vc->card().PopupPoints), "POINTS: 0");
}

TEST_F(CardPopupTest, ADescriptionIsStoredUnderItsCategoryAfterTheCategoriesReload) {
  const SampleSatellite& sat = sample().satellites.at(0);
  addSatellite(sat);
  const int64_t before = vc->card().purposeIndexOf(sat.purpose);
  ASSERT_GE(before, 0);
  // A single space in the description slot makes the card fetch the long description, showing
  // "LOADING..." meanwhile.
  vc->catalogue().keepPurposeDescription(before, " ");
  service.hold(localservice::kPurposeDescriptionScript);
  vc->showSatellitePopup(sat.satID);
  EXPECT_EQ(vc->text(vc->card().PopupDescription), "LOADING...");
  // The categories come again in the opposite order before the reply.
  localservice::SampleCatalogue reversed = sample();
  std::reverse(reversed.purposes.begin(), reversed.purposes.end());
  // Every category's description is set to a single space, so the reload does not fill the slot
  // the pending reply is meant for.
  for (auto& p : reversed.purposes) p.description = " ";
  vc->feed().applyCategories(localservice::categoriesText(reversed));
  const int64_t after = vc->card().purposeIndexOf(sat.purpose);
  ASSERT_NE(after, before);
  service.release(localservice::kPurposeDescriptionScript);
  std::string expected;
  for (const auto& p : sample().purposes)
    if (p.id == sat.purpose) expected = p.longDescription;
  // The reply is written at the category's new index, and the list screen's copy matches. The old
  // index keeps its single space.
  ASSERT_TRUE(waitUntil([&] { return vc->catalogue().purposeDesc()[after] == expected; }));
  EXPECT_EQ(vc->SatListVC->state().purposeDesc[after], expected);
  EXPECT_EQ(vc->catalogue().purposeDesc()[before], " ");
  EXPECT_EQ(vc->text(vc->card().PopupDescription), expected);
}

TEST_F(CardPopupTest, ARadioReplyLeavesOutEmptyKeys) {
  const int64_t row = addSatellite(sample().satellites.at(0));
  vc->card().fillCard(row);
  // The first argument fills the checks label and the second the points label. Keys with empty
  // values and the empty item are left out, yet the empty item still adds one more blank line at
  // the end.
  vc->card().showPopupRadioDetails(
      0, 7,
      json::Reader::parse(R"({"radioIncluded":true,"radioItems":[{"name":"AO-7","uplink":"",)"
                          R"("status":"alive"},{}]})"));
  EXPECT_EQ(vc->text(vc->card().ExtraSatDetailsTextView),
            "\nRadio Details:\nName: AO-7\nStatus: alive\n\n\n");
  EXPECT_EQ(vc->text(vc->card().PopupPoints), "POINTS: 7");
  vc->card().ExtraSatDetailsTextView->setText("");
  // With radioIncluded false, the details text is left as it was, here empty.
  vc->card().showPopupRadioDetails(0, 0, json::Reader::parse(R"({"radioIncluded":false})"));
  EXPECT_EQ(vc->text(vc->card().ExtraSatDetailsTextView), "");
}

}  // namespace
}  // namespace orbtest
