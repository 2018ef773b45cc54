// The list screen's help menu and message popup: the help menu over the dimmed list (the header
// and the help buttons open and close it), and the popup that shows the screen's short messages
// and the tour's hints.
//
// Promises:
// - A delayed hide leaves a menu or popup opened again meanwhile alone; every delayed step holds
//   this object weakly and does nothing once it is gone.
// - Every message is also written to the console, whether or not the view has loaded.
// - Reaches the rest of the screen only through `MessageHost`. Main queue only; outlets are null
//   until the view loads and are checked before use.
#pragma once

#include <memory>
#include <string>

#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// What the help menu and the message popup need of the list screen.
class MessageHost {
 public:
  virtual ~MessageHost() = default;
  // The tour's step (0 outside the tour).
  virtual int messageTutorialStep() const = 0;
  // The first dimming view.
  virtual std::shared_ptr<ui::View> messageDimming() const = 0;
  // The search keyboard goes.
  virtual void messageHidesKeyboard() = 0;
};

class ListMessages : public WeakSelf<ListMessages> {
 public:
  explicit ListMessages(MessageHost& host) : host_(host) {}

  // The outlets, and their wiring once the view has loaded.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // `Header:`, `HelpButton:`, `HelpOkayButton:`: opens or closes the help menu.
  void toggleHelpMenu();
  // `CheckinOkay:` outside the tutorial: closes the message popup.
  void applyTutorialStep();
  // Shows a short message in the message popup over the dimming view.
  void showListMessage(const std::string& text);
  // Shows a hint in the message popup, faded in over `fade` seconds, without dimming the list.
  void showHint(const std::string& text, double fade);
  // True while the help menu, or the message popup, is shown.
  bool helpShown() const;
  bool messageShown() const;

  // --- State ---

  int tutorialCheckinPopupCount = 0;
  int justNoAccCheckind = 0;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> Header, HelpMenu, CheckinPopup;
  std::shared_ptr<ui::Button> HelpButton, HelpOkayButton, CheckinOkay;
  std::shared_ptr<ui::Label> CheckinPopupLabel;

 private:
  MessageHost& host_;
};
