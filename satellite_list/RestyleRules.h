// The colour-rule edits of the restyle popup, apart from the popup: placing a target's rule in a
// slot, removing it, finding its slot and the slot titles.
//
// Promises: pure functions; every edit starts from the rules it is given and returns 11 slots;
// a target is at most in one slot after a placement; a free slot is [-1, -1, -1].
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ui/Geometry.h"

namespace satlist {

// The rules with every slot of the target freed and slot `slot` holding [kind, id, big].
std::vector<ColorRule> placeRule(std::vector<ColorRule> rules, int kind, int id, int slot, int big);
// The rules with every slot of the target freed.
std::vector<ColorRule> removeRule(std::vector<ColorRule> rules, int kind, int id);
// The last slot whose rule names the target; none when no slot does.
std::optional<size_t> targetSlot(const std::vector<ColorRule>& rules, int kind, int id);

// The integer value of a decimal id text; none when it is not one.
std::optional<int> idValue(const std::string& text);

// The catalogue and category tables the slot titles are looked up in.
struct RuleNames {
  const std::vector<std::string>& purposeIDs;
  const std::vector<std::string>& purposeList;
  const std::vector<std::string>& satID;
  const std::vector<std::string>& satName;
  const std::vector<std::string>& countryIDs;
  const std::vector<std::string>& countryList;
};
// One title per slot: the target's name cut to 40 characters and "…"; "" for a free slot, a
// target in no table, or any target when that table has fewer than two entries.
std::vector<std::string> slotTitles(const std::vector<ColorRule>& rules, const RuleNames& names);

// The title colour that reads on a slot's fill: black or white, whichever stands out more from
// it (relative luminance, sRGB), so that a title reads on every colour a slot may take.
ui::Color slotTitleColour(ui::Color fill);

}  // namespace satlist
