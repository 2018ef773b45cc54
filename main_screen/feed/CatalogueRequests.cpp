// The catalogue and categories requests: the day cache, the replies, the validation request and
// the watchers of the loading screen.
#include <algorithm>
#include <mutex>

#include "common/Storage.h"
#include "common/Utf8Text.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "main_screen/feed/CatalogueFeed.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/net/TimeLimits.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kCatalogueFile = "appSatsString2.txt";
constexpr const char* kSaveTimeFile = "appSatsSaveTime.txt";
constexpr const char* kCategoriesFile = "appCatsString.txt";
constexpr double kCacheLifetime = 86400.0;
constexpr double kWatchInterval = 0.25;
constexpr double kWheelFade = 0.2;
constexpr double kBarFadeIn = 0.4;
// Bounds of a catalogue reply that may replace the stored copy: ten times today's public
// catalogue, and room for it with every text field at its longest.
constexpr size_t kMaxCatalogueBytes = 64u << 20;
constexpr size_t kMaxCatalogueRecords = 250000;

// A catalogue with records of which none holds an element set the propagator takes would put no
// satellite on the globe: it is no catalogue to keep. An empty list stays a catalogue (a render
// filter may match nothing).
bool lacksUsableElementSets(const CatalogueRows& rows) {
  return !rows.empty() &&
         std::none_of(rows.tleUsable.begin(), rows.tleUsable.end(), [](uint8_t ok) { return ok; });
}

}  // namespace

void CatalogueFeed::applyDayCacheRule() {
  // Reading and parsing a full stored catalogue takes tens of milliseconds: a worker does it, and
  // the main queue takes the decision with the texts already read.
  const int64_t read = ++storedCatalogueReads_;
  storedCatalogueReading_ = true;
  const int64_t request = catalogueRequestCounter;
  const int64_t networkStateBefore = NetworkErrorBool;
  const std::optional<std::string> directory = Storage::directoryUrl(StorageDirectory::documents);
  platform::globalQueue().async([inbox = inbox(), read, request, networkStateBefore, directory] {
    auto stored = std::make_shared<StoredCatalogueRead>();
    // The data directory is fixed for a run; one changed meanwhile has no copy of this screen's.
    if (Storage::directoryUrl(StorageDirectory::documents) == directory) {
      std::string catalogueText;
      std::string categoriesText;
      // Without a readable save time the stored copy could never be validated: it counts as
      // stale.
      const std::optional<double> savedTime =
          Storage::exists(kSaveTimeFile)
              ? json::parseNumber(Storage::load(kSaveTimeFile).value_or(""))
              : std::nullopt;
      if (savedTime && Storage::exists(kCatalogueFile) && Storage::exists(kCategoriesFile)) {
        catalogueText = Storage::load(kCatalogueFile).value_or("");
        categoriesText = Storage::load(kCategoriesFile).value_or("");
      }
      // A stored copy that no longer reads as a catalogue or as tables counts as missing, said in
      // one line. The text is read once: the rows come from this parse, which gives up at the
      // first record beyond what a reply may hold.
      if (!catalogueText.empty() && !categoriesText.empty()) {
        const std::string documents = directory.value_or("");
        if (!parseCategoriesText(categoriesText)) {
          platform::consoleError(platform::files::displayPath(documents + "/" + kCategoriesFile) +
                                 ": not a table of categories; they are fetched again");
        } else {
          stored->parsed = parseCatalogueJson(catalogueText, nullptr, kMaxCatalogueRecords);
          std::string problem;
          if (!stored->parsed)
            problem = "not a catalogue (a \"satellites\" list of at most " +
                      std::to_string(kMaxCatalogueRecords) + " records)";
          else if (lacksUsableElementSets(stored->parsed->rows))
            problem = "no record holds a usable element set";
          if (!problem.empty()) {
            stored->parsed.reset();
            platform::consoleError(platform::files::displayPath(documents + "/" + kCatalogueFile) +
                                   ": " + problem + "; the catalogue is fetched again");
          }
          if (stored->parsed) stored->categoriesText = std::move(categoriesText);
        }
      }
    }
    inbox([read, request, networkStateBefore, stored](CatalogueFeed& self) {
      self.applyStoredCatalogue(read, request, networkStateBefore, std::move(*stored));
    });
  });
}

void CatalogueFeed::applyStoredCatalogue(int64_t read, int64_t request, int64_t networkStateBefore,
                                         StoredCatalogueRead stored) {
  // A newer read, or a catalogue asked for since, decides instead.
  if (read != storedCatalogueReads_) return;
  storedCatalogueReading_ = false;
  if (request != catalogueRequestCounter) {
    platform::console("catalogue: the stored copy read is dropped for a newer load");
    return;
  }
  const bool useCache =
      stored.parsed &&
      platform::now() - static_cast<double>(stored.parsed->cacheCreatedTime) < kCacheLifetime;
  if (!useCache) {
    stored.parsed.reset();
    // A failure reported while the copy was read (the account catch-up) came after the request
    // when the read was in place: it stays reported.
    const bool failedMeanwhile = NetworkErrorBool == 1 && networkStateBefore != 1;
    watchLoadingBar();
    requestCatalogue();
    if (failedMeanwhile) NetworkErrorBool = 1;
    return;
  }
  applyCatalogueRows(std::move(stored.parsed->rows));
  stored.parsed.reset();
  applyCategories(stored.categoriesText);
  watchLoadingBar();
  watchNetworkState();
  validateCatalogueCache();
}

