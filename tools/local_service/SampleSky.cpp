// The sample sky through the app's propagation script.
#include "tools/local_service/SampleSky.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/js/FreshContext.h"
#include "platform/js/PropagationScript.h"

namespace localservice {

namespace {

// Element sets per script call: a few milliseconds each, far inside the time limit.
constexpr size_t kPerCall = 400;

// The service's own functions over the library the propagation script loads: absolute times
// (Unix milliseconds), never the script clock. Line 1 is code units 0 to 68, line 2 starts at 71.
constexpr const char* kSkyFunctions = R"JS(
var sampleSkyRecords = new Map();
function sampleSkyRecord(tle) {
  var record = sampleSkyRecords.get(tle);
  if (record === undefined) {
    if (sampleSkyRecords.size >= 300000) sampleSkyRecords.clear();
    record = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 140));
    sampleSkyRecords.set(tle, record);
  }
  return record;
}
function sampleSkyStates(tlesJson, unixMs) {
  var tles = JSON.parse(tlesJson);
  var date = new Date(unixMs);
  var out = [];
  for (var i = 0; i < tles.length; i++) {
    var row = null;
    try {
      var s = satellite.propagate(sampleSkyRecord(tles[i]), date);
      if (s && s.position && s.velocity)
        row = [s.position.x, s.position.y, s.position.z, s.velocity.x, s.velocity.y, s.velocity.z];
    } catch (e) {
      row = null;
    }
    out.push(row);
  }
  return JSON.stringify(out);
}
function sampleSkyElevations(tlesJson, unixMs, latDeg, lonDeg) {
  var tles = JSON.parse(tlesJson);
  var date = new Date(unixMs);
  var gmst = satellite.gstime(date);
  var observer = {latitude: latDeg * Math.PI / 180, longitude: lonDeg * Math.PI / 180, height: 0};
  var out = [];
  for (var i = 0; i < tles.length; i++) {
    var row = null;
    try {
      var s = satellite.propagate(sampleSkyRecord(tles[i]), date);
      if (s && s.position) {
        var look = satellite.ecfToLookAngles(observer, satellite.eciToEcf(s.position, gmst));
        if (isFinite(look.elevation)) row = look.elevation * 180 / Math.PI;
      }
    } catch (e) {
      row = null;
    }
    out.push(row);
  }
  return JSON.stringify(out);
}
"ready";
)JS";

// Calls `name` over the list in parts; each answer's rows in list order (null where none).
std::vector<nlohmann::json> callInParts(platform::js::FreshContext& context, const char* name,
                                        const std::vector<std::string>& tles,
                                        const std::vector<platform::js::ScriptArgument>& rest) {
  // Each part sends its element sets as one JSON array string, then the shared arguments. A failed
  // call or unparsable answer gives a non-array json, which rowsInParts treats as a wrong answer
  // and splits.
  return rowsInParts(tles.size(), kPerCall, [&](size_t start, size_t end) {
    std::vector<platform::js::ScriptArgument> arguments;
    arguments.emplace_back(
        nlohmann::json(std::vector<std::string>(tles.begin() + static_cast<long>(start),
                                                tles.begin() + static_cast<long>(end)))
            .dump());
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    const platform::js::ScriptResult result = context.callFunctionResult(name, arguments);
    return result.ok ? nlohmann::json::parse(result.text, nullptr, false) : nlohmann::json();
  });
}

}  // namespace

// Example: count 1000 with perCall 400 asks [0,400), [400,800) and [800,1000). If [0,400) comes
// back the wrong size, it is asked as [0,200) and [200,400), and so on down to single sets.
std::vector<nlohmann::json> rowsInParts(
    size_t count, size_t perCall,
    const std::function<nlohmann::json(size_t start, size_t end)>& call) {
  // Rows start as null, so a set whose every try fails stays null.
  std::vector<nlohmann::json> rows(count);
  // A part whose answer is not one row per set (the script was stopped at its time limit) is
  // asked again in halves; a single set is asked twice before it is given none.
  std::function<void(size_t, size_t, bool)> ask = [&](size_t start, size_t end, bool again) {
    const nlohmann::json answer = call(start, end);
    // Only an array with exactly one entry per set is accepted. Its entries are copied as they
    // are, so a null entry from the script stays null.
    if (answer.is_array() && answer.size() == end - start) {
      for (size_t i = start; i < end; ++i) rows[i] = answer[i - start];
    } else if (end - start > 1) {
      const size_t middle = start + (end - start) / 2;
      ask(start, middle, true);
      ask(middle, end, true);
    } else if (again) {
      // The repeat passes false, so a single set is asked at most twice.
      ask(start, end, false);
    }
  };
  // A perCall of zero is treated as one, so the loop always advances.
  const size_t step = std::max<size_t>(perCall, 1);
  for (size_t start = 0; start < count; start += step)
    ask(start, std::min(count, start + step), true);
  return rows;
}

