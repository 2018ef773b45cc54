// The total time limits of the URL session's requests (platform/net/UrlSession.h): a request
// whose reply has not ended by then fails as a time-out (status 0, "The request timed out."),
// however slowly the bytes keep coming.
#pragma once

namespace net {

// Total time limit of a service request, seconds (a request's `totalTimeout` of 0 takes it): the
// scripts' replies are a few kilobytes to a few hundred, which a working link sends in seconds; a
// reply still coming after a minute fails like one that never came.
inline constexpr double kRequestTotalTimeout = 60.0;
// Total time limit of the catalogue request, seconds: its reply is about 8 MB with 25,000
// satellites (a third of that gzipped), which a slow mobile link (0.4 Mbit/s) needs up to about
// three minutes for.
inline constexpr double kCatalogueTotalTimeout = 180.0;

// Every total time limit multiplied by `scale` (1 normally), process-wide, for requests started
// from now on: tests make the limits run out in a fraction of a second.
void setTotalTimeoutScale(double scale);

}  // namespace net