void CatalogueFeed::requestCatalogue() {
  // A stored copy still being read no longer decides: this request does.
  storedCatalogueReading_ = false;
  satCachePurposeKey.clear();
  satCacheIntldesKey.clear();
  satCacheCountryKey.clear();
  satUnknownIdKey.clear();
  NetworkErrorBool = 0;
  watchNetworkState();
  later(0, [](CatalogueFeed& self) {
    if (!self.ActivityWheel) return;
    self.ActivityWheel->setHidden(false);
    self.ActivityWheel->startAnimating();
    ui::animate(kWheelFade, [&] { self.ActivityWheel->setAlpha(1.0); });
  });

  std::string body;
  try {
    body = catalogueRequestBody(renderFilterString, host_.feedFavourites(),
                                roles_.colours.colourRules(), platform::Settings::shared())
               .dump();
  } catch (const std::exception& error) {
    platform::console(std::string("Error creating JSON object: ") + error.what());
    NetworkErrorBool = 1;
    return;
  }
  const int64_t request = ++catalogueRequestCounter;
  const std::string filter = renderFilterString;
  net::Request post;
  post.method = "POST";
  post.url = platform::Config::serviceUrl("appSats8-19-2023.php");
  post.body = std::move(body);
  post.headers.push_back("Content-Type: application/json");
  // The one large reply: a longer total limit than the other scripts'.
  post.totalTimeout = net::kCatalogueTotalTimeout;
  net::UrlSession::shared().send(
      std::move(post), [inbox = inbox(), request, filter](net::Response reply) {
        // Read on the network thread, so the main thread only applies the rows. The copy to
        // store holds only what the reader keeps, whatever else the reply carried.
        auto read = std::make_shared<CatalogueReplyRead>();
        if (reply.ok() && reply.status == 200) {
          if (reply.data.size() > kMaxCatalogueBytes) {
            read->refusal = "the reply is over " + std::to_string(kMaxCatalogueBytes >> 20) + " MB";
          } else {
            // The copy to store is written in the same pass as the rows are read, each record
            // while it is at hand, instead of in a second walk over every row before the rows
            // can go to the main thread.
            read->parsed = parseCatalogueJson(reply.data, &read->storedText);
            // Read: nothing needs the text any more.
            if (read->parsed) std::string().swap(reply.data);
            if (read->parsed && read->parsed->rows.size() > kMaxCatalogueRecords) {
              read->refusal =
                  "the reply holds over " + std::to_string(kMaxCatalogueRecords) + " records";
              read->parsed.reset();
            }
            if (read->parsed && lacksUsableElementSets(read->parsed->rows)) {
              read->refusal = "no record of the reply holds a usable element set";
              read->parsed.reset();
            }
            if (!read->parsed) std::string().swap(read->storedText);
          }
        }
        auto shared = std::make_shared<net::Response>(std::move(reply));
        inbox([request, filter, shared, read](CatalogueFeed& self) {
          self.saveCatalogueReply(request, filter, *shared, std::move(*read));
        });
      });
  net::UrlSession::shared().get(
      platform::Config::serviceUrl("appCats11-14-2021.php"), {},
      [inbox = inbox()](net::Response reply) {
        auto shared = std::make_shared<net::Response>(std::move(reply));
        inbox([shared](CatalogueFeed& self) { self.saveCategoriesReply(*shared); });
      });
}

void CatalogueFeed::saveCatalogueReply(int64_t request, const std::string& filter,
                                       const net::Response& reply, CatalogueReplyRead read) {
  std::optional<ParsedCatalogue>& parsed = read.parsed;
  if (request != catalogueRequestCounter) {
    platform::console("catalogue: a reply to an older request is dropped");
    return;
  }
  // No new catalogue: the one in force stays, and so does its filter; the next apply asks again.
  auto keepCatalogueInForce = [this] {
    previouslyAppliedRenderFilter = pastRenderFilterString;
    renderFilterUnapplied = true;
  };
  if (!reply.ok()) {
    platform::console("Error Grabbing Satellite Data: " + reply.error);
    NetworkErrorBool = 1;
    keepCatalogueInForce();
    return;
  }
  if (reply.status != 200 || !parsed) {
    platform::console("Error Grabbing Satellite Data: " +
                      (reply.status != 200    ? "HTTP status " + std::to_string(reply.status)
                       : read.refusal.empty() ? std::string("the reply is not a catalogue")
                                              : read.refusal));
    NetworkErrorBool = 1;
    keepCatalogueInForce();
    return;
  }
  saveCatalogueCopy(std::move(read.storedText));
  NetworkErrorBool = -1;
  // The fetch by purpose decides by the filter of the catalogue in force.
  pastRenderFilterString = filter;
  applyCatalogueRows(std::move(parsed->rows));
}

