// Value types that the main screen and the child screens hand to each other.
//
// Promises:
// - `ColorRule` is one colour-rule slot: kind (0 origin, 1 category, 2 satellite, -1 empty),
//   the id it matches and the big flag; an empty slot is [-1, -1, -1].
// - `RgbColor` is a palette colour with components from 0 to 1.
// - `CdmEvent` is one conjunction or decay event as the web service sends it (a JSON object).
// - The default rules and palette are the ones both screens start with.
//
// Limits: plain values, no validation; callers keep the 11-slot shape.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

inline constexpr int kColorSlotCount = 11;

struct ColorRule {
  int kind = -1;
  int id = -1;
  int big = -1;
  bool operator==(const ColorRule&) const = default;
};

struct RgbColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const RgbColor&) const = default;
};

using CdmEvent = nlohmann::json;

// The 11 rules every screen starts with, in slot order.
std::vector<ColorRule> defaultColorRules();
// The 11 palette colours, slot i painting the satellites that rule i matches.
std::vector<RgbColor> defaultColorPalette();
