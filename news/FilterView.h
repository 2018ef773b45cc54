// The filter popup that the news and events screen and the satellite list screen each embed:
// it holds the filter object the host sends with its server search, the host's default filter
// object and the table of filter pages, and tells its host when the user resets or applies.
//
// For now it carries its state and its delegate only; the pages, editors and the popup's own
// layout come with the filter work.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "common/FilterViewDelegate.h"
#include "platform/ui/ViewController.h"

class FilterView : public ui::ViewController {
 public:
  // The live filter object (a JSON object from filter id to value).
  nlohmann::json filterObject = nlohmann::json::object();
  // The host's default filter object, restored by a reset.
  nlohmann::json defaultFilterObject = nlohmann::json::object();
  // The table of filter pages, from the start-up news bundle.
  nlohmann::json FilterObjectsCache = nlohmann::json::object();
  // The host; nothing is called when it is gone.
  std::weak_ptr<FilterViewDelegate> delegate;
};
