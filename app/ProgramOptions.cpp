// The command line.
#include "app/ProgramOptions.h"

#include <cmath>
#include <vector>

#include "platform/json/NumberText.h"
#include "platform/location/LocationOption.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace app {

namespace {

std::optional<double> parseSeconds(const std::string& text) {
  const auto value = json::numberFromText<double>(text, json::PlusSign::Accepted);
  // The negated range test also refuses NaN, since every comparison with NaN is false; "-1" and
  // "2e9" are refused, "0" and "1e9" accepted.
  if (!value || !(*value >= 0 && *value <= kLongestRunFor)) return std::nullopt;
  return value;
}

}  // namespace

std::string usageLine() {
  return "usage: orbelune [--run-for SECONDS] [--data-dir DIR] [--service URL]"
         " [--location LAT,LON] [LINK]   (--help for more)";
}

std::string usageText() {
  std::string text =
      "usage: orbelune [--run-for SECONDS] [--data-dir DIR] [--service URL] [--location LAT,LON]"
      " [LINK]\n"
      "  LINK  orbelune://open?norad=25544, orbelune://open?ID=5,7 or a web link with the same "
      "query;\n"
      "        given while Orbelune runs, it is handed to the running app.\n"
      "  window: --scale N (pixels per point; 2 where the display allows), --no-window,\n"
      "          --snapshot FILE.png [--snapshot-after SECONDS] [--snapshot-when-ready]\n"
      "          (draw into a PNG without a display, then stop)\n"
      "  address options:";
  // The help lists each option name the configuration reports, each one prefixed with "--".
  for (const auto& name : platform::Config::optionNames()) text += " --" + name;
  return text;
}

ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  // The configuration takes the address options (and the environment), the location source its
  // fixed position; the rest is read here.
  bool addressRefused = false;
  // The configuration and then the location source each take their own arguments; the loop below
  // sees only what is left.
  const std::vector<std::string> rest = platform::applyLocationArguments(
      platform::Config::applyArguments(argc, argv, &addressRefused));
  if (addressRefused) options.usageError = true;
  // The loop starts at index 1, passing over the first entry; a later --run-for or --data-dir
  // value replaces an earlier one.
  for (size_t i = 1; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    // hasValue only says that another argument follows: in "--run-for --help" the next argument is
    // taken as the value and refused as a number.
    const bool hasValue = i + 1 < rest.size();
    if (arg == "--run-for") {
      if (!hasValue) {
        platform::consoleError("--run-for needs a number of seconds");
        options.usageError = true;
        continue;
      }
      const std::string& value = rest[++i];
      if (auto seconds = parseSeconds(value)) {
        options.runFor = seconds;
      } else {
        platform::consoleError("--run-for: not a number of seconds from 0 to " +
                               std::to_string(static_cast<long long>(kLongestRunFor)) + ": \"" +
                               value + "\"");
        options.usageError = true;
      }
    } else if (arg == "--data-dir") {
      if (!hasValue || rest[i + 1].empty()) {
        platform::consoleError("--data-dir needs a directory");
        options.usageError = true;
        // The empty value is consumed so that it is not read as the link.
        if (hasValue) ++i;
        continue;
      }
      options.dataDirectory = rest[++i];
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg.rfind("--data-dir=", 0) == 0) {
      const std::string value = arg.substr(std::string("--data-dir=").size());
      if (value.empty()) {
        platform::consoleError("--data-dir needs a directory");
        options.usageError = true;
      } else {
        options.dataDirectory = value;
      }
    } else if (arg.rfind("-", 0) == 0) {
      platform::consoleError("unknown option " + arg);
      options.usageError = true;
    } else if (!options.link) {
      options.link = arg;
    } else {
      // Only the first non-option argument becomes the link; later ones leave usageError unset.
      platform::console("orbelune: opens one link per start; ignored an extra argument");
    }
  }
  return options;
}

}  // namespace app
