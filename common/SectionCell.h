// The header row of a searchable table, made from its scene's "sectionCell" prototype: the sort
// and filter buttons and the count of rows found. The list screen and the news screen's event
// search both show it; the cell only holds its outlets, the table's owner sets texts and actions.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class SectionCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> FilterCellEventSort, FilterCellEventFilter;
  std::shared_ptr<ui::Label> Count;
  void bindOutlets(ui::Scene& scene) override;
};
