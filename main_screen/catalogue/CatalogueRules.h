// Small rules of the catalogue requests that need no screen: the catalogue request body and the
// render filter's purpose decision.
//
// Promises:
// - `catalogueRequestBody` builds the body with the JSON serialiser (no text is pasted into it):
//   "renderFilter", "favString" (every favourite followed by ">"), "myColors" (kind>id>big> of
//   every used slot, the last ">" removed), the eight show-all Booleans and "lessThanDaysOld" read
//   from the settings store (a key never set reads false or 0).
// - `purposeShownByFilter` is true when the render filter's first piece is not "0" differs from
//   the purpose id being one of the other pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/EventTexts.h"
#include "common/SharedTypes.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

json::Document catalogueRequestBody(const std::string& renderFilter,
                                    const std::vector<std::string>& favStore,
                                    const std::vector<ColorRule>& colorPref,
                                    platform::Settings& settings);

// The "myColors" text of the colour-rule slots.
std::string colorRulesText(const std::vector<ColorRule>& colorPref);

bool purposeShownByFilter(std::string_view renderFilter, std::string_view purposeId);
