// The restyle popup: colour and size rules by satellite, category and origin.
#include "satellite_list/SatListViewController.h"

void SatListViewController::openRestyleForSatellite(const std::string& satId, int fromCard) {
  // Opens the restyle popup titled "RESTYLE " and the satellite's name, fetching it first.
}
