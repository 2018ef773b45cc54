// How many requests of the app's session are on their way: handed to the transport, their
// completion not yet returned. Tools that drive the app on the manual clock wait for none before
// moving time on, so that replies land at the same app time in every run.
#pragma once

#include <cstdint>

namespace net {

uint64_t requestsOutstanding();

}  // namespace net
