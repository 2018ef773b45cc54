// The propagation chains: each satellite in orbit asks the script for its position now and at
// the end of a segment (the first about 60 to 120 s, then 60 s), and moves along the great circle
// between the two in 16 steps, one main-queue step at a time, until the run token moves on or
// `killThread` is set. Also the counts of the first positioning wave.
//
// Promises:
// - Stale work never touches newer rows: every reply and step checks the run token and
//   `killThread` before anything else, and writes into a row only while its chain still holds the
//   row (`rowChain`) in the same generation of rows (`catalogueGeneration`).
// - One chain per row and run token; a second start only hands over its waiting card.
// - A row whose TLE failed the intake check at load is never handed to the script: its request
//   answers as a failed evaluation.
// - Steps and replies that arrive after the chains are gone do nothing.
//
// Limits: main thread only. The chains use the camera's globe, the colours, the sky view, a
// waiting card and the loading bar through the roles they are handed (`ChainRoles`), reach the
// screen only through `ChainHost` (the end of the wave) and change the catalogue's rows and
// per-row state. Positions come from their own script engine, or from a `PositionSource` set in
// its place (tests answer positions themselves).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/WeakSelf.h"
#include "main_screen/catalogue/SatelliteCatalogue.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/roles/Roles.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/globe/GlobeView.h"
#include "platform/js/HiddenWebView.h"

using PositionCompletion = std::function<void(const platform::js::ScriptResult&)>;

// Where the chains' positions come from when not from their own script engine.
class PositionSource {
 public:
  virtual ~PositionSource() = default;
  // Asks for the row's position `seconds` from now; the completion runs later on the main queue.
  virtual void requestPosition(int64_t row, double seconds, PositionCompletion completion) = 0;
};

// What the chains need of the screen that shows them.
class ChainHost {
 public:
  virtual ~ChainHost() = default;
  // The first wave is over.
  virtual void chainWaveCompleted() = 0;
};

// The other objects the chains use, each through its role (main_screen/roles/Roles.h): the camera's
// globe the spheres go on, the spheres' colours, the sky view's nodes, the card that waits for
// a position and the loading bar that shows the first wave's progress.
struct ChainRoles {
  CameraRole& camera;
  ColoursRole& colours;
  SkyRole& sky;
  CardRole& card;
  LoadingScreenRole& loadingScreen;
};

class PropagationChains : public WeakSelf<PropagationChains>, public PositionsRole {
 public:
  PropagationChains(SatelliteCatalogue& catalogue, ChainRoles roles, ChainHost& host);
  ~PropagationChains();
  PropagationChains(const PropagationChains&) = delete;
  PropagationChains& operator=(const PropagationChains&) = delete;

  // Starts a row's chain (firstCall 1: its position now, then the first segment) or the next
  // segment of one (0); nothing when `token` is not current, and no second chain for a row whose
  // chain of the current token is pending or running (a waiting card is handed to that chain).
  void positionSatellite(int64_t row, int64_t firstCall, const std::string& latitude,
                         const std::string& longitude, const std::string& height, int64_t token,
                         int64_t openCard) override;
  // Asks the script for the row's position `seconds` from now, as `tle2geo` gives it (the hidden
  // web view's position entry); the completion runs later on the main queue.
  void evaluatePosition(int64_t row, double seconds, PositionCompletion completion);
  // Evaluates `tle2geo` for a TLE text `seconds` from now (a track or event point) on the script
  // engine; the completion runs later on the main queue, with a failure while no engine is made.
  void evaluateTle(const std::string& tle, int64_t seconds, PositionCompletion completion) override;
  // Starts a new generation of rows: call whenever the per-row lists are emptied and rebuilt, so
  // that no chain of the old rows writes into the new ones.
  void resetPropagationRows();
  // The hidden web view, made on first use.
  platform::js::HiddenWebView& scriptView();
  // Answers from now on go to `host` (one that wraps the screen's, to watch what the chains ask).
  void setHost(ChainHost& host) { host_ = &host; }
  // Positions are asked of `source` from now on instead of the script engine (null: the engine
  // again); it must outlive its use here.
  void setPositionSource(PositionSource* source) { source_ = source; }

  // The run token, and the first wave a new catalogue load starts.
  using NewLoad = PositionsRole::NewLoad;
  // A catalogue load put `rows` rows (the catalogue's) in place: a new generation of rows and a
  // new run token; the first wave covers the rows in orbit, its starts spread over
  // `satRenderTime` (the rows at `rowsPerSecond`).
  NewLoad beginLoad(size_t rows, double rowsPerSecond) override;

  // A chain's working data, handed from step to step.
  struct Chain;
  // Who holds a row: the chain that draws it and that chain's run token (chain 0: nobody).
  struct RowChainHold {
    uint64_t chain = 0;
    int64_t token = 0;
    std::weak_ptr<Chain> current;
  };

