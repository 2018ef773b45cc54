// The card's minute path in the AR view: the satellite's apparent positions at every whole
// minute of the next hour, joined by segments in its colour, with a label every ten minutes; and
// taking the card's drawn paths (track and minute path) off the globe and the AR scene.
// The positions come from tle2geo in a fresh script context of their own, one per path.
#include <algorithm>
#include <map>

#include "common/LineNode.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/card/MinutePath.h"
#include "main_screen/card/SatelliteCard.h"
#include "main_screen/propagation/ColourRules.h"
#include "platform/js/FreshContext.h"
#include "platform/js/PropagationScript.h"

namespace {

constexpr double kLabelExtrusion = 2;
constexpr double kLabelScale = 0.8;
constexpr double kLabelFontSize = 17;

}  // namespace

std::vector<std::string> minutePathScriptAnswers(const std::string& tle) {
  std::vector<std::string> answers;
  const auto script = platform::js::shortPropagationScript();
  if (!script) return answers;
  platform::js::FreshContext context;
  context.evaluate(*script);
  for (int minute = 0; minute < kMinutePathCalls; ++minute) {
    answers.push_back(context.callFunction("tle2geo", {tle, minute * 60}));
    // The path is given up at the first answer without a position: no need to ask on.
    if (readMinutePathAnswer(answers.back()).kind == MinutePathAnswer::Kind::givesUp) break;
  }
  return answers;
}

void SatelliteCard::drawMinutePath(const std::string& satId) {
  const auto found = std::find(catalogue_.satID().begin(), catalogue_.satID().end(), satId);
  if (found == catalogue_.satID().end()) return;
  const auto row = static_cast<size_t>(found - catalogue_.satID().begin());

  for (const auto& node : textNodeBin)
    if (node) node->removeFromParent();
  textNodeBin.clear();
  if (MultiSelectEnabled == 0) {
    for (const auto& node : nodeBin)
      if (node) node->removeFromParent();
    nodeBin.clear();
  }

  const std::string tle =
      row < catalogue_.satTLE().size() ? catalogue_.satTLE()[row] : std::string();
  std::map<int, platform::ar::Vector3> points;
  const std::pair<double, double> observer = roles_.observer.observer();
  const std::vector<std::string> answers =
      minutePathSource_ ? minutePathSource_(tle) : minutePathScriptAnswers(tle);
  for (size_t minute = 0; minute < answers.size(); ++minute) {
    const MinutePathAnswer answer = readMinutePathAnswer(answers[minute]);
    if (answer.kind == MinutePathAnswer::Kind::givesUp) return;
    if (answer.kind == MinutePathAnswer::Kind::leftOut) continue;
    points[static_cast<int>(minute)] = arPlacement(observer.first, observer.second, answer.latitude,
                                                   answer.longitude, answer.heightKm)
                                           .position;
  }

  const auto text = [row](const std::vector<std::string>& column) -> std::string_view {
    return row < column.size() ? std::string_view(column[row]) : std::string_view();
  };
  // The size flag plays no part, and the whole purpose text is compared.
  const RuleMatch match = matchColourRules(
      roles_.colours.colourRules(),
      {text(catalogue_.satCountry()), text(catalogue_.satPurpose()), satId}, ColourVariant::track);
  const platform::ar::Colour colour = arColour(match.slot, roles_.colours.colourPalette());

  const MinutePathPlan plan = planMinutePath(points);
  platform::ar::SceneGraph& arScene = roles_.sky.scene();
  const auto root = arScene.rootNode();
  for (const int minute : plan.labels) {
    const platform::ar::Vector3& at = points.at(minute);
    auto label = platform::ar::Node::make(
        "minuteLabel",
        platform::ar::Geometry::textGeometry(std::to_string(minute) + " MIN", kLabelExtrusion,
                                             {1, 1, 1, 1}, "Futura-Bold", kLabelFontSize));
    label->position = {at.x * 0.5, at.y * 0.5, at.z * 0.5};
    label->scale = {kLabelScale, kLabelScale, kLabelScale};
    label->constraints = {platform::ar::Constraint::billboard()};
    root->addChild(label);
    textNodeBin.push_back(std::move(label));
  }
  for (const int minute : plan.segments) {
    const platform::ar::Vector3& from = points.at(minute);
    const platform::ar::Vector3& to = points.at(minute + 1);
    auto segment = lineNode(arScene, colour, static_cast<float>(from.x), static_cast<float>(from.y),
                            static_cast<float>(from.z), static_cast<float>(to.x),
                            static_cast<float>(to.y), static_cast<float>(to.z));
    root->addChild(segment);
    nodeBin.push_back(std::move(segment));
  }
}

bool SatelliteCard::isCardTrackPiece(const globe::Handle& handle) const {
  return std::find(satPathComponentObject.begin(), satPathComponentObject.end(), handle) !=
         satPathComponentObject.end();
}

void SatelliteCard::removeDrawnPaths(globe::GlobeView* globe) {
  if (globe)
    for (const auto& handle : satPathComponentObject) globe->remove(handle);
  for (const auto& node : nodeBin)
    if (node) node->removeFromParent();
  nodeBin.clear();
  satPathComponentObject.clear();
  satPathRenderId.clear();
  satPathLine.clear();
}
