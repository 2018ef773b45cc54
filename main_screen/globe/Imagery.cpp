// The switch of the globe's remote imagery layer between world imagery ("MapType" 0) and the
// street map ("MapType" 1). The start-up makes the layers: the shipped base layer and, above it,
// the remote layer in `layer2`, whose source alone keeps a disk cache.
//
// A switch stores "MapType" only once its new source exists, so the stored kind always names the
// tiles shown; a switch without a remote layer (its start-up source could not be made) adds one.
#include "main_screen/globe/GlobeCamera.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"

namespace {

constexpr const char* kMapTypeKey = "MapType";

std::shared_ptr<globe::RemoteTileSource> remoteSource(const std::string& urlTemplate) {
  return globe::RemoteTileSource::make(urlTemplate, "png", 0, 18);
}

}  // namespace

void GlobeCamera::useImageryTiles() {
  setRemoteTileLayer(0, platform::Config::tileTemplate(0));
}

void GlobeCamera::useStreetMapTiles() {
  setRemoteTileLayer(1, platform::Config::tileTemplate(1));
}

void GlobeCamera::setRemoteTileLayer(int kind, const std::string& urlTemplate) {
  auto source = remoteSource(urlTemplate);
  if (!source) return;  // the current tiles stay, and so does the stored kind
  platform::Settings::shared().setInteger(kMapTypeKey, kind);
  layer2.source = source;
  if (!theViewC) return;
  if (layer2.id == 0 || !theViewC->replaceSource(layer2.id, source))
    layer2.id = theViewC->addLayer(source);
}
