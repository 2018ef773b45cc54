// The loopback service's satellite card scripts: statistics with radio details, and category
// descriptions, launches and random satellites.
#include "tools/local_service/CardScripts.h"

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/PurposePictures.h"
#include "tools/local_service/ServiceData.h"

namespace localservice {

namespace {

// A stable number of a satellite id (FNV-1a), the same on every machine.
uint64_t idHash(const std::string& id) {
  uint64_t h = 1469598103934665603ULL;
  // Each byte is mixed in by xor and then multiplied. The unsigned product wraps modulo 2^64, so
  // the result depends only on the bytes of the id.
  for (unsigned char c : id) h = (h ^ c) * 1099511628211ULL;
  return h;
}

std::string megahertz(double value) {
  char text[32];
  // Three decimals, so 145.8 is written "145.800".
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

nlohmann::json radioItem(const SampleSatellite& sat) {
  nlohmann::json item = {{"name", sat.satName}};
  // A satellite without amateur radio gets only its name and this status, with no channels or
  // mode.
  if (sat.radio == RadioState::None) {
    item["status"] = "no amateur radio on board";
    return item;
  }
  const char* status = sat.radio == RadioState::Active ? "active" : "inactive";
  // Satellite "1703" always gets the same fixed channel, whatever its hash.
  if (sat.satID == "1703") {  // the station's voice channel
    item["downlink"] = "145.800";
    item["mode"] = "FM";
    item["status"] = status;
    return item;
  }
  // Amateur allocations: a 2 m beacon, a 70 cm data downlink, a linear transponder or an FM
  // repeater, each on a channel of its own.
  static const char* const kDataModes[] = {"GMSK 9600", "BPSK 1200", "FSK 4800", "AFSK 1200",
                                           "LoRa"};
  // Separate bit ranges of the hash choose the channels and the layout. vhf steps 0.005 MHz from
  // 145.800 up to 146.000, and uhf from 435.000 up to 438.000. For example, h % 41 == 3 gives
  // 145.815. Bits 20 and 21 choose one of the four layouts, and bits 24 and up choose the data
  // mode.
  const uint64_t h = idHash(sat.satID);
  const double vhf = 145.800 + 0.005 * static_cast<double>(h % 41);
  const double uhf = 435.000 + 0.005 * static_cast<double>((h >> 8) % 601);
  switch ((h >> 20) % 4) {
    case 0:
      item["beacon"] = megahertz(vhf);
      item["mode"] = "CW";
      break;
    case 1:
      item["downlink"] = megahertz(uhf);
      item["mode"] = kDataModes[(h >> 24) % 5];
      break;
    case 2:
      item["uplink"] = megahertz(vhf);
      item["downlink"] = megahertz(uhf);
      item["mode"] = "SSB/CW linear transponder";
      break;
    default:
      item["uplink"] = megahertz(uhf);
      item["downlink"] = megahertz(vhf);
      item["mode"] = "FM repeater";
      break;
  }
  item["status"] = status;
  return item;
}

std::string launchedWithText(const SampleCatalogue& catalogue, const std::string& designator) {
  // Trailing letters are cut off, so "2023-001A" becomes "2023-001". A designator made only of
  // letters leaves an empty launch, which gives "".
  size_t end = designator.size();
  while (end > 0 && std::isalpha(static_cast<unsigned char>(designator[end - 1]))) --end;
  const std::string launch = designator.substr(0, end);
  if (launch.empty() || designator == "TBD") return "";
  std::string objects, debris;
  bool found = false;
  for (const SampleSatellite& sat : catalogue.satellites) {
    // A satellite belongs to the launch only if its designator continues with a letter right after
    // the launch part. "2023-001A" matches "2023-001", but "2023-0012A" does not.
    if (sat.intldes.size() <= launch.size() || sat.intldes.compare(0, launch.size(), launch) != 0 ||
        !std::isalpha(static_cast<unsigned char>(sat.intldes[launch.size()])))
      continue;
    found = true;
    // Satellites with purpose "61" go only into the debris list; all others become id>name>status>
    // triples.
    if (sat.purpose == "61") {
      debris += (debris.empty() ? "" : ">") + sat.satID;
    } else {
      const char* status = sat.orbit < 0 ? "-1" : sat.orbit == 0 ? "0" : "1";
      objects += sat.satID + ">" + sat.satName + ">" + status + ">";
    }
  }
  if (!found) return "";
  // Debris ids are joined by ">" with no trailing separator, for example "2023-001|7>ONE>1>|9>10".
  return launch + "|" + objects + "|" + (debris.empty() ? " " : debris);
}

void registerCardScripts(LocalService& service, std::shared_ptr<CatalogueWorld> world) {
  service.addScript(
      kUserSatDetailsScript, [world](const ServiceRequest& request, ServiceData& data) {
        const std::string user = request.field("userID");
        const std::string satId = request.field("satID");
        nlohmann::json reply = {{"checkedInWith", "NO"}, {"count", "0"}, {"sum", "0"}};
        for (const SatelliteCheckinTotals& totals : data.satelliteCheckins)
          if (std::to_string(totals.userId) == user && totals.satId == satId && totals.count > 0) {
            reply["checkedInWith"] = "YES";
            reply["count"] = std::to_string(totals.count);
            reply["sum"] = std::to_string(totals.points);
          }
        reply["radioIncluded"] = false;
        // ready() builds the catalogue on first use. A satID not in the catalogue leaves
        // "radioIncluded" false with no "radioItems".
        for (const SampleSatellite& sat : world->ready().catalogue.satellites) {
          if (sat.satID != satId) continue;
          reply["radioIncluded"] = true;
          reply["radioItems"] = nlohmann::json::array({radioItem(sat)});
          break;
        }
        return ServiceReply::json(reply);
      });
  service.addScript(kPurposeDescriptionScript,
                    [world](const ServiceRequest& request, ServiceData&) {
                      const std::string id = request.field("purposeID");
                      for (const PurposeCategory& purpose : world->ready().catalogue.purposes)
                        if (purpose.id == id) return ServiceReply::text(purpose.longDescription);
                      return ServiceReply::text("");
                    });
  service.addScript(kLaunchedWithScript, [world](const ServiceRequest& request, ServiceData&) {
    return ServiceReply::text(launchedWithText(world->ready().catalogue, request.field("intldes")));
  });
  service.addScript(kPurposePictureScript, [world](const ServiceRequest& request, ServiceData&) {
    const std::string id = request.field("id");
    for (const PurposeCategory& purpose : world->ready().catalogue.purposes)
      if (purpose.id == id && !purpose.picture.empty()) {
        ServiceReply reply = ServiceReply::text(purposePicturePng(id));
        reply.contentType = "image/png";
        return reply;
      }
    return ServiceReply::error(404);
  });
  // The picks go round the satellites on the globe, so successive presses differ.
  auto nextPick = std::make_shared<size_t>(0);
  // The cursor lives in this handler's shared_ptr and persists between requests. It advances on
  // every satellite tried, so the next call starts after the last one looked at.
  service.addScript(kRandomSatelliteScript, [world, nextPick](const ServiceRequest&, ServiceData&) {
    const auto& satellites = world->ready().catalogue.satellites;
    // Each call looks at each satellite at most once. An empty catalogue skips the loop, which
    // also avoids the modulo by zero, and a catalogue with nothing at orbit 1 or above answers
    // "-1".
    for (size_t tried = 0; tried < satellites.size(); ++tried) {
      const SampleSatellite& sat = satellites[(*nextPick)++ % satellites.size()];
      if (sat.orbit >= 1) return ServiceReply::text(satelliteRecordText(sat));
    }
    return ServiceReply::text("-1");
  });
}

}  // namespace localservice
