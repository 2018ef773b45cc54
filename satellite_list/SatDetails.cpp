// The details popup: statistics, radio details, launch list and sharing.
#include "satellite_list/SatListViewController.h"

void SatListViewController::showSatelliteDetails(const std::string& satId) {
  // Fills the details popup from the catalogue copies once any fetch of the satellite is done.
}
