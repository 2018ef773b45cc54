// Reading the propagation script's copies from the resources.
#include "platform/js/PropagationScript.h"

#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"

namespace platform::js {

namespace {
// A file that cannot be read gives no text and a warning line naming its path; the caller decides
// what to do without the script.
std::optional<std::string> readResource(const char* name) {
  const std::string path = platform::files::resourcePath(name);
  std::optional<std::string> text = platform::files::readFile(path);
  if (!text) platform::consoleWarning("File at path " + path + " does not exist!");
  return text;
}
}  // namespace

std::optional<std::string> fullPropagationScript() {
  return readResource(kFullPropagationScript);
}

std::optional<std::string> shortPropagationScript() {
  return readResource(kShortPropagationScript);
}

}  // namespace platform::js
