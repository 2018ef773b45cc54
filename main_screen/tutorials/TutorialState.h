// The state of the main screen's guides and popups: which of the two guides is open (the picture
// tutorial or the help tour, which share `TutorialModeOn`, read by the card, the go-to list and the
// popups), the start-up news bundle's notice and the promotion's link.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

struct TutorialState {
  enum class Guide { None, Picture, HelpTour };
  Guide open = Guide::None;
  // The page of the picture tutorial (1 to 6; -1 while a page changes) or the tour's step (1 the
  // check-in hint, 2 the later hints, 3 the GEO hint); 0 when no guide asks for anything.
  int64_t TutorialModeOn = 0;
  // The in-app notice of the start-up news bundle (an object as the reply gave it).
  nlohmann::json notificationCache = nlohmann::json::object();
  // Where the promotion popup's link goes.
  std::string titleLink;
};
