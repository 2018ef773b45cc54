// A main screen for the propagation tests: rows filled by hand, a globe without a view, and an
// engine the test answers itself. Each position is computed by the real script in a fresh
// context at the moment the chain asks (so answers are exactly the web view's), then held until
// the test hands the answers over, in issue order, as the hidden web view would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/TestRows.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/js/FreshContext.h"
#include "platform/js/PropagationCall.h"
#include "platform/js/PropagationScript.h"
#include "tools/local_service/SampleCatalogue.h"

namespace orbtest {

class PropagationTestScreen : public ViewController, public PositionSource {
 public:
  using Answer = platform::js::ScriptResult;
  struct Call {
    int64_t row;
    double seconds;
    double issuedAt;  // monotonic seconds
    Answer answer;
    std::function<void(const Answer&)> completion;
  };

  // False: the real hidden web view answers.
  bool heldEngine = true;
  // When set, answers instead of the script (row, seconds).
  std::function<Answer(int64_t, double)> scripted;
  std::vector<Call> calls;
  size_t answered = 0;
  std::vector<std::string> cards;

  PropagationTestScreen() {
    globeCamera().setGlobe(std::make_shared<globe::GlobeView>());
    if (auto script = platform::js::shortPropagationScript()) engine_.evaluate(*script);
    // The word that a waiting card may open is kept in `cards` instead.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call.rfind("positioned ", 0) != 0) return true;
      cards.push_back(call.substr(11));
      return false;
    });
    chains().setPositionSource(this);
  }

  void requestPosition(int64_t row, double seconds,
                       std::function<void(const Answer&)> completion) override {
    if (!heldEngine) {
      chains().evaluatePosition(row, seconds, std::move(completion));
      return;
    }
    Answer answer = scripted
                        ? scripted(row, seconds)
                        : engine_.callFunctionResult(
                              "tle2geo", {catalogue().satTLE()[static_cast<size_t>(row)], seconds});
    calls.push_back({row, seconds, platform::clock().monotonic(), answer, std::move(completion)});
  }

  // Hands over the answers of every call issued so far (not those the answers issue), in order.
  size_t answerPending() {
    const size_t upTo = calls.size();
    size_t count = 0;
    while (answered < upTo) {
      auto completion = calls[answered].completion;
      const Answer answer = calls[answered].answer;
      ++answered;
      ++count;
      completion(answer);
    }
    return count;
  }
  size_t unanswered() const { return calls.size() - answered; }

  // The script's answer for a row at this moment plus `seconds`.
  std::string positionText(int64_t row, double seconds) {
    return engine_.callFunction("tle2geo",
                                {catalogue().satTLE()[static_cast<size_t>(row)], seconds});
  }

  // One catalogue row with its per-row state, as a catalogue load makes it.
  void addRow(const std::string& id, const std::string& tle, int64_t inOrbit = 1,
              const std::string& country = "1", const std::string& purpose = "1") {
    appendTestRow(catalogue(), {.id = id,
                                .country = country,
                                .purpose = purpose,
                                .tle = tle,
                                .launch = "01/01/2020",
                                .norad = id,
                                .orbit = inOrbit,
                                .intldes = "2020-001A",
                                .period = "90.00",
                                .usable = platform::js::passesTleIntake(tle)});
    chains().setRenderTimeForTest(static_cast<double>(catalogue().satID().size()) / 3000.0);
  }
  // `n` satellites in orbit from the sample catalogue, ids from "1000" plus the rows there are.
  void addSampleRows(size_t n, uint64_t seed = 7) {
    const auto catalogue = localservice::generateCatalogue(n * 2 + 20, platform::now(), seed);
    size_t added = 0;
    for (const auto& sat : catalogue.satellites) {
      if (added == n) break;
      if (sat.orbit != 1) continue;
      addRow(std::to_string(1000 + this->catalogue().satID().size()), sat.tle, 1, sat.country,
             sat.purpose);
      ++added;
    }
  }
  // Empties every per-row list, as a catalogue load or a retry does.
  void clearRows() {
    catalogue().replace(CatalogueRows{}, nullptr);
    chains().resetPropagationRows();
  }
  // The first starts of a catalogue load: a new token, then each row in orbit spread over
  // `satRenderTime`, each start carrying the token taken when it was scheduled.
  void startWave() {
    const auto rows = static_cast<int64_t>(catalogue().satID().size());
    int64_t last = chains().waveLastRow();
    for (int64_t i = 0; i < rows; ++i)
      if (catalogue().orbit()[static_cast<size_t>(i)] >= 1) last = i;
    chains().setWaveForTest(rows, last);
    chains().setWavePositionedForTest(0);
    chains().markWaveRunning(true);
    chains().newRunToken();
    int64_t j = 0;
    std::weak_ptr<ui::ScreenController> weak = weak_from_this();
    const int64_t token = chains().runToken();
    for (int64_t i = 0; i < rows; ++i) {
      if (catalogue().orbit()[static_cast<size_t>(i)] < 1) continue;
      const double delay =
          rows > 1 ? static_cast<double>(j) / static_cast<double>(rows - 1) * chains().renderTime()
                   : 0.0;
      platform::mainQueue().asyncAfter(delay, [weak, i, token] {
        if (auto self = std::static_pointer_cast<PropagationTestScreen>(weak.lock()))
          self->chains().positionSatellite(i, 1, "0.0", "0.0", "0.0", token, 0);
      });
      ++j;
    }
  }
  // The globe batch drawn for a row now, or null.
  std::shared_ptr<const globe::Batch> drawnBatch(int64_t row) const {
    return globeCamera().globe()->batch(catalogue().componentObjects()[static_cast<size_t>(row)]);
  }
  const globe::Sphere* drawnSphere(int64_t row) const {
    auto batch = drawnBatch(row);
    if (!batch || batch->shapes.empty()) return nullptr;
    kept_ = batch;
    return std::get_if<globe::Sphere>(&batch->shapes.front());
  }

 private:
  platform::js::FreshContext engine_;
  mutable std::shared_ptr<const globe::Batch> kept_;
};

// The fixture's element sets: a satellite that has decayed by the test epoch, and one whose
// elements the propagation rejects.
inline const std::string kDecayedTle =
    "1 99901U 26001A   26348.50000000  .00000000  00000+0  00000+0 0  9993\r\n"
    "2 99901  51.6000  10.0000 0300000  90.0000   0.0000 16.50000000  1008";
inline const std::string kRejectedTle =
    "1 99902U 26001B   26347.50000000  .00000000  00000+0  00000+0 0  9993\r\n"
    "2 99902  51.6000  10.0000 0010000  90.0000 270.0000  0.00000000  1004";

}  // namespace orbtest
