// The whole program as users run it without a window: build/orbelune --no-window against the
// loopback service (build/orbelune-local-service --catalogue-size N), every object shown (render
// filter "1" stored in a fresh data directory), observed from outside through /proc.
//
// BM_AppNoWindow/N, for N = 25,000, 50,000 and 100,000 catalogue objects, reports:
// - wave_s: seconds from the program's start to its first completed positioning wave (the
//   "wave complete" console line); first_start_s: to the moment the catalogue's first positions
//   were scheduled (the "first positions" console line: reply read, parsed and applied), the
//   first of them starting then; stagger_s: the last scheduled start's delay after the first (the
//   line says it: the rows' own staggering, rows / 3000 s spread over the rows in orbit);
//   beyond_stagger_s: wave_s less stagger_s, of which after_last_start_s lies between the last
//   start and the completed wave;
// - cpu_per_min: CPU seconds per wall minute of the whole process over the last 60 s of the run,
//   and per thread: main_per_min (the main thread), script_per_min (the script engine's thread,
//   "orb-script"), other_per_min (every other thread), top_other_per_min (the busiest of them);
// - peak_rss_mb: the process's peak resident size; kb_per_added_object: the growth of the peak per
//   catalogue object over the smallest size run before it (so run the sizes in one go);
// - load1: the machine's one-minute load average at the end of the run.
//
// BM_StopUnderLoad/K/W: the same program on a 25,000-object catalogue, stopped with SIGTERM 8 s
// after its start (the catalogue read, positions and saves under way) while K threads per core
// of this process spin (K = 0, and 4); W = 1 with its window open (on $DISPLAY; skipped without
// one), W = 0 without. stop_s is the time from the signal to the process's end (the program
// promises 2 s), cut_off 1 when its stop's time limit had to end it.
//
// BM_AppMemory/N, for N = 25,000, 100,000 and 200,000 objects: the same program, measured once its
// first positioning wave is complete and ORB_APP_MEMORY_SETTLE seconds more (30 unless told) have
// passed: rss_mb (resident now), peak_rss_mb, kb_per_object (resident / N), kb_per_added_object
// (growth of the resident size per object over the smallest size run before it), and the script
// engine's heap as the program reports it (ORB_SCRIPT_HEAP_REPORT): script_heap_mb in use,
// script_reserved_mb, script_outside_mb (typed arrays' numbers and the like), sets_kept.
//
// BM_ListSearch/N: the list's server search ("appSatlistSearch.php") of the loopback service over
// an N-object catalogue, the bodies the list screen sends (favourites, page 1), each sort order
// with no text, then search texts with the default order: ms per answer over loopback HTTP (the
// median of 7 requests) per case, and the slowest case's median.
//
// The run lasts 215 s (steady state measured from 155 s); ORB_APP_BENCH_SECONDS sets another
// length (at least 90 s). The loopback service makes its sample catalogue and the reply showing
// every object before it listens (seconds at 100k objects), and the app starts once its port
// answers, as the web service has its catalogue ready before anyone asks;
// ORB_APP_BENCH_WARM_SERVICE=1 asks for the catalogue once more (with /usr/bin/curl) before the
// app starts. Run it alone, from the build directory's parent or anywhere:
//   build/orbelune-bench --benchmark_filter=AppNoWindow
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ThreadCpu.h"
#include "tests/support/SpinLoad.h"

extern char** environ;

