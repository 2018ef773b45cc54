#include "tools/screen_audit/Closing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "main_screen/ViewController.h"
#include "platform/window/InputRouter.h"
#include "platform/window/PngFile.h"
#include "tools/screen_audit/Clicks.h"

namespace screenaudit {

namespace {

bool shownHere(const ui::View& view) {
  return !view.isHidden() && view.alpha() > 0.01;
}

bool namedAsPopup(const std::string& name) {
  constexpr const char* kPopup = "popup";
  if (name.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - 5 + i])) != kPopup[i])
      return false;
  return true;
}

void collectPopups(const std::shared_ptr<ui::View>& view, const std::string& path,
                   std::vector<std::string>& out) {
  if (!shownHere(*view)) return;
  // A popup slid off the screen (the card between showings) is not shown.
  const ui::Rect f = view->frameInWindow();
  const bool onScreen = f.maxX() > 0 && f.maxY() > 0 && f.x < ui::kScreenWidth &&
                        f.y < ui::kScreenHeight && f.width > 0 && f.height > 0;
  if (namedAsPopup(view->name()) && onScreen) {
    out.push_back(path);
    return;
  }
  const auto& children = view->subviews();
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string& name = children[i]->name();
    collectPopups(children[i], path + "/" + (name.empty() ? "#" + std::to_string(i) : name), out);
  }
}

// What a user clicks to close what is frontmost: the control Escape would press, else the
// presented screen's GoAway; null when there is neither.
std::shared_ptr<ui::Control> ownCloseControl(TourApp& app) {
  if (auto control = window::escapeControlOnTop()) return control;
  if (ui::window().screens().size() > 1)
    return std::dynamic_pointer_cast<ui::Control>(app.find("GoAway"));
  return nullptr;
}

struct Way {
  std::string name;
  std::function<void()> close;
};

// The app just before the state's opening (what the picture tour found on the way there is its
// to report).
void bringBefore(TourApp& app, const TourState& state) {
  enterState(app, state, /*open=*/false);
}

// The caret's blink at a fixed phase before a trace.
void atPhase(TourApp& app) {
  app.advanceTo(std::floor(app.now()) + 1.25);
  app.quiesce();
}

}  // namespace

std::vector<Finding> leftoverPopups(const std::vector<std::shared_ptr<ui::View>>& roots,
                                    const std::string& state) {
  std::vector<Finding> out;
  for (const auto& root : roots) {
    std::vector<std::string> shown;
    collectPopups(root, root->name(), shown);
    for (const auto& path : shown)
      out.push_back({Check::Leftover, state, path,
                     "shown when the state begins: left open by the state before"});
  }
  return out;
}

std::vector<Finding> unreachableSteps(TourApp& app, const std::string& state) {
  std::vector<Finding> out;
  for (const auto& why : app.takeUnreachable())
    out.push_back({Check::Unreachable, state, "Tour", why});
  return out;
}

std::vector<StateResult> closeTour(TourApp& app, const std::vector<std::string>& names) {
  std::vector<StateResult> results;
  // From a fresh start, so that each thing is closed as at its first use (what a first use
  // leaves behind would otherwise be in the picture before it opens).
  app.restart(true);
  for (const TourState& state : tourStates()) {
    if (!state.opens) continue;
    if (!names.empty() && std::find(names.begin(), names.end(), state.name) == names.end())
      continue;
    StateResult result;
    result.name = state.name;
    bringBefore(app, state);
    // What changes by itself, over the clicks' waits and a minute.
    const TraceNoise noise = learnNoise(app, kClockWait);
    atPhase(app);
    AppTrace before = traceApp(app);
    std::vector<Way> ways;
    for (size_t w = 0; w == 0 || w < ways.size(); ++w) {
      state.opens(app);
      app.settle();
      if (w == 0) {
        if (state.closes) {
          if (auto control = ownCloseControl(app); control && control->name() != state.toggle)
            ways.push_back({control->name(), [&app, control] {
                              const ui::Rect r = control->frameInWindow();
                              app.input().click({r.x + r.width / 2, r.y + r.height / 2});
                            }});
          // The first Escape leaves a field that has the focus; the next closes.
          ways.push_back({"Escape", [&app] {
                            const bool typing = ui::window().focusedInput() != nullptr;
                            app.input().key(window::Key::Escape);
                            if (typing) app.input().key(window::Key::Escape);
                          }});
        }
        if (!state.toggle.empty())
          ways.push_back({state.toggle + " again", [&app, &state] { app.press(state.toggle); }});
        if (ways.empty()) break;
      }
      ways[w].close();
      app.settle();
      atPhase(app);
      AppTrace after = traceApp(app);
      std::string change = closingChange(before, after, noise);
      for (const auto& why : app.takeUnreachable()) change += (change.empty() ? "" : "; ") + why;
      if (std::getenv("ORB_SCREENS_TIMES"))
        std::fprintf(stderr, "screens: closing %s by %s: %s\n", state.name.c_str(),
                     ways[w].name.c_str(), change.empty() ? "as before" : change.c_str());
      if (change.empty()) {
        before = std::move(after);
        continue;
      }
      result.findings.push_back({Check::Closing, state.name, ways[w].name, change});
      // The two pictures, to look at (scale 1, without the globe).
      if (const char* dir = std::getenv("ORB_SCREENS_CLOSINGS")) {
        const std::string stem = std::string(dir) + "/closing-" + state.name + "-" + ways[w].name;
        window::writePng(before.picture, stem + "-before.png");
        window::writePng(after.picture, stem + "-after.png");
      }
      bringBefore(app, state);
      atPhase(app);
      before = traceApp(app);
    }
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace screenaudit
