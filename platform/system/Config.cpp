/*
 * Holds the process's outside addresses in one static ConfigValues and fills it from environment
 * variables and command-line options through the kOptions table, which ties each option name and
 * variable to a field, by member pointer, and to a kind of check. Every incoming value passes
 * through accepted(). It must parse as an http or https URL with a host; addresses then lose
 * trailing slashes, and tile templates must contain {z}, {y} and {x}. A refused value leaves the
 * field as it was and writes an error line. The readers build full addresses with joinUrl, and the
 * news base falls back to "news" under the service base while newsService is empty.
 */
#include "platform/system/Config.h"

#include <cstdlib>

#include "platform/net/Url.h"
#include "platform/system/Console.h"

namespace platform {

namespace {

enum class Kind { Base, Address, Template };

// `field` points to a string member of ConfigValues, so setFrom writes the right field without a
// switch on the option's name.
struct Option {
  const char* name;
  const char* environment;
  std::string ConfigValues::*field;
  Kind kind;
};

// This order is the order in which applyEnvironment reads the variables and optionNames lists the
// names.
const Option kOptions[] = {
    {"service", "ORB_SERVICE_URL", &ConfigValues::service, Kind::Base},
    {"news-service", "ORB_NEWS_SERVICE_URL", &ConfigValues::newsService, Kind::Base},
    {"imagery-tiles", "ORB_IMAGERY_TILES", &ConfigValues::imageryTiles, Kind::Template},
    {"street-tiles", "ORB_STREET_TILES", &ConfigValues::streetTiles, Kind::Template},
    {"web-address", "ORB_WEB_ADDRESS", &ConfigValues::webAddress, Kind::Address},
    {"maker-site", "ORB_MAKER_SITE", &ConfigValues::makerSite, Kind::Address},
    {"donation-page", "ORB_DONATION_PAGE", &ConfigValues::donationPage, Kind::Address},
    {"store-page", "ORB_STORE_PAGE", &ConfigValues::storePage, Kind::Address},
    {"placeholder-image", "ORB_PLACEHOLDER_IMAGE", &ConfigValues::placeholderImage, Kind::Address},
};

ConfigValues& current() {
  static ConfigValues values;
  return values;
}

const Option* findOption(std::string_view name) {
  for (const auto& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

bool isHttpUrl(const std::string& text) {
  auto url = net::Url::parse(text);
  // A value that parses as http but has no host is refused.
  return url && url->isHttp() && !url->host.empty();
}

std::string withoutTrailingSlashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Checks and normalises a value; nullopt when refused.
std::optional<std::string> accepted(const Option& option, const std::string& value) {
  if (!isHttpUrl(value)) return std::nullopt;
  switch (option.kind) {
    case Kind::Base:
      // Base values keep their trailing slashes; joinUrl strips them when it joins.
      return value;
    case Kind::Address:
      return withoutTrailingSlashes(value);
    case Kind::Template:
      if (value.find("{z}") == std::string::npos || value.find("{y}") == std::string::npos ||
          value.find("{x}") == std::string::npos) {
        return std::nullopt;
      }
      return value;
  }
  return std::nullopt;
}

}  // namespace

std::string joinUrl(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string out(base);
  out.push_back('/');
  out.append(path);
  return out;
}

ConfigValues& Config::values() {
  return current();
}

void Config::reset() {
  current() = ConfigValues{};
}

namespace {
// Sets the option's value; `source` names where it came from in the error line ("--service",
// "ORB_SERVICE_URL").
bool setFrom(const Option& option, const std::string& value, const std::string& source) {
  auto normalised = accepted(option, value);
  if (!normalised) {
    consoleError(source + ": not a usable address: \"" + value + "\"");
    return false;
  }
  current().*(option.field) = *normalised;
  return true;
}
}  // namespace

bool Config::set(std::string_view name, const std::string& value) {
  const Option* option = findOption(name);
  if (!option) {
    consoleError("unknown setting " + std::string(name));
    return false;
  }
  return setFrom(*option, value, "--" + std::string(name));
}

bool Config::applyEnvironment() {
  bool allTaken = true;
  for (const auto& option : kOptions) {
    const char* value = std::getenv(option.environment);
    // Unset and empty variables are skipped. A refused one does not stop the others; it only makes
    // the result false.
    if (value && *value && !setFrom(option, value, option.environment)) allTaken = false;
  }
  return allTaken;
}

std::vector<std::string> Config::applyArguments(int argc, const char* const* argv, bool* refused) {
  const bool environmentTaken = applyEnvironment();
  // The environment goes first so that options read afterwards overwrite its values.
  if (refused) *refused = !environmentTaken;
  std::vector<std::string> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    // argv[0], anything not starting with "--" and (below) unknown "--" options pass through to
    // `rest` unchanged; a null entry becomes an empty string.
    if (i == 0 || arg.rfind("--", 0) != 0) {
      rest.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (!findOption(name)) {
      rest.push_back(arg);
      continue;
    }
    bool taken = false;
    if (eq != std::string::npos) {
      taken = set(name, arg.substr(eq + 1));
    } else if (i + 1 < argc && argv[i + 1]) {
      taken = set(name, argv[++i]);
    } else {
      consoleError("--" + name + " needs an address");
    }
    // `refused` only ever turns true, so one failure anywhere, including in the environment, stays
    // reported.
    if (!taken && refused) *refused = true;
  }
  return rest;
}

std::vector<std::string> Config::optionNames() {
  std::vector<std::string> names;
  for (const auto& option : kOptions) names.emplace_back(option.name);
  return names;
}

std::string Config::serviceUrl(std::string_view script) {
  return joinUrl(current().service, script);
}

std::string Config::newsServiceBase() {
  const auto& values = current();
  return values.newsService.empty() ? joinUrl(values.service, "news") : values.newsService;
}

std::string Config::newsUrl(std::string_view path) {
  return joinUrl(newsServiceBase(), path);
}

std::string Config::tileTemplate(int mapType) {
  // Only 1 selects the street map; 0, 2 or a negative value select imagery.
  return mapType == 1 ? current().streetTiles : current().imageryTiles;
}

std::string Config::makerPage(std::string_view path) {
  return joinUrl(current().makerSite, path);
}

}  // namespace platform
