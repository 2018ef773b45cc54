// The propagation chains: the steps of a row's chain, from its first position to each
// interpolated step of its segments, and the first positioning wave.
#include "main_screen/propagation/PropagationChains.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/GlobePositions.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/PositionReader.h"
#include "platform/js/PropagationCall.h"
#include "platform/json/Json.h"
#include "platform/system/Console.h"

namespace {

// A position's three texts as a chain keeps them between its steps: a chain runs for every
// satellite shown and holds its segment's end for a minute. The script writes each text from a
// number (scriptNumberText), so the point keeps those three numbers and writes the same texts
// again; texts that are not such a number's (a "null" of a decayed satellite, any text a
// position source gives) are kept as they are.
class PackedPoint {
 public:
  PackedPoint() = default;
  explicit PackedPoint(const PositionPoint& point) {
    if (writtenFrom(point.latitude, numbers_[0]) && writtenFrom(point.longitude, numbers_[1]) &&
        writtenFrom(point.height, numbers_[2])) {
      state_ = State::numbers;
    } else {
      texts_ = std::make_unique<PositionPoint>(point);
      state_ = State::texts;
    }
  }
  PositionPoint unpack() const {
    switch (state_) {
      case State::numbers:
        return {platform::js::scriptNumberText(numbers_[0]),
                platform::js::scriptNumberText(numbers_[1]),
                platform::js::scriptNumberText(numbers_[2])};
      case State::texts:
        return *texts_;
      case State::none:
        break;
    }
    return {};
  }
  // The three numbers the texts were written from, or null when the point keeps texts.
  const std::array<double, 3>* numbers() const {
    return state_ == State::numbers ? &numbers_ : nullptr;
  }
  // Lets the point go.
  void release() {
    texts_.reset();
    state_ = State::none;
  }

 private:
  // True when `text` is the script's text of a number (which goes to `number`).
  static bool writtenFrom(const std::string& text, double& number) {
    const std::optional<double> value = json::parseNumber(text);
    if (!value) return false;
    number = *value;
    return platform::js::scriptNumberText(number) == text;
  }

  enum class State : uint8_t { none, numbers, texts };
  std::array<double, 3> numbers_{};
  std::unique_ptr<PositionPoint> texts_;
  State state_ = State::none;
};

}  // namespace

struct PropagationChains::Chain {
  uint64_t id = 0;
  int64_t row = 0;
  int64_t token = 0;
  uint64_t generation = 0;
  // The row's satellite when the chain started: a card waits for this satellite, not the row.
  std::string satId;
  // The handle drawn last. The sphere itself (its place, colour and size, which travel with the
  // chain from step to step) is kept once for the chain, in the catalogue's row (`objects`).
  globe::Handle handle;
  // Segment duration, seconds.
  double x = kSegmentSeconds;
  // The point to draw next as the script wrote it: the segment's start until it is drawn (its
  // texts are then in `posList`), then nothing, then the segment's end once the script answers.
  PackedPoint point;
  // The walk along the segment's 17 points as numbers (their texts are written when drawn): it
  // holds the start's numbers from its drawing, and walks once the end is known.
  SegmentWalk walk;
  // The first point of the walk not drawn.
  uint8_t next = 0;
  bool interpolated = false;
  // A card waits for this chain's first position (its start was asked with openCard 1).
  bool openCard = false;
};

