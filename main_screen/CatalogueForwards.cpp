// The forwards of the delegate calls the catalogue feed, the chains and the sphere layer serve,
// and of the other concerns' calls to them.
#include "main_screen/ViewController.h"

// --- SatDelegate: the list screen's fetches (no completion of their own; waiters watch the flag)

std::string ViewController::fetchSatDataByIds(const std::vector<std::string>& ids, int listWaits) {
  return feed_.fetchSatDataByIds(ids, listWaits != 0, nullptr);
}
bool ViewController::fetchSatDataByCountry(const std::string& countryId, int listWaits) {
  return feed_.fetchSatDataByCountry(countryId, listWaits != 0, nullptr);
}
bool ViewController::fetchSatDataByPurpose(const std::string& purposeId, int listWaits) {
  return feed_.fetchSatDataByPurpose(purposeId, listWaits != 0, nullptr);
}

// The list screen's details, launch list and restyle openings: their own completion, no shared
// flag.
bool ViewController::fetchIdsForList(const std::vector<std::string>& ids,
                                     std::function<void(bool ok)> done) {
  const std::string sent = feed_.fetchSatDataByIds(ids, false, [done](const FetchResult& result) {
    if (done) done(result.ok);
  });
  return !sent.empty();
}

// The list screen's group jump: its own completion, no shared flag.
bool ViewController::fetchGroupForList(const std::string& groupId, int idType,
                                       std::function<void(bool ok)> done) {
  auto finished = [done](const FetchResult& result) {
    if (done) done(result.ok);
  };
  if (idType == 1) return feed_.fetchSatDataByCountry(groupId, false, finished);
  return feed_.fetchSatDataByPurpose(groupId, false, finished);
}

void ViewController::saveColorPrefs(const std::vector<ColorRule>& rules) {
  spheres_.saveColorPrefs(rules);
}

// --- SupPageDelegate: the render filter -----------------------------------------------------

void ViewController::applyRenderFilters() {
  feed_.applyRenderFilters();
}
void ViewController::setRenderFilterString(const std::string& value) {
  feed_.setRenderFilter(value);
}

// --- The entry points' fetches and the chains ------------------------------------------------
