// The system symbols the screens name ("star.fill", "chevron.down", "location.fill", ...) and the
// app's own icon names, drawn as small vector icons with Cairo in one colour.
//
// Promises: a known name draws its icon fitted (aspect kept) and centred in the box; both
// "chevron.up" and "chevronup" spellings are known. An unknown name draws nothing and gives false.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace window {

bool drawSymbol(cairo_t* cr, const std::string& name, ui::Rect box, ui::Color color);
bool isKnownSymbol(const std::string& name);
// Every name drawSymbol knows.
std::vector<std::string> knownSymbols();

}  // namespace window
