// The shared footer row cell.
#include "common/FooterCell.h"

void FooterCell::bindOutlets(ui::Scene& scene) {
  FooterLabel = scene.outlet<ui::Label>("FooterLabel");
}
