/*
 * Registers the ping echo script and every script group on the service. The catalogue group's
 * result passes through the list group, and what that returns is shared with the card, check-in
 * and event-search groups.
 */
#include "tools/local_service/Scripts.h"

#include "tools/local_service/AccountScripts.h"
#include "tools/local_service/ArticleScripts.h"
#include "tools/local_service/CardScripts.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/CheckinScripts.h"
#include "tools/local_service/EventSearchScripts.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/NewsScripts.h"

namespace localservice {

void registerPingScript(LocalService& service) {
  service.addScript("ping.php", [](const ServiceRequest& request, ServiceData&) {
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& item : request.fields) {
      // A field without a value becomes [name, null].
      fields.push_back({item.name, item.value ? nlohmann::json(*item.value) : nlohmann::json()});
    }
    nlohmann::json echo = {
        {"method", request.method},
        {"path", request.path},
        {"contentType", request.contentType},
        {"body", request.body},
        {"fields", fields},
        {"json", request.json ? *request.json : nlohmann::json()},
    };
    return ServiceReply::json(echo);
  });
}

void registerScripts(LocalService& service) {
  registerPingScript(service);
  // The catalogue must exist before the groups that take it, so these calls come first.
  const auto catalogue = registerListScripts(service, registerCatalogueScripts(service));
  registerCardScripts(service, catalogue);
  registerAccountScripts(service);
  registerNewsScripts(service);
  registerArticleScripts(service);
  registerLeaderScripts(service);
  registerCheckinScripts(service, catalogue);
  registerEventSearchScripts(service, catalogue);
}

}  // namespace localservice
