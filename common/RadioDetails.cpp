// The radio details text of a statistics reply.
#include "common/RadioDetails.h"

#include <utility>

std::string radioDetailsText(const json::Reader& reply) {
  // A missing or non-boolean "radioIncluded" gives "" just as false does.
  if (!(reply["radioIncluded"].isBool() && reply["radioIncluded"].boolean())) return "";
  static const std::pair<const char*, const char*> kKeys[] = {
      {"name", "Name: "},     {"uplink", "Uplink: "}, {"downlink", "Downlink: "},
      {"beacon", "Beacon: "}, {"mode", "Mode: "},     {"callsign", "Callsign: "},
      {"status", "Status: "}};
  std::string text = "\nRadio Details:\n";
  for (const json::Reader& item : reply["radioItems"].array()) {
    // Keys are read in the table's order for each item. A value that is missing, null, an object,
    // an array, or has empty text gives no line. Each item still ends with a blank line, and an
    // empty "radioItems" leaves only the header.
    for (const auto& [key, label] : kKeys) {
      const json::Reader value = item[key];
      if (!value.exists() || value.isNull() || value.isObject() || value.isArray()) continue;
      const std::string field = value.text();
      if (!field.empty()) text += std::string(label) + field + "\n";
    }
    text += "\n";
  }
  return text;
}
