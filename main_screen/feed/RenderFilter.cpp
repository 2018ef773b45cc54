// The render filter applied from the settings page: a new catalogue when the filter or a show-all
// setting changed since the last reload.
#include "main_screen/feed/CatalogueFeed.h"
#include "platform/settings/Settings.h"

bool CatalogueFeed::readShowAllSettings() {
  auto& settings = platform::Settings::shared();
  bool changed = false;
  const auto read = [&](auto& field, auto value) {
    changed = changed || field != value;
    field = value;
  };
  read(ShowAllUnderDaysOld, settings.integer("ShowAllUnderDaysOld"));
  read(ShowAllWithReEntryEvent, settings.boolean("ShowAllWithReEntryEvent"));
  read(ShowAllWithConjunctionEvent, settings.boolean("ShowAllWithConjunctionEvent"));
  read(ShowAllWithActiveRadio, settings.boolean("ShowAllWithActiveRadio"));
  read(ShowAllWithInactiveRadio, settings.boolean("ShowAllWithInactiveRadio"));
  read(ShowAllLEO, settings.boolean("ShowAllLEO"));
  read(ShowAllMEO, settings.boolean("ShowAllMEO"));
  read(ShowAllGEO, settings.boolean("ShowAllGEO"));
  read(ShowAllEEO, settings.boolean("ShowAllEEO"));
  return changed;
}

void CatalogueFeed::applyRenderFilters() {
  const bool settingsChanged = readShowAllSettings();
  if (!settingsChanged && !renderFilterUnapplied &&
      renderFilterString == previouslyAppliedRenderFilter)
    return;
  roles_.card.pressClosePopup();
  // The catalogue in force keeps running until the new one loads: a reply that fails leaves the
  // globe as it was and the filter unapplied.
  if (LoadingBar) LoadingBar->setProgress(0.0);
  previouslyAppliedRenderFilter = renderFilterString;
  renderFilterUnapplied = false;
  requestCatalogue();
}
