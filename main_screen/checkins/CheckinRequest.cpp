// The check-in: the button reports the satellites of the last nearby reply to the web service, the
// reply's satellites join the catalogue and are marked for an hour, and short-lived lines run
// from the user to them.
//
// The member is named by the bare user id and the points are those the nearby reply gave, as the
// web service expects; the service checks no credential. That is the service's limit: a client
// cannot prove who checks in.
#include "common/ObserverPlace.h"
#include "common/TimeText.h"
#include "common/Utf8Text.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/checkins/CheckIns.h"
#include "main_screen/checkins/CheckinRules.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"

namespace {
constexpr double kImageFade = 0.2;
constexpr double kUnavailableAlpha = 0.5;
// The factor the line's start is converted with, and its depth under the surface.
constexpr double kDegreesToRadians = 3.14159 / 180;
constexpr double kLineStartHeight = -0.002;
constexpr double kEarthRadiusKm = 6371;
constexpr double kLineWidth = 8;

double numberOr0(const std::string& text) {
  return checkins::pointsNumber(text).value_or(0);
}
}  // namespace

void CheckIns::CheckInAction() {
  checkIn();
}

void CheckIns::checkIn() {
  if (roles_.member.justCheckedIn()) return;
  // Without a position nothing can be nearby: said, instead of a press that does nothing.
  if (const Place place = observerPlace();
      !place.manual && !place.choosingManual && !observerKnown(place.latitude, place.longitude)) {
    roles_.observer.sayNoObserver("NO NEARBY SATELLITES CAN BE FOUND TO CHECK IN WITH");
    return;
  }
  if (catalogue_.purposeID().empty()) return;
  if (roles_.member.accountWaiting()) return;
  if (nearbySatIdBin.empty()) return;
  const std::vector<checkins::CheckinEntry> entries =
      checkins::checkinEntries(nearbySatIdBin, nearbySatPointBin);
  // Nothing in the reply was a satellite: there is nothing to check in with.
  if (entries.empty()) return;

  roles_.member.setJustCheckedIn(true);
  if (CheckIn) CheckIn->setEnabled(false);
  if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(kUnavailableAlpha); });

  IDTmp.clear();
  distTmp.clear();
  nameTmp.clear();
  countryTmp.clear();
  purposeTmp.clear();
  RemoveCount = 0;
  viewHelperBool = 0;
  for (const checkins::CheckinEntry& entry : entries) {
    IDTmp.push_back(entry.id);
    distTmp.push_back(entry.points);
    nameTmp.emplace_back();
    countryTmp.emplace_back();
    purposeTmp.emplace_back();
  }
  const uint64_t run = ++checkinRun;
  showCheckInResult(run);
  newRankNewSatBin = {"0", "0", "0"};

  net::Request request;
  request.method = "POST";
  request.url = platform::Config::serviceUrl(kCheckinScript);
  request.body = checkins::checkinBody(roles_.member.userId(), entries, nowUtcText());
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  net::UrlSession::shared().send(
      std::move(request), [weak = weakSelf(), run](net::Response response) {
        platform::mainQueue().async(
            whileAlive(weak, [run, response = std::move(response)](CheckIns& self) {
              self.applyCheckInReply(run, response.data, response.error, response.status);
            }));
      });
}

