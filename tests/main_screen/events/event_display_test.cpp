// The event card on the manual clock, with events and satellites from the loopback service's
// fetch-by-ids reply and positions from the real propagation script: the card's texts, the point
// and tracks around the event time, the camera flight, and opening from a link.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/LinkHandOver.h"
#include "app/SceneDelegate.h"
#include "common/EventTexts.h"
#include "common/Geometry.h"
#include "main_screen/events/EventFixture.h"
#include "platform/files/Files.h"
#include "platform/ui/Image.h"
#include "support/ScopedTimeZone.h"

namespace {

using orbtest::EventTest;

// The event point's degrees back to the radians the script gave (the display's own constant).
double scriptRadians(double degrees) {
  // Multiplying by 3.1415 rather than a full-precision pi keeps the round trip exact. The display
  // divides by the same constant, so a test can compare against the script's radians to 1e-9. For
  // example, 17.1896 degrees comes back as about 0.3 rad.
  return degrees * 3.1415 / 180.0;
}

// The track pieces of one satellite row, in drawing order.
std::vector<globe::Polyline> piecesOf(const ConjunctionEvents& events, int64_t row) {
  // Scans every track piece the events hold and keeps those tagged with the row, so pieces of
  // other satellites and other events are left out. An empty result means the row has no drawn
  // track.
  std::vector<globe::Polyline> found;
  for (const auto& line : events.state().cdmSatPathLine)
    if (line.tag == row) found.push_back(line);
  return found;
}

// A conjunction opened with flag 1: it fills the card, asks for one point at the event time, draws
// both satellites' tracks and flies the camera to the point.
TEST_F(EventTest, ConjunctionShowsItsTextsPointTracksAndFlight) {
  // The report time is formatted in the local zone, so 22:13 UTC is shown five hours earlier as
  // 05:13 PM.
  orbtest::ScopedTimeZone zone("America/New_York");
  const auto lows = lowSatellites();
  // Two distinct low-orbit satellites are needed, because a conjunction names two.
  ASSERT_GE(lows.size(), 2u);
  const auto& a = *lows[0];
  const auto& b = *lows[1];
  // Closest approach 2 h 5 min ahead; the report was made on 30 December 2025, 22:13 UTC.
  serve(conjunction("5001", a.satID, b.satID, epoch() + 7500, 1767132780, "0.0004", "812"));
  // The leading minus marks an event id in the fetch-by-ids list; without the fetch the event
  // index is unknown and showEvent would find nothing.
  fetch({"-5001"});
  ASSERT_TRUE(vc->events().eventIndexOf("5001"));
  const size_t index = indexOf("5001");
  // Starts the camera far from any event point, so the flight checked later must really move it.
  placeCamera(-40, 10, 2.5);

  vc->events().showEvent("5001", 1);
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "5001");
  EXPECT_EQ(text(vc->events().TopLeftLabel), "CONJUNCTION REPORT");
  EXPECT_EQ(text(vc->events().CdmDatetimeTopLabel), "CLOSEST APPROACH TIME");
  EXPECT_EQ(text(vc->events().CdmSatellitesInvolvedLabel), "SATELLITES INVOLVED");
  EXPECT_EQ(text(vc->events().cdmSat1Name), a.satName);
  EXPECT_EQ(text(vc->events().cdmSat2Name), b.satName);
  EXPECT_EQ(text(vc->events().cdmSat1Type), purposeName(a));
  EXPECT_EQ(text(vc->events().cdmSat2Country), countryName(b));
  // The probability is shown as its reciprocal: 1 / 0.0004 = 2500, giving "1 / 2500".
  EXPECT_EQ(text(vc->events().cdmProbLabel), "1 / 2500");
  EXPECT_EQ(text(vc->events().cdmMinRangeLabel), "812 METERS");
  EXPECT_EQ(text(vc->events().cdmCreatedLabel), "UPDATED DEC 30 2025 05:13 PM");
  // 7500 s to the event is 7200 s plus 300 s, so the countdown reads 2 hours and 5 minutes.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 2 HRS 5 MIN");
  EXPECT_TRUE(vc->events().PrecedenceBox->isHidden());
  EXPECT_FALSE(vc->events().cdmSat2Name->isHidden());
  // A conjunction has no precedence box, so the first name sits at margin 7; a decay report uses
  // 40 (see the decay test).
  EXPECT_EQ(vc->events().MarginAboveSat1Name->constant(), 7);
  EXPECT_EQ(vc->events().cdmPopupHeight->constant(), 196);
  EXPECT_EQ(vc->events().cdmPopup->alpha(), 1);
  // The point is asked for the event time, once.
  EXPECT_EQ(vc->pointSeconds, (std::vector<int64_t>{7500}));

  // The point and the tracks arrive from the script asynchronously; reading the sphere before
  // settling would see the unplaced longitude of 0.
  settle();
  // Spheres are stored per event index, not per event id, which is why the index was looked up
  // before showing.
  const globe::Sphere sphere = vc->events().state().cdmShapeSphere[index];
  ASSERT_NE(sphere.longitude, 0) << "the event point is placed";
  EXPECT_TRUE(globe->contains(vc->events().state().cdmComponentObject[index]));
  EXPECT_TRUE(sphere.selectable);
  // The tag is derived from the index, so a tap on the sphere can be mapped back to this event.
  EXPECT_EQ(sphere.tag, EventState::sphereTagOfEvent(index));
  EXPECT_NEAR(sphere.radius, 0.02, 1e-12);
  // Height is kept in Earth radii; multiplying by 6371 gives kilometres, and a low-orbit point
  // must be above 150 km.
  EXPECT_GT(sphere.height * 6371.0, 150);

