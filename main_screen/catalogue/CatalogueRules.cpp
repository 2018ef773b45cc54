// The catalogue request body, the render filter's purpose decision and event member texts.
#include "main_screen/catalogue/CatalogueRules.h"

#include "common/TextSplit.h"

// Slots whose kind is -1 are skipped. Each other slot adds "kind>id>big>", so slots {1,5,0} and
// {2,7,1} give "1>5>0>2>7>1" once the last ">" is dropped.
std::string colorRulesText(const std::vector<ColorRule>& colorPref) {
  std::string text;
  for (const ColorRule& rule : colorPref) {
    if (rule.kind == -1) continue;
    text += std::to_string(rule.kind) + ">" + std::to_string(rule.id) + ">" +
            std::to_string(rule.big) + ">";
  }
  // This drops only the final separator. With no used slots the text stays empty.
  if (!text.empty()) text.pop_back();
  return text;
}

json::Document catalogueRequestBody(const std::string& renderFilter,
                                    const std::vector<std::string>& favStore,
                                    const std::vector<ColorRule>& colorPref,
                                    platform::Settings& settings) {
  std::string favString;
  // Each id keeps its trailing ">", unlike myColors, so an empty store gives "".
  for (const std::string& id : favStore) favString += id + ">";
  json::Document body = json::Document::object();
  body["renderFilter"] = renderFilter;
  body["favString"] = favString;
  body["myColors"] = colorRulesText(colorPref);
  body["upcomingReentry"] = settings.boolean("ShowAllWithReEntryEvent");
  body["upcomingConjunction"] = settings.boolean("ShowAllWithConjunctionEvent");
  body["activeRadio"] = settings.boolean("ShowAllWithActiveRadio");
  body["inactiveRadio"] = settings.boolean("ShowAllWithInactiveRadio");
  body["leoEnabled"] = settings.boolean("ShowAllLEO");
  body["meoEnabled"] = settings.boolean("ShowAllMEO");
  body["geoEnabled"] = settings.boolean("ShowAllGEO");
  body["eeoEnabled"] = settings.boolean("ShowAllEEO");
  body["lessThanDaysOld"] = settings.integer("ShowAllUnderDaysOld");
  return body;
}

bool purposeShownByFilter(std::string_view renderFilter, std::string_view purposeId) {
  const std::vector<std::string> pieces = components(renderFilter, ">");
  bool listed = false;
  // The loop starts at 1 because the first piece is the mode, not a purpose id.
  for (size_t i = 1; i < pieces.size(); ++i)
    if (pieces[i] == purposeId) listed = true;
  // With "0>12>61", purpose "61" is listed and shown, and "5" is hidden. With "1>61", "61" is
  // hidden and unlisted purposes are shown.
  return (pieces.front() != "0") != listed;
}
