// The event list's row cell and the texts of its rows and header that need no screen.
//
// Promises:
// - `CdmCell` only holds its outlets (prototype "cdmCell" of the News scene); the screen fills it.
// - `eventHeaderCountText`: "LOADING" while a search is under way, "COULD NOT LOAD" after the
//   newest search failed, else the total and " RESULT", plural unless the total is exactly 1.
// - `eventProbabilityText`: "≈ 0 %" for the text "0"; otherwise "1 / " and the reciprocal of the
//   probability cut toward zero, in double precision as it stands (0.00002 gives 1 / 49999); a
//   text that is not a number counts as a reciprocal of 1. A probability whose reciprocal is not
//   finite or does not fit a 64-bit whole number ("0.0", "1e-300") shows "≈ 0 %" as well.
// - `eventCountdownSeconds`: now minus a Unix-seconds text, cut toward zero; a text that is not a
//   number counts as 0, and a difference beyond the 64-bit range as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/PrecedenceButtons.h"
#include "platform/ui/UIKit.h"

class CdmCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> Precedence1Button, Precedence2Button, Precedence3Button,
      Precedence4Button, ObserveCDM;
  std::shared_ptr<ui::Label> TopLeftLabel, DatetimeLabel;
  std::shared_ptr<ui::View> PrecedenceBox, LineBetweenSatNames;
  std::shared_ptr<ui::LayoutConstraint> MarginAboveSat1Name;
  std::shared_ptr<ui::Label> Sat1Name, Sat2Name, Sat1Type, Sat2Type, Sat1Country, Sat2Country,
      cdmCreated, cdmDatetime, cdmProb, cdmMinRange;
  void bindOutlets(ui::Scene& scene) override;

  PrecedenceButtons precedenceButtons() const {
    return {Precedence1Button, Precedence2Button, Precedence3Button, Precedence4Button};
  }
};

std::string eventHeaderCountText(bool loading, bool failed, int64_t total);
std::string eventProbabilityText(const std::string& probability);
int64_t eventCountdownSeconds(double now, const std::string& eventUnixSeconds);