  // Each satellite's track: the eight minutes up to the event, a point every 30 s (the first
  // piece joins the start to itself); the first satellite's track ends at the event point.
  const int64_t rowA = vc->catalogue().rowOf(a.satID);
  const int64_t rowB = vc->catalogue().rowOf(b.satID);
  const auto trackA = piecesOf(vc->events(), rowA);
  // Eight minutes is 480 s; at one point every 30 s that is 16 segments, plus the degenerate first
  // piece, giving 17.
  EXPECT_EQ(trackA.size(), 17u);
  EXPECT_EQ(piecesOf(vc->events(), rowB).size(), 17u);
  ASSERT_FALSE(trackA.empty());
  // The last piece's end point is the satellite at the event time, so it must coincide with the
  // sphere once converted back to radians.
  EXPECT_NEAR(trackA.back().points[1].longitude, scriptRadians(sphere.longitude), 1e-5);
  EXPECT_NEAR(trackA.back().points[1].latitude, scriptRadians(sphere.latitude), 1e-5);
  // Every drawn piece is owned by this event's index; no other event has tracks here.
  for (int64_t owner : vc->events().state().cdmSatPathEvent)
    EXPECT_EQ(owner, static_cast<int64_t>(index));

  // The camera flies to the point, 0.2 above it.
  advance(vc->globeCamera().state().animateTime + 0.1);
  EXPECT_NEAR(globe->camera().longitude / globe::kDegreesToRadians, sphere.longitude, 1e-6);
  EXPECT_NEAR(globe->camera().latitude / globe::kDegreesToRadians, sphere.latitude, 1e-6);
  // The camera stops 0.2 Earth radii above the point, not at its height.
  EXPECT_NEAR(globe->camera().height, sphere.height + 0.2, 1e-9);
  EXPECT_EQ(vc->events().state().lastGoToCdmID, static_cast<int64_t>(index));
  EXPECT_FALSE(vc->called("arrow -1")) << "no arrow outside the AR view";
}

// Compares the placed point with an independently computed position for the same element set and
// time, to tight tolerances.
TEST_F(EventTest, TheEventPointIsWhereAnotherImplementationPutsTheSatellite) {
  // The reference: satellite.js run by node for this element set 60 s after the test epoch.
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "fixtures" / "propagation" / "positions.json";
  const auto fileText = platform::files::readFile(path.string());
  ASSERT_TRUE(fileText);
  const auto fixture = nlohmann::json::parse(*fileText);
  // Case 1 is the one offset 60 s from the epoch; the assert guards against the fixture file being
  // reordered.
  const auto& reference = fixture["cases"][1];
  ASSERT_EQ(reference["timeAdd"].get<double>(), 60);
  const auto lows = lowSatellites();
  // A single-version decay report whose shown level is that version, at epoch() + 60, so the point
  // is asked for second 60.
  serve(decay("5002", lows[0]->satID, {{2, epoch() + 60, epoch() - 5000}}, 2));
  // The satellite is a row already, with the reference's element set.
  localservice::SampleSatellite satellite = *lows[0];
  // The row must carry exactly the reference element set; otherwise the position would differ.
  satellite.tle = reference["tle"].get<std::string>();
  addSatellite(satellite);
  fetch({"-5002"});
  // Confirms the fetch did not replace the appended element set with the service's own.
  ASSERT_EQ(vc->catalogue().satTLE()[vc->catalogue().rowOf(lows[0]->satID)], satellite.tle);

  vc->events().showEvent("5002", 0);
  settle();
  const globe::Sphere sphere = vc->events().state().cdmShapeSphere[indexOf("5002")];
  const auto& expected = reference["position"];
  EXPECT_NEAR(scriptRadians(sphere.longitude), expected["longitude"].get<double>(), 1e-9);
  EXPECT_NEAR(scriptRadians(sphere.latitude), expected["latitude"].get<double>(), 1e-9);
  // Height in Earth radii times 6371 gives the reference height in kilometres.
  EXPECT_NEAR(sphere.height * 6371.0, expected["height"].get<double>(), 1e-6);
  // Flag 0 places and draws but neither names the card's event nor flies.
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "-1");
  EXPECT_EQ(vc->events().state().lastGoToCdmID, -1);
}

