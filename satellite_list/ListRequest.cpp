// The request popup: asking the maker for a satellite, an origin or a category the list lacks.
#include "satellite_list/SatListViewController.h"

void SatListViewController::openRequestPopup() {
  // The request popup comes with its own work; until then the footer asks for nothing.
}
