// Where the app keeps its files: the data directory (Documents and Caches below it) and the
// resources directory. The data directory is chosen once at start (--data-dir, else
// $XDG_DATA_HOME/orbelune, else ~/.local/share/orbelune); tests point it at a fresh folder.
#pragma once

#include <optional>
#include <string>

namespace platform::files {

void setDataDirectory(const std::string& path);
std::string dataDirectory();
std::string documentsDirectory();
std::string cachesDirectory();

// The resources directory: set explicitly, else $ORB_RESOURCES, else "resources" next to the
// program or one folder up, else the build's resources.
void setResourcesDirectory(const std::string& path);
std::string resourcesDirectory();
std::string resourcePath(const std::string& name);

// Creates the directory and its parents; true when it exists afterwards.
bool ensureDirectory(const std::string& path);
std::optional<std::string> readFile(const std::string& path);
// Writes through a uniquely named temporary file in the same directory, then renames it over
// the target, so a failed write leaves the old file whole. Returns the error text on failure.
std::optional<std::string> writeFileAtomically(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// A fresh empty directory under the system's temporary folder (tests).
std::string makeTemporaryDirectory(const std::string& prefix);

}  // namespace platform::files