// A decay report's card, followed by a conjunction on the same card, checks that decay-only
// settings are undone.
TEST_F(EventTest, DecayReportShowsItsMainVersionAndLeavesNothingForTheNextCard) {
  // In UTC the report time is shown unshifted: 22:13 becomes 10:13 PM.
  orbtest::ScopedTimeZone zone("UTC");
  const auto lows = lowSatellites();
  ASSERT_GE(lows.size(), 3u);
  const auto& c = *lows[2];
  // Levels 1, 3 and an unknown 7; version 3 is shown (published 30 December 2024, 22:13 UTC).
  serve(decay("6001", c.satID,
              {{1, epoch() + 20000, 1735500000}, {3, epoch() + 18000, 1735596780}, {7, epoch(), 1}},
              3));
  // The conjunction is 600 s ahead, which later shows as "T - 10 MIN".
  serve(conjunction("6002", lows[0]->satID, lows[1]->satID, epoch() + 600, epoch() - 60));
  // The conjunction's first satellite is a row already; its purpose field names two purposes.
  localservice::SampleSatellite first = *lows[0];
  // A purpose field naming two purposes equals no single purpose id, so purposeName finds nothing
  // for it.
  first.purpose = "3;7";
  addSatellite(first);
  // Both events are fetched in one request; each id carries the leading minus.
  fetch({"-6001", "-6002"});

  vc->events().showEvent("6001", 1);
  EXPECT_EQ(text(vc->events().TopLeftLabel), "DECAY REPORT");
  EXPECT_EQ(text(vc->events().CdmDatetimeTopLabel), "APPROXIMATE REENTRY");
  EXPECT_EQ(text(vc->events().CdmSatellitesInvolvedLabel), "SATELLITE INVOLVED");
  EXPECT_EQ(text(vc->events().cdmSat1Name), c.satName);
  const std::string decayType = purposeName(c);
  EXPECT_EQ(text(vc->events().cdmSat1Type), decayType);
  EXPECT_EQ(text(vc->events().cdmCreatedLabel), "UPDATED DEC 30 2024 10:13 PM");
  // The shown version 3 is at epoch() + 18000; 18000 s is exactly 5 hours, so no minutes are
  // shown.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 5 HRS");
  // Only the shown version's time is asked for, not levels 1 or 7.
  EXPECT_EQ(vc->pointSeconds, (std::vector<int64_t>{18000}));
  const std::array<std::shared_ptr<ui::Button>, 4> buttons = {
      vc->events().Precedence1Button, vc->events().Precedence2Button,
      vc->events().Precedence3Button, vc->events().Precedence4Button};
  // Level 7 lights button 1.
  const std::array<double, 4> alphas = {1.0, 0.4, 1.0, 0.4};
  // Only the shown level's image carries the "s" suffix.
  const std::array<std::string, 4> images = {"precedence1", "precedence2", "precedence3s",
                                             "precedence4"};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(buttons[k]->alpha(), alphas[k]) << "button " << k + 1;
    EXPECT_EQ(buttons[k]->imageName(), images[k]) << "button " << k + 1;
    // The images exist: the shown level's is a filled disc, the others a ring.
    const auto image = ui::Image::named(images[k]);
    ASSERT_TRUE(image) << images[k];
    // The byte index of the centre pixel's alpha: row height/2, column width/2, 4 bytes per RGBA
    // pixel, plus 3 for alpha. A 20×20 image gives (10·20 + 10)·4 + 3 = 843.
    const size_t centre = (static_cast<size_t>(image->height() / 2) * image->width() +
                           static_cast<size_t>(image->width() / 2)) *
                              4 +
                          3;
    // Only k == 2, button 3, the shown level, is filled at its centre.
    EXPECT_EQ(image->rgba()[centre], k == 2 ? 255 : 0) << images[k];
  }
  EXPECT_FALSE(vc->events().PrecedenceBox->isHidden());
  // The visible precedence box pushes the first name down to margin 40, against 7 for a
  // conjunction.
  EXPECT_EQ(vc->events().MarginAboveSat1Name->constant(), 40);
  for (const std::shared_ptr<ui::View>& view :
       {std::shared_ptr<ui::View>(vc->events().LineBetweenSatNames),
        std::shared_ptr<ui::View>(vc->events().cdmSat2Name),
        std::shared_ptr<ui::View>(vc->events().cdmSat2Type),
        std::shared_ptr<ui::View>(vc->events().cdmSat2Country)})
    EXPECT_TRUE(view->isHidden());

  // The conjunction that follows shows the second satellite again. Its first satellite's purpose
  // field names two purposes, which match none: the type label keeps its text.
  vc->events().showEvent("6002", 1);
  EXPECT_EQ(text(vc->events().TopLeftLabel), "CONJUNCTION REPORT");
  EXPECT_EQ(text(vc->events().cdmSat1Name), lows[0]->satName);
  // Since "3;7" matches no purpose id, the label is not rewritten and still shows the decay
  // satellite's purpose.
  EXPECT_EQ(text(vc->events().cdmSat1Type), decayType);
  EXPECT_EQ(text(vc->events().cdmSat2Name), lows[1]->satName);
  EXPECT_TRUE(vc->events().PrecedenceBox->isHidden());
  // Each of these checks that a setting made for the decay card was reset for the conjunction.
  EXPECT_EQ(vc->events().MarginAboveSat1Name->constant(), 7);
  EXPECT_FALSE(vc->events().LineBetweenSatNames->isHidden());
  EXPECT_FALSE(vc->events().cdmSat2Country->isHidden());
  // 600 s ahead is exactly 10 minutes.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 10 MIN");
  // Waits for the script so teardown does not start with point and track requests still pending.
  settle();
}

// Level 7 is outside the four buttons, yet as the shown version it still marks button 1 as
// selected.
TEST_F(EventTest, ALevelOutsideOneToFourShowsItsVersionOnButtonOne) {
  const auto lows = lowSatellites();
  serve(decay("6101", lows[0]->satID, {{2, epoch() + 9000, epoch() - 99}, {7, epoch() + 4000, 1}},
              7));
  fetch({"-6101"});
  vc->events().showEvent("6101", 1);
  EXPECT_EQ(vc->events().Precedence1Button->imageName(), "precedence1s");
  EXPECT_DOUBLE_EQ(vc->events().Precedence1Button->alpha(), 1.0);
  EXPECT_EQ(vc->events().Precedence2Button->imageName(), "precedence2");
  // The shown version is at epoch() + 4000: 4000 s is 1 hour, 6 minutes and 40 s, and with hours
  // shown the seconds are dropped.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 1 HR 6 MIN");
  settle();
}

// The shown level 3 matches no listed version, so there is no time to count down to and no point
// to place.
TEST_F(EventTest, AnEventWithoutAShownVersionSaysNowAndPlacesNothing) {
  const auto lows = lowSatellites();
  serve(decay("6201", lows[0]->satID, {{1, epoch() + 9000, epoch() - 99}}, 3));
  fetch({"-6201"});
  // Seeds stale text so the test can prove the card clears it rather than leaving it in place.
  vc->events().cdmCreatedLabel->setText("UPDATED OF ANOTHER CARD");
  vc->events().showEvent("6201", 1);
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "NOW");
  EXPECT_EQ(text(vc->events().cdmCreatedLabel), "");
  // With no version time, no point evaluation was asked for.
  EXPECT_TRUE(vc->pointSeconds.empty());
  advance(2);
  // With no event time the countdown stays at "NOW" as the clock moves.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "NOW");
  settle();
  EXPECT_TRUE(vc->events().state().cdmSatPathLine.empty());
  EXPECT_EQ(vc->events().state().cdmShapeSphere[indexOf("6201")].longitude, 0);
}

