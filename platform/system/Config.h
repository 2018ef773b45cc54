// The outside addresses the app talks to, as settings held in memory.
//
// Promises:
// - Each address has a default. The web service defaults to the loopback service that
//   scripts/run starts (http://127.0.0.1:8631/); the news service defaults to "news" under
//   whatever the web service is, so moving the service moves the news with it unless the news
//   address is set itself.
// - applyArguments() reads the environment (ORB_SERVICE_URL, ...) and then the command line
//   (--service URL or --service=URL, ...), the command line winning; it returns the arguments it
//   did not use, argv[0] first. A value that is not an http or https URL (or, for the tile
//   templates, lacks {z}, {y} and {x}) is refused with an error line and the old value kept,
//   whether it came from the command line or from the environment.
// - serviceUrl("appSats8-19-2023.php") joins the base and the script with exactly one "/".
//
// Limits:
// - Nothing is stored: the values live for the process. Set them at start-up, before requests
//   run on other threads; they are read without locks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ConfigValues {
  // The web service's base address; scripts are appended.
  std::string service = "http://127.0.0.1:8631/";
  // The space-news service's base address; empty: "news" under the web service.
  std::string newsService;
  // Remote tile templates with {z}/{y}/{x}: world imagery (any "MapType" but 1) and street map.
  std::string imageryTiles =
      "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/"
      "{z}/{y}/{x}";
  std::string streetTiles =
      "https://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/"
      "{z}/{y}/{x}";
  // The product's secure web address, without a trailing slash (share links "<address>/?ID=...").
  std::string webAddress = "https://orbelune.example";
  // The maker's web site (its "/olfaq" and "/olcontact" pages, the redirect popup).
  std::string makerSite = "https://orbelune.example";
  std::string donationPage = "https://orbelune.example/donate";
  std::string storePage = "https://orbelune.example/store";
  // Placeholder picture that stands for a missing article image.
  std::string placeholderImage = "https://orbelune.example/images/404.png";
};

class Config {
 public:
  // The current values (mutable, for start-up code and tests).
  static ConfigValues& values();
  // Back to the defaults.
  static void reset();

  // Environment variables, then options; returns the arguments not consumed (argv[0] first).
  // `refused` (when given) tells whether an address option or variable was refused or an option
  // lacked its value.
  static std::vector<std::string> applyArguments(int argc, const char* const* argv,
                                                 bool* refused = nullptr);
  // The environment's addresses; false when one of them was refused.
  static bool applyEnvironment();
  // Sets one value by its option name without dashes ("service"); false (and an error line) when
  // the name is unknown or the value is refused.
  static bool set(std::string_view option, const std::string& value);
  // The option names, for a usage text.
  static std::vector<std::string> optionNames();

  // The web service's address of a script (or any path below its base).
  static std::string serviceUrl(std::string_view script);
  // The news service's address of a path ("/v4/articles").
  static std::string newsUrl(std::string_view path);
  static std::string newsServiceBase();
  // The remote tile template for a "MapType" value (1: street map, else world imagery).
  static std::string tileTemplate(int mapType);
  static std::string webAddress() { return values().webAddress; }
  // A page of the maker's web site ("/olfaq").
  static std::string makerPage(std::string_view path);
  static std::string donationPage() { return values().donationPage; }
  static std::string storePage() { return values().storePage; }
  static std::string placeholderImage() { return values().placeholderImage; }
};

// base + "/" + path with exactly one "/" between them (either may bring its own).
std::string joinUrl(std::string_view base, std::string_view path);

}  // namespace platform