  // --- The run state as others read it -----------------------------------------------------------
  // The run token a new chain must carry.
  int64_t runToken() const override { return CurrentThread; }
  // 1 while every chain stops at its next step.
  int64_t stopFlag() const override { return killThread; }
  // Seconds over which a load spreads its first positions.
  double renderTime() const { return satRenderTime; }
  // The first wave: rows it positions, its last row, rows positioned so far.
  int64_t waveRows() const { return shownSats; }
  int64_t waveLastRow() const { return lastShownSat; }
  int64_t wavePositioned() const { return LoadingBarSatNum; }
  // True while the first wave runs. The flag behind it, `currentlyUpdating`, keeps the integer
  // form the screen's design gives it but only ever holds 1 (running) or 0, so this one reader
  // says all of it.
  bool waveRunning() const override { return currentlyUpdating == 1; }
  // First positioning waves completed, and the satellites the last one positioned.
  int64_t wavesDone() const { return wavesCompleted; }
  int64_t lastWaveCount() const { return lastWavePositioned; }
  // Who holds the row now (nobody for a row no chain has held).
  RowChainHold rowHold(size_t row) const {
    return row < rowChain.size() ? rowChain[row] : RowChainHold{};
  }
  // The script engine when made, else null.
  std::shared_ptr<platform::js::HiddenWebView> scriptViewIfMade() const { return webView; }

  // --- The run state as the screen's life cycle moves it ---------------------------------------
  // A new run token: every chain of an older one stops at its next step.
  int64_t newRunToken() { return ++CurrentThread; }
  // Every chain stops at its next step until running is allowed again.
  void stop() { killThread = 1; }
  void allowRunning() { killThread = 0; }
  // The foreground restart: a new token, running allowed, the wave's counts from nothing; the
  // wave then covers `rows` rows spread at `rowsPerSecond`, up to its last row.
  int64_t beginRestart();
  void planWave(int64_t rows, double rowsPerSecond);
  void waveIncludes(int64_t row) { lastShownSat = row; }
  void markWaveRunning(bool running) { currentlyUpdating = running ? 1 : 0; }
  // No rows are in a wave (the catalogue goes).
  void forgetWave() { shownSats = 0; }

  // --- Test hooks: the wave's counts and the engine set directly -----------------------------
  // A start or next segment as positionSatellite is asked for it.
  struct StartRequest {
    int64_t row = 0;
    int64_t firstCall = 0;
    std::string latitude, longitude, height;
    int64_t token = 0;
    int64_t openCard = 0;
  };
  // Every start asked of the chains goes to `watch` first, which says whether the chains go on
  // with it: tests record the starts the other objects ask for, and may keep chains from running.
  // Empty: none.
  using StartWatch = std::function<bool(const StartRequest&)>;
  void setStartWatchForTest(StartWatch watch) { startWatch_ = std::move(watch); }
  void setWaveForTest(int64_t rows, int64_t lastRow) {
    shownSats = rows;
    lastShownSat = lastRow;
  }
  void setWavePositionedForTest(int64_t rows) { LoadingBarSatNum = rows; }
  void setRenderTimeForTest(double seconds) { satRenderTime = seconds; }
  void setScriptViewForTest(std::shared_ptr<platform::js::HiddenWebView> view) {
    webView = std::move(view);
  }

 private:
  void applyFirstPosition(const std::shared_ptr<Chain>& chain,
                          const platform::js::ScriptResult& result);
  void drawAndRequestNext(const std::shared_ptr<Chain>& chain);
  void applyNextPosition(const std::shared_ptr<Chain>& chain,
                         const platform::js::ScriptResult& result);
  void stepSatellite(const std::shared_ptr<Chain>& chain);
  void drawInterpolatedStep(const std::shared_ptr<Chain>& chain);
  // Ends the first positioning wave.
  void completeWave();
  bool holdsRow(const Chain& chain) const;
  bool isCurrent(const Chain& chain) const;
  void releaseRow(const Chain& chain);
  void endStaleSegment(const Chain& chain);
  void scheduleStep(double delay, const std::shared_ptr<Chain>& chain);
  // Runs the step that waited in `slot` of `stepping_`.
  void runStep(uint64_t slot);
  // Asks the position source (or the script engine) for the row's position; the answer reaches
  // `then` while these chains live.
  void request(const std::shared_ptr<Chain>& chain, double seconds,
               void (PropagationChains::*then)(const std::shared_ptr<Chain>&,
                                               const platform::js::ScriptResult&));

  // The run token: a chain of another token stops at its next step.
  int64_t CurrentThread = 0;
  // 1 stops every chain at its next step.
  int64_t killThread = 0;
  // Seconds over which a load spreads its first positions.
  double satRenderTime = 3.0;
  // The first wave: rows it positions, its last row, rows positioned so far, and 1 while it runs.
  int64_t shownSats = 0;
  int64_t lastShownSat = -1;
  int64_t LoadingBarSatNum = 0;
  int64_t currentlyUpdating = 1;
  // The generation of the rows the chains may write into.
  uint64_t catalogueGeneration = 1;
  // Per row: the chain that holds it.
  std::vector<RowChainHold> rowChain;
  // First positioning waves completed, and the satellites the last one positioned.
  int64_t wavesCompleted = 0;
  int64_t lastWavePositioned = 0;
  // The script engine; made on first use.
  std::shared_ptr<platform::js::HiddenWebView> webView;
  StartWatch startWatch_;

  SatelliteCatalogue& catalogue_;
  ChainRoles roles_;
  ChainHost* host_;
  PositionSource* source_ = nullptr;
  // The interpolation steps wait in one timetable of the main queue (`stepsQueue_` names the
  // queue it is on), each as the slot of `stepping_` that holds its chain.
  platform::MainQueue::Timetable steps_ = 0;
  uint64_t stepsQueue_ = 0;
  std::vector<std::shared_ptr<Chain>> stepping_;
  std::vector<uint64_t> freeStepping_;
};