// Checks the countdown across zero, the hand-over to another event, that re-opening adds no
// chains, and that the chain stops once the card is hidden.
TEST_F(EventTest, CountdownTicksEverySecondThroughTheEventAndEndsWithTheCard) {
  const auto lows = lowSatellites();
  // The event is 3 s ahead: it passes during the test.
  serve(conjunction("7001", lows[0]->satID, lows[1]->satID, epoch() + 3, epoch() - 600));
  // Opened 4 s later: one day and one minute ahead then.
  serve(conjunction("7002", lows[2]->satID, lows[1]->satID, epoch() + 4 + 86460, epoch() - 600));
  fetch({"-7001", "-7002"});

  // Three seconds before the event, the label shows whole seconds.
  vc->events().showEvent("7001", 1);
  std::vector<std::string> seen = {text(vc->events().cdmDatetimeLabel)};
  for (int k = 0; k < 4; ++k) {
    advance(1.0);
    seen.push_back(text(vc->events().cdmDatetimeLabel));
  }
  // Zero is shown as "NOW", and the sign flips after the event.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"T - 3 SEC", "T - 2 SEC", "T - 1 SEC", "NOW", "T + 1 SEC"}));

  // Another event takes over the label; the first chain writes no more.
  vc->events().showEvent("7002", 1);
  // 86460 s is one day and one minute.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 1 DAY 1 MIN");
  advance(1.0);
  // One second later 86459 s remain: one day and 59 s; with days shown, seconds are dropped, and
  // 59 s is under a minute.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 1 DAY");
  settle();
  // Lets the first event's chain reach its next tick and find it is no longer current, so the
  // baseline below holds one chain.
  advance(5);

  // Re-opening keeps one chain per event: nothing more is queued afterwards than before.
  const size_t queued = queue().pendingCount();
  vc->events().showEvent("7002", 1);
  vc->events().showEvent("7002", 1);
  vc->events().showEvent("7002", 0);
  advance(5);
  // Repeated openings, with either flag, must not add a second countdown chain for the same event.
  EXPECT_EQ(queue().pendingCount(), queued);

  // Hiding the card ends the chain at its next tick.
  vc->hideEventPopup();
  // Hiding resets the card's event id, which the chain checks at each tick.
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "-1");
  EXPECT_EQ(vc->events().cdmPopupHeight->constant(), 0);
  EXPECT_EQ(vc->events().cdmPopup->alpha(), 0);
  // Writes a marker; if the chain ticked again it would overwrite it.
  vc->events().cdmDatetimeLabel->setText("closed");
  advance(3);
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "closed");
  // The countdown chain's pending tick has gone, leaving one item fewer than the baseline.
  EXPECT_EQ(queue().pendingCount(), queued - 1);
}

TEST_F(EventTest, ALessThanOneSecondDifferenceIsNow) {
  const auto lows = lowSatellites();
  serve(conjunction("7101", lows[0]->satID, lows[1]->satID, epoch() + 1, epoch() - 600));
  fetch({"-7101"});
  // The event is at epoch() + 1; 0.3 s later the event is still 0.7 s away.
  advance(0.3);  // now - event time = -0.7 s
  vc->events().showEvent("7101", 1);
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "NOW");
  // 1.3 s after the start, the event passed 0.3 s ago: still within one second, so still "NOW".
  advance(1.0);  // +0.3 s
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "NOW");
  advance(1.0);
  // 1.3 s past the event, the label rounds down to one second.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T + 1 SEC");
  settle();
}

TEST_F(EventTest, PrecedenceButtonRedrawsTheVersionAndRemovesTheOldTracks) {
  // The shown version's report time at 22:13 UTC reads 11:13 PM in this zone.
  orbtest::ScopedTimeZone zone("Europe/Berlin");
  const auto lows = lowSatellites();
  serve(decay("8001", lows[0]->satID,
              {{1, epoch() + 7200, 1735596780}, {2, epoch() + 10800, epoch() - 3000}}, 1));
  fetch({"-8001"});
  const size_t index = indexOf("8001");
  // Loads the news screen so its copy of the event cache exists and can be checked after the
  // switch.
  vc->NewsPageVC->loadViewIfNeeded();

  vc->events().showEvent("8001", 1);
  settle();
  const globe::Handle oldSphere = vc->events().state().cdmComponentObject[index];
  const double oldLongitude = vc->events().state().cdmShapeSphere[index].longitude;
  // Kept as handles so each old track piece can be checked for removal from the globe.
  const std::vector<globe::Handle> oldTracks = vc->events().state().cdmSatPathComponentObject;
  ASSERT_EQ(oldTracks.size(), 17u);
  EXPECT_EQ(text(vc->events().cdmCreatedLabel), "UPDATED DEC 30 2024 11:13 PM");
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 2 HRS");

  // Selecting level 2 switches the shown version: new image, report time and countdown, and the
  // old sphere and tracks are removed at once.
  vc->events().Precedence2Button->sendTouchUpInside();
  EXPECT_EQ(vc->events().Precedence2Button->imageName(), "precedence2s");
  EXPECT_EQ(vc->events().Precedence1Button->imageName(), "precedence1");
  EXPECT_EQ(text(vc->events().cdmCreatedLabel),
            "UPDATED " + cdmReportTimeText(std::to_string(epoch() - 3000)));
  // Version 2 is at epoch() + 10800, which is 3 hours.
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 3 HRS");
  EXPECT_FALSE(globe->contains(oldSphere));
  for (const auto& handle : oldTracks) EXPECT_FALSE(globe->contains(handle));
  // The news screen's copy follows at once.
  EXPECT_EQ(json::Reader(vc->NewsPageVC->state().eventCache[index])["MainPrecedence"].integer(), 2);
  EXPECT_EQ(json::Reader(vc->events().state().eventCache[index])["MainPrecedence"].integer(), 2);

  settle();
  // One evaluation per version shown: 7200 first, then 10800 after the switch.
  EXPECT_EQ(vc->pointSeconds, (std::vector<int64_t>{7200, 10800}));
  EXPECT_NE(vc->events().state().cdmShapeSphere[index].longitude, oldLongitude);
  EXPECT_TRUE(globe->contains(vc->events().state().cdmComponentObject[index]));
  EXPECT_EQ(vc->events().state().cdmSatPathComponentObject.size(), 17u);
  // The globe holds only the new version's 17 pieces, so none of the old ones remain.
  EXPECT_EQ(globe->counts().polylines, 17u);

  // A level the event does not list does nothing.
  const globe::Handle placed = vc->events().state().cdmComponentObject[index];
  // Level 4 has no version in this event; the tap must leave the shown level, the sphere and the
  // evaluations alone.
  vc->events().Precedence4Button->sendTouchUpInside();
  EXPECT_EQ(json::Reader(vc->events().state().eventCache[index])["MainPrecedence"].integer(), 2);
  EXPECT_EQ(vc->events().state().cdmComponentObject[index], placed);
  EXPECT_EQ(vc->pointSeconds.size(), 2u);
  EXPECT_EQ(vc->events().Precedence2Button->imageName(), "precedence2s");
}

