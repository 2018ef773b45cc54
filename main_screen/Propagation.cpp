// The propagation chains: each satellite in orbit asks the script for its position now and at
// the end of a segment (the first about 60 to 120 s, then 60 s), and moves along the great circle
// between the two in 16 steps, one main-queue step at a time, until the run token moves on or
// `killThread` is set. Also the loading bar of the first positioning wave.
//
// Stale work never touches newer rows: every reply and step checks the run token and
// `killThread` before anything else, and writes into a row only while its chain still holds the
// row (`rowChain`) in the same generation of rows (`catalogueGeneration`).
#include <cmath>

#include "main_screen/ColourRules.h"
#include "main_screen/PropagationSegment.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/PositionReader.h"
#include "platform/js/PropagationCall.h"
#include "platform/json/Json.h"
#include "platform/system/Console.h"

namespace {

constexpr double kWaveFadeSeconds = 0.7;

}  // namespace

struct ViewController::PropagationChain {
  uint64_t id = 0;
  int64_t row = 0;
  int64_t token = 0;
  uint64_t generation = 0;
  // The row's satellite when the chain started: a card waits for this satellite, not the row.
  std::string satId;
  int64_t openCard = 0;
  // The segment's sphere, the handle drawn last and the colour that travels with the chain.
  globe::Sphere sphere;
  globe::Handle handle;
  globe::Color colour;
  double radius = kSphereRadius;
  // Segment duration, seconds.
  double x = kSegmentSeconds;
  // The screen the chain draws on; steps of a screen that is gone do nothing.
  std::weak_ptr<ui::ViewController> owner;
  // The segment: its start and end as the script wrote them, and after interpolation the 17
  // points as numbers (their texts are written when drawn); `next` is the first point not drawn.
  PositionPoint start;
  PositionPoint end;
  SegmentSteps steps;
  size_t next = 0;
  bool interpolated = false;
};

