// The catalogue reply (`CatalogueJson`) read in one streaming pass straight into columns.
//
// Promises:
// - The whole text is checked as strict JSON (RFC 8259, UTF-8 checked, a leading byte-order mark
//   skipped), as the app's JSON reader accepts it: a text it would not parse gives nothing.
// - Nothing unless the top level is an object whose "satellites" member is an array. With a key
//   given twice the last value counts, as in the reader.
// - Each array element becomes one row; the values read as the lenient reader reads them: a
//   missing key or null is "" (or 0), a number its decimal text, "orbit" an integer read (a text
//   holding one integer gives it, any other text 0). An element that is not an object gives a
//   row of empty values.
// - "cacheCreatedTime" is an integer read, 0 when absent.
// - No recursion on nested input: any depth is skipped without growing the stack.
//
// Limits: only the keys of `SatelliteRecordJson` are kept; other members are checked and skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "main_screen/catalogue/CatalogueRecords.h"

struct ParsedCatalogue {
  CatalogueRows rows;
  int64_t cacheCreatedTime = 0;
};

// The catalogue of a reply, or nothing when it is not a catalogue. With `storedFileText`, it
// gets, in the same pass, the text storedCatalogueFileText gives for the catalogue read ("" when
// there is none). A list of more than `maxRecords` records gives nothing too, found at the first
// record beyond it, without reading on.
std::optional<ParsedCatalogue> parseCatalogueJson(std::string_view text,
                                                  std::string* storedFileText = nullptr,
                                                  size_t maxRecords = SIZE_MAX);

// The catalogue as `CatalogueJson` text holding only what the reader keeps ("satellites" with the
// eleven record keys, and "cacheCreatedTime"): parseCatalogueJson reads it back to the same rows.
std::string catalogueJsonText(const ParsedCatalogue& catalogue);
// The same text as a stored file holds it: one JSON string value (Storage's file form, the bytes
// Storage::save writes for catalogueJsonText), written in one pass into one allocation, so that
// saving a large catalogue holds no further copies of it.
std::string storedCatalogueFileText(const ParsedCatalogue& catalogue);