// Switching the shown version while the first version's tracks are still being drawn leaves only
// the new version's track for this event, and never touches another event's tracks.
TEST_F(EventTest, ASwitchWhileTheOldTracksAreDrawnStopsThem) {
  const auto lows = lowSatellites();
  serve(conjunction("8101", lows[0]->satID, lows[1]->satID, epoch() + 900, epoch() - 600));
  serve(decay("8102", lows[2]->satID,
              {{1, epoch() + 7200, epoch() - 9000}, {3, epoch() + 5400, epoch() - 60}}, 1));
  fetch({"-8101", "-8102"});
  // Another event's tracks stay.
  vc->events().showEvent("8101", 0);
  settle();
  // Two satellites at 17 pieces each make 34.
  ASSERT_EQ(vc->events().state().cdmSatPathComponentObject.size(), 34u);

  vc->events().showEvent("8102", 1);
  // Switches to level 3 immediately, before the level-1 tracks and point have come back.
  vc->events().Precedence3Button->sendTouchUpInside();
  settle();
  const size_t index = indexOf("8102");
  size_t own = 0;
  for (int64_t owner : vc->events().state().cdmSatPathEvent)
    if (owner == static_cast<int64_t>(index)) ++own;
  EXPECT_EQ(own, 17u) << "only the new version's track";
  // 34 from the conjunction plus 17 from the decay report's new version gives 51.
  EXPECT_EQ(globe->counts().polylines, 51u);
  EXPECT_EQ(vc->pointSeconds.back(), 5400);
  // The old version's answer placed nothing: one sphere for each event.
  EXPECT_EQ(globe->counts().spheres, 2u);
}

TEST_F(EventTest, ALevelChosenOnTheNewsScreenShowsAtTheNextOpening) {
  const auto lows = lowSatellites();
  serve(decay("8201", lows[0]->satID,
              {{1, epoch() + 7200, epoch() - 9000}, {2, epoch() + 10800, epoch() - 3000}}, 1));
  fetch({"-8201"});
  const size_t index = indexOf("8201");
  vc->events().showEvent("8201", 1);
  settle();
  const globe::Handle placed = vc->events().state().cdmComponentObject[index];

  // Changing the level on the news screen updates the shared cache only; the open card and globe
  // are not redrawn.
  vc->NewsPageVC->newsDelegate->setEventMainPrecedence("8201", 2, false);
  EXPECT_EQ(json::Reader(vc->NewsPageVC->state().eventCache[index])["MainPrecedence"].integer(), 2);
  // The card and the globe wait for the next opening.
  EXPECT_EQ(vc->events().Precedence1Button->imageName(), "precedence1s");
  EXPECT_EQ(vc->events().state().cdmComponentObject[index], placed);

  vc->hideEventPopup();
  // Re-opening reads the cached main level, so level 2 and its 10800 s time now show.
  vc->events().showEvent("8201", 1);
  EXPECT_EQ(vc->events().Precedence2Button->imageName(), "precedence2s");
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 3 HRS");
  settle();
}

// Opening an id that is not cached, and an event whose second satellite has no row, must neither
// open the card nor ask for a point.
TEST_F(EventTest, UnknownEventsAndSatellitesChangeNothing) {
  vc->events().showEvent("424242", 1);
  // An event whose satellite the service does not have.
  vc->mergeConjunctionEvents({CdmEvent{{"EventID", "9001"},
                                       {"typeid", "0"},
                                       {"Sat1Id", lowSatellites()[0]->satID},
                                       {"Sat2Id", "99999999"},
                                       {"Datetime", std::to_string(epoch() + 60)}}});
  // The first satellite has a row, so only the missing second one stops the event from opening.
  addSatellite(*lowSatellites()[0]);
  vc->events().showEvent("9001", 1);
  // The card watch recorded nothing: no ticker closing and no go-to list.
  EXPECT_TRUE(vc->calls.empty());
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "-1");
  EXPECT_EQ(vc->events().cdmPopupHeight->constant(), 0);
  EXPECT_EQ(text(vc->events().cdmSat1Name), "");
  EXPECT_TRUE(vc->pointSeconds.empty());
  // Each was asked to be on show: the banner over the globe says so; once it has gone, nothing is
  // left waiting.
  EXPECT_EQ(text(vc->banner().WaitLabelText), ConjunctionEvents::kEventNotFoundBanner);
  advance(30);
  // After the banner's time has passed, no timer work is left.
  EXPECT_EQ(queue().pendingCount(), 0u);
}

