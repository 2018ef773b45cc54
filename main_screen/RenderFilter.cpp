// The render filter applied from the settings page: a new catalogue when the filter or a show-all
// setting changed since the last reload.
#include "main_screen/ViewController.h"
#include "platform/settings/Settings.h"

// Nine show-all settings are read fresh and compared, along with renderFilterString, against the
// copies kept from the last applied reload. A new catalogue is requested only if at least one of
// them differs.
void ViewController::applyRenderFilters() {
  auto& settings = platform::Settings::shared();
  const int64_t underDaysOld = settings.integer("ShowAllUnderDaysOld");
  const bool reEntry = settings.boolean("ShowAllWithReEntryEvent");
  const bool conjunction = settings.boolean("ShowAllWithConjunctionEvent");
  const bool activeRadio = settings.boolean("ShowAllWithActiveRadio");
  const bool inactiveRadio = settings.boolean("ShowAllWithInactiveRadio");
  const bool leo = settings.boolean("ShowAllLEO");
  const bool meo = settings.boolean("ShowAllMEO");
  const bool geo = settings.boolean("ShowAllGEO");
  const bool eeo = settings.boolean("ShowAllEEO");
  // All ten values must match for the call to return early. For example, switching ShowAllGEO from
  // false to true with the same filter string fails this test and starts a reload.
  if (renderFilterString == previouslyAppliedRenderFilter && underDaysOld == ShowAllUnderDaysOld &&
      reEntry == ShowAllWithReEntryEvent && conjunction == ShowAllWithConjunctionEvent &&
      activeRadio == ShowAllWithActiveRadio && inactiveRadio == ShowAllWithInactiveRadio &&
      leo == ShowAllLEO && meo == ShowAllMEO && geo == ShowAllGEO && eeo == ShowAllEEO)
    return;
  // The kept copies are overwritten before the reload starts, so the next call compares against
  // the settings that this reload uses.
  ShowAllUnderDaysOld = underDaysOld;
  ShowAllWithReEntryEvent = reEntry;
  ShowAllWithConjunctionEvent = conjunction;
  ShowAllWithActiveRadio = activeRadio;
  ShowAllWithInactiveRadio = inactiveRadio;
  ShowAllLEO = leo;
  ShowAllMEO = meo;
  ShowAllGEO = geo;
  ShowAllEEO = eeo;
  // A popup is closed only when AltitudeOnPopupRenderID is not -1. Its close button is pressed
  // when one exists, and ClosePopupAction runs otherwise.
  if (AltitudeOnPopupRenderID != -1) {
    if (ClosePopup)
      ClosePopup->sendTouchUpInside();
    else
      ClosePopupAction();
  }
  // CurrentThread is incremented before the catalogue is requested, so its value differs from the
  // one that any earlier request ran under.
  ++CurrentThread;
  if (LoadingBar) LoadingBar->setProgress(0.0);
  // The filter is recorded before requestCatalogue, so a repeat call with unchanged settings
  // returns at the comparison above.
  previouslyAppliedRenderFilter = renderFilterString;
  requestCatalogue();
}