namespace {

using bench::ThreadCpu;
using bench::threadCpu;

namespace fs = std::filesystem;

// The longest the benchmarks wait for the loopback service's port to answer.
constexpr double kServiceWait = 300.0;

double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path buildDirectory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

pid_t spawn(const std::vector<std::string>& args, int outFd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void stopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

bool portAnswers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

double peakRssMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

double load1() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

// The loopback service with an N-object catalogue and the program against it, as users run it
// without a window, every object shown. Each console line of the program goes to `onLine`, on a
// reader thread, with the seconds since the program's start. Stopped (program, service, data)
// when it goes.
class AppRun {
 public:
  using LineHandler = std::function<void(const std::string& line, double seconds)>;
  AppRun(const fs::path& build, long objects, LineHandler onLine) {
    const int port = freePort();
    service_ = spawn({(build / "orbelune-local-service").string(), "--port", std::to_string(port),
                      "--catalogue-size", std::to_string(objects)},
                     -1);
    // The service makes its reply before it listens: under load that takes a minute at 100k.
    const double serviceLimit = steadyNow() + kServiceWait;
    while (!portAnswers(port) && steadyNow() < serviceLimit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char* warm = std::getenv("ORB_APP_BENCH_WARM_SERVICE");
    if (warm && std::string(warm) == "1" && fs::exists("/usr/bin/curl")) {
      const pid_t curl =
          spawn({"/usr/bin/curl", "-s", "-o", "/dev/null", "-X", "POST", "-H",
                 "Content-Type: application/json", "-d", "{}",
                 "http://127.0.0.1:" + std::to_string(port) + "/appSats8-19-2023.php"},
                -1);
      if (curl > 0) waitpid(curl, nullptr, 0);
    }
    char dirTemplate[] = "/tmp/orb-app-bench-XXXXXX";
    data_ = mkdtemp(dirTemplate);
    fs::create_directories(data_ / "Documents");
    // Stored as the app stores texts: a JSON string (a bare 1 is not read as a filter at all,
    // and the default filter shows only part of the catalogue).
    std::ofstream(data_ / "Documents" / "renderFilterString.txt") << "\"1\"";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    started_ = steadyNow();
    app_ = spawn(
        {(build / "orbelune").string(), "--no-window", "--data-dir", data_.string(), "--service",
         "http://127.0.0.1:" + std::to_string(port), "--location", "52.52,13.405"},
        pipeFds[1]);
    close(pipeFds[1]);
    reader_ = std::thread([fd = pipeFds[0], started = started_, onLine = std::move(onLine)] {
      std::string pending;
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
          onLine(pending.substr(0, end), steadyNow() - started);
          pending.erase(0, end + 1);
        }
      }
      close(fd);
    });
  }
  ~AppRun() { stop(); }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  bool running() const { return app_ > 0; }
  pid_t app() const { return app_; }
  double started() const { return started_; }
  // Sleeps until `seconds` after the program's start.
  void sleepUntil(double seconds) const {
    while (steadyNow() < started_ + seconds)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void stop() {
    stopProcess(app_);
    stopProcess(service_);
    app_ = service_ = -1;
    if (reader_.joinable()) reader_.join();
    if (!data_.empty()) fs::remove_all(data_);
    data_.clear();
  }

 private:
  pid_t service_ = -1, app_ = -1;
  fs::path data_;
  double started_ = 0;
  std::thread reader_;
};

// Peak resident size by catalogue size, for the growth per object.
std::map<long, double>& peaks() {
  static std::map<long, double> map;
  return map;
}

void BM_AppNoWindow(benchmark::State& state) {
  const long objects = state.range(0);
  double runSeconds = 215.0;
  if (const char* text = std::getenv("ORB_APP_BENCH_SECONDS")) runSeconds = std::atof(text);
  if (runSeconds < 90.0) runSeconds = 90.0;
  const fs::path build = buildDirectory();
  const fs::path app = build / "orbelune", service = build / "orbelune-local-service";
  if (!fs::exists(app) || !fs::exists(service)) {
    state.SkipWithError("build/orbelune and build/orbelune-local-service are needed");
    return;
  }
  for (auto _ : state) {
    std::atomic<double> waveAt{-1.0}, firstStartAt{-1.0}, stagger{-1.0};
    // "catalogue: N first positions, the last S s after the first"
    const std::string scheduled = " first positions, the last ";
    AppRun run(build, objects, [&](const std::string& line, double seconds) {
      if (waveAt.load() < 0 && line.find("propagation: wave complete") != std::string::npos)
        waveAt = seconds;
      const size_t at = line.find(scheduled);
      if (firstStartAt.load() < 0 && line.rfind("catalogue: ", 0) == 0 && at != std::string::npos) {
        firstStartAt = seconds;
        stagger = std::atof(line.c_str() + at + scheduled.size());
      }
    });
    if (!run.running()) {
      state.SkipWithError("the program did not start");
      break;
    }
    run.sleepUntil(runSeconds - 60.0);
    const auto before = threadCpu(run.app());
    const double from = steadyNow();
    run.sleepUntil(runSeconds);
    const auto after = threadCpu(run.app());
    const double minutes = (steadyNow() - from) / 60.0;
    const double peak = peakRssMb(run.app());
    const pid_t appPid = run.app();
    run.stop();

    double total = 0, main = 0, script = 0, other = 0, topOther = 0;
    for (const auto& [tid, cpu] : after) {
      const auto was = before.find(tid);
      const double used = cpu.seconds - (was == before.end() ? 0.0 : was->second.seconds);
      total += used;
      if (tid == appPid) {
        main += used;
      } else if (cpu.name == "orb-script") {
        script += used;
      } else {
        other += used;
        topOther = std::max(topOther, used);
      }
    }
    const double wave = waveAt.load(), first = firstStartAt.load(), spread = stagger.load();
    const bool known = wave >= 0 && first >= 0 && spread >= 0;
    state.counters["wave_s"] = wave;
    state.counters["first_start_s"] = first;
    state.counters["stagger_s"] = spread;
    state.counters["beyond_stagger_s"] = known ? wave - spread : -1.0;
    state.counters["after_last_start_s"] = known ? wave - first - spread : -1.0;
    state.counters["cpu_per_min"] = total / minutes;
    state.counters["main_per_min"] = main / minutes;
    state.counters["script_per_min"] = script / minutes;
    state.counters["other_per_min"] = other / minutes;
    state.counters["top_other_per_min"] = topOther / minutes;
    state.counters["peak_rss_mb"] = peak;
    peaks()[objects] = peak;
    const auto smallest = peaks().begin();
    if (smallest->first < objects)
      state.counters["kb_per_added_object"] =
          (peak - smallest->second) * 1024.0 / static_cast<double>(objects - smallest->first);
    state.counters["load1"] = load1();
  }
}

BENCHMARK(BM_AppNoWindow)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_StopUnderLoad(benchmark::State& state) {
  const fs::path build = buildDirectory();
  const fs::path app = build / "orbelune", service = build / "orbelune-local-service";
  if (!fs::exists(app) || !fs::exists(service)) {
    state.SkipWithError("build/orbelune and build/orbelune-local-service are needed");
    return;
  }
  const long spinners = state.range(0) * static_cast<long>(std::thread::hardware_concurrency());
  const bool windowed = state.range(1) != 0;
  const char* display = std::getenv("DISPLAY");
  if (windowed && !(display && *display)) {
    state.SkipWithError("the windowed stop needs a display ($DISPLAY)");
    return;
  }
  for (auto _ : state) {
    const int port = freePort();
    const pid_t servicePid =
        spawn({service.string(), "--port", std::to_string(port), "--catalogue-size", "25000"}, -1);
    const double serviceLimit = steadyNow() + kServiceWait;
    while (!portAnswers(port) && steadyNow() < serviceLimit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char dirTemplate[] = "/tmp/orb-stop-bench-XXXXXX";
    const fs::path data = mkdtemp(dirTemplate);
    const fs::path log = data / "console.txt";
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> args = {app.string(),
                                     "--data-dir",
                                     (data / "app").string(),
                                     "--service",
                                     "http://127.0.0.1:" + std::to_string(port),
                                     "--location",
                                     "52.52,13.405"};
    if (!windowed) args.push_back("--no-window");
    const pid_t appPid = spawn(args, logFd);
    close(logFd);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    double took = -1;
    {
      orbtest::SpinLoad load(static_cast<unsigned>(spinners));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double signalled = steadyNow();
      kill(appPid, SIGTERM);
      while (waitpid(appPid, nullptr, WNOHANG) != appPid && steadyNow() < signalled + 30)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      took = steadyNow() - signalled;
    }
    stopProcess(appPid);
    stopProcess(servicePid);
    std::ifstream in(log);
    const std::string console((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    state.counters["stop_s"] = took;
    state.counters["cut_off"] = console.find("cut off at the stop") != std::string::npos ? 1 : 0;
    state.counters["load1"] = load1();
    fs::remove_all(data);
  }
}

// The program's memory once its first wave is complete.
void BM_AppMemory(benchmark::State& state) {
  const long objects = state.range(0);
  double settle = 30.0;
  if (const char* text = std::getenv("ORB_APP_MEMORY_SETTLE")) settle = std::atof(text);
  const fs::path build = buildDirectory();
  const fs::path app = build / "orbelune", service = build / "orbelune-local-service";
  if (!fs::exists(app) || !fs::exists(service)) {
    state.SkipWithError("build/orbelune and build/orbelune-local-service are needed");
    return;
  }
  setenv("ORB_SCRIPT_HEAP_REPORT", "5", 1);
  for (auto _ : state) {
    std::atomic<double> waveAt{-1.0};
    std::mutex heapMutex;
    std::string heapLine;
    AppRun run(build, objects, [&](const std::string& line, double seconds) {
      if (waveAt.load() < 0 && line.find("propagation: wave complete") != std::string::npos)
        waveAt = seconds;
      if (const size_t at = line.find("script engine: heap "); at != std::string::npos) {
        std::lock_guard<std::mutex> lock(heapMutex);
        heapLine = line.substr(at);
      }
    });
    if (!run.running()) {
      state.SkipWithError("the program did not start");
      break;
    }
    // Up to ten minutes for the first wave, then the settling time.
    while (waveAt.load() < 0 && steadyNow() < run.started() + 600.0)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double settled = steadyNow() + settle;
    while (steadyNow() < settled) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double rss = 0;
    {
      std::ifstream status("/proc/" + std::to_string(run.app()) + "/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024.0;
    }
    const double peak = peakRssMb(run.app());
    run.stop();
    std::lock_guard<std::mutex> lock(heapMutex);
    double heap = -1, reserved = -1, outside = -1, kept = -1;
    std::sscanf(heapLine.c_str(),
                "script engine: heap %lf MB in use, %lf MB reserved, %lf MB outside, %lf", &heap,
                &reserved, &outside, &kept);
    state.counters["wave_s"] = waveAt.load();
    state.counters["rss_mb"] = rss;
    state.counters["peak_rss_mb"] = peak;
    state.counters["kb_per_object"] = rss * 1024.0 / static_cast<double>(objects);
    static std::map<long, double> residents;
    residents[objects] = rss;
    if (residents.begin()->first < objects)
      state.counters["kb_per_added_object"] =
          (rss - residents.begin()->second) * 1024.0 /
          static_cast<double>(objects - residents.begin()->first);
    state.counters["script_heap_mb"] = heap;
    state.counters["script_reserved_mb"] = reserved;
    state.counters["script_outside_mb"] = outside;
    state.counters["sets_kept"] = kept;
    state.counters["load1"] = load1();
  }
}

BENCHMARK(BM_AppMemory)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One POST over loopback HTTP; the reply's body (empty on failure).
std::string postJson(int port, const std::string& path, const std::string& body) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "";
  }
  const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              "Content-Type: application/json\r\nConnection: close\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = write(fd, request.data() + sent, request.size() - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string reply;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  const size_t head = reply.find("\r\n\r\n");
  return head == std::string::npos ? "" : reply.substr(head + 4);
}

void BM_ListSearch(benchmark::State& state) {
  const long objects = state.range(0);
  const fs::path service = buildDirectory() / "orbelune-local-service";
  if (!fs::exists(service)) {
    state.SkipWithError("build/orbelune-local-service is needed");
    return;
  }
  const int port = freePort();
  const pid_t servicePid = spawn({service.string(), "--port", std::to_string(port),
                                  "--catalogue-size", std::to_string(objects)},
                                 -1);
  const double serviceLimit = steadyNow() + kServiceWait;
  while (!portAnswers(port) && steadyNow() < serviceLimit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A user's favourites: ids spread over the catalogue.
  std::string favourites = "[";
  for (long id = 1; id <= 20; ++id)
    favourites += (id > 1 ? ",\"" : "\"") + std::to_string(id * objects / 21) + "\"";
  favourites += "]";
  struct Case {
    const char* name;
    std::string sortBy, text;
  };
  const Case cases[] = {{"newest_ms", "newest", ""},  {"oldest_ms", "oldest", ""},
                        {"name_ms", "name", ""},      {"norad_ms", "norad", ""},
                        {"text_star_ms", "", "STAR"}, {"text_a_ms", "", "a"},
                        {"text_id_ms", "", "25544"}};
  for (auto _ : state) {
    double slowest = 0;
    for (const Case& c : cases) {
      std::vector<double> took;
      for (int i = 0; i < 7; ++i) {
        const std::string body = "{\"orbitTypes\":[],\"radio\":\"any\",\"maxAgeDays\":0," +
                                 std::string("\"sortBy\":\"") + c.sortBy + "\",\"searchText\":\"" +
                                 c.text + "\",\"pageNumber\":1,\"favorites\":" + favourites + "}";
        const double from = steadyNow();
        const std::string reply = postJson(port, "/appSatlistSearch.php", body);
        took.push_back((steadyNow() - from) * 1000.0);
        if (reply.find("\"totalCount\"") == std::string::npos) {
          state.SkipWithError("the search did not answer");
          break;
        }
      }
      std::sort(took.begin(), took.end());
      state.counters[c.name] = took[took.size() / 2];
      slowest = std::max(slowest, took[took.size() / 2]);
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["load1"] = load1();
  }
  stopProcess(servicePid);
}

BENCHMARK(BM_ListSearch)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_StopUnderLoad)
    ->ArgsProduct({{0, 4}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