SampleSky::SampleSky() : context_(std::make_unique<platform::js::FreshContext>()) {}
SampleSky::~SampleSky() = default;

// Both evaluations run before either result is checked, so the service functions are evaluated
// even after the library failed. The error reports the library's failure first, otherwise the
// functions'.
std::unique_ptr<SampleSky> SampleSky::open(std::string* error) {
  const std::optional<std::string> script = platform::js::shortPropagationScript();
  if (!script) {
    if (error) *error = "the propagation script cannot be read";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<SampleSky> sky(new SampleSky());
  const platform::js::ScriptResult loaded = sky->context_->evaluateResult(*script);
  const platform::js::ScriptResult functions = sky->context_->evaluateResult(kSkyFunctions);
  if (!loaded.ok || !functions.ok) {
    if (error)
      *error = "the propagation script did not run: " + (loaded.ok ? functions : loaded).text;
    return nullptr;
  }
  return sky;
}

std::vector<std::optional<StateVector>> SampleSky::states(const std::vector<std::string>& tles,
                                                          double unix) {
  std::vector<std::optional<StateVector>> out;
  out.reserve(tles.size());
  for (const nlohmann::json& row :
       callInParts(*context_, "sampleSkyStates", tles, {unix * 1000.0})) {
    // A null row (no propagation or no answer) or a malformed one gives none.
    if (!row.is_array() || row.size() != 6) {
      out.emplace_back();
      continue;
    }
    StateVector s;
    bool numbers = true;
    // Indices 0 to 2 fill the position and 3 to 5 the velocity. Any entry that is not a number
    // drops the whole vector.
    for (size_t k = 0; k < 6; ++k) {
      numbers = numbers && row[k].is_number();
      if (!numbers) break;
      (k < 3 ? s.position[k] : s.velocity[k - 3]) = row[k].get<double>();
    }
    out.push_back(numbers ? std::optional<StateVector>(s) : std::nullopt);
  }
  return out;
}

std::optional<StateVector> SampleSky::state(const std::string& tle, double unix) {
  // states returns one entry per input, so front() exists for this one-element list.
  return states({tle}, unix).front();
}

std::vector<std::optional<double>> SampleSky::elevations(const std::vector<std::string>& tles,
                                                         double unix, double latitude,
                                                         double longitude) {
  std::vector<std::optional<double>> out;
  out.reserve(tles.size());
  // Anything but a number, including the script's null for a non-finite elevation, gives none.
  for (const nlohmann::json& row :
       callInParts(*context_, "sampleSkyElevations", tles, {unix * 1000.0, latitude, longitude}))
    out.push_back(row.is_number() ? std::optional<double>(row.get<double>()) : std::nullopt);
  return out;
}

}  // namespace localservice

namespace localservice {

// thread_ is declared last, so the mutex, conditions and fields exist before loop() starts on the
// new thread.
SkyThread::SkyThread() : thread_([this] { loop(); }) {}

// The flag is set under the lock so the waiting worker cannot miss it. join then waits for loop()
// to finish its current work and release the sky on its own thread.
SkyThread::~SkyThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Waits until no work is pending, posts a pointer to the caller's function, then waits until the
// worker has cleared it. The pointer stays valid because run() does not return before that.
// Waiting for work_ to differ from &work, rather than to be null, still returns if another caller
// has already posted its own work.
void SkyThread::run(const std::function<void(SampleSky*)>& work) {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return work_ == nullptr; });
  work_ = &work;
  wake_.notify_all();
  idle_.wait(lock, [&] { return work_ != &work; });
}

// Empty until the first run has tried to open the sky, and still empty if that open succeeded.
std::string SkyThread::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// The sky is opened at the first piece of work, on this thread, and kept for every later one. A
// SampleSky must only be used on the thread that opened it.
void SkyThread::loop() {
  std::unique_ptr<SampleSky> sky;
  bool opened = false;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || work_ != nullptr; });
    if (stopping_) break;
    const std::function<void(SampleSky*)>* work = work_;
    // The lock is released while opening and working, so error() does not block. Other callers of
    // run() still wait, because work_ stays set.
    lock.unlock();
    // The open is tried only once. If it fails, sky stays null and every later piece of work
    // receives null.
    if (!opened) {
      std::string reason;
      sky = SampleSky::open(&reason);
      opened = true;
      // The main lock is released here, so the error is written under a lock of its own.
      std::lock_guard errorLock(mutex_);
      error_ = reason;
    }
    (*work)(sky.get());
    // Relocks before clearing work_ and waking idle_, which the posting caller and any waiting
    // callers watch.
    lock.lock();
    work_ = nullptr;
    idle_.notify_all();
  }
  lock.unlock();
  sky.reset();  // the script context ends on the thread that made it
}

}  // namespace localservice
