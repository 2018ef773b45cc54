// The loopback web service as a program (scripts/run starts it before the app):
// orbelune-local-service [--port N] [--catalogue-size N] [--help]. Serves on 127.0.0.1 until SIGINT
// or SIGTERM and prints one line per request (method, script, field names and body size; never
// field values, which may hold passwords).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

namespace {

constexpr int kDefaultPort = 8631;

constexpr const char* kUsage = "usage: orbelune-local-service [--port N] [--catalogue-size N]";

void usage() {
  std::fprintf(stderr, "%s\n", kUsage);
}

void help() {
  std::printf(
      "%s\n"
      "Answers the web service's scripts on 127.0.0.1 from a generated sample catalogue, for\n"
      "the app (orbelune --service http://127.0.0.1:PORT) and its tests.\n"
      "  --port N            the port to listen on (default %d; 0: any free port)\n"
      "  --catalogue-size N  how many objects the sample catalogue holds (1 to %zu)\n"
      "  --help              this text\n"
      "Stops on Ctrl-C or SIGTERM.\n",
      kUsage, kDefaultPort, static_cast<size_t>(localservice::kMaxSampleObjects));
}

// Control characters from the client become '?', so a request cannot steer the terminal.
std::string printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

std::string describe(const localservice::ServiceRequest& request) {
  std::string line = printable(request.method) + " /" + printable(request.path);
  if (!request.fields.empty()) {
    line += " fields:";
    for (const auto& item : request.fields) line += " " + printable(item.name);
  }
  if (!request.body.empty()) line += " body: " + std::to_string(request.body.size()) + " bytes";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  int port = kDefaultPort;
  // The demo catalogue is the day's: a restart on the same day serves the same ids and orbits.
  localservice::CatalogueWorldOptions options = localservice::defaultCatalogueOptions();
  options.sameAllDay = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help();
      return 0;
    }
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) {
        std::fprintf(stderr, "orbelune-local-service: bad port \"%s\"\n", argv[i]);
        return 2;
      }
      port = static_cast<int>(value);
    } else if (arg == "--catalogue-size" && i + 1 < argc) {
      char* end = nullptr;
      const long long value = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || value < 1 ||
          value > static_cast<long long>(localservice::kMaxSampleObjects)) {
        std::fprintf(stderr, "orbelune-local-service: bad catalogue size \"%s\"\n", argv[i]);
        return 2;
      }
      options.catalogueSize = static_cast<size_t>(value);
    } else {
      usage();
      return 2;
    }
  }

  localservice::setDefaultCatalogueOptions(options);

  // Signals are taken by sigwait below; every server thread inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  localservice::LocalService service;
  localservice::registerScripts(service);
  service.update([](localservice::ServiceData& data) {
    data.chatMessages = localservice::sampleChatMessages();
  });
  service.setWakesMainQueue(false);  // nothing drains the main queue here
  // The catalogue reply is made before the port opens, so the app's first request is answered at
  // once (making it takes seconds at 100,000 objects).
  const auto preparing = std::chrono::steady_clock::now();
  const int prepared = localservice::prepareCatalogueReply(service);
  std::printf("orbelune-local-service: catalogue reply ready (status %d) in %.2f s\n", prepared,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - preparing).count());
  // The list search's orders too, so the first sort a user asks for does not wait for them.
  localservice::prepareListSearch(service);
  service.setRequestObserver([](const localservice::ServiceRequest& request) {
    std::printf("%s\n", describe(request).c_str());
    std::fflush(stdout);
  });
  if (!service.start(port)) {
    std::fprintf(stderr, "orbelune-local-service: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("orbelune-local-service: serving %s\n", service.baseUrl().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  service.stop();
  std::printf("orbelune-local-service: stopped\n");
  return 0;
}
