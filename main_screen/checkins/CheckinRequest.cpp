// The check-in: the button reports the satellites of the last nearby reply to the web service, the
// reply's satellites join the catalogue and are marked for an hour, and short-lived lines run
// from the user to them.
//
// The member is named by the bare user id and the points are those the nearby reply gave, as the
// web service expects; the service checks no credential. That is the service's limit: a client
// cannot prove who checks in.
#include "common/TimeText.h"
#include "common/Utf8Text.h"
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRecords.h"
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

void ViewController::CheckInAction() {
  checkIn();
}

void ViewController::checkIn() {
  if (session.JustCheckedIn == 1) return;
  if (catalogue.purposeID.empty()) return;
  if (session.myAccHold == 1 && session.myID > 0) return;
  if (checkins.nearbySatIdBin.empty()) return;
  const std::vector<checkins::CheckinEntry> entries =
      checkins::checkinEntries(checkins.nearbySatIdBin, checkins.nearbySatPointBin);
  // Nothing in the reply was a satellite: there is nothing to check in with.
  if (entries.empty()) return;

  session.JustCheckedIn = 1;
  if (CheckIn) CheckIn->setEnabled(false);
  if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(kUnavailableAlpha); });

  checkins.IDTmp.clear();
  checkins.distTmp.clear();
  checkins.nameTmp.clear();
  checkins.countryTmp.clear();
  checkins.purposeTmp.clear();
  checkins.RemoveCount = 0;
  checkins.viewHelperBool = 0;
  for (const checkins::CheckinEntry& entry : entries) {
    checkins.IDTmp.push_back(entry.id);
    checkins.distTmp.push_back(entry.points);
    checkins.nameTmp.emplace_back();
    checkins.countryTmp.emplace_back();
    checkins.purposeTmp.emplace_back();
  }
  const uint64_t run = ++checkins.checkinRun;
  showCheckInResult(run);
  checkins.newRankNewSatBin = {"0", "0", "0"};

  net::Request request;
  request.method = "POST";
  request.url = platform::Config::serviceUrl(kCheckinScript);
  request.body = checkins::checkinBody(session.myID, entries, nowUtcText());
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().send(std::move(request), [weak, run](net::Response response) {
    later(weak, 0, [run, response = std::move(response)](ViewController& self) {
      self.applyCheckInReply(run, response.data, response.error, response.status);
    });
  });
}

void ViewController::applyCheckInReply(uint64_t run, const std::string& data,
                                       const std::string& error, long status) {
  if (run != checkins.checkinRun) return;
  if (!error.empty()) {
    platform::consoleError(error);
    endFailedCheckIn(run);
    return;
  }
  std::optional<checkins::CheckinReply> reply;
  if (status == 200 && isUtf8Text(data))
    reply = checkins::parseCheckinReply(data, checkins.IDTmp.size());
  if (!reply) {
    platform::consoleWarning("check-in: the reply is not a check-in reply (HTTP " +
                             std::to_string(status) + ")");
    endFailedCheckIn(run);
    return;
  }

  // Satellites new to the catalogue are positioned at once, so they are drawn and get their
  // lines (an appended row otherwise waits until something asks for its position).
  const size_t rowsBefore = catalogue.satID.size();
  feed.appendSatelliteRecords(reply->records);
  for (size_t row = rowsBefore; row < catalogue.satID.size(); ++row)
    if (row < catalogue.orbit.size() && catalogue.orbit[row] >= 1)
      positionSatellite(static_cast<int64_t>(row), 1, "0.0", "0.0", "0.0", chains.CurrentThread, 0);
  // Each satellite is marked for an hour by its id: the reset finds the satellite's row then, and
  // leaves a later check-in's mark alone.
  for (const int64_t id : checkins.IDTmp) {
    const std::string satId = std::to_string(id);
    const int64_t row = catalogue.rowOf(satId);
    if (row < 0 || static_cast<size_t>(row) >= catalogue.DidCheckin.size()) continue;
    catalogue.DidCheckin[static_cast<size_t>(row)] = 1;
    const uint64_t mark = ++checkins.lastCheckinMark;
    checkins.checkinMarks[satId] = mark;
    later(kCheckinMarkSeconds, [satId, mark](ViewController& self) {
      const auto it = self.checkins.checkinMarks.find(satId);
      if (it == self.checkins.checkinMarks.end() || it->second != mark) return;
      self.checkins.checkinMarks.erase(it);
      const int64_t now = self.catalogue.rowOf(satId);
      if (now >= 0 && static_cast<size_t>(now) < self.catalogue.DidCheckin.size())
        self.catalogue.DidCheckin[static_cast<size_t>(now)] = 0;
    });
  }
  checkins.newRankNewSatBin = reply->rankPieces;
  // Duplicates come last first, so the positions not yet removed stay valid.
  for (const size_t i : reply->duplicates) {
    checkins.RemoveCount += 1;
    checkins.distTmp.erase(checkins.distTmp.begin() + static_cast<ptrdiff_t>(i));
    checkins.nameTmp.erase(checkins.nameTmp.begin() + static_cast<ptrdiff_t>(i));
    checkins.countryTmp.erase(checkins.countryTmp.begin() + static_cast<ptrdiff_t>(i));
    checkins.purposeTmp.erase(checkins.purposeTmp.begin() + static_cast<ptrdiff_t>(i));
    checkins.IDTmp.erase(checkins.IDTmp.begin() + static_cast<ptrdiff_t>(i));
  }
  checkins.viewHelperBool = 1;
}