void CheckIns::applyCheckInReply(uint64_t run, const std::string& data, const std::string& error,
                                 long status) {
  if (run != checkinRun) return;
  if (!error.empty()) {
    platform::consoleError(error);
    endFailedCheckIn(run);
    return;
  }
  std::optional<checkins::CheckinReply> reply;
  if (status == 200 && isUtf8Text(data)) reply = checkins::parseCheckinReply(data, IDTmp.size());
  if (!reply) {
    platform::consoleWarning("check-in: the reply is not a check-in reply (HTTP " +
                             std::to_string(status) + ")");
    endFailedCheckIn(run);
    return;
  }

  // Satellites new to the catalogue are positioned at once, so they are drawn and get their
  // lines (an appended row otherwise waits until something asks for its position).
  const size_t rowsBefore = catalogue_.satID().size();
  roles_.feed.appendSatelliteRecords(reply->records);
  for (size_t row = rowsBefore; row < catalogue_.satID().size(); ++row)
    if (row < catalogue_.orbit().size() && catalogue_.orbit()[row] >= 1)
      roles_.positions.positionSatellite(static_cast<int64_t>(row), 1, "0.0", "0.0", "0.0",
                                         roles_.positions.runToken(), 0);
  // Each satellite is marked for an hour by its id: the reset finds the satellite's row then, and
  // leaves a later check-in's mark alone.
  for (const int64_t id : IDTmp) {
    const std::string satId = std::to_string(id);
    const int64_t row = catalogue_.rowOf(satId);
    if (row < 0 || static_cast<size_t>(row) >= catalogue_.DidCheckin().size()) continue;
    roles_.catalogueMarks.markCheckedIn(row, 1);
    const uint64_t mark = ++lastCheckinMark;
    checkinMarks[satId] = mark;
    later(kCheckinMarkSeconds, [satId, mark](CheckIns& self) {
      const auto it = self.checkinMarks.find(satId);
      if (it == self.checkinMarks.end() || it->second != mark) return;
      self.checkinMarks.erase(it);
      const int64_t now = self.catalogue_.rowOf(satId);
      if (now >= 0 && static_cast<size_t>(now) < self.catalogue_.DidCheckin().size())
        self.roles_.catalogueMarks.markCheckedIn(now, 0);
    });
  }
  newRankNewSatBin = reply->rankPieces;
  // Duplicates come last first, so the positions not yet removed stay valid.
  for (const size_t i : reply->duplicates) {
    RemoveCount += 1;
    distTmp.erase(distTmp.begin() + static_cast<ptrdiff_t>(i));
    nameTmp.erase(nameTmp.begin() + static_cast<ptrdiff_t>(i));
    countryTmp.erase(countryTmp.begin() + static_cast<ptrdiff_t>(i));
    purposeTmp.erase(purposeTmp.begin() + static_cast<ptrdiff_t>(i));
    IDTmp.erase(IDTmp.begin() + static_cast<ptrdiff_t>(i));
  }
  // The counted ones outlive this run: a restart within the hour does not offer them again.
  rememberCheckins(IDTmp);
  viewHelperBool = 1;
}

void CheckIns::endFailedCheckIn(uint64_t run) {
  if (run != checkinRun) return;
  // The result poll of this check-in stops; the next nearby pass sets the labels again.
  ++checkinRun;
  roles_.member.setJustCheckedIn(false);
  RemoveCount = 0;
  viewHelperBool = 0;
  IDTmp.clear();
  distTmp.clear();
  nameTmp.clear();
  countryTmp.clear();
  purposeTmp.clear();
  newRankNewSatBin = {"0", "0", "0"};
  if (CheckIn) CheckIn->setEnabled(true);
  if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(1); });
  showCheckInBanner(checkins::failureBanner());
  fadeOutCheckInBanner(3.0);
}

void CheckIns::drawCheckInLines(const std::vector<int64_t>& ids) {
  drawCheckInLinesUntil(ids, platform::now() + kCheckinLineRetryLimit);
}

void CheckIns::drawCheckInLinesUntil(const std::vector<int64_t>& ids, double giveUpAt) {
  std::vector<int64_t> retry;
  const Place place = observerPlace();
  const globe::GeoPoint observer{place.longitude * kDegreesToRadians,
                                 place.latitude * kDegreesToRadians, kLineStartHeight};
  for (const int64_t id : ids) {
    const int64_t row = catalogue_.rowOf(std::to_string(id));
    if (row < 0 || static_cast<size_t>(row) >= catalogue_.posList().size()) continue;
    const auto& position = catalogue_.posList()[static_cast<size_t>(row)];
    if (position[0] == "0" || position[0] == "null") {
      // A satellite that is not in orbit is never positioned: no line to wait for.
      const auto& orbits = catalogue_.orbit();
      if (static_cast<size_t>(row) < orbits.size() && orbits[static_cast<size_t>(row)] < 1)
        continue;
      retry.push_back(id);
      continue;
    }
    globe::GlobeView* globe = roles_.camera.globe();
    if (!globe) continue;
    globe::Polyline line;
    line.points = {
        observer,
        {numberOr0(position[1]), numberOr0(position[0]), numberOr0(position[2]) / kEarthRadiusKm}};
    line.color = {0, 0, 0, 1};
    line.width = kLineWidth;
    const globe::Handle handle = globe->add({line});
    later(kCheckinLineSeconds, [handle](CheckIns& self) {
      if (globe::GlobeView* globe = self.roles_.camera.globe()) globe->remove(handle);
    });
  }
  if (retry.empty()) return;
  if (platform::now() >= giveUpAt) {
    platform::console("check-in: " + std::to_string(retry.size()) +
                      " satellites got no position within a minute; no line drawn to them");
    return;
  }
  later(kCheckinLineRetrySeconds,
        [retry, giveUpAt](CheckIns& self) { self.drawCheckInLinesUntil(retry, giveUpAt); });
}