namespace {

uint64_t nextChainId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

PropagationChains::PropagationChains(SatelliteCatalogue& catalogue, ChainRoles roles,
                                     ChainHost& host)
    : catalogue_(catalogue), roles_(roles), host_(&host) {}

PropagationChains::~PropagationChains() {
  // Steps still waiting go with the chains (a queue made since has none of them).
  if (steps_ != 0 && stepsQueue_ == platform::currentMainQueueSerial())
    platform::mainQueue().removeTimetable(steps_);
}

platform::js::HiddenWebView& PropagationChains::scriptView() {
  if (!webView) webView = std::make_shared<platform::js::HiddenWebView>();
  return *webView;
}

void PropagationChains::resetPropagationRows() {
  ++catalogueGeneration;
  rowChain.clear();
  // The element sets the engine keeps are the old rows'.
  if (webView) webView->forgetElementSets();
}

bool PropagationChains::holdsRow(const Chain& chain) const {
  return chain.generation == catalogueGeneration && chain.row >= 0 &&
         static_cast<size_t>(chain.row) < rowChain.size() &&
         rowChain[static_cast<size_t>(chain.row)].chain == chain.id &&
         static_cast<size_t>(chain.row) < catalogue_.posList().size();
}

bool PropagationChains::isCurrent(const Chain& chain) const {
  return chain.token == CurrentThread && killThread != 1 && holdsRow(chain);
}

void PropagationChains::releaseRow(const Chain& chain) {
  if (chain.generation != catalogueGeneration || chain.row < 0) return;
  const auto row = static_cast<size_t>(chain.row);
  if (row < rowChain.size() && rowChain[row].chain == chain.id) rowChain[row] = {};
}

namespace {

std::array<std::string, 3> texts(const PositionPoint& point) {
  return {point.latitude, point.longitude, point.height};
}

// True when a step's texts of these numbers (json::formatDouble) are the point's texts: the row
// may then keep the numbers alone and write the same texts when it is read.
bool stepWritesSameTexts(const std::array<double, 3>& numbers, const PositionPoint& point) {
  static thread_local std::string text;
  const std::string* texts[] = {&point.latitude, &point.longitude, &point.height};
  for (size_t i = 0; i < numbers.size(); ++i) {
    json::formatDoubleInto(numbers[i], text);
    if (text != *texts[i]) return false;
  }
  return true;
}

const std::array<std::string, 3> kNoPosition = {"0", "0", "0"};
const std::array<std::string, 3> kFailedPosition = {"null", "null", "null"};

}  // namespace

// Ends a chain of an older run mid-segment: its sphere goes, and its row says "no position" only
// while no newer chain or catalogue has taken the row.
void PropagationChains::endStaleSegment(const Chain& chain) {
  if (holdsRow(chain)) catalogue_.setPositionTexts(static_cast<size_t>(chain.row), kNoPosition);
  if (auto* globe = roles_.camera.globe()) globe->remove(chain.handle);
  releaseRow(chain);
}

// Runs the chain's next interpolated step on the main queue after `delay`, in its turn among the
// queue's tasks, while the chains live. The step is a slot number in the chains' timetable: no
// task object per step.
void PropagationChains::scheduleStep(double delay, const std::shared_ptr<Chain>& chain) {
  platform::MainQueue& queue = platform::mainQueue();
  if (steps_ == 0 || stepsQueue_ != queue.serial()) {
    // The first step, or the queue was replaced: the old one's steps went with it.
    steps_ = queue.addTimetable([this](uint64_t slot) { runStep(slot); });
    stepsQueue_ = queue.serial();
    stepping_.clear();
    freeStepping_.clear();
  }
  uint64_t slot;
  if (freeStepping_.empty()) {
    slot = stepping_.size();
    stepping_.push_back(chain);
  } else {
    slot = freeStepping_.back();
    freeStepping_.pop_back();
    stepping_[slot] = chain;
  }
  queue.postStep(steps_, delay, slot);
}

void PropagationChains::runStep(uint64_t slot) {
  std::shared_ptr<Chain> chain = std::move(stepping_[slot]);
  freeStepping_.push_back(slot);
  drawInterpolatedStep(chain);
}

void PropagationChains::request(
    const std::shared_ptr<Chain>& chain, double seconds,
    void (PropagationChains::*then)(const std::shared_ptr<Chain>&,
                                    const platform::js::ScriptResult&)) {
  // An answer that arrives after these chains are gone does nothing.
  PositionCompletion done = whileAlive(
      weakSelf(), [chain, then](PropagationChains& self, const platform::js::ScriptResult& result) {
        (self.*then)(chain, result);
      });
  if (source_)
    source_->requestPosition(chain->row, seconds, std::move(done));
  else
    evaluatePosition(chain->row, seconds, std::move(done));
}

int64_t PropagationChains::beginRestart() {
  LoadingBarSatNum = 0;
  shownSats = 0;
  ++CurrentThread;
  killThread = 0;
  return CurrentThread;
}

void PropagationChains::planWave(int64_t rows, double rowsPerSecond) {
  shownSats = rows;
  satRenderTime = static_cast<double>(rows) / rowsPerSecond;
}

PropagationChains::NewLoad PropagationChains::beginLoad(size_t rows, double rowsPerSecond) {
  shownSats = 0;
  LoadingBarSatNum = 0;
  lastShownSat = -1;
  resetPropagationRows();
  if (rows > 0) {
    shownSats = catalogue_.sats();
    satRenderTime = static_cast<double>(rows) / rowsPerSecond;
  }
  ++CurrentThread;
  bool anyInOrbit = false;
  for (size_t row = 0; row < rows && row < catalogue_.orbit().size(); ++row) {
    if (catalogue_.orbit()[row] < 1) continue;
    lastShownSat = static_cast<int64_t>(row);
    anyInOrbit = true;
  }
  // A load with nothing to position has no first wave to wait for.
  currentlyUpdating = anyInOrbit ? 1 : 0;
  const double spread = rows > 1 ? satRenderTime / static_cast<double>(rows - 1) : 0.0;
  return {CurrentThread, spread};
}

void PropagationChains::positionSatellite(int64_t row, int64_t firstCall,
                                          const std::string& latitude, const std::string& longitude,
                                          const std::string& height, int64_t token,
                                          int64_t openCard) {
  if (startWatch_ && !startWatch_({row, firstCall, latitude, longitude, height, token, openCard}))
    return;
  if (token != CurrentThread) return;
  if (row < 0 || static_cast<size_t>(row) >= catalogue_.satID().size()) return;
  const auto r = static_cast<size_t>(row);
  if (rowChain.size() < catalogue_.satID().size()) rowChain.resize(catalogue_.satID().size());

  // One chain per row and token: a second start adds nothing but its waiting card. A chain is
  // pending or running while anything still holds it (a queued answer or step).
  RowChainHold& hold = rowChain[r];
  if (auto running = hold.current.lock(); running && hold.token == CurrentThread) {
    if (openCard == 1) running->openCard = true;
    return;
  }

  auto chain = std::make_shared<Chain>();
  chain->id = nextChainId();
  chain->row = row;
  chain->token = token;
  chain->generation = catalogueGeneration;
  chain->satId = catalogue_.satID()[r];
  chain->openCard = openCard == 1;
  chain->point = PackedPoint({latitude, longitude, height});
  hold = {chain->id, token, chain};
  catalogue_.clearSphere(r);

  if (firstCall != 1) {
    drawAndRequestNext(chain);
    return;
  }

  chain->x = firstSegmentSeconds(row, catalogue_.sats(), satRenderTime);
  request(chain, 0.0, &PropagationChains::applyFirstPosition);
}

void PropagationChains::evaluatePosition(int64_t row, double seconds,
                                         PositionCompletion completion) {
  const auto r = static_cast<size_t>(row);
  const bool usable = row >= 0 && r < catalogue_.satTLE().size() &&
                      r < catalogue_.tleUsable().size() && catalogue_.tleUsable()[r] == 1;
  if (!usable) {
    platform::mainQueue().async([completion = std::move(completion)] {
      completion(platform::js::ScriptResult::failure("TLE rejected at intake"));
    });
    return;
  }
  scriptView().position(catalogue_.satTLE()[r], seconds, std::move(completion));
}

void PropagationChains::evaluateTle(const std::string& tle, int64_t seconds,
                                    PositionCompletion completion) {
  if (!webView) {
    platform::mainQueue().async([completion = std::move(completion)] {
      completion(platform::js::ScriptResult::failure("no web view"));
    });
    return;
  }
  // The TLE goes in as a string value and the seconds as a whole number.
  webView->callFunction("tle2geo", {tle, static_cast<double>(seconds)}, std::move(completion));
}

void PropagationChains::applyFirstPosition(const std::shared_ptr<Chain>& chain,
                                           const platform::js::ScriptResult& result) {
  Chain& c = *chain;
  const auto r = static_cast<size_t>(c.row);
  if (!isCurrent(c)) {
    // A reply of an older run: it ends here; only a card waiting for this satellite still opens.
    releaseRow(c);
    if (c.openCard && r < catalogue_.satID().size() && catalogue_.satID()[r] == c.satId)
      roles_.card.satellitePositioned(c.satId);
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
    releaseRow(c);
    if (!result.ok) catalogue_.setPositionTexts(r, kFailedPosition);
    if (endsWave) completeWave();
    if (!result.ok && c.openCard) roles_.card.satellitePositioned(c.satId);
    return;
  }

  c.point = PackedPoint({position->latitude, position->longitude, position->height});
  if (shownSats > 0)
    roles_.loadingScreen.showWaveProgress(static_cast<double>(LoadingBarSatNum) /
                                          static_cast<double>(shownSats));
  ++LoadingBarSatNum;
  if (endsWave) completeWave();

  drawAndRequestNext(chain);
  // drawAndRequestNext has already put the row's AR node in place: no second node here.
  if (c.openCard) roles_.card.satellitePositioned(c.satId);
}

void PropagationChains::completeWave() {
  currentlyUpdating = 0;
  host_->chainWaveCompleted();
  ++wavesCompleted;
  lastWavePositioned = LoadingBarSatNum;
  platform::console("propagation: wave complete, " + std::to_string(LoadingBarSatNum) +
                    " satellites positioned");
}

void PropagationChains::drawAndRequestNext(const std::shared_ptr<Chain>& chain) {
  Chain& c = *chain;
  const auto r = static_cast<size_t>(c.row);
  if (!isCurrent(c)) {
    if (holdsRow(c)) catalogue_.setPositionTexts(r, kNoPosition);
    releaseRow(c);
    return;
  }
  const PositionPoint start = c.point.unpack();
  // Most starts are three numbers whose texts a step writes alike: the row keeps the numbers, as
  // at a step, and no texts are made (they are written when the row is read).
  if (const auto* numbers = c.point.numbers(); numbers && stepWritesSameTexts(*numbers, start))
    catalogue_.setPosition(r, (*numbers)[0], (*numbers)[1], (*numbers)[2], true);
  else
    catalogue_.setPositionTexts(r, texts(start));

  const bool numeric = isNumericPosition(start);
  if (r < catalogue_.orbit().size() && catalogue_.orbit()[r] >= 1 && start.latitude != "null" &&
      numeric) {
    if (roles_.sky.arOn()) roles_.sky.replaceArSatelliteNode(c.row);
  }
  if (start.latitude == "null") {
    // A decayed satellite: nothing is drawn and nothing more is asked.
    releaseRow(c);
    return;
  }

  const RuleSubject subject{
      r < catalogue_.satCountry().size() ? catalogue_.satCountry()[r] : std::string_view(),
      r < catalogue_.satPurpose().size() ? catalogue_.satPurpose()[r] : std::string_view(),
      catalogue_.satID()[r]};
  const RuleMatch match =
      matchColourRules(roles_.colours.colourRules(), subject, ColourVariant::segmentStart);
  const globe::Color colour =
      matchColour(match, roles_.colours.colourPalette(), ColourVariant::segmentStart);
  const auto sphere = sphereAt(start, sphereRadius(match), colour, c.row);
  globe::GlobeView* globe = roles_.camera.globe();
  if (!globe || !sphere || r >= catalogue_.objects().size()) {
    releaseRow(c);
    return;
  }
  c.walk.start(pointNumbers(start));
  c.point.release();
  c.handle = globe->add({*sphere});
  if (roles_.colours.spheresHidden()) globe->hide({c.handle});
  catalogue_.setSphere(r, *sphere, c.handle);

  c.interpolated = false;
  c.next = 0;
  request(chain, c.x, &PropagationChains::applyNextPosition);
}

void PropagationChains::applyNextPosition(const std::shared_ptr<Chain>& chain,
                                          const platform::js::ScriptResult& result) {
  Chain& c = *chain;
  if (!isCurrent(c)) {
    endStaleSegment(c);
    return;
  }
  std::optional<platform::js::PositionTexts> position;
  if (result.ok) position = platform::js::readPositionJson(result.text);
  if (!position || position->latitude == "null") {
    // The chain ends; the sphere stays where it was drawn and `posList` keeps point 0.
    releaseRow(c);
    return;
  }
  const PositionPoint end{position->latitude, position->longitude, position->height};
  c.point = PackedPoint(end);
  c.walk.end(pointNumbers(end));
  c.interpolated = true;
  c.next = 1;  // point 0 is drawn already
  stepSatellite(chain);
}

void PropagationChains::stepSatellite(const std::shared_ptr<Chain>& chain) {
  Chain& c = *chain;
  if (!isCurrent(c)) {
    endStaleSegment(c);
    return;
  }
  if (!c.interpolated || c.next >= kInterpolationSteps) {
    // The segment end becomes the next segment's start, drawn now; its end is 60 s ahead.
    const globe::Handle previous = c.handle;
    c.x = kSegmentSeconds;
    const auto r = static_cast<size_t>(c.row);
    catalogue_.clearSphere(r);
    drawAndRequestNext(chain);
    if (auto* globe = roles_.camera.globe()) globe->remove(previous);
    return;
  }
  scheduleStep(c.x * 0.0625, chain);
}

void PropagationChains::drawInterpolatedStep(const std::shared_ptr<Chain>& chain) {
  Chain& c = *chain;
  globe::GlobeView* globe = roles_.camera.globe();
  if (!isCurrent(c) || !globe) {
    // Stopped between steps: the sphere goes, `posList` keeps the last point drawn.
    if (globe) globe->remove(c.handle);
    releaseRow(c);
    return;
  }
  const auto r = static_cast<size_t>(c.row);
  // The sky node's memory comes in while the step works out the point.
  if (roles_.sky.arOn()) roles_.sky.willMoveArSatelliteNode(c.row);
  const SegmentWalk::Point step = c.walk.advanceTo(c.next);
  const struct {
    double latitude, longitude, height;
    bool hasHeight;
  } point{step.latitude, step.longitude, step.height, c.walk.hasHeight()};
  // The sphere as the chain drew it last (its row's, which only this chain writes while it
  // holds the row).
  globe::Sphere sphere = catalogue_.objects()[r];
  // The point's texts are the 32-bit numbers the sphere reads (a double and its shortest text
  // give the same float); the height is known when both ends had one.
  sphere.latitude =
      static_cast<float>(point.latitude) * 180.0f / static_cast<float>(globefx::kSatellitePi);
  sphere.longitude =
      static_cast<float>(point.longitude) * 180.0f / static_cast<float>(globefx::kSatellitePi);
  if (point.hasHeight) sphere.height = static_cast<float>(point.height) / 6371.0f;

  if (r < catalogue_.colorChange().size() && catalogue_.colorChange()[r] == 1) {
    const RuleSubject subject{
        r < catalogue_.satCountry().size() ? catalogue_.satCountry()[r] : std::string_view(),
        r < catalogue_.satPurpose().size() ? catalogue_.satPurpose()[r] : std::string_view(),
        catalogue_.satID()[r]};
    const RuleMatch match =
        matchColourRules(roles_.colours.colourRules(), subject, ColourVariant::recolour);
    sphere.color = matchColour(match, roles_.colours.colourPalette(), ColourVariant::recolour);
    sphere.radius = sphereRadius(match);
    catalogue_.clearRecolour(r);
  }

  // The sphere moves in place; only a sphere that is no longer on the globe is added anew.
  if (!globe->moveSphere(c.handle, 0, sphere)) {
    c.handle = globe->add({sphere});
    if (roles_.colours.spheresHidden()) globe->hide({c.handle});
  }
  catalogue_.setSphere(r, sphere, c.handle);
  // The texts are written when a screen reads the row: most steps are never read.
  catalogue_.setPosition(r, point.latitude, point.longitude, point.height, point.hasHeight);
  if (r < catalogue_.orbit().size() && catalogue_.orbit()[r] > 0 && point.hasHeight &&
      std::isfinite(point.latitude) && std::isfinite(point.longitude) &&
      std::isfinite(point.height)) {
    if (roles_.sky.arOn()) roles_.sky.replaceArSatelliteNode(c.row);
  }

  ++c.next;
  stepSatellite(chain);
}
