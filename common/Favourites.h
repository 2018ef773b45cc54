// The favourites list as it is kept under the settings key "myFavs": every satellite id
// followed by ">", or "-1>" when the list is empty.
//
// Promises: reading drops the empty pieces and the "-1" placeholder, so a list written and read
// back is the same list; a key that was never written gives the three starting favourites.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kFavouritesKey = "myFavs";

// The text stored for the list.
std::string favouritesText(const std::vector<std::string>& favourites);
// The list from the stored text; nothing stored gives the starting favourites.
std::vector<std::string> favouritesFromText(const std::optional<std::string>& stored);
// The favourites a new installation starts with.
std::vector<std::string> defaultFavourites();
