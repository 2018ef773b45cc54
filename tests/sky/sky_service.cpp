// The loopback service with its clock stopped, for the sky check (check_sky.py): serves the
// program's scripts on a free loopback port, the app clock at the Unix time of the first argument,
// prints "url <address>", then takes one command a line from its input and answers "ok":
// "at <unix time>" moves the clock there. It stops at the end of its input.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/dispatch/ManualClock.h"
#include "tools/local_service/LocalService.h"
#include "tools/local_service/Scripts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelune-sky-service UNIX_TIME\n");
    return 2;
  }
  const double start = std::stod(argv[1]);
  platform::ManualClock& clock = platform::useManualClock(start);
  localservice::LocalService service;
  localservice::registerScripts(service);
  service.setWakesMainQueue(false);  // nothing drains the main queue here
  if (!service.start(0)) {
    std::fprintf(stderr, "orbelune-sky-service: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("url %s\n", service.baseUrl().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("at ", 0) == 0) clock.setMonotonic(std::stod(line.substr(3)) - start);
    std::printf("ok\n");
    std::fflush(stdout);
  }
  service.stop();
  return 0;
}
