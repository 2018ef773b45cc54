// Whole-file JSON objects: load with damaged files moved aside and the previous copy as the
// fallback, atomic saves that keep the previous copy.
#include "platform/json/JsonFile.h"

#include <cerrno>
#include <cstring>

#include "platform/files/Files.h"
#include "platform/system/Console.h"

namespace json {

namespace {

// The object in the file, or what is wrong with it (the reason or the first offending offset;
// never the file's bytes).
struct Parsed {
  std::optional<Document> object;
  std::string problem;
};

Parsed parseObjectFile(const std::string& path) {
  std::string error;
  const auto bytes = platform::files::readFile(path, &error, kMaxObjectFileBytes);
  if (!bytes) return {std::nullopt, error};
  if (!nestingWithin(*bytes))
    return {std::nullopt, "nested deeper than " + std::to_string(kMaxNesting) + " levels"};
  try {
    Document parsed = Document::parse(*bytes);
    if (parsed.is_object()) return {std::move(parsed), {}};
    return {std::nullopt, "not a JSON object (at byte 0)"};
  } catch (const Document::parse_error& e) {
    // The offset nlohmann gives is one past the offending byte, counted from 1.
    const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    return {std::nullopt, "damaged at byte " + std::to_string(offset)};
  } catch (const Document::exception&) {
    return {std::nullopt, "damaged"};
  }
}

}  // namespace

std::string previousCopyPath(const std::string& path) {
  return path + ".previous";
}

LoadedObject loadObjectFile(const std::string& path, const std::string& what) {
  if (!platform::files::fileExists(path)) return {};
  Parsed current = parseObjectFile(path);
  if (current.object) return {std::move(*current.object), true, false};

  const std::string name = platform::files::displayPath(path);
  const auto aside = platform::files::moveAside(path);
  if (!aside) {
    const std::string reason = std::strerror(errno);
    platform::consoleError(name + ": " + current.problem + "; the " + what +
                           " file could not be moved aside (" + reason +
                           "), so the app starts from the defaults and will not save over it");
    return {Document::object(), false, false};
  }
  const std::string asideName = platform::files::displayPath(*aside);
  const std::string previous = previousCopyPath(path);
  if (platform::files::fileExists(previous)) {
    Parsed copy = parseObjectFile(previous);
    if (copy.object) {
      // The copy goes back in the file's place, so the next start reads it even without a save.
      platform::files::writeFileAtomically(
          path, copy.object->dump(2, ' ', false, Document::error_handler_t::replace) + "\n");
      platform::consoleError(name + ": " + current.problem + "; moved it to " + asideName +
                             " and went back to the previous " + what + " (" +
                             platform::files::displayPath(previous) + ")");
      return {std::move(*copy.object), true, true};
    }
  }
  platform::consoleError(name + ": " + current.problem + "; moved it to " + asideName +
                         "; no good previous copy, so the " + what + " start from the defaults");
  return {};
}

std::optional<std::string> saveFile(const std::string& path, const Document& document) {
  std::string previousProblem;
  auto error = platform::files::writeFileKeepingPrevious(
      path, document.dump(2, ' ', false, Document::error_handler_t::replace) + "\n",
      previousCopyPath(path), &previousProblem);
  if (!previousProblem.empty()) platform::consoleError(previousProblem);
  return error;
}

}  // namespace json
