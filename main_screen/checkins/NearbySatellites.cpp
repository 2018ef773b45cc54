// The nearby-satellite cycle: every 2 s the web service is asked which satellites are overhead and
// what a check-in would earn; the two labels, the check-in button and its image follow.
//
// One cycle runs at a time: each start (the start-up, again after a network-error retry) moves
// `checkins.nearbyCycle` on, and the passes and replies of an older cycle stop.
#include "common/Utf8Text.h"
#include "common/ViewHelpers.h"
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/checkins/CheckinRules.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"

namespace {
constexpr double kImageFade = 0.2;
constexpr double kUnavailableAlpha = 0.5;
}  // namespace

void ViewController::requestNearbySatellites() {
  const uint64_t cycle = ++checkins.nearbyCycle;
  checkins.NearbyCheckHelperBool = 0;
  nearbyPass(cycle);
}

void ViewController::nearbyPass(uint64_t cycle) {
  if (cycle != checkins.nearbyCycle) return;
  updateNearbyLabels(cycle);
  if (location.AddingManualLocation || location.ManualLocationEnabled || location.myLat == 0 ||
      chains.killThread != 0) {
    checkins.NearbyCheckHelperBool = -1;
    return;
  }
  std::vector<std::string> checked;
  const size_t rows = std::min(catalogue.satID.size(), catalogue.DidCheckin.size());
  for (size_t row = 0; row < rows; ++row)
    if (catalogue.DidCheckin[row] == 1) checked.push_back(catalogue.satID[row]);
  const std::string url = platform::Config::serviceUrl(kNearbyScript) + "?" +
                          checkins::nearbyQuery(location.myLat, location.myLong, checked);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().get(url, {}, [weak, cycle](net::Response response) {
    later(weak, 0, [cycle, response = std::move(response)](ViewController& self) {
      self.applyNearbyReply(cycle, response.data, response.error, response.status);
    });
  });
}

void ViewController::applyNearbyReply(uint64_t cycle, const std::string& data,
                                      const std::string& error, long status) {
  if (cycle != checkins.nearbyCycle) return;
  if (!error.empty()) {
    platform::consoleError(error);
    checkins.NearbyCheckHelperBool = -1;
    return;
  }
  std::optional<checkins::NearbyReply> reply;
  if (status == 200 && isUtf8Text(data)) reply = checkins::parseNearbyReply(data);
  if (!reply) {
    platform::consoleWarning("nearby: the reply is not a nearby reply (HTTP " +
                             std::to_string(status) + ")");
    checkins.NearbyCheckHelperBool = -1;
    return;
  }
  checkins.nearbySatCount = reply->satCount;
  checkins.nearbyPointCount = reply->pointCount;
  checkins.nearbySatIdBin = std::move(reply->ids);
  checkins.nearbySatPointBin = std::move(reply->points);
  checkins.NearbyCheckHelperBool = 1;
}

void ViewController::updateNearbyLabels(uint64_t cycle) {
  if (cycle != checkins.nearbyCycle) return;
  if (checkins.NearbyCheckHelperBool == 0) {
    later(kNearbyPollSeconds, [cycle](ViewController& self) { self.updateNearbyLabels(cycle); });
    return;
  }
  const bool manual = location.ManualLocationEnabled;
  if ((checkins.NearbyCheckHelperBool == 1 || manual) && session.JustCheckedIn == 0) {
    const bool guideWaitsForCheckin =
        tutorials.TutorialModeOn == 1 && SatListVC && SatListVC->pastCheckID.empty();
    if (checkins.nearbyPointCount < 1) {
      if (CheckIn) CheckIn->setEnabled(false);
      for (const auto& label : {NearbyLabel1, NearbyLabel2}) {
        if (!label) continue;
        label->setText(label == NearbyLabel1
                           ? (manual ? "MANUAL LOCATION ENABLED" : "NO NEW SATELLITES NEARBY")
                           : "CHECK-IN NOT AVAILABLE");
        label->setFont(ui::Font::medium(15));
      }
      if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(kUnavailableAlpha); });
      if (guideWaitsForCheckin && tutorials.TutorialCheckinImage)
        tutorials.TutorialCheckinImage->setAlpha(kUnavailableAlpha);
    } else {
      if (CheckIn) CheckIn->setEnabled(true);
      const int64_t count = checkins.nearbySatCount;
      const std::string first =
          std::to_string(count) + " NEARBY SATELLITE" + (count > 1 ? "S" : "");
      const std::string second =
          "CHECK IN TO GAIN " + std::to_string(checkins.nearbyPointCount) + " POINTS";
      for (const auto& label : {NearbyLabel1, NearbyLabel2}) {
        if (!label) continue;
        label->setText(label == NearbyLabel1 ? first : second);
        label->setFont(ui::Font::bold(14));
        setLetterSpacing(*label, kernValue);
      }
      if (CheckInImage) ui::animate(kImageFade, [&] { CheckInImage->setAlpha(1); });
      if (guideWaitsForCheckin && tutorials.TutorialCheckinImage)
        tutorials.TutorialCheckinImage->setAlpha(1);
    }
  }
  checkins.nearbySatCount = 0;
  checkins.nearbyPointCount = 0;
  checkins.NearbyCheckHelperBool = 0;
  later(kNearbyPassSeconds, [cycle](ViewController& self) { self.nearbyPass(cycle); });
}
