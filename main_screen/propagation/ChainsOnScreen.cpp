// The main screen's side of the propagation chains: starting a row's chain, the position
// requests, and what a chain shows on the screen (the AR node, the loading bar, a waiting card).
#include "main_screen/ViewController.h"

namespace {

constexpr double kWaveFadeSeconds = 0.7;

}  // namespace

void ViewController::positionSatellite(int64_t row, int64_t firstCall, const std::string& latitude,
                                       const std::string& longitude, const std::string& height,
                                       int64_t token, int64_t openCard) {
  chains.positionSatellite(row, firstCall, latitude, longitude, height, token, openCard);
}

void ViewController::requestPosition(int64_t row, double seconds, PositionCompletion completion) {
  chains.evaluatePosition(row, seconds, std::move(completion));
}

void ViewController::chainRowMoved(int64_t row) {
  if (sky.inAR == 1) sky.replaceArSatelliteNode(row);
}

void ViewController::chainWaveProgress(double fraction) {
  if (LoadingBar) LoadingBar->setProgress(fraction);
}

void ViewController::chainWaveCompleted() {
  if (sky.inAR == 1) sky.buildArSatelliteNodes(-1);
  if (LoadingBar) {
    auto bar = LoadingBar;
    ui::animate(kWaveFadeSeconds, [bar] { bar->setAlpha(0); });
  }
}
