// Colour-rule matching and the stored text of the rules.
#include "main_screen/propagation/ColourRules.h"

#include <cstdint>

#include "common/TextSplit.h"
#include "platform/json/NumberText.h"

std::optional<long long> ruleInteger(std::string_view text) {
  return json::numberFromText<long long>(text, json::PlusSign::Accepted);
}

RuleMatch matchColourRules(const std::vector<ColorRule>& rules, const RuleSubject& subject,
                           ColourVariant variant) {
  std::string_view purpose = subject.purpose;
  // For the AR node only the purpose text before the first ';' is compared; with no ';' the whole
  // text stays, so "3;7" compares 3 and "5" compares 5.
  if (variant == ColourVariant::arNode) purpose = purpose.substr(0, purpose.find(';'));
  // Indexed by rule kind: 0 the country, 1 the purpose, 2 the satellite id; a value that does not
  // read as an integer skips its whole kind.
  const std::optional<long long> values[3] = {ruleInteger(subject.country), ruleInteger(purpose),
                                              ruleInteger(subject.satId)};
  RuleMatch match;
  for (int kind = 0; kind < 3; ++kind) {
    if (!values[kind]) continue;
    // No break: each matching slot overwrites match.slot, so the last match in kind-then-slot
    // order decides the colour.
    for (size_t slot = 0; slot < rules.size(); ++slot) {
      const ColorRule& rule = rules[slot];
      if (rule.kind != kind || rule.id != *values[kind]) continue;
      match.slot = static_cast<int>(slot);
      // A recolour takes the last match's size, big or not; other variants only ever set big, so
      // one big match stays big.
      if (variant == ColourVariant::recolour) {
        match.big = rule.big == 1;
      } else if (rule.big == 1) {
        match.big = true;
      }
    }
  }
  return match;
}

globe::Color matchColour(const RuleMatch& match, const std::vector<RgbColor>& palette,
                         ColourVariant variant) {
  if (variant == ColourVariant::highlight) return {1.0f, 1.0f, 1.0f, 1.0f};
  const bool onGlobe = variant == ColourVariant::segmentStart || variant == ColourVariant::recolour;
  // A slot of -1 or one beyond the palette paints grey.
  if (match.slot < 0 || static_cast<size_t>(match.slot) >= palette.size()) {
    const float alpha = onGlobe ? 0.8f : (variant == ColourVariant::track ? 0.75f : 1.0f);
    return {0.5f, 0.5f, 0.5f, alpha};
  }
  const RgbColor& c = palette[static_cast<size_t>(match.slot)];
  return {static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
          onGlobe ? 0.8f : 1.0f};
}

std::string colorPrefsText(const std::vector<ColorRule>& rules) {
  std::string text;
  for (const ColorRule& rule : rules) {
    text += std::to_string(rule.kind) + ">" + std::to_string(rule.id) + ">" +
            std::to_string(rule.big) + ">";
  }
  return text;
}

std::optional<std::vector<ColorRule>> colorRulesFromText(std::string_view text) {
  const std::vector<std::string> pieces = components(text, ">");
  // Three pieces per slot are needed; pieces past them are ignored.
  if (pieces.size() < 3 * kColorSlotCount) return std::nullopt;
  std::vector<ColorRule> rules(kColorSlotCount);
  for (int r = 0; r < kColorSlotCount; ++r) {
    int values[3];
    for (int k = 0; k < 3; ++k) {
      const auto value = ruleInteger(pieces[static_cast<size_t>(3 * r + k)]);
      // One unreadable or out-of-int-range piece rejects the whole text, so a partly filled rule
      // vector is never returned.
      if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
      values[k] = static_cast<int>(*value);
    }
    rules[static_cast<size_t>(r)] = {values[0], values[1], values[2]};
  }
  return rules;
}
