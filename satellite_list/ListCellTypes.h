// The table cells of the satellite list screen, made from the prototypes of its scene: the
// satellite row, the group row, the footer and the launched-with row (the header row with the
// sort and filter buttons, which the news screen shows too, is common/SectionCell.h). Cells only
// hold their outlets; the screen sets texts and actions.
#pragma once

#include <memory>
#include <string>

#include "common/LaunchedWithCells.h"
#include "common/SectionCell.h"
#include "platform/ui/UIKit.h"

class SatCell : public ui::TableViewCell {
 public:
  std::string satID;
  std::shared_ptr<ui::Label> Name, Country, Purpose, LaunchDate;
  std::shared_ptr<ui::Button> ColorPref, GoTo, FavoriteStar, MoreButton;
  void bindOutlets(ui::Scene& scene) override;
};

class SatGroupCell : public ui::TableViewCell {
 public:
  int ind = 0;
  int idType = 0;
  std::shared_ptr<ui::Label> GroupName, GroupNumber;
  std::shared_ptr<ui::Button> ColorPref, GoTo;
  void bindOutlets(ui::Scene& scene) override;
};
