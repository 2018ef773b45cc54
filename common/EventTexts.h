// The event card's texts that need no screen: the probability, the countdown, the report time,
// and how an event's time and shown report version are read.
//
// Promises:
// - `cdmProbabilityText`: the probability is read as a plain decimal number (json::parseNumber:
//   "0x10", "inf", "nan" and "1e400" are no numbers). "0" and any probability that reads as 0,
//   below 0, or too small for its reciprocal to be a whole 64-bit number show "≈ 0 %"; a text
//   that does not read as a number counts as a reciprocal of 1; otherwise "1 / " and the
//   reciprocal cut toward zero, after a relative nudge of 1e-9 so that binary rounding never
//   loses one (1 / 0.00001 shows 100000, 1 / 0.00015 still 6666).
// - `cdmCountdownText`: "NOW" for 0, else "T -" (ahead) or "T +" (passed) with days, hours,
//   minutes and, below one hour, seconds; "DAYS" and "HRS" plural from 2, "MIN" and "SEC" never.
// - `cdmReportTimeText`: Unix seconds as "MMM dd yyyy hh:mm a" in the machine's time zone, upper
//   case, English month names, the calendar year (30 December stays in its own year); "" for a
//   text that is not a plain decimal number.
// - `shownEventVersion`: the event time and report time the card shows. A conjunction: its own
//   "Datetime" and "created". A decay report: the last "Precedence" entry whose level equals
//   "MainPrecedence"; none when no entry matches.
// - `eventText` reads a member of an event as the lenient reader reads it: a text itself, a
//   number its decimal text, a Boolean "true" or "false", anything else (or no member) "".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/SharedTypes.h"

std::string cdmProbabilityText(const std::string& probability);
// `d`: now minus the event time in whole seconds (positive once the event has passed).
std::string cdmCountdownText(int64_t d);
std::string cdmReportTimeText(const std::string& unixSecondsText);

struct EventVersion {
  std::string datetime;  // the event time, Unix seconds as text
  std::string created;   // the report time, Unix seconds as text
  int64_t level = 0;     // the version's level (0 for a conjunction)
};
std::optional<EventVersion> shownEventVersion(const CdmEvent& event);

// A report version's level as the buttons read it: 2, 3 or 4 stay, anything else is 1.
int64_t precedenceButtonLevel(int64_t level);
// A whole decimal number text (optional sign); none for anything else.
std::optional<int64_t> decimalInteger(const std::string& text);

// A member of an event read as text (see above); read in place, nothing copied.
std::string eventText(const CdmEvent& event, const char* key);
