#include "common/SectionCell.h"

void SectionCell::bindOutlets(ui::Scene& scene) {
  FilterCellEventSort = scene.outlet<ui::Button>("FilterCellEventSort");
  FilterCellEventFilter = scene.outlet<ui::Button>("FilterCellEventFilter");
  Count = scene.outlet<ui::Label>("Count");
}
