// The restyle popup's rule edits and slot titles.
#include "satellite_list/RestyleRules.h"

#include <cmath>

#include "common/TextClusters.h"
#include "platform/json/NumberText.h"

namespace satlist {

namespace {

// A free slot has kind, id and big all -1; removeRule pads with it and writes it over every slot
// it clears.
constexpr ColorRule kFree{-1, -1, -1};
constexpr size_t kTitleLength = 40;
constexpr const char* kEllipsis = "\u2026";

// Finds the name at the same position as the id whose text parses to `id`; an id text that does
// not parse yields an empty optional, which never equals `id`, so it never matches.
std::string titleIn(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                    int id) {
  // Tables with fewer than two ids give no title for any target.
  if (ids.size() < 2) return "";
  for (size_t j = 0; j < ids.size() && j < names.size(); ++j)
    if (idValue(ids[j]) == id) return truncated(names[j], kTitleLength, kEllipsis);
  return "";
}

}  // namespace

std::optional<int> idValue(const std::string& text) {
  return json::numberFromText<int>(text, json::PlusSign::Refused);
}

std::vector<ColorRule> removeRule(std::vector<ColorRule> rules, int kind, int id) {
  // Resizing pads a short list with free slots and drops slots past kColorSlotCount, so every edit
  // returns exactly that many slots.
  rules.resize(kColorSlotCount, kFree);
  // Every matching slot is cleared, so duplicates of the target go as well.
  for (ColorRule& rule : rules)
    if (rule.kind == kind && rule.id == id) rule = kFree;
  return rules;
}

std::vector<ColorRule> placeRule(std::vector<ColorRule> rules, int kind, int id, int slot,
                                 int big) {
  // Removing first keeps the target in at most one slot; an out-of-range slot leaves it removed
  // and places nothing.
  rules = removeRule(std::move(rules), kind, id);
  if (slot >= 0 && slot < kColorSlotCount) rules[static_cast<size_t>(slot)] = {kind, id, big};
  return rules;
}

std::optional<size_t> targetSlot(const std::vector<ColorRule>& rules, int kind, int id) {
  std::optional<size_t> found;
  // A later match overwrites `found`, so the last matching slot wins; slots past kColorSlotCount
  // are never looked at.
  for (size_t i = 0; i < rules.size() && i < static_cast<size_t>(kColorSlotCount); ++i)
    if (rules[i].kind == kind && rules[i].id == id) found = i;
  return found;
}

std::vector<std::string> slotTitles(const std::vector<ColorRule>& rules, const RuleNames& names) {
  std::vector<std::string> titles(kColorSlotCount);
  // Free slots (kind -1) and any kind other than 0, 1 or 2 keep the empty title.
  for (size_t i = 0; i < rules.size() && i < titles.size(); ++i) {
    const ColorRule& rule = rules[i];
    if (rule.kind == 1) titles[i] = titleIn(names.purposeIDs, names.purposeList, rule.id);
    if (rule.kind == 2) titles[i] = titleIn(names.satID, names.satName, rule.id);
    if (rule.kind == 0) titles[i] = titleIn(names.countryIDs, names.countryList, rule.id);
  }
  return titles;
}

ui::Color slotTitleColour(ui::Color fill) {
  auto linear = [](double c) {
    // The sRGB transfer curve, which expects channels from 0 to 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  // For mid-grey (all channels 0.5): each channel's linear value is about 0.214, so L ≈ 0.214,
  // onBlack ≈ 5.28 and onWhite ≈ 3.98, which gives black.
  const double luminance =
      0.2126 * linear(fill.r) + 0.7152 * linear(fill.g) + 0.0722 * linear(fill.b);
  // Contrast with black is (L + 0.05) / 0.05, with white 1.05 / (L + 0.05).
  const double onBlack = (luminance + 0.05) / 0.05, onWhite = 1.05 / (luminance + 0.05);
  // A tie goes to black.
  return onBlack >= onWhite ? ui::Color::black() : ui::Color::white();
}

}  // namespace satlist
