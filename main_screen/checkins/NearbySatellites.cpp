// The nearby-satellite cycle: every 2 s the web service is asked which satellites are overhead and
// what a check-in would earn; the two labels, the check-in button and its image follow.
//
// One cycle runs at a time: each start (the start-up, again after a network-error retry) moves
// `nearbyCycle` on, and the passes and replies of an older cycle stop.
#include <algorithm>

#include "common/Storage.h"
#include "common/Utf8Text.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/checkins/CheckIns.h"
#include "main_screen/checkins/CheckinRules.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kImageFade = 0.2;
constexpr double kUnavailableAlpha = 0.5;
}  // namespace

void CheckIns::requestNearbySatellites() {
  const uint64_t cycle = ++nearbyCycle;
  NearbyCheckHelperBool = 0;
  nearbyPass(cycle);
}

void CheckIns::nearbyPass(uint64_t cycle) {
  if (cycle != nearbyCycle) return;
  updateNearbyLabels(cycle);
  const Place place = observerPlace();
  if (place.choosingManual || place.manual || place.latitude == 0 ||
      roles_.positions.stopFlag() != 0) {
    NearbyCheckHelperBool = -1;
    return;
  }
  const std::string url =
      platform::Config::serviceUrl(kNearbyScript) + "?" +
      checkins::nearbyQuery(place.latitude, place.longitude, alreadyCheckedIds());
  net::UrlSession::shared().get(url, {}, [weak = weakSelf(), cycle](net::Response response) {
    platform::mainQueue().async(
        whileAlive(weak, [cycle, response = std::move(response)](CheckIns& self) {
          self.applyNearbyReply(cycle, response.data, response.error, response.status);
        }));
  });
}

std::vector<std::string> CheckIns::alreadyCheckedIds() {
  std::vector<std::string> checked;
  const size_t rows = std::min(catalogue_.satID().size(), catalogue_.DidCheckin().size());
  for (size_t row = 0; row < rows; ++row)
    if (catalogue_.DidCheckin()[row] == 1) checked.push_back(catalogue_.satID()[row]);
  // A start within the hour of a check-in has no marked rows: the stored check-ins name them, so
  // the offer counts only what a check-in would still give.
  readRecentCheckins();
  for (std::string& id :
       checkins::recentlyCheckedIds(recentCheckins, roles_.member.userId(), platform::now()))
    if (std::find(checked.begin(), checked.end(), id) == checked.end())
      checked.push_back(std::move(id));
  return checked;
}

void CheckIns::readRecentCheckins() {
  if (recentCheckinsRead) return;
  recentCheckinsRead = true;
  if (!Storage::exists(kRecentCheckinsFile)) return;
  // This run's check-ins (none before the first nearby request, as a rule) come after the file's.
  std::vector<checkins::RecentCheckin> stored = checkins::parseRecentCheckins(
      Storage::load(kRecentCheckinsFile).value_or(""), platform::now());
  stored.insert(stored.end(), recentCheckins.begin(), recentCheckins.end());
  recentCheckins = std::move(stored);
}

void CheckIns::rememberCheckins(const std::vector<int64_t>& ids) {
  if (ids.empty()) return;
  readRecentCheckins();
  const double now = platform::now();
  // Those whose hour is over go; the file stays a few lines long.
  std::erase_if(recentCheckins, [now](const checkins::RecentCheckin& c) {
    return now - c.time >= checkins::kCheckinHourSeconds;
  });
  for (const int64_t id : ids)
    recentCheckins.push_back({roles_.member.userId(), std::to_string(id), now});
  Storage::save(checkins::recentCheckinsText(recentCheckins), kRecentCheckinsFile);
}

void CheckIns::applyNearbyReply(uint64_t cycle, const std::string& data, const std::string& error,
                                long status) {
  if (cycle != nearbyCycle) return;
  if (!error.empty()) {
    platform::consoleError(error);
    NearbyCheckHelperBool = -1;
    return;
  }
  std::optional<checkins::NearbyReply> reply;
  if (status == 200 && isUtf8Text(data)) reply = checkins::parseNearbyReply(data);
  if (!reply) {
    platform::consoleWarning("nearby: the reply is not a nearby reply (HTTP " +
                             std::to_string(status) + ")");
    NearbyCheckHelperBool = -1;
    return;
  }
  nearbySatCount = reply->satCount;
  nearbyPointCount = reply->pointCount;
  nearbySatIdBin = std::move(reply->ids);
  nearbySatPointBin = std::move(reply->points);
  NearbyCheckHelperBool = 1;
}

void CheckIns::updateNearbyLabels(uint64_t cycle) {
  if (cycle != nearbyCycle) return;
  if (NearbyCheckHelperBool == 0) {
    later(kNearbyPollSeconds, [cycle](CheckIns& self) { self.updateNearbyLabels(cycle); });
    return;
  }
  const bool manual = observerPlace().manual;
  if ((NearbyCheckHelperBool == 1 || manual) && !roles_.member.justCheckedIn()) {
    if (nearbyPointCount < 1) {
      if (CheckIn) CheckIn->setEnabled(false);
      for (const auto& label : {NearbyLabel1, NearbyLabel2}) {
        if (!label) continue;
        label->setText(label == NearbyLabel1
                           ? (manual ? "MANUAL LOCATION ENABLED" : "NO NEW SATELLITES NEARBY")
                           : "CHECK-IN NOT AVAILABLE");
        label->setFont(ui::Font::medium(15));
      }
      if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(kUnavailableAlpha); });
      host_.checkinGuideImageAlpha(kUnavailableAlpha);
    } else {
      if (CheckIn) CheckIn->setEnabled(true);
      const int64_t count = nearbySatCount;
      const std::string first =
          std::to_string(count) + " NEARBY SATELLITE" + (count > 1 ? "S" : "");
      const std::string second = "CHECK IN TO GAIN " + std::to_string(nearbyPointCount) + " POINTS";
      const ui::Font font = ui::Font::bold(14);
      const double spacing = roles_.colours.letterSpacing();
      for (const auto& label : {NearbyLabel1, NearbyLabel2}) {
        if (!label) continue;
        // Set as spaced runs at once: the same words set again count no change (setting the
        // plain text first would drop the spacing and put it back, drawing a frame for nothing).
        label->setFont(font);
        label->setAttributedText(ui::Label::letterSpaced(label == NearbyLabel1 ? first : second,
                                                         font, label->textColor(), spacing));
      }
      if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(1); });
      host_.checkinGuideImageAlpha(1);
    }
  }
  nearbySatCount = 0;
  nearbyPointCount = 0;
  NearbyCheckHelperBool = 0;
  later(kNearbyPassSeconds, [cycle](CheckIns& self) { self.nearbyPass(cycle); });
}
