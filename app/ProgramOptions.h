// The program's command line: the service addresses (--service URL and the other address options,
// read by the configuration), --run-for SECONDS, --data-dir DIR, and at most one link to open.
//
// Promises: a bad or missing option value is refused with a console line and the default kept;
// an unknown option is reported and skipped; extra links after the first are reported and
// ignored. Parsing applies the address options to the configuration as a side effect.
#pragma once

#include <optional>
#include <string>

namespace app {

struct ProgramOptions {
  // Seconds to run before stopping by itself; none: until Ctrl-C.
  std::optional<double> runFor;
  std::optional<std::string> dataDirectory;
  // The link to open (orbelune://open?norad=25544, https://.../?ID=5,7).
  std::optional<std::string> link;
  bool showHelp = false;
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);
std::string usageText();

}  // namespace app