// The event point answered by the test.
class HeldPointTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    const auto lows = lowSatellites();
    serve(conjunction("9101", lows[0]->satID, lows[1]->satID, epoch() + 900, epoch() - 600));
    fetch({"-9101"});
    index = indexOf("9101");
    // Set after the fetch; from here every event point is queued for answer() rather than
    // evaluated.
    vc->holdEventPoints = true;
  }
  void answer(const std::string& text, bool ok = true) {
    ASSERT_FALSE(vc->heldPoints.empty());
    // Answers are consumed in the order they were asked for.
    auto completion = std::move(vc->heldPoints.front());
    vc->heldPoints.erase(vc->heldPoints.begin());
    completion(ok ? platform::js::ScriptResult::success(text)
                  : platform::js::ScriptResult::failure(text));
  }
  // 0.3 rad east, 0.4 rad north, 400 km up.
  static constexpr const char* kPoint = R"({"longitude":0.3,"latitude":0.4,"height":400})";
  // Radians to degrees with the display's own constant: 0.3 · 180 / 3.1415 ≈ 17.19.
  static double pointLongitude() { return 0.3 * 180 / 3.1415; }
  static double pointLatitude() { return 0.4 * 180 / 3.1415; }
  // 400 km in Earth radii: 400 / 6371 ≈ 0.0628.
  static double pointHeight() { return 400 / 6371.0; }
  double cameraLongitude() { return globe->camera().longitude / globe::kDegreesToRadians; }
  double cameraLatitude() { return globe->camera().latitude / globe::kDegreesToRadians; }

  size_t index = 0;
};

TEST_F(HeldPointTest, NoPositionLeavesTheEventUnplacedAndTheCameraStill) {
  placeCamera(-40, 10, 2.5);
  // Null fields, an undefined result, malformed JSON and a script failure must each leave the
  // event unplaced.
  for (const auto& [text, ok] : std::vector<std::pair<std::string, bool>>{
           {R"({"longitude":null,"latitude":null,"height":null})", true},
           {"undefined", true},
           {R"({"longitude":,"latitude":0.4,"height":400})", true},
           {"TypeError: satrec is undefined", false}}) {
    vc->events().showEvent("9101", 1);
    answer(text, ok);
    // Longer than a flight would take, so a flight started by mistake would show in the camera
    // check.
    advance(5);
    EXPECT_EQ(vc->events().state().cdmShapeSphere[index].longitude, 0) << text;
    EXPECT_EQ(globe->counts().spheres, 0u) << text;
    EXPECT_NEAR(cameraLongitude(), -40, 1e-9) << text;
    EXPECT_EQ(vc->events().state().lastGoToCdmID, -1) << text;
  }
  // Every opening tried again.
  EXPECT_EQ(vc->pointSeconds.size(), 4u);
  settle();
}

// Two openings while a point is pending share one evaluation, and the flag-1 opening's flight wins
// over flag 0.
TEST_F(HeldPointTest, OnePlacementAtATimeKeepsTheStrongerOpening) {
  placeCamera(-40, 10, 2.5);
  vc->events().showEvent("9101", 0);
  vc->events().showEvent("9101", 1);
  EXPECT_EQ(vc->pointSeconds.size(), 1u);
  settle();
  // The tracks are drawn once, even though the event was opened twice.
  EXPECT_EQ(vc->events().state().cdmSatPathComponentObject.size(), 34u) << "the tracks drawn once";
  answer(kPoint);
  // The single answer serves both openings: one sphere, and the flight below.
  EXPECT_EQ(globe->counts().spheres, 1u);
  advance(vc->globeCamera().state().animateTime + 0.1);
  EXPECT_NEAR(cameraLongitude(), pointLongitude(), 1e-9);
  EXPECT_NEAR(cameraLatitude(), pointLatitude(), 1e-9);
  EXPECT_NEAR(globe->camera().height, pointHeight() + 0.2, 1e-9);

  // Closing the card while a placement waits: its answer places nothing.
  vc->events().cdmClosePopup();
  EXPECT_TRUE(vc->called("close ticker"));
  EXPECT_EQ(globe->counts().spheres, 0u);
  EXPECT_EQ(globe->counts().polylines, 0u);
  EXPECT_EQ(vc->events().state().cdmShapeSphere[index].longitude, 0);
  // Opens again so a new point evaluation is pending, then closes before it is answered.
  vc->events().showEvent("9101", 1);
  vc->events().cdmClosePopup();
  answer(kPoint);
  EXPECT_EQ(globe->counts().spheres, 0u);
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "-1");
  settle();
}

// Once the event is placed, a flag-1 opening flies to the stored point without asking the script
// or redrawing.
TEST_F(HeldPointTest, APlacedEventFliesWithoutANewEvaluation) {
  vc->events().showEvent("9101", 0);
  answer(kPoint);
  settle();
  placeCamera(-40, 10, 2.5);
  vc->events().showEvent("9101", 0);
  advance(3);
  EXPECT_NEAR(cameraLongitude(), -40, 1e-9) << "flag 0 does not fly";
  vc->events().showEvent("9101", 1);
  advance(vc->globeCamera().state().animateTime + 0.1);
  EXPECT_NEAR(cameraLongitude(), pointLongitude(), 1e-9);
  // Still one evaluation: the stored point was reused.
  EXPECT_EQ(vc->pointSeconds.size(), 1u);
  EXPECT_EQ(vc->events().state().cdmSatPathComponentObject.size(), 34u) << "nothing redrawn";
}

