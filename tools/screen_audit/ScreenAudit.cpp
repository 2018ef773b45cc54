/*
 * Runs the audit over the tour's states. `auditNow` renders the window at one clock time several
 * ways: full, without foreground, and, where buttons name background images, without those. It
 * builds the DrawnTree at that same time and passes everything to `runChecks`. `enterState` brings
 * the app to a state from the idle main screen and collects leftover popups and unreachable steps
 * on the way. `runTour` and `clickTour` loop over `tourStates()`, filtered by name. Scene images
 * and picture existence are cached in statics for the life of the process.
 */
#include "tools/screen_audit/ScreenAudit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/window/PngFile.h"
#include "tools/screen_audit/Clicks.h"
#include "tools/screen_audit/Closing.h"

namespace screenaudit {

namespace {

// Walks every object and array. It records name → image only for objects whose name, kind and
// image are all strings and whose kind is "imageView". A name met again overwrites the earlier
// entry.
void collectSceneImages(const nlohmann::json& node, std::map<std::string, std::string>& out) {
  if (node.is_object()) {
    const auto name = node.find("name");
    const auto kind = node.find("kind");
    const auto image = node.find("image");
    if (name != node.end() && kind != node.end() && image != node.end() && name->is_string() &&
        kind->is_string() && *kind == "imageView" && image->is_string())
      out[name->get<std::string>()] = image->get<std::string>();
    for (const auto& [key, value] : node.items()) collectSceneImages(value, out);
  } else if (node.is_array()) {
    for (const auto& value : node) collectSceneImages(value, out);
  }
}

// The buttons drawn now that name a background image.
std::vector<std::shared_ptr<ui::Button>> backgroundImageButtons(const DrawnTree& tree) {
  // Only buttons present in the drawn tree are gathered, so hidden or undrawn buttons keep their
  // images in the extra render.
  std::vector<std::shared_ptr<ui::Button>> out;
  for (const auto& node : tree.views())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(node.view))
      if (!button->backgroundImageName().empty()) out.push_back(button);
  return out;
}

double realSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty name or one containing '/' is answered false without touching the disk, so only files
// directly under images/ are looked up. Answers, false ones included, are cached per name for the
// life of the process.
bool pictureExists(const std::string& name) {
  static std::map<std::string, bool> known;
  auto it = known.find(name);
  if (it != known.end()) return it->second;
  std::error_code ec;
  const bool exists = !name.empty() && name.find('/') == std::string::npos &&
                      std::filesystem::is_regular_file(
                          platform::files::resourcePath("images/" + name + ".png"), ec);
  known[name] = exists;
  return exists;
}

// A missing scenes directory sets `ec` and yields an empty map. Unreadable files and JSON that
// fails to parse (parsed with exceptions off) are skipped. A name found in several scenes keeps
// the one read last, in directory order.
std::map<std::string, std::string> sceneImageNames() {
  std::map<std::string, std::string> out;
  std::error_code ec;
  const std::filesystem::path dir = platform::files::resourcePath("scenes");
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    auto text = platform::files::readFile(entry.path().string());
    if (!text) continue;
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_discarded()) collectSceneImages(doc, out);
  }
  return out;
}

StateResult auditNow(TourApp& app, const std::string& name, const std::string& picturePath,
                     const std::set<std::string>& cutsOnPurpose) {
  StateResult result;
  result.name = name;
  auto& renderer = app.renderer();
  // One clock time is used for every render and for the tree, so the pictures and the view
  // geometry agree.
  const double now = platform::clock().monotonic();
  const window::PixelBuffer full = renderer.render(kAuditScale, now);
  // The foreground is turned back on before anything else renders. The `full` picture and the
  // written PNG are both rendered with it on.
  renderer.setDrawsForeground(false);
  const window::PixelBuffer bare = renderer.render(kAuditScale, now);
  renderer.setDrawsForeground(true);
  const DrawnTree tree = DrawnTree::ofWindow(now);

  // The picture without background images, where some are drawn.
  std::optional<window::PixelBuffer> noBackgrounds;
  // The names are saved in the same order as `buttons` and restored by index after the single
  // extra render.
  if (auto buttons = backgroundImageButtons(tree); !buttons.empty()) {
    std::vector<std::string> kept;
    for (const auto& b : buttons) {
      kept.push_back(b->backgroundImageName());
      b->setBackgroundImageName("");
    }
    noBackgrounds = renderer.render(kAuditScale, now);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setBackgroundImageName(kept[i]);
  }

  // A failed write is reported on the console and leaves `result.picture` empty. The checks still
  // run.
  if (!picturePath.empty()) {
    if (auto error = window::writePng(full, picturePath))
      platform::consoleError("screens: " + *error);
    else
      result.picture = picturePath;
  }

  // Read from disk once, at the first call, and shared by every later state.
  static const std::map<std::string, std::string> scenes = sceneImageNames();
  CheckInput in;
  in.tree = &tree;
  in.text = &renderer.text();
  in.full = &full;
  in.bare = &bare;
  in.noBackgroundImages = noBackgrounds ? &*noBackgrounds : nullptr;
  in.scale = kAuditScale;
  in.cutsOnPurpose = cutsOnPurpose;
  in.pictureExists = pictureExists;
  in.sceneImages = scenes;
  in.hitTest = [](ui::Point p) { return ui::window().hitTest(p); };
  result.findings = runChecks(in);
  // Every finding is stamped with this state's name, whatever `runChecks` put there.
  for (auto& f : result.findings) f.state = name;
  return result;
}

