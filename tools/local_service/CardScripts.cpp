// The loopback service's satellite card scripts: statistics with radio details, and category
// descriptions.
#include "tools/local_service/CardScripts.h"

#include <nlohmann/json.hpp>

#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/ServiceData.h"

namespace localservice {

void registerCardScripts(LocalService& service, std::shared_ptr<CatalogueWorld> world) {
  service.addScript(kUserSatDetailsScript, [world](const ServiceRequest& request,
                                                   ServiceData& data) {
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
    for (const SampleSatellite& sat : world->ready().catalogue.satellites) {
      if (sat.satID != satId || sat.radio == RadioState::None) continue;
      const bool active = sat.radio == RadioState::Active;
      reply["radioIncluded"] = true;
      reply["radioItems"] = nlohmann::json::array({{{"name", sat.satName},
                                                    {"downlink", active ? "145.800" : "435.250"},
                                                    {"mode", "FM"},
                                                    {"status", active ? "active" : "inactive"}}});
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
  // The picks go round the satellites on the globe, so successive presses differ.
  auto nextPick = std::make_shared<size_t>(0);
  service.addScript(kRandomSatelliteScript, [world, nextPick](const ServiceRequest&, ServiceData&) {
    const auto& satellites = world->ready().catalogue.satellites;
    for (size_t tried = 0; tried < satellites.size(); ++tried) {
      const SampleSatellite& sat = satellites[(*nextPick)++ % satellites.size()];
      if (sat.orbit >= 1) return ServiceReply::text(satelliteRecordText(sat));
    }
    return ServiceReply::text("-1");
  });
}

}  // namespace localservice