// Checks the flight path: a short rise when already near the point, a climb to height 1.2 over the
// midpoint for a distant start, and no descent once another flight has taken over.
TEST_F(HeldPointTest, FlightGeometry) {
  vc->events().showEvent("9101", 0);
  answer(kPoint);
  settle();
  // The camera at every animation step for `seconds`: the highest, and the last.
  struct Path {
    globe::CameraState highest, last;
  };
  // Steps the clock one animation step at a time, keeping the highest camera state seen and the
  // final one.
  auto follow = [&](double seconds) {
    Path path{globe->camera(), globe->camera()};
    for (double t = 0; t < seconds; t += globe::kAnimationStep) {
      advance(globe::kAnimationStep);
      if (globe->camera().height > path.highest.height) path.highest = globe->camera();
    }
    path.last = globe->camera();
    return path;
  };

  // Near and repeated: up to +0.25 first, then settled at +0.2.
  placeCamera(pointLongitude(), pointLatitude(), 1.0);
  vc->events().showEvent("9101", 1);
  advance(vc->globeCamera().state().animateTime + 0.1);
  EXPECT_NEAR(globe->camera().height, pointHeight() + 0.2, 1e-9);
  vc->events().showEvent("9101", 1);
  // Already at the target, a repeated flight still lifts the camera to +0.25 before settling at
  // +0.2.
  const Path repeated = follow(vc->globeCamera().state().animateTime * 0.6 + 0.2);
  EXPECT_NEAR(repeated.highest.height, pointHeight() + 0.25, 1e-3);
  EXPECT_NEAR(repeated.last.height, pointHeight() + 0.2, 1e-9);

  // Low and 3000 km away: through the midpoint at height 1.2, then down to the event. The
  // midpoint is checked as the normalised sum of the two unit vectors.
  const double startLon = pointLongitude() + 27.0, startLat = pointLatitude();
  placeCamera(startLon, startLat, 0.4);
  const double d = distanceBetween(startLat, startLon, pointLatitude(), pointLongitude(), "K");
  ASSERT_GT(d, 1600);
  ASSERT_LT(std::fabs(d - 3000), 600);
  auto unit = [](double lonDeg, double latDeg) {
    // Uses the same 3.1415 as the display, so the expected midpoint matches its degrees.
    const double lon = lonDeg * 3.1415 / 180, lat = latDeg * 3.1415 / 180;
    return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                 std::sin(lat)};
  };
  const auto p = unit(startLon, startLat), q = unit(pointLongitude(), pointLatitude());
  // The sum of two unit vectors points at the great-circle midpoint; atan2 then gives its
  // longitude and latitude without normalising.
  const double mx = p[0] + q[0], my = p[1] + q[1], mz = p[2] + q[2];
  const double midLon = std::atan2(my, mx) * 180 / 3.1415;
  const double midLat = std::atan2(mz, std::hypot(mx, my)) * 180 / 3.1415;
  vc->events().showEvent("9101", 1);
  // 1.5 animation times are allowed because the far flight has two legs, up then down.
  const Path far = follow(vc->globeCamera().state().animateTime * 1.5 + 0.2);
  EXPECT_NEAR(far.highest.height, 1.2, 5e-3);
  EXPECT_NEAR(far.highest.longitude / globe::kDegreesToRadians, midLon, 0.05);
  EXPECT_NEAR(far.highest.latitude / globe::kDegreesToRadians, midLat, 0.05);
  EXPECT_NEAR(far.last.height, pointHeight() + 0.2, 1e-9);
  EXPECT_NEAR(far.last.longitude / globe::kDegreesToRadians, pointLongitude(), 1e-9);

  // Another flight took over meanwhile: the follow-up does nothing.
  placeCamera(startLon, startLat, 0.4);
  vc->events().showEvent("9101", 1);
  // A new flight started before the follow-up leg runs; the follow-up sees that and leaves the
  // camera at 1.2.
  vc->globeCamera().startFlight();
  advance(vc->globeCamera().state().animateTime * 2);
  EXPECT_NEAR(globe->camera().height, 1.2, 1e-9);
}

// Multi-select mode keeps the satellite card's track when an event opens; with the mode off,
// opening an event clears it.
TEST_F(HeldPointTest, MultiSelectKeepsTheSatelliteTracks) {
  globe::Polyline line;
  line.points = {{0, 0, 0.1}, {0.1, 0.1, 0.1}};
  const globe::Handle cardTrack = globe->add({line});
  // Registers the piece as the card's own track, so opening an event would normally remove it.
  vc->card().keepTrackPiece(line, 0, cardTrack);
  vc->card().MultiSelectButtonAction();
  vc->events().showEvent("9101", 1);
  EXPECT_TRUE(globe->contains(cardTrack));
  EXPECT_EQ(vc->card().state().satPathComponentObject.size(), 1u);
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "9101");
  vc->card().MultiSelectButtonAction();
  // With multi-select toggled off, this opening removes the card's track from the globe and from
  // the card's state.
  vc->events().showEvent("9101", 1);
  EXPECT_FALSE(globe->contains(cardTrack));
  EXPECT_TRUE(vc->card().state().satPathComponentObject.empty());
  settle();
}

TEST_F(HeldPointTest, InTheArViewThePointGetsANodeAndTheFlightAnArrow) {
  // Places the observer under the point's 0.3 rad east and 0.4 rad north, so the 400 km point is
  // straight overhead.
  vc->location().setObserver(0.4 * 180 / 3.1415, 0.3 * 180 / 3.1415);
  vc->sky().StartAR->sendTouchUpInside();
  ASSERT_TRUE(vc->sky().arOn());
  vc->events().showEvent("9101", 1);
  answer(kPoint);
  const auto node = vc->events().state().cdmNodes[index];
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), vc->sky().scene().rootNode());
  // Straight overhead, 400 km away: radius (400 / -13000 + 1) x 14 + 8, up the second axis.
  EXPECT_NEAR(node->geometry.radius, (400.0 / -13000 + 1) * 14 + 8, 0.05);
  // Overhead lies along the positive second axis, so the node is far along +y.
  EXPECT_GT(node->position.y, 900);
  // Opening with flag 1 in the AR view asks for the arrow with row -1.
  EXPECT_TRUE(vc->called("arrow -1"));
  settle();
}

TEST_F(EventTest, ObserveControlSwitchesTheArViewAndOpensTheEventWithItsSatellites) {
  const auto lows = lowSatellites();
  // Satellite b becomes a row before a: the list follows the row order.
  addSatellite(*lows[1]);
  serve(conjunction("9201", lows[0]->satID, lows[1]->satID, epoch() + 900, epoch() - 600));
  fetch({"-9201"});
  vc->sky().StartAR->addAction([this] { vc->calls.push_back("AR switch"); });
  vc->events().showEvent("9201", 1);
  vc->events().ObserveCDMButton->sendTouchUpInside();
  // The AR switch fires before the go-to list, which starts with the event id and then lists the
  // satellites in row order.
  EXPECT_EQ(vc->calls, (std::vector<std::string>{"AR switch", "goto -9201," + lows[1]->satID + "," +
                                                                  lows[0]->satID + ", 0 1"}));
  settle();
}

