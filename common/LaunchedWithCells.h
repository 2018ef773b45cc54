// The cells of a launched-with table: one object of the launch (its name, its tracking status and
// a button that opens it) and the footer that opens the whole launch. The satellite card and the
// list screen's details draw their tables with them; the leaderboard's last row is a FooterCell.
//
// Promises: a cell made with its reuse identifier holds its outlets laid out for a row of its
// table's width; a cell bound from a scene prototype takes the prototype's views of the same
// names instead. The cell sets no text and wires no action: its table's owner does.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class LaunchedWithCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "launchedWithCell";
  static constexpr double kRowHeight = 36;

  explicit LaunchedWithCell(std::string reuseIdentifier = kReuseIdentifier, double width = 172);
  void bindOutlets(ui::Scene& scene) override;

  std::shared_ptr<ui::Label> SatName;
  std::shared_ptr<ui::Label> SatStatus;
  std::shared_ptr<ui::Button> GoToSat;
};

class FooterCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "footerCell";
  static constexpr double kRowHeight = 34;

  explicit FooterCell(std::string reuseIdentifier = kReuseIdentifier, double width = 172);
  void bindOutlets(ui::Scene& scene) override;

  std::shared_ptr<ui::Label> FooterLabel;
};

// The status texts and button symbols of an object's status field: "-1" decayed, "0"
// untrackable, anything else trackable.
struct LaunchedWithStatus {
  std::string text;
  std::string symbol;
};
LaunchedWithStatus launchedWithStatus(const std::string& status);
// The footer's text for a debris count (-1 while the list is fetched).
std::string launchedWithFooterText(long debrisCount);
// The line above the list: "LOFTED WITH n OTHER(S)" and the given tail, also for a satellite
// launched alone ("LOFTED WITH 0 OTHERS").
std::string launchedWithLabelText(size_t rows, const std::string& tail);