void ViewController::endFailedCheckIn(uint64_t run) {
  if (run != checkins.checkinRun) return;
  // The result poll of this check-in stops; the next nearby pass sets the labels again.
  ++checkins.checkinRun;
  session.JustCheckedIn = 0;
  checkins.RemoveCount = 0;
  checkins.viewHelperBool = 0;
  checkins.IDTmp.clear();
  checkins.distTmp.clear();
  checkins.nameTmp.clear();
  checkins.countryTmp.clear();
  checkins.purposeTmp.clear();
  checkins.newRankNewSatBin = {"0", "0", "0"};
  if (CheckIn) CheckIn->setEnabled(true);
  if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(1); });
  showCheckInBanner(checkins::failureBanner());
  fadeOutCheckInBanner(3.0);
}

void ViewController::drawCheckInLines(const std::vector<int64_t>& ids) {
  drawCheckInLinesUntil(ids, platform::now() + kCheckinLineRetryLimit);
}

void ViewController::drawCheckInLinesUntil(const std::vector<int64_t>& ids, double giveUpAt) {
  std::vector<int64_t> retry;
  const globe::GeoPoint observer{location.myLong * kDegreesToRadians,
                                 location.myLat * kDegreesToRadians, kLineStartHeight};
  for (const int64_t id : ids) {
    const int64_t row = catalogue.rowOf(std::to_string(id));
    if (row < 0 || static_cast<size_t>(row) >= catalogue.posList.size()) continue;
    const auto& position = catalogue.posList[static_cast<size_t>(row)];
    if (position[0] == "0" || position[0] == "null") {
      // A satellite that is not in orbit is never positioned: no line to wait for.
      const auto& orbits = catalogue.orbit;
      if (static_cast<size_t>(row) < orbits.size() && orbits[static_cast<size_t>(row)] < 1)
        continue;
      retry.push_back(id);
      continue;
    }
    if (!globeCamera.theViewC) continue;
    globe::Polyline line;
    line.points = {
        observer,
        {numberOr0(position[1]), numberOr0(position[0]), numberOr0(position[2]) / kEarthRadiusKm}};
    line.color = {0, 0, 0, 1};
    line.width = kLineWidth;
    const globe::Handle handle = globeCamera.theViewC->add({line});
    later(kCheckinLineSeconds, [handle](ViewController& self) {
      if (self.globeCamera.theViewC) self.globeCamera.theViewC->remove(handle);
    });
  }
  if (retry.empty()) return;
  if (platform::now() >= giveUpAt) {
    platform::console("check-in: " + std::to_string(retry.size()) +
                      " satellites got no position within a minute; no line drawn to them");
    return;
  }
  later(kCheckinLineRetrySeconds,
        [retry, giveUpAt](ViewController& self) { self.drawCheckInLinesUntil(retry, giveUpAt); });
}
