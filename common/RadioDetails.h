// The radio details text that the card and the details popup show from a statistics reply.
//
// Promises:
// - "" unless the reply's "radioIncluded" is true; otherwise "\nRadio Details:\n" and, for each
//   entry of "radioItems", a "Label: value" line per non-empty plain value (name, uplink,
//   downlink, beacon, mode, callsign, status, in that order) and an empty line.
#pragma once

#include <string>

#include "platform/json/Json.h"

std::string radioDetailsText(const json::Reader& reply);
