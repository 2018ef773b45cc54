// The satellite catalogue on the main screen: the whole load, appended records, the category
// tables and the staggered first positions; the feed's outlets and its delayed steps.
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "main_screen/feed/CatalogueFeed.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {

constexpr double kRowsPerSecond = 3000.0;
constexpr double kLoadingBarFade = 0.7;

}  // namespace

// Every outlet of the feed: X(field).
#define ORB_FEED_OUTLETS(X) X(LoadingBar) X(LoadingMessage) X(ActivityWheel)

CatalogueFeed::CatalogueFeed(SatelliteCatalogue& catalogue, FeedRoles roles, FeedHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {}

CatalogueFeed::~CatalogueFeed() {
  // Starts still waiting go with the feed (a queue made since has none of them).
  if (firstStarts_ != 0 && firstStartsQueue_ == platform::currentMainQueueSerial())
    platform::mainQueue().removeTimetable(firstStarts_);
}

ORB_OUTLET_FUNCTIONS(CatalogueFeed, ORB_FEED_OUTLETS)

void CatalogueFeed::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_FEED_OUTLETS)
}

void CatalogueFeed::later(double seconds, std::function<void(CatalogueFeed&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

void CatalogueFeed::Inbox::operator()(std::function<void(CatalogueFeed&)> step) const {
  platform::mainQueue().async(whileAlive(feed, std::move(step)));
}

void CatalogueFeed::loadCatalogue(const std::string& catalogueText) {
  std::optional<ParsedCatalogue> parsed = parseCatalogueJson(catalogueText);
  if (!parsed) {
    platform::console("catalogue: the reply is not a catalogue; the loaded one stays");
    return;
  }
  applyCatalogueRows(std::move(parsed->rows));
}

void CatalogueFeed::applyCatalogueRows(CatalogueRows&& rows) {
  LoadingBarBool = -1;
  if (!catalogue_.satID().empty()) host_.feedCloseRowHolders();

  // The old rows' spheres leave the globe; every node leaves the AR scene (the rows' nodes and
  // those of events, the arrow and the card's minute path, which hold the old rows' places).
  host_.feedRemoveDrawnRows();

  const size_t count = rows.size();
  host_.feedReplaceRows(std::move(rows));
  const PropagationChains::NewLoad load = roles_.positions.beginLoad(count, kRowsPerSecond);

  // First positions, spread evenly over the chains' render time; each start carries the token of
  // this load.
  const int64_t token = load.token;
  const double spread = load.spread;
  int64_t scheduled = 0;
  for (size_t row = 0; row < count; ++row) {
    if (catalogue_.orbit()[row] < 1) continue;
    const auto r = static_cast<int64_t>(row);
    laterFirstStart(static_cast<double>(scheduled) * spread, r, token);
    ++scheduled;
  }
  platform::console(
      "catalogue: " + std::to_string(scheduled) + " first positions, the last " +
      std::to_string(scheduled > 0 ? static_cast<double>(scheduled - 1) * spread : 0.0) +
      " s after the first");

  const bool show = scheduled > 0;
  later(0, [show](CatalogueFeed& self) {
    if (!self.LoadingBar) return;
    ui::animate(kLoadingBarFade, [&] { self.LoadingBar->setAlpha(show ? 1.0 : 0.0); });
  });
}

void CatalogueFeed::laterFirstStart(double seconds, int64_t row, int64_t token) {
  // A start is 24 bytes in the queue's timetable instead of a task object: a full catalogue posts
  // one for each of its rows at once. It takes the turn a task posted here would take.
  platform::MainQueue& queue = platform::mainQueue();
  if (firstStarts_ == 0 || firstStartsQueue_ != queue.serial()) {
    firstStarts_ = queue.addTimetable(whileAlive(weakSelf(), [](CatalogueFeed& feed, uint64_t key) {
      feed.startFirstPosition(static_cast<int64_t>(key & 0xffffffffu),
                              static_cast<int64_t>(key >> 32));
    }));
    firstStartsQueue_ = queue.serial();
  }
  queue.postStep(firstStarts_, seconds,
                 (static_cast<uint64_t>(token) << 32) | static_cast<uint64_t>(row));
}

void CatalogueFeed::showWaveProgress(double fraction) {
  if (LoadingBar) LoadingBar->setProgress(fraction);
}

void CatalogueFeed::fadeOutLoadingBar(double seconds) {
  if (auto bar = LoadingBar) ui::animate(seconds, [bar] { bar->setAlpha(0); });
}

void CatalogueFeed::fadeOutLoadingMessage(double seconds) {
  const auto message = LoadingMessage;
  if (!message) return;
  ui::animate(seconds, [message] { message->setAlpha(0); });
  later(seconds, [message](CatalogueFeed&) { message->setHidden(true); });
}

void CatalogueFeed::startFirstPosition(int64_t row, int64_t token) {
  // The token of the load that scheduled it: a later load has made this start stale.
  if (token != roles_.positions.runToken()) return;
  roles_.positions.positionSatellite(row, 1, "0.0", "0.0", "0.0", token, 0);
}

size_t CatalogueFeed::appendSatelliteRecords(const std::string& text) {
  return appendRows(parseSatelliteRecordText(text));
}

size_t CatalogueFeed::appendRows(CatalogueRows&& rows) {
  return host_.feedAppendRows(std::move(rows));
}

void CatalogueFeed::applyCategories(const std::string& categoriesText) {
  applyCategoryText(categoriesText);
}

bool CatalogueFeed::applyCategoryText(const std::string& text) {
  std::optional<CategoryTables> tables = parseCategoriesText(text);
  if (!tables) {
    platform::console("categories: the text holds no tables; the loaded ones stay");
    return false;
  }
  host_.feedCategoriesChanged(*tables);
  catalogue_.replaceCategories(std::move(*tables));
  return true;
}
