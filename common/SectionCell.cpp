#include "common/SectionCell.h"

#include "platform/ui/OutletLists.h"

// Every outlet of SectionCell: X(field).
// clang-format off
#define ORB_SECTION_CELL_OUTLETS(X)                                                                \
  X(FilterCellEventSort) X(FilterCellEventFilter) X(Count)
// clang-format on

void SectionCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_SECTION_CELL_OUTLETS)
}
