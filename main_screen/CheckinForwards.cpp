// The main screen's answers that the check-ins give: the start-up's start of the nearby cycle.
#include "main_screen/ViewController.h"

void ViewController::requestNearbySatellites() {
  checkins.requestNearbySatellites();
}
