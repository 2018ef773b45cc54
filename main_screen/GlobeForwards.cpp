// The forwards of the other concerns' calls to the globe's objects: the sky view, the camera and
// the observer's location.
#include "main_screen/ViewController.h"

void ViewController::addArrowNode(int64_t row) {
  sky.addArrowNode(row);
}