// Restarts only when the location condition is wrong for the state. A state without location
// restarts when the app is located or knows its location, and any other state restarts when the
// app is not located. Unreachable steps left from earlier are discarded, so only this state's
// steps are reported. Leftover popups are looked for on the idle main screen before the state's
// steps run.
std::vector<Finding> enterState(TourApp& app, const TourState& state, bool open) {
  const bool restart =
      state.withoutLocation ? app.isLocated() || app.isLocationKnown() : !app.isLocated();
  if (restart) app.restart(!state.withoutLocation);
  app.home();
  app.takeUnreachable();
  std::vector<Finding> found = leftoverPopups(app.screenRoots(), state.name);
  state.enter(app);
  // `opens` runs only when asked, after a settle, so closing can stop just before it.
  if (state.opens && open) {
    app.settle();
    state.opens(app);
  }
  app.settle();
  const auto steps = unreachableSteps(app, state.name);
  found.insert(found.end(), steps.begin(), steps.end());
  if (!state.editing || !open) {
    // No field keeps the focus (and its caret) unless the state is about typing.
    if (auto input = ui::window().focusedInput()) input->resignFirstResponder();
    app.settle(0.5);
  }
  return found;
}

// Each selected state is entered afresh. The callback re-enters it with `open` at its default
// whenever a click's change cannot be undone.
std::vector<StateResult> clickTour(TourApp& app, const std::vector<std::string>& names) {
  std::vector<StateResult> results;
  for (const TourState& state : tourStates()) {
    if (!names.empty() && std::find(names.begin(), names.end(), state.name) == names.end())
      continue;
    const double start = realSeconds();
    enterState(app, state);
    StateResult result;
    result.name = state.name;
    result.findings = clickEveryControl(app, state, [&] { enterState(app, state); });
    if (std::getenv("ORB_SCREENS_TIMES"))
      std::fprintf(stderr, "screens: clicks in %s took %.1f s\n", state.name.c_str(),
                   realSeconds() - start);
    results.push_back(std::move(result));
  }
  return results;
}

// Unknown names are only reported, when `unknown` is given, and are otherwise ignored. A failure
// to create `outDir` is swallowed through `ec`, and the PNG write then reports it.
std::vector<StateResult> runTour(TourApp& app, const std::vector<std::string>& names,
                                 const std::string& outDir, std::vector<std::string>* unknown) {
  const auto& states = tourStates();
  for (const auto& n : names) {
    const bool known =
        std::any_of(states.begin(), states.end(), [&](const TourState& s) { return s.name == n; });
    if (!known && unknown) unknown->push_back(n);
  }
  std::error_code ec;
  if (!outDir.empty()) std::filesystem::create_directories(outDir, ec);
  std::vector<StateResult> results;
  if (std::getenv("ORB_SCREENS_TIMES"))
    std::fprintf(stderr, "screens: the app came up at %.2f s\n", app.now());
  for (size_t i = 0; i < states.size(); ++i) {
    const TourState& state = states[i];
    if (!names.empty() && std::find(names.begin(), names.end(), state.name) == names.end())
      continue;
    if (std::getenv("ORB_SCREENS_TIMES"))
      std::fprintf(stderr, "screens: %s at %.2f s\n", state.name.c_str(), app.now());
    const std::vector<Finding> onTheWay = enterState(app, state);
    // The caret's blink at a fixed phase (shown).
    app.advanceTo(std::floor(app.now()) + 1.25);
    app.quiesce();
    char number[32];
    // The number counts over all states, not only those selected, so a state's file name stays the
    // same when filtering. The third state gives "03-NAME.png".
    std::snprintf(number, sizeof number, "%02zu-", i + 1);
    const std::string picture = outDir.empty() ? "" : outDir + "/" + number + state.name + ".png";
    std::set<std::string> cuts;
    // Only the view names of `cutsOnPurpose` are passed on, not their reasons.
    for (const auto& [view, why] : state.cutsOnPurpose) cuts.insert(view);
    results.push_back(auditNow(app, state.name, picture, cuts));
    // Findings met on the way in come before the state's own check findings.
    results.back().findings.insert(results.back().findings.begin(), onTheWay.begin(),
                                   onTheWay.end());
  }
  return results;
}

}  // namespace screenaudit
