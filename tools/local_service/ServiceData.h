// What the loopback web service answers from. Each group of scripts adds the fields it serves
// (catalogue rows, categories, events, accounts...) here, with defaults that make a small but
// complete world, so the program and the tests start from the same data.
//
// The LocalService owns one instance and hands it to the script handlers under its lock; tests
// change it through LocalService::update().
#pragma once

namespace localservice {

struct ServiceData {
  // Empty for now: the scripts registered so far (ping.php) need no data.
};

}  // namespace localservice
