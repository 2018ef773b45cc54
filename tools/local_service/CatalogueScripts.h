// The loopback service's catalogue scripts: the catalogue, its categories and validation, and the
// on-demand fetches by purpose, origin, designator, NORAD number and id list (with events).
//
// Promises:
// - registerCatalogueScripts() serves a sample catalogue (default 2,000 objects) and its events,
//   generated for the app clock's time at registration (or the start of its UTC day, with
//   CatalogueWorldOptions::sameAllDay), and answers the eight scripts from them in
//   the reply forms the app reads; the selection rules are written at the top of
//   CatalogueScripts.cpp.
// - The world it returns is read and changed only under the service's lock: change it inside
//   LocalService::update().
//
// Limits: the catalogue never changes by itself; a test "rebuilds" it by moving cacheCreatedTime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/local_service/LocalService.h"
#include "tools/local_service/SampleCatalogue.h"

namespace localservice {

inline constexpr size_t kDefaultCatalogueSize = 2000;

struct CatalogueWorldOptions {
  size_t catalogueSize = kDefaultCatalogueSize;
  uint64_t seed = 20231119;
  // The catalogue and its events are made for the start of the UTC day of registration
  // (sampleDayStart) instead of its instant: every start on one day serves the same ids, element
  // sets and events, so a favourite or a reminder outlives a restart. The program sets it; tests
  // that work from the clock's instant leave it off.
  bool sameAllDay = false;
};

// 00:00 UTC of the day that holds the Unix time.
double sampleDayStart(double unixTime);

// The fields of a catalogue request the service honours.
struct CatalogueSelection {
  bool showByDefault = false;                  // render filter flag not "0"
  std::vector<std::string> purposeExceptions;  // render filter pieces without "-"
  std::vector<std::string> originExceptions;   // render filter pieces after "-"
  std::vector<std::string> favourites;         // "favString" ids
  std::vector<std::string> colouredIds;        // satellite ids of kind-2 rules in "myColors"
  bool upcomingReentry = false, upcomingConjunction = false;
  bool activeRadio = false, inactiveRadio = false;
  bool leo = false, meo = false, geo = false, eeo = false;
  int64_t lessThanDaysOld = 0;
};

// What the catalogue scripts answer from: generated on first use, for the app clock's time at
// registration, so services that never serve a catalogue pay nothing.
struct CatalogueWorld {
  SampleCatalogue catalogue;
  std::vector<nlohmann::json> events;
  // Unix seconds when the service "built" its catalogue (sent as "cacheCreatedTime").
  int64_t cacheCreatedTime = 0;

  // Generates the data when not done yet; returns this world.
  CatalogueWorld& ready();

  CatalogueWorldOptions options;
  double epochUnix = 0;
  bool built = false;

  // Made once per catalogue, so that a request only selects: each record's text in the catalogue
  // reply (for the cacheCreatedTime and size they were made at; a changed catalogue moves
  // cacheCreatedTime, as the service's does), and each satellite's events as (decay, Unix
  // seconds) for the events they were made from.
  struct EventTime {
    bool decay = false;
    long long when = 0;
  };
  std::vector<std::string> replyRecords;
  int64_t replyRecordsCreated = 0;
  std::unordered_map<std::string, std::vector<EventTime>> eventTimes;
  size_t eventTimesFrom = 0;
  // The catalogue reply for the selection, from the kept record texts. The last reply is kept:
  // a request that selects the same records gets it again without a copy, as a service hands out
  // the catalogue it has ready.
  std::shared_ptr<const std::string> catalogueReply(const CatalogueSelection& selection,
                                                    double nowUnix);
  std::vector<size_t> lastReplyRecords;
  // The list search's keys, made once per catalogue: each satellite's name and designator with
  // its ASCII letters lowered (as `lower` gives them) and its NORAD number as std::stol reads it
  // (readable 0 when it throws), in catalogue order.
  struct SearchKeys {
    std::vector<std::string> lowerNames, lowerDesignators;
    std::vector<long> norads;
    std::vector<uint8_t> noradReadable;
    int64_t created = 0;
  };
  const SearchKeys& searchKeys();
  SearchKeys searchKeys_;
  int64_t lastReplyCreated = 0;
  std::shared_ptr<const std::string> lastReply;
};

// The options registerCatalogueScripts(service) uses (the program's --catalogue-size).
void setDefaultCatalogueOptions(const CatalogueWorldOptions& options);
CatalogueWorldOptions defaultCatalogueOptions();

// Builds a world for now on the app clock and registers the eight scripts on it.
std::shared_ptr<CatalogueWorld> registerCatalogueScripts(LocalService& service,
                                                         const CatalogueWorldOptions& options);
std::shared_ptr<CatalogueWorld> registerCatalogueScripts(LocalService& service);

// Makes the catalogue ready with the reply that shows every object (render filter "1") and its
// gzip form, as a service has its catalogue file ready before anyone asks; the reply's status.
// Seconds at large catalogues: the program calls it before it listens.
int prepareCatalogueReply(LocalService& service);

// Reads a catalogue request body (missing fields count as empty, false or 0).
CatalogueSelection selectionFromRequest(const nlohmann::json& body);

// Whether the catalogue reply for `selection` holds the satellite.
bool catalogueIncludes(const SampleSatellite& sat, const CatalogueSelection& selection,
                       const CatalogueWorld& world, double nowUnix);

}  // namespace localservice
