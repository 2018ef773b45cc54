// The colour rules that paint the satellites: which of the 11 slots decides a satellite's colour
// and size, for each drawer (globe sphere at a segment start or recoloured at a step, orbit
// track, selection highlight, AR node), and the stored text of the rules ("myColors2.txt").
//
// Promises:
// - Rules are tried origin (kind 0), then purpose (kind 1), then satellite id (kind 2), each
//   kind in slot order; every match takes that slot's colour, so the last match wins.
// - A row value matches only when the whole text reads as a decimal integer (an optional sign,
//   then digits) equal to the slot's id; the AR node compares the purpose's first id before ";".
//   Empty slots (kind -1) and kinds other than 0, 1 and 2 never match.
// - Size: at a segment start, for the highlight and in AR a big match stays big whatever
//   matches later; a recoloured sphere takes the size of the last match. Tracks have no size.
// - colorRulesFromText() accepts only a text whose first 33 ">"-separated pieces are all whole
//   numbers; anything else gives nothing, so a damaged file never yields half a rule set.
//
// Limits: plain functions of their arguments; the palette must have a colour for every slot
// that can match (a slot beyond the palette paints in the default colour).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/globe/Shapes.h"

inline constexpr const char* kColorPrefsFile = "myColors2.txt";
inline constexpr double kSphereRadius = 0.006;
inline constexpr double kBigSphereRadius = 0.015;

// Who asks for a colour.
enum class ColourVariant { segmentStart, recolour, track, highlight, arNode };

// The deciding slot (-1: no rule matched) and whether the satellite is drawn big.
struct RuleMatch {
  int slot = -1;
  bool big = false;
  bool operator==(const RuleMatch&) const = default;
};

// The row values the rules compare.
struct RuleSubject {
  std::string_view country;
  std::string_view purpose;
  std::string_view satId;
};

RuleMatch matchColourRules(const std::vector<ColorRule>& rules, const RuleSubject& subject,
                           ColourVariant variant);

// The colour a match paints for the variant: grey (opacity 0.8 on the globe, 0.75 on tracks,
// 1 in AR) or the slot's palette colour (0.8 on the globe, 1 elsewhere); white for the highlight.
globe::Color matchColour(const RuleMatch& match, const std::vector<RgbColor>& palette,
                         ColourVariant variant);

// The globe sphere's radius for a match: 0.015 when big, else 0.006.
inline double sphereRadius(const RuleMatch& match) {
  return match.big ? kBigSphereRadius : kSphereRadius;
}

// The text a decimal integer reads as, the way rules read row values; nothing otherwise.
std::optional<long long> ruleInteger(std::string_view text);

// "kind>id>big>" for every slot in order (33 integers, each followed by ">").
std::string colorPrefsText(const std::vector<ColorRule>& rules);
// The 11 rules from that text, or nothing when it is short or not made of whole numbers.
std::optional<std::vector<ColorRule>> colorRulesFromText(std::string_view text);
