// The article feed's text rules: the HTML entities of picture addresses, the publication time as
// a row shows it, and which outside addresses the feed uses.
//
// Promises:
// - decodeHtmlEntities replaces "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;", each as a plain
//   replacement over the whole text, one entity after the other (so "&amp;lt;" ends as "<").
// - articleDateText reads "yyyy-MM-ddTHH:mm:ss" (with ".SSS" fractional seconds when
//   `withFraction`) followed by a zone ("Z", "+HHMM" or "+HH:MM") and writes it as
//   "MMM dd yyyy hh:mm a" in the process's time zone, with English month names and AM/PM and
//   the calendar year. Text that does not fit the pattern gives "".
// - isWebAddress: an http or https URL with a host; nothing else is fetched or opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::string decodeHtmlEntities(std::string text);

// Unix seconds of a publication time; nullopt when the text does not fit the pattern.
std::optional<int64_t> parseArticleTime(const std::string& text, bool withFraction);
std::string articleDateText(const std::string& text, bool withFraction);

bool isWebAddress(const std::string& text);