void CatalogueFeed::saveCatalogueCopy(std::string fileText) {
  // Writing takes tens of milliseconds for a full catalogue: it runs on a worker thread. The
  // copies are numbered in the order their replies were applied, and a slower write of an older
  // copy never lands over a newer one.
  struct Writes {
    std::mutex mutex;
    uint64_t applied = 0;
    uint64_t written = 0;
  };
  static Writes writes;
  uint64_t number = 0;
  {
    std::lock_guard<std::mutex> lock(writes.mutex);
    number = ++writes.applied;
  }
  const std::string savedAt = json::formatDouble(platform::now());
  const std::optional<std::string> directory = Storage::directoryUrl(StorageDirectory::documents);
  ++catalogueSavesPending;
  auto shared = std::make_shared<std::string>(std::move(fileText));
  platform::globalQueue().async([inbox = inbox(), number, savedAt, directory, shared] {
    {
      std::lock_guard<std::mutex> lock(writes.mutex);
      // The data directory is fixed for a run; a copy for another directory is not written.
      if (number > writes.written &&
          Storage::directoryUrl(StorageDirectory::documents) == directory) {
        Storage::saveFileForm(*shared, kCatalogueFile);
        Storage::save(savedAt, kSaveTimeFile);
        writes.written = number;
      }
    }
    inbox([](CatalogueFeed& self) { --self.catalogueSavesPending; });
  });
}

void CatalogueFeed::saveCategoriesReply(const net::Response& reply) {
  if (!reply.ok()) {
    platform::consoleError(reply.error);
    return;
  }
  if (reply.status != 200) {
    platform::consoleError("categories: HTTP status " + std::to_string(reply.status));
    return;
  }
  if (reply.data.empty() || !isUtf8Text(reply.data)) {
    platform::console("categories: the reply is empty or not text; the stored tables stay");
    return;
  }
  // Kept as the tables hold it: every field cut as they cut it.
  const std::string bounded = boundedCategoriesText(reply.data);
  if (applyCategoryText(bounded)) Storage::save(bounded, kCategoriesFile);
}

void CatalogueFeed::validateCatalogueCache() {
  const std::optional<std::string> saved =
      Storage::exists(kSaveTimeFile) ? Storage::load(kSaveTimeFile) : std::nullopt;
  if (!saved || saved->empty()) return;
  auto answer = [](CatalogueFeed& self, const net::Response& reply) {
    if (!reply.ok()) {
      platform::consoleError(reply.error);
    } else if (reply.status == 200 && reply.data == "0") {
      self.requestCatalogue();
    } else {
      platform::console("catalogue: the stored copy stays in use");
    }
  };
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl("appValidateSatCat.php"), {{"time", *saved}},
      [inbox = inbox(), answer](net::Response reply) {
        auto shared = std::make_shared<net::Response>(std::move(reply));
        inbox([shared, answer](CatalogueFeed& self) { answer(self, *shared); });
      });
}

void CatalogueFeed::watchNetworkState() {
  errorCount = 0;
  watchNetworkStateStep(++networkWatch_);
}

void CatalogueFeed::watchNetworkStateStep(int64_t watch) {
  // A newer watcher has taken over the loading state.
  if (watch != networkWatch_) return;
  // Done only with the catalogue stored and the categories applied; a missing table counts too.
  const bool waiting =
      NetworkErrorBool == 0 || (NetworkErrorBool == -1 && catalogue_.purposeID().empty());
  if (waiting && errorCount < errorCountMax) {
    ++errorCount;
    later(kWatchInterval, [watch](CatalogueFeed& self) { self.watchNetworkStateStep(watch); });
    return;
  }
  ui::animate(kWheelFade, [&] {
    if (ActivityWheel) ActivityWheel->setAlpha(0.0);
    if (LoadingMessage) LoadingMessage->setAlpha(0.0);
  });
  later(kWheelFade, [](CatalogueFeed& self) {
    if (self.ActivityWheel) self.ActivityWheel->setHidden(true);
    if (self.LoadingMessage) self.LoadingMessage->setHidden(true);
  });
  host_.feedLoadingEnded(NetworkErrorBool == 1 || errorCount >= errorCountMax);
}

void CatalogueFeed::watchLoadingBar() {
  watchLoadingBarStep(0);
}

void CatalogueFeed::watchLoadingBarStep(int64_t polls) {
  // Bounded like the network watcher: a catalogue that comes later fades the bar in itself.
  if (LoadingBarBool == -1) {
    // Only while the first wave runs: a wave already over (or empty) keeps the bar out.
    if (roles_.positions.waveRunning() && LoadingBar)
      ui::animate(kBarFadeIn, [&] { LoadingBar->setAlpha(1.0); });
    return;
  }
  if (LoadingBarBool != 0 || polls >= errorCountMax) return;
  later(kWatchInterval, [polls](CatalogueFeed& next) { next.watchLoadingBarStep(polls + 1); });
}
