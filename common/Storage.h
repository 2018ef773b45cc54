// Small persistent values, one text per file: the user id, the location, the colour rules, the
// render filter, the catalogue day cache and the last in-app notice.
//
// Promises:
// - A file holds exactly one JSON string value (UTF-8, nothing before or after it); load gives
//   back the saved text unchanged, the empty text included.
// - save writes a uniquely named temporary file in the same directory and renames it over the
//   old one: a failed save keeps the old file whole and writes one console line with the file
//   and the reason ("Documents/appSatsSaveTime.txt: No space left on device"); a reader never
//   sees a half-written file.
// - A missing file, a file without content, an unreadable file or content that is not a JSON
//   string value loads as nothing, with a console line saying why: the file and the reason, or
//   the first offending byte offset (the bytes themselves are never shown).
// - Only a regular file of at most kMaxStoredFileBytes is read: a directory, a device, a pipe
//   (or a link to one) loads as nothing with the reason, without waiting on it; a larger file is
//   damaged: it loads as nothing and is moved aside ("<name>.damaged-<time>").
// - A directory that cannot be had prints "Could not create URL for specified directory!" and a
//   line with the directory and the reason (the console shows repeats once).
// - Stateless and safe to call from any thread (the catalogue is saved from network threads).
//
// Limits: concurrent saves of one file leave one of the texts whole, whichever renamed last.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The largest stored file read. The largest the app writes is the catalogue copy: about 38 MB for
// a 100,000-object catalogue of the loopback service. The largest reply it takes (64 MB, at most
// 250,000 records) stores under 180 MB even when every quote it holds is escaped once more.
inline constexpr size_t kMaxStoredFileBytes = 256u << 20;

enum class StorageDirectory { documents = 0, caches = 1 };

class Storage {
 public:
  // The directory's path, or nothing (with a console line) when it cannot be had.
  static std::optional<std::string> directoryUrl(StorageDirectory directory);
  // Whether a file of that name exists in the directory.
  static bool exists(const std::string& fileName,
                     StorageDirectory directory = StorageDirectory::documents);
  // The text stored in the file, or nothing when it is missing or unreadable.
  static std::optional<std::string> load(const std::string& fileName,
                                         StorageDirectory directory = StorageDirectory::documents);
  // Stores the text, replacing any earlier content; false (old file kept) when it fails.
  static bool save(const std::string& text, const std::string& fileName,
                   StorageDirectory directory = StorageDirectory::documents);
  // Stores a text already in the file form `load` reads (the bytes `save` would write for it), as
  // `save` does; for texts of tens of megabytes that should not be copied again.
  static bool saveFileForm(const std::string& fileText, const std::string& fileName,
                           StorageDirectory directory = StorageDirectory::documents);
};
