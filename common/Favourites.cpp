/*
 * Converts the favourites list to and from its stored text, where each satellite id is followed by
 * ">". A list that was never stored falls back to the fixed starting favourites, while an
 * explicitly emptied list reads back as empty.
 */
#include "common/Favourites.h"

#include "common/TextSplit.h"

std::string favouritesText(const std::vector<std::string>& favourites) {
  // An empty list is written as the placeholder "-1>", so that it stays different from a key that
  // was never written, which would read back as the starting favourites.
  if (favourites.empty()) return "-1>";
  std::string text;
  for (const auto& id : favourites) text += id + ">";
  return text;
}

std::vector<std::string> favouritesFromText(const std::optional<std::string>& stored) {
  if (!stored) return defaultFavourites();
  std::vector<std::string> favourites;
  // Splitting "-1>" gives the pieces "-1" and "", and both are dropped, so reading it gives an
  // empty list.
  for (auto& piece : components(*stored, ">"))
    if (!piece.empty() && piece != "-1") favourites.push_back(std::move(piece));
  return favourites;
}

std::vector<std::string> defaultFavourites() {
  return {"1703", "2401", "89668"};
}
