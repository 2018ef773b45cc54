// Where the app keeps its files: the data directory (Documents and Caches below it) and the
// resources directory. The data directory is chosen once at start (--data-dir, else
// $XDG_DATA_HOME/orbelune, else ~/.local/share/orbelune); tests point it at a fresh folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform::files {

void setDataDirectory(const std::string& path);
std::string dataDirectory();
std::string documentsDirectory();
std::string cachesDirectory();

// The resources directory: set explicitly, else $ORB_RESOURCES, else "resources" next to the
// program or one folder up, else "share/orbelune" beside the program's folder (installed), else
// the build's resources.
void setResourcesDirectory(const std::string& path);
std::string resourcesDirectory();
std::string resourcePath(const std::string& name);

// Creates the directory and its parents; true when it exists afterwards.
bool ensureDirectory(const std::string& path);
// Creates the directory and its parents; the reason ("Not a directory") when it cannot be had.
std::optional<std::string> directoryProblem(const std::string& path);
// No bound on a file's size (resources shipped with the app).
inline constexpr size_t kAnyFileSize = static_cast<size_t>(-1);
// The whole file, or nothing; `error` (when given) receives the reason of a failure. Only a
// regular file is read (a link to one too): a directory ("Is a directory"), a device, a pipe or
// a socket ("not a regular file") is refused without waiting on it, and so is a file of more than
// `maxBytes` bytes ("larger than N bytes"), before its content is read.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                    size_t maxBytes = kAnyFileSize);
// Writes through a uniquely named temporary file in the same directory ("<path>.tmp-<number>"),
// then renames it over the target, so a failed write leaves the old file whole. Returns the
// error text on failure; the temporary file and its descriptor are gone either way.
std::optional<std::string> writeFileAtomically(const std::string& path, const std::string& bytes);
// Like writeFileAtomically, and when `path` exists it is first kept as `previous` (a hard link,
// so the old bytes are not copied), replacing any older copy there. What stands in the copy's
// place and cannot be replaced (a directory) is moved aside like a damaged file, or, when even
// that fails, the save keeps no copy; it does not fail for it. `previousProblem` (when given)
// then receives a line naming the copy's place, the reason and what was done.
std::optional<std::string> writeFileKeepingPrevious(const std::string& path,
                                                    const std::string& bytes,
                                                    const std::string& previous,
                                                    std::string* previousProblem = nullptr);
// Renames a damaged file to a free "<path>.damaged-<unix seconds>[-n]" name beside it, so it is
// neither read again nor saved over; the new path, or nothing (errno says why).
std::optional<std::string> moveAside(const std::string& path);
// Removes the temporary files of saves that never finished (a killed process) anywhere below
// `directory`; returns how many. Only for a directory no running save can be writing into.
size_t removeUnfinishedSaves(const std::string& directory);
// The path as a person reads it in a message: relative to the data directory when below it
// ("Documents/appSatsSaveTime.txt"), else as given.
std::string displayPath(const std::string& path);
bool fileExists(const std::string& path);

// Tests: the next atomic writes fail at the given step with `error` (an errno value) until
// cleared with 0. Steps: the data write and the flush to disk.
enum class WriteStep { write, sync };
void failWritesForTests(WriteStep step, int error);
// A fresh empty directory under the system's temporary folder (tests).
std::string makeTemporaryDirectory(const std::string& prefix);

}  // namespace platform::files
