// A main screen talking real HTTP to the loopback service's catalogue scripts, on the manual
// clock: the service answers from a small generated catalogue; its hold and fault hooks decide
// when and how replies come.
#pragma once

#include <filesystem>
#include <memory>
#include <set>

#include "common/Storage.h"
#include "main_screen/catalogue/CatalogueTestSupport.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "support/LoopbackServiceTest.h"
#include "support/TestEnv.h"
#include "tools/local_service/CatalogueScripts.h"

namespace orbtest {

inline constexpr const char* kCatalogueScript = "appSats8-19-2023.php";
inline constexpr const char* kCategoriesScript = "appCats11-14-2021.php";
inline constexpr const char* kValidateScript = "appValidateSatCat.php";

class CatalogueNetworkTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    restoreScripts();
    ASSERT_TRUE(orbtest::startLoopbackService(service));
    newScreen();
  }
  void TearDown() override {
    vc.reset();
    orbtest::stopLoopbackService(service);
    advance(10);
  }

  // The catalogue scripts on a newly generated world (replacing any test's own handlers).
  void restoreScripts() {
    localservice::CatalogueWorldOptions options;
    options.catalogueSize = 300;
    world = localservice::registerCatalogueScripts(service, options);
  }

  // A fresh main screen with its view loaded.
  void newScreen() {
    vc = std::make_shared<CatalogueViewController>();
    vc->loadViewIfNeeded();
  }

  // Runs `read` on the service's catalogue under its lock.
  template <class F>
  void withWorld(F read) {
    service.update([&](localservice::ServiceData&) { read(world->ready()); });
  }
  localservice::SampleCatalogue catalogue() {
    localservice::SampleCatalogue copy;
    withWorld([&](localservice::CatalogueWorld& w) { copy = w.catalogue; });
    return copy;
  }
  std::vector<nlohmann::json> events() {
    std::vector<nlohmann::json> copy;
    withWorld([&](localservice::CatalogueWorld& w) { copy = w.events; });
    return copy;
  }
  int64_t cacheCreatedTime() {
    int64_t created = 0;
    withWorld([&](localservice::CatalogueWorld& w) { created = w.cacheCreatedTime; });
    return created;
  }

  // The screen's day-cache rule, waited on until the stored copy has been read back and the rule
  // has decided (its rows applied, or the catalogue asked for).
  bool applyDayCacheRule() {
    vc->feed().applyDayCacheRule();
    return waitUntil([&] { return !vc->feed().storedCatalogueReading(); });
  }

  // Waits until the catalogue request's reply is in (and its stored copy written) and the
  // categories are applied.
  bool waitForCatalogue() {
    return waitUntil([&] {
      return vc->feed().state().NetworkErrorBool != 0 && !vc->catalogue().purposeID().empty() &&
             vc->feed().state().catalogueSavesPending == 0;
    });
  }

  static void removeStored(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(*Storage::directoryUrl(StorageDirectory::documents) + "/" + name,
                            ignored);
  }

  localservice::LocalService service;
  std::shared_ptr<localservice::CatalogueWorld> world;
  std::shared_ptr<CatalogueViewController> vc;
};

}  // namespace orbtest
