// The footer row cell that the list screens share (reuse identifier "footerCell"): one label.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class FooterCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> FooterLabel;

  void bindOutlets(ui::Scene& scene) override;
};