TEST_F(EventTest, ALinkHandedOverOpensTheEvent) {
  const auto lows = lowSatellites();
  serve(conjunction("9301", lows[0]->satID, lows[1]->satID, epoch() + 900, epoch() - 600));
  // The catalogue is there; the event is not cached yet.
  addSatellite(*lows[3]);
  vc->goToListOpensFirstEntry = true;
  ui::window().setRootViewController(vc);
  app::SceneDelegate scene;
  scene.window = &ui::window();
  app::LinkListener listener([&scene](const std::string& link) { scene.openURLContexts({link}); });
  ASSERT_TRUE(listener.start(dataDir_));
  // The trailing comma leaves only the event id in the list; the card watch takes "-9301" as the
  // first entry, fetches it, and then opens it with flag 1.
  ASSERT_TRUE(app::handLinkToRunningApp(dataDir_, "orbelune://open?ID=-9301,"));
  ASSERT_TRUE(waitUntil([&] { return vc->events().state().cdmEventIdStore == "9301"; }));
  listener.stop();
  EXPECT_TRUE(vc->called("goto -9301 0 1")) << "the link's checked list";
  EXPECT_EQ(text(vc->events().cdmSat1Name), lows[0]->satName);
  EXPECT_EQ(text(vc->events().cdmSat2Name), lows[1]->satName);
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "T - 15 MIN");
  // Exactly one request reached the fetch-by-ids reply: the go-to list's fetch did not repeat.
  EXPECT_EQ(service.requestsFor("appFetchSatData4-29-2023.php").size(), 1u);
  settle();
  EXPECT_NE(vc->events().state().cdmShapeSphere[indexOf("9301")].longitude, 0);
}

TEST_F(EventTest, ALinkOpensTheServicesOwnDecayReport) {
  orbtest::ScopedTimeZone zone("UTC");
  // The first decay report the service generated with more than one version.
  nlohmann::json report;
  // The service's generated events; the first decay report with two or more versions is taken, so
  // the level switch later has a version to switch to.
  for (const auto& event : world->ready().events)
    if (event["typeid"] == "1" && event["Precedence"].size() >= 2) {
      report = event;
      break;
    }
  ASSERT_FALSE(report.is_null());
  const std::string id = report["EventID"].get<std::string>();
  addSatellite(*lowSatellites()[3]);
  vc->goToListOpensFirstEntry = true;
  ui::window().setRootViewController(vc);
  app::SceneDelegate scene;
  scene.window = &ui::window();
  // Here the link goes directly to the scene rather than being handed over through the listener.
  scene.openURLContexts({"https://orbelune.example/?ID=-" + id});
  ASSERT_TRUE(waitUntil([&] { return vc->events().state().cdmEventIdStore == id; }));

  // The latest version is shown: its level's image, its report time, its countdown.
  const auto& latest = report["Precedence"].back();
  const int level = latest["precedence"].get<int>();
  const std::array<std::shared_ptr<ui::Button>, 4> buttons = {
      vc->events().Precedence1Button, vc->events().Precedence2Button,
      vc->events().Precedence3Button, vc->events().Precedence4Button};
  // Levels index the four buttons from 1, so level n lights button n - 1.
  EXPECT_EQ(buttons[level - 1]->imageName(), "precedence" + std::to_string(level) + "s");
  EXPECT_EQ(text(vc->events().cdmCreatedLabel),
            "UPDATED " + cdmReportTimeText(latest["created"].get<std::string>()));
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel),
            cdmCountdownText(epoch() - std::stoll(latest["Datetime"].get<std::string>())));
  EXPECT_EQ(text(vc->events().TopLeftLabel), "DECAY REPORT");

  // The first version from its level button: the point moves to its time.
  settle();
  const auto& first = report["Precedence"].front();
  const int firstLevel = first["precedence"].get<int>();
  // Tapping the first version's level button asks for a point at that version's time.
  buttons[firstLevel - 1]->sendTouchUpInside();
  EXPECT_EQ(buttons[firstLevel - 1]->imageName(), "precedence" + std::to_string(firstLevel) + "s");
  // Point seconds are relative to the epoch, so the version's absolute time minus epoch() is
  // expected.
  EXPECT_EQ(vc->pointSeconds.back(), std::stoll(first["Datetime"].get<std::string>()) - epoch());
  settle();
  EXPECT_NE(vc->events().state().cdmShapeSphere[indexOf(id)].longitude, 0);
}

TEST_F(EventTest, NetworkErrorRetryClosesTheEventCard) {
  const auto lows = lowSatellites();
  serve(conjunction("9401", lows[0]->satID, lows[1]->satID, epoch() + 900, epoch() - 600));
  fetch({"-9401"});
  vc->events().showEvent("9401", 1);
  settle();
  ASSERT_EQ(vc->events().cdmPopupHeight->constant(), 196);
  // The retry closes the event card completely: it resets the card's event id and flight target
  // and removes the sphere and tracks.
  vc->tutorials().NetworkErrorRetry();
  EXPECT_EQ(vc->events().state().cdmEventIdStore, "-1");
  EXPECT_EQ(vc->events().cdmPopupHeight->constant(), 0);
  EXPECT_EQ(vc->events().cdmPopup->alpha(), 0);
  EXPECT_EQ(vc->events().state().lastGoToCdmID, -1);
  EXPECT_EQ(globe->counts().spheres, 0u);
  EXPECT_EQ(globe->counts().polylines, 0u);
  vc->events().cdmDatetimeLabel->setText("closed");
  // Two seconds later the marker is intact, so the countdown chain has stopped.
  advance(2);
  EXPECT_EQ(text(vc->events().cdmDatetimeLabel), "closed");
}

}  // namespace