namespace {

uint64_t nextChainId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

platform::js::HiddenWebView& ViewController::scriptView() {
  if (!webView) webView = std::make_shared<platform::js::HiddenWebView>();
  return *webView;
}

void ViewController::resetPropagationRows() {
  ++catalogueGeneration;
  rowChain.clear();
}

namespace {

// True while the chain may write into its row.
bool holdsRow(const ViewController& vc, const ViewController::PropagationChain& chain) {
  return chain.generation == vc.catalogueGeneration && chain.row >= 0 &&
         static_cast<size_t>(chain.row) < vc.rowChain.size() &&
         vc.rowChain[static_cast<size_t>(chain.row)].chain == chain.id &&
         static_cast<size_t>(chain.row) < vc.posList.size();
}

// True while the chain's run is the current one and the chain still holds its row.
bool isCurrent(const ViewController& vc, const ViewController::PropagationChain& chain) {
  return chain.token == vc.CurrentThread && vc.killThread != 1 && holdsRow(vc, chain);
}

void releaseRow(ViewController& vc, const ViewController::PropagationChain& chain) {
  if (chain.generation != vc.catalogueGeneration || chain.row < 0) return;
  const auto row = static_cast<size_t>(chain.row);
  if (row < vc.rowChain.size() && vc.rowChain[row].chain == chain.id) vc.rowChain[row] = {};
}

std::array<std::string, 3> texts(const PositionPoint& point) {
  return {point.latitude, point.longitude, point.height};
}

const std::array<std::string, 3> kNoPosition = {"0", "0", "0"};
const std::array<std::string, 3> kFailedPosition = {"null", "null", "null"};

// Ends a chain of an older run mid-segment: its sphere goes, and its row says "no position" only
// while no newer chain or catalogue has taken the row.
void endStaleSegment(ViewController& vc, const ViewController::PropagationChain& chain) {
  if (holdsRow(vc, chain)) vc.posList[static_cast<size_t>(chain.row)] = kNoPosition;
  if (vc.theViewC) vc.theViewC->remove(chain.handle);
  releaseRow(vc, chain);
}

// Runs the chain's next interpolated step on the main queue after `delay`, unless the screen is
// gone. The task holds only the chain (small enough for std::function to keep in place).
void scheduleStep(double delay, const std::shared_ptr<ViewController::PropagationChain>& chain) {
  platform::mainQueue().asyncAfter(delay, [chain] {
    if (auto self = chain->owner.lock())
      static_cast<ViewController&>(*self).drawInterpolatedStep(chain);
  });
}

// Writes a value into a position slot as the app writes doubles, over the slot's own storage.
void writeText(std::string& slot, double value) {
  json::formatDoubleInto(value, slot);
}

}  // namespace

void ViewController::positionSatellite(int64_t row, int64_t firstCall, const std::string& latitude,
                                       const std::string& longitude, const std::string& height,
                                       int64_t token, int64_t openCard) {
  if (token != CurrentThread) return;
  if (row < 0 || static_cast<size_t>(row) >= satID.size()) return;
  const auto r = static_cast<size_t>(row);
  if (rowChain.size() < satID.size()) rowChain.resize(satID.size());

  // One chain per row and token: a second start adds nothing but its waiting card. A chain is
  // pending or running while anything still holds it (a queued answer or step).
  RowChainHold& hold = rowChain[r];
  if (auto running = hold.current.lock(); running && hold.token == CurrentThread) {
    if (openCard == 1) running->openCard = 1;
    return;
  }

  auto chain = std::make_shared<PropagationChain>();
  chain->id = nextChainId();
  chain->row = row;
  chain->token = token;
  chain->generation = catalogueGeneration;
  chain->satId = satID[r];
  chain->openCard = openCard;
  chain->start = {latitude, longitude, height};
  chain->owner = weak_from_this();
  hold = {chain->id, token, chain};
  if (r < objects.size()) objects[r] = globe::Sphere{};

  if (firstCall != 1) {
    drawAndRequestNext(chain);
    return;
  }

  chain->x = firstSegmentSeconds(row, sats, satRenderTime);
  requestPosition(row, 0.0, [chain](const platform::js::ScriptResult& result) {
    if (auto self = chain->owner.lock())
      static_cast<ViewController&>(*self).applyFirstPosition(chain, result);
  });
}

void ViewController::requestPosition(
    int64_t row, double seconds,
    std::function<void(const platform::js::ScriptResult&)> completion) {
  const auto r = static_cast<size_t>(row);
  const std::string* tle = row >= 0 && r < satTLE.size() ? &satTLE[r] : nullptr;
  if (!tle || !platform::js::passesTleIntake(*tle)) {
    platform::mainQueue().async([completion = std::move(completion)] {
      completion(platform::js::ScriptResult::failure("TLE rejected at intake"));
    });
    return;
  }
  scriptView().callFunction("tle2geo", {*tle, seconds}, std::move(completion));
}

void ViewController::applyFirstPosition(const std::shared_ptr<PropagationChain>& chain,
                                        const platform::js::ScriptResult& result) {
  PropagationChain& c = *chain;
  const auto r = static_cast<size_t>(c.row);
  if (!isCurrent(*this, c)) {
    // A reply of an older run: it ends here; only a card waiting for this satellite still opens.
    releaseRow(*this, c);
    if (c.openCard == 1 && r < satID.size() && satID[r] == c.satId) showSatellitePopup(c.satId);
    return;
  }

  const bool endsWave = c.row == lastShownSat;
  std::optional<platform::js::PositionTexts> position;
  if (result.ok && result.text != "undefined")
    position = platform::js::readPositionJson(result.text);

  if (!position) {
    // No position: the chain ends, and the wave too when this was its last row. A failed
    // evaluation leaves "null" for the readers and lets a waiting card open (with its message);
    // any other answer ("undefined", a text that cannot be read) ends without more, so a card
    // cannot ask again and again.
    releaseRow(*this, c);
    if (!result.ok) posList[r] = kFailedPosition;
    if (endsWave) completeWave();
    if (!result.ok && c.openCard == 1) showSatellitePopup(c.satId);
    return;
  }

  c.start = {position->latitude, position->longitude, position->height};
  if (LoadingBar && shownSats > 0) {
    LoadingBar->setProgress(static_cast<double>(LoadingBarSatNum) / static_cast<double>(shownSats));
  }
  ++LoadingBarSatNum;
  if (endsWave) completeWave();

  drawAndRequestNext(chain);
  // drawAndRequestNext has already put the row's AR node in place: no second node here.
  if (c.openCard == 1) showSatellitePopup(c.satId);
}

void ViewController::completeWave() {
  currentlyUpdating = 0;
  if (inAR == 1) buildArSatelliteNodes(-1);
  if (LoadingBar) {
    auto bar = LoadingBar;
    ui::animate(kWaveFadeSeconds, [bar] { bar->setAlpha(0); });
  }
  ++wavesCompleted;
  lastWavePositioned = LoadingBarSatNum;
  platform::console("propagation: wave complete, " + std::to_string(LoadingBarSatNum) +
                    " satellites positioned");
}

void ViewController::drawAndRequestNext(const std::shared_ptr<PropagationChain>& chain) {
  PropagationChain& c = *chain;
  const auto r = static_cast<size_t>(c.row);
  if (!isCurrent(*this, c)) {
    if (holdsRow(*this, c)) posList[r] = kNoPosition;
    releaseRow(*this, c);
    return;
  }
  posList[r] = texts(c.start);

  const bool numeric = isNumericPosition(c.start);
  if (inAR == 1 && r < orbit.size() && orbit[r] >= 1 && c.start.latitude != "null" && numeric) {
    replaceArSatelliteNode(c.row);
  }
  if (c.start.latitude == "null") {
    // A decayed satellite: nothing is drawn and nothing more is asked.
    releaseRow(*this, c);
    return;
  }

  const RuleSubject subject{r < satCountry.size() ? satCountry[r] : std::string_view(),
                            r < satPurpose.size() ? satPurpose[r] : std::string_view(), satID[r]};
  const RuleMatch match = matchColourRules(colorPref, subject, ColourVariant::segmentStart);
  c.colour = matchColour(match, colorPalette, ColourVariant::segmentStart);
  c.radius = sphereRadius(match);
  const auto sphere = sphereAt(c.start, c.radius, c.colour, c.row);
  if (!theViewC || !sphere) {
    releaseRow(*this, c);
    return;
  }
  c.sphere = *sphere;
  if (r < objects.size()) objects[r] = c.sphere;
  c.handle = theViewC->add({c.sphere});
  if (objectsDisabled) theViewC->hide({c.handle});
  if (r < componentObjects.size()) componentObjects[r] = c.handle;

  c.end = {};
  c.interpolated = false;
  c.next = 0;
  requestPosition(c.row, c.x, [chain](const platform::js::ScriptResult& result) {
    if (auto self = chain->owner.lock())
      static_cast<ViewController&>(*self).applyNextPosition(chain, result);
  });
}

void ViewController::applyNextPosition(const std::shared_ptr<PropagationChain>& chain,
                                       const platform::js::ScriptResult& result) {
  PropagationChain& c = *chain;
  if (!isCurrent(*this, c)) {
    endStaleSegment(*this, c);
    return;
  }
  std::optional<platform::js::PositionTexts> position;
  if (result.ok) position = platform::js::readPositionJson(result.text);
  if (!position || position->latitude == "null") {
    // The chain ends; the sphere stays where it was drawn and `posList` keeps point 0.
    releaseRow(*this, c);
    return;
  }
  c.end = {position->latitude, position->longitude, position->height};
  interpolateSegmentSteps(c.start, c.end, c.steps);
  c.interpolated = true;
  c.next = 1;  // point 0 is drawn already
  stepSatellite(chain);
}

void ViewController::stepSatellite(const std::shared_ptr<PropagationChain>& chain) {
  PropagationChain& c = *chain;
  if (!isCurrent(*this, c)) {
    endStaleSegment(*this, c);
    return;
  }
  if (!c.interpolated || c.next >= static_cast<size_t>(kInterpolationSteps)) {
    // The segment end becomes the next segment's start, drawn now; its end is 60 s ahead.
    const globe::Handle previous = c.handle;
    c.start = std::move(c.end);
    c.end = {};
    c.x = kSegmentSeconds;
    const auto r = static_cast<size_t>(c.row);
    if (r < objects.size()) objects[r] = globe::Sphere{};
    drawAndRequestNext(chain);
    if (theViewC) theViewC->remove(previous);
    return;
  }
  scheduleStep(c.x * 0.0625, chain);
}

void ViewController::drawInterpolatedStep(const std::shared_ptr<PropagationChain>& chain) {
  PropagationChain& c = *chain;
  if (!isCurrent(*this, c) || !theViewC) {
    // Stopped between steps: the sphere goes, `posList` keeps the last point drawn.
    if (theViewC) theViewC->remove(c.handle);
    releaseRow(*this, c);
    return;
  }
  const auto r = static_cast<size_t>(c.row);
  const SegmentStep& point = c.steps[c.next];
  // The point's texts are the 32-bit numbers the sphere reads (a double and its shortest text
  // give the same float); the height is known when both ends had one.
  c.sphere.latitude = static_cast<float>(point.latitude) * 180.0f / 3.1415f;
  c.sphere.longitude = static_cast<float>(point.longitude) * 180.0f / 3.1415f;
  if (point.hasHeight) c.sphere.height = static_cast<float>(point.height) / 6371.0f;

  if (r < colorChange.size() && colorChange[r] == 1) {
    const RuleSubject subject{r < satCountry.size() ? satCountry[r] : std::string_view(),
                              r < satPurpose.size() ? satPurpose[r] : std::string_view(), satID[r]};
    const RuleMatch match = matchColourRules(colorPref, subject, ColourVariant::recolour);
    c.colour = matchColour(match, colorPalette, ColourVariant::recolour);
    c.sphere.radius = sphereRadius(match);
    colorChange[r] = 0;
  }
  c.sphere.color = c.colour;
  if (r < objects.size()) objects[r] = c.sphere;

  // The sphere moves in place; only a sphere that is no longer on the globe is added anew.
  if (!theViewC->moveSphere(c.handle, 0, c.sphere)) {
    c.handle = theViewC->add({c.sphere});
    if (objectsDisabled) theViewC->hide({c.handle});
  }
  if (r < componentObjects.size()) componentObjects[r] = c.handle;
  auto& position = posList[r];
  writeText(position[0], point.latitude);
  writeText(position[1], point.longitude);
  if (point.hasHeight) {
    writeText(position[2], point.height);
  } else {
    position[2].clear();
  }
  if (inAR == 1 && r < orbit.size() && orbit[r] > 0 && point.hasHeight &&
      std::isfinite(point.latitude) && std::isfinite(point.longitude) &&
      std::isfinite(point.height)) {
    replaceArSatelliteNode(c.row);
  }

  ++c.next;
  stepSatellite(chain);
}
