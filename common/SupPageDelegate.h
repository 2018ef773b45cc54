// What the account, settings and support page asks of the main screen for its settings (render
// filter, location, multi-select, imagery, joysticks). The main screen alone implements it and
// sets itself as the page's `supPageDelegate` (before `loginDelegate`) right after creating it.
//
// Promises (the implementer keeps them): every operation is called on the main queue; the
// setters change the main screen's state at once (the page stores the user-defaults keys
// "ActiveTrackerOn" and "joysticksEnabled" itself).
#pragma once

#include <string>

class SupPageDelegate {
 public:
  virtual ~SupPageDelegate() = default;

  // Reloads the catalogue when the render filter or the show-all keys changed since last time.
  virtual void applyRenderFilters() = 0;
  // Writes the main screen's `renderFilterString`.
  virtual void setRenderFilterString(const std::string& renderFilterString) = 0;

  // The main screen's `ActiveTrackerOn`, `joysticksEnabled`, `ManualLocationEnabled` and
  // `MultiSelectEnabled`.
  virtual bool getActiveTrackerOn() const = 0;
  virtual void setActiveTrackerOn(bool on) = 0;
  virtual bool getJoysticksEnabled() const = 0;
  virtual void setJoysticksEnabled(bool enabled) = 0;
  virtual bool getManualLocationEnabled() const = 0;
  virtual int getMultiSelectEnabled() const = 0;
  // Sends touch-up-inside to the main screen's `MultiSelectButton` (flips and stores the mode).
  virtual void pressMultiSelectButton() = 0;

  // Ends a manual location in force, or else opens the manual-location popup.
  virtual void openManualLocationPopup() = 0;
  virtual void disableManualLocation() = 0;
  virtual void requestLocationPermission() = 0;
  // Stores "MapType" 0 or 1 and switches the globe's remote imagery layer.
  virtual void useImageryTiles() = 0;
  virtual void useStreetMapTiles() = 0;
  virtual void addJoysticks() = 0;
  virtual void hideJoysticks() = 0;
};
