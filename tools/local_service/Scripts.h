// The scripts the loopback web service answers. Each group of scripts lives in a file of its own
// with a register function; registerScripts() calls them all, for the program and the tests.
#pragma once

#include "tools/local_service/LocalService.h"

namespace localservice {

// Registers every script the loopback service knows.
void registerScripts(LocalService& service);

// "ping.php": echoes the request as JSON: {"method", "path", "contentType", "body",
// "fields": [[name, value or null], ...], "json": the parsed body or null}.
void registerPingScript(LocalService& service);

}  // namespace localservice
