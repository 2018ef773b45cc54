// The globe's imagery: the shipped low-resolution base layer and, above it, the remote layer of
// world imagery or street map tiles ("MapType" 1: street map, anything else: imagery).
//
// A source that cannot be made skips only its own layer (with a console line); the start-up goes
// on. A switch stores "MapType" only once its new source exists, so the stored kind always names
// the tiles shown.
#include "main_screen/ViewController.h"
#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

constexpr const char* kImageryFile = "satellite-lowres-v1.2-z0-z5";
constexpr const char* kTileCacheFolder = "/stamentiles/";
constexpr const char* kMapTypeKey = "MapType";

std::shared_ptr<globe::RemoteTileSource> remoteSource(const std::string& urlTemplate) {
  return globe::RemoteTileSource::make(urlTemplate, "png", 0, 18);
}

}  // namespace

void ViewController::setUpImageryLayers() {
  if (!theViewC) return;
  auto base = globe::MbtilesSource::open(platform::files::resourcePath(kImageryFile));
  if (!base) platform::consoleError("imagery: the shipped imagery cannot be opened; no base layer");

  const int mapType = static_cast<int>(platform::Settings::shared().integer(kMapTypeKey));
  auto remote = remoteSource(platform::Config::tileTemplate(mapType));
  if (remote) {
    // Only the source made at start-up keeps its tiles on disk.
    remote->setCacheDirectory(platform::files::cachesDirectory() + kTileCacheFolder);
    layer2 = globe::ImageryLayer{0, remote};
  } else {
    platform::consoleError("imagery: the remote tile source cannot be made; no remote layer");
  }

  // The remote tiles draw above the shipped ones.
  if (base) baseLayerId = theViewC->addLayer(base);
  if (remote) layer2.id = theViewC->addLayer(remote);
}

void ViewController::useImageryTiles() {
  setRemoteTileLayer(0, platform::Config::tileTemplate(0));
}

void ViewController::useStreetMapTiles() {
  setRemoteTileLayer(1, platform::Config::tileTemplate(1));
}

void ViewController::setRemoteTileLayer(int kind, const std::string& urlTemplate) {
  auto source = remoteSource(urlTemplate);
  if (!source) return;  // the current tiles stay, and so does the stored kind
  platform::Settings::shared().setInteger(kMapTypeKey, kind);
  layer2.source = source;
  if (!theViewC) return;
  if (layer2.id == 0 || !theViewC->replaceSource(layer2.id, source))
    layer2.id = theViewC->addLayer(source);
}
