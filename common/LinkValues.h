// Checks of the values a deep link carries. Links come from outside the app (a web page, another
// program, a second start), so every value is checked before it reaches an entry point or a
// web-service request.
//
// Promises:
// - "norad": 1 to 9 ASCII digits, passed on unchanged.
// - "ID": a comma-separated list of integers, an event id with one leading "-"; entries that are
//   not integers are dropped with a console line; the result has no empty entries; a value over
//   64 KB is refused whole.
// - "intldes": a designator's form: four-digit year, "-", three-digit launch number, then up to
//   three ASCII letters ("1998-067A"; the launch part "1998-067" alone too).
// - A refused value gives nothing and writes one console line saying why.
// Limits: the checks are on form only; whether a satellite or event exists is the catalogue's
// business.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace app {

inline constexpr std::size_t kMaxIdListBytes = 64 * 1024;
inline constexpr std::size_t kMaxNoradDigits = 9;
inline constexpr std::size_t kMaxIntldesLength = 11;

// The NORAD number when the value is one; nothing (and a console line) otherwise.
std::optional<std::string> checkedNorad(const std::string& value);
// The id list with bad entries dropped; nothing when no entry is left or the value is too long.
std::optional<std::string> checkedIdList(const std::string& value);
// The designator when the value is one; nothing (and a console line) otherwise.
std::optional<std::string> checkedIntldes(const std::string& value);

}  // namespace app
