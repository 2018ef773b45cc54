// The card's minute path in the AR view: the satellite's apparent positions at every whole
// minute of the next hour, joined by segments in its colour, with a label every ten minutes.
// The positions come from tle2geo in a fresh script context of their own, one per path.
#include <map>

#include "common/LineNode.h"
#include "main_screen/ViewController.h"
#include "main_screen/ar/ArNodes.h"
#include "main_screen/card/MinutePath.h"
#include "main_screen/propagation/ColourRules.h"
#include "platform/js/FreshContext.h"
#include "platform/js/PropagationScript.h"

namespace {

constexpr double kLabelExtrusion = 2;
constexpr double kLabelScale = 0.8;
constexpr double kLabelFontSize = 17;

}  // namespace

std::vector<std::string> ViewController::minutePathAnswers(const std::string& tle) {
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

void ViewController::drawMinutePath(const std::string& satId) {
  const auto found = std::find(catalogue.satID.begin(), catalogue.satID.end(), satId);
  if (found == catalogue.satID.end()) return;
  const auto row = static_cast<size_t>(found - catalogue.satID.begin());

  for (const auto& node : card.textNodeBin)
    if (node) node->removeFromParent();
  card.textNodeBin.clear();
  if (card.MultiSelectEnabled == 0) {
    for (const auto& node : card.nodeBin)
      if (node) node->removeFromParent();
    card.nodeBin.clear();
  }

  const std::string tle = row < catalogue.satTLE.size() ? catalogue.satTLE[row] : std::string();
  std::map<int, platform::ar::Vector3> points;
  const std::vector<std::string> answers = minutePathAnswers(tle);
  for (size_t minute = 0; minute < answers.size(); ++minute) {
    const MinutePathAnswer answer = readMinutePathAnswer(answers[minute]);
    if (answer.kind == MinutePathAnswer::Kind::givesUp) return;
    if (answer.kind == MinutePathAnswer::Kind::leftOut) continue;
    points[static_cast<int>(minute)] = arPlacement(location.myLat, location.myLong, answer.latitude,
                                                   answer.longitude, answer.heightKm)
                                           .position;
  }

  const auto text = [row](const std::vector<std::string>& column) -> std::string_view {
    return row < column.size() ? std::string_view(column[row]) : std::string_view();
  };
  // The size flag plays no part, and the whole purpose text is compared.
  const RuleMatch match =
      matchColourRules(colorPref, {text(catalogue.satCountry), text(catalogue.satPurpose), satId},
                       ColourVariant::track);
  const platform::ar::Colour colour = arColour(match.slot, colorPalette);

  const MinutePathPlan plan = planMinutePath(points);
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
    card.textNodeBin.push_back(std::move(label));
  }
  for (const int minute : plan.segments) {
    const platform::ar::Vector3& from = points.at(minute);
    const platform::ar::Vector3& to = points.at(minute + 1);
    auto segment = lineNode(arScene, colour, static_cast<float>(from.x), static_cast<float>(from.y),
                            static_cast<float>(from.z), static_cast<float>(to.x),
                            static_cast<float>(to.y), static_cast<float>(to.z));
    root->addChild(segment);
    card.nodeBin.push_back(std::move(segment));
  }
}
