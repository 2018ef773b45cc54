/*
 * Builds the start-up news bundle as one JSON object and registers a script that sends it back
 * unchanged on every request. Small helpers shape the filter pages and the title ladder, and
 * sampleNewsBundle() puts them together with the notice, article rules, descriptions and tags.
 * registerNewsScripts() moves the bundle into the handler, so later changes reach callers only by
 * registering again.
 */
#include "tools/local_service/NewsScripts.h"

#include <utility>

namespace localservice {

namespace {

using nlohmann::json;

// A choice row: `value` is what the chosen row stores under its page's "id" key, text or number as
// the filter expects.
json listItem(const char* title, json value) {
  return {{"title", title}, {"value", std::move(value)}};
}

// A drill row carries no value; its "id" is the key of another page in the same object, so
// renaming a page means renaming every drillItem that points to it.
json drillItem(const char* title, const char* page) {
  return {{"title", title}, {"id", page}};
}

// Pages built here always have the "list" filter type, no search bar and an empty "sourceUrl";
// slider, precedence and date-range pages are written out by hand below.
json listPage(const char* title, const char* description, const char* id, int listMode,
              json items) {
  return {{"title", title},
          {"description", description},
          {"filterType", "list"},
          {"id", id},
          {"showSearchBar", false},
          {"listMode", listMode},
          {"items", std::move(items)},
          {"sourceUrl", ""}};
}

// The values offered in each list page are the ones the default filter objects at the end use,
// e.g. "newest" and orbit types 1 to 4.
json filterPages() {
  json pages = json::object();
  // Satellite list screen.
  pages["presetListDataForSatlistSort"] = listPage(
      "SORT SATELLITES", "CHOOSE THE ORDER OF THE SEARCH RESULTS", "sortBy", 0,
      {listItem("NEWEST LAUNCH FIRST", "newest"), listItem("OLDEST LAUNCH FIRST", "oldest"),
       listItem("BY NAME", "name"), listItem("BY NORAD NUMBER", "norad")});
  // The filter page lists the three sub-pages below by key; each must exist in `pages` or the
  // drill leads nowhere.
  pages["presetListDataForSatlistFilter"] = listPage(
      "FILTER SATELLITES", "NARROW THE SEARCH RESULTS", "filterSelectList", 2,
      {drillItem("ORBIT TYPE", "satlistOrbitTypes"), drillItem("AMATEUR RADIO", "satlistRadio"),
       drillItem("LAUNCHED WITHIN", "satlistMaxAge")});
  pages["satlistOrbitTypes"] =
      listPage("ORBIT TYPE", "SHOW SATELLITES IN THESE ORBITS", "orbitTypes", 1,
               {listItem("LOW EARTH ORBIT", 1), listItem("MEDIUM EARTH ORBIT", 2),
                listItem("GEOSTATIONARY ORBIT", 3), listItem("HIGHLY ELLIPTICAL ORBIT", 4)});
  pages["satlistRadio"] = listPage("AMATEUR RADIO", "SHOW SATELLITES BY THEIR RADIO", "radio", 0,
                                   {listItem("ANY", "any"), listItem("ACTIVE RADIO", "active"),
                                    listItem("INACTIVE RADIO", "inactive")});
  // Read as functions of #, valueExpression maps 50 to round(3650 × 0.25) = 913 days and 100 to
  // 3650, which matches the "10 YEARS" label. reciprocalExpression maps 913 back to about 50, and
  // 0 maps to 0, which stands for any age.
  pages["satlistMaxAge"] = {
      {"title", "LAUNCHED WITHIN"},
      {"description", "SHOW SATELLITES LAUNCHED IN THE LAST DAYS (0 FOR ANY AGE)"},
      {"filterType", "slider"},
      {"id", "maxAgeDays"},
      {"minValue", 0},
      {"maxValue", 100},
      {"minLabel", "ANY AGE"},
      {"maxLabel", "10 YEARS"},
      {"reciprocalExpression", "Math.sqrt(# / 3650) * 100"},
      {"expressions", json::array({{{"id", "valueForFilter"},
                                    {"valueExpression", "Math.round(3650 * Math.pow(# / 100, 2))"},
                                    {"precision", 0}}})},
      {"labelExpression", "WITHIN {valueForFilter} DAYS"}};
  // News and events screen.
  pages["presetListDataForNewsSort"] =
      listPage("SORT EVENTS", "CHOOSE THE ORDER OF THE EVENTS", "sortBy", 0,
               {listItem("SOONEST FIRST", "soonest"), listItem("LATEST FIRST", "latest"),
                listItem("NEWEST REPORT FIRST", "created")});
  pages["presetListDataForNewsFilter"] =
      listPage("FILTER EVENTS", "NARROW THE EVENT LIST", "filterSelectList", 2,
               {drillItem("EVENT TYPE", "newsEventTypes"),
                drillItem("RE-ENTRY PRECEDENCE", "newsPrecedence"),
                drillItem("DATE RANGE", "newsDateRange")});
  pages["newsEventTypes"] = listPage("EVENT TYPE", "SHOW THESE KINDS OF EVENTS", "eventTypes", 1,
                                     {listItem("CLOSE APPROACHES", 0), listItem("RE-ENTRIES", 1)});
  // Carries no items; the allowed levels are those in the default's "allowedPrecedence", 1 to 4.
  pages["newsPrecedence"] = {{"title", "RE-ENTRY PRECEDENCE"},
                             {"description", "SHOW RE-ENTRY REPORTS OF THESE LEVELS"},
                             {"filterType", "precedence"},
                             {"id", "allowedPrecedence"}};
  // One page sets two keys, "minDate" and "maxDate", named by minId and maxId; both default to 0,
  // open at that end.
  pages["newsDateRange"] = {
      {"title", "DATE RANGE"},     {"description", "SHOW EVENTS BETWEEN THESE DAYS"},
      {"filterType", "dateRange"}, {"id", "Date"},
      {"minId", "minDate"},        {"maxId", "maxDate"}};
  // The hosts' default filter objects.
  pages["defaultSatListFilterString"] = {
      {"sortBy", "newest"}, {"orbitTypes", {1, 2, 3, 4}}, {"radio", "any"}, {"maxAgeDays", 0}};
  // "eventTypes" {0, 1} matches the two values of the newsEventTypes page, so every kind is shown
  // by default.
  pages["defaultNewsFilterString"] = {{"sortBy", "soonest"},
                                      {"eventTypes", {0, 1}},
                                      {"allowedPrecedence", {1, 2, 3, 4}},
                                      {"minDate", 0},
                                      {"maxDate", 0}};
  return pages;
}

// Marks must rise from row to row, since the bundle promises a ladder in ascending "startMark"
// order; the first row starts at 0.
json titleLadder() {
  struct Step {
    const char* title;
    int startMark;
    const char* description;
    const char* slug;
  };
  // Static, so the table is built once; the JSON array is still made anew at each call.
  static const Step kSteps[] = {
      {"CADET", 0, "EVERY OBSERVER STARTS HERE.", "cadet"},
      {"SPOTTER", 100, "YOU HAVE CAUGHT YOUR FIRST SATELLITES OVERHEAD.", "spotter"},
      {"TRACKER", 300, "YOU KNOW WHEN TO LOOK UP.", "tracker"},
      {"OBSERVER", 700, "A REGULAR UNDER THE NIGHT SKY.", "observer"},
      {"NAVIGATOR", 1500, "YOU FIND YOUR WAY AROUND EVERY ORBIT.", "navigator"},
      {"ASTRONOMER", 3000, "FEW PASSES ESCAPE YOU.", "astronomer"},
      {"COMMANDER", 6000, "THE SKY REPORTS TO YOU.", "commander"},
      {"ORBITAL LEGEND", 12000, "THE HIGHEST TITLE THERE IS.", "legend"},
  };
  json ladder = json::array();
  for (const Step& step : kSteps) {
    // Each link is a fixed prefix followed by the step's slug.
    ladder.push_back({{"title", step.title},
                      {"startMark", step.startMark},
                      {"description", step.description},
                      {"link", std::string("https://orbelune.example/titles/") + step.slug}});
  }
  return ladder;
}

}  // namespace

// Builds a fresh object at each call, so a test may change its copy without touching later
// bundles.
json sampleNewsBundle() {
  json bundle = json::object();
  bundle["notificationCache"] = {
      {"id", "1"},
      {"title", "WELCOME TO ORBELUNE"},
      {"body",
       "TAP A SATELLITE TO SEE WHERE IT IS GOING. CHECK IN WHEN ONE PASSES OVERHEAD TO "
       "EARN POINTS."},
      {"buttonText", "SHOW THE STATIONS"},
      {"imageUrl", ""},
      {"buttonLink", ""},
      {"buttonSats", "1703,89668"}};
  // Each entry keeps its ids as strings; only the third replaces its title.
  bundle["newsCache"] = json::array({
      {{"name", "24001"}, {"satID", "1703"}, {"titleReplace", ""}, {"IDtype", "0"}},
      {{"name", "24002"}, {"satID", "52"}, {"titleReplace", ""}, {"IDtype", "2"}},
      {{"name", "24003"},
       {"satID", "-2"},
       {"titleReplace", "A NEW CREW ARRIVES AT THE STATION"},
       {"IDtype", ""}},
      {{"name", "24004"}, {"satID", "-1"}, {"titleReplace", ""}, {"IDtype", ""}},
      {{"name", "24005"}, {"satID", "1"}, {"titleReplace", ""}, {"IDtype", "3"}},
  });
  bundle["FilterObjectsCache"] = filterPages();
  bundle["TitleCache"] = titleLadder();
  // Descriptions are keyed by "satid" as a string, the same ids the tag list uses.
  bundle["SatDescriptionJsonCache"] = json::array({
      {{"satid", "1703"},
       {"description",
        "THE INTERNATIONAL SPACE STATION, CREWED WITHOUT A BREAK SINCE 2000, "
        "ORBITS THE EARTH ABOUT EVERY 93 MINUTES."}},
      {{"satid", "2401"},
       {"description",
        "THE HUBBLE SPACE TELESCOPE HAS OBSERVED THE UNIVERSE FROM LOW EARTH "
        "ORBIT SINCE 1990. ASTRONAUTS VISITED IT FIVE TIMES TO REPAIR IT AND TO FIT NEW "
        "CAMERAS AND SPECTROGRAPHS. ITS IMAGES HAVE MEASURED HOW FAST THE UNIVERSE EXPANDS, "
        "FOUND THE AGES OF THE OLDEST STARS AND READ THE AIR OF PLANETS AROUND OTHER SUNS."}},
      {{"satid", "89668"},
       {"description", "TIANHE IS THE CORE MODULE OF THE CHINESE SPACE STATION."}},
      {{"satid", "4120"},
       {"description", "A GEOSTATIONARY WEATHER SATELLITE WATCHING THE AMERICAS."}},
  });
  // Every "tag" here must be a "tagid" of TagDictionaryJsonCache below (1, 2 or 3).
  bundle["TagSatsJsonCache"] = json::array({
      {{"satid", "1703"}, {"tag", "1"}},
      {{"satid", "89668"}, {"tag", "1"}},
      {{"satid", "2401"}, {"tag", "2"}},
      {{"satid", "4120"}, {"tag", "3"}},
      {{"satid", "3892"}, {"tag", "3"}},
  });
  bundle["TagDictionaryJsonCache"] = json::array({
      {{"tagid", "1"}, {"tagname", "CREWED STATIONS"}},
      {{"tagid", "2"}, {"tagname", "SPACE TELESCOPES"}},
      {{"tagid", "3"}, {"tagname", "WEATHER WATCHERS"}},
  });
  return bundle;
}

// The bundle is moved into the handler's capture. addScript replaces an earlier handler under the
// same name, so a second call swaps what is served.
void registerNewsScripts(LocalService& service, nlohmann::json bundle) {
  service.addScript(kNewsBundleScript,
                    [bundle = std::move(bundle)](const ServiceRequest&, ServiceData&) {
                      // The request and the data are ignored. The kept object is turned into a
                      // reply again at each request rather than cached.
                      return ServiceReply::json(bundle);
                    });
}

}  // namespace localservice
