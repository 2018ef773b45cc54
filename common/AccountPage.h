// The account, settings and support page as the other screens may ask it.
// `SupPageViewController` alone implements it; the main screen, which creates the page, calls
// it instead of writing the page's fields.
//
// Promises (the implementer keeps them):
// - Every call is made on the main queue (except where a call says otherwise) and returns at
//   once.
// - Every call works before the page's view has loaded: what would change a view then changes
//   only the page's state.
#pragma once

#include <string>
#include <vector>

class AccountPage {
 public:
  virtual ~AccountPage() = default;

  // Local sign-out: id -1, the profile texts emptied (not the e-mail or the points), then the
  // main screen's `applyLogout`.
  virtual void logOut() = 0;
  // Shows the new-account popup over the dimmed page and focuses the user-name field.
  virtual void showNewAccountPopup() = 0;
  // Shows the redirect popup over the dimmed page.
  virtual void showRedirectPopup() = 0;
  // The settings pane's manual-location button and text for the mode in force.
  virtual void showManualLocationSetting(bool manual) = 0;
  // Replaces the render-filter rows: one "id>name>count" row per purpose, then per origin. May
  // be called from any thread (it moves to the main queue).
  virtual void setRenderFilterLists(const std::vector<std::string>& purposeNames,
                                    const std::vector<std::string>& purposeIds,
                                    const std::vector<std::string>& purposeCounts,
                                    const std::vector<std::string>& originNames,
                                    const std::vector<std::string>& originIds,
                                    const std::vector<std::string>& originCounts) = 0;
  // Presses the page's close button when its view has loaded; false (nothing done) otherwise.
  virtual bool pressGoAway() = 0;
};
