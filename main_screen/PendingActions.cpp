// Actions and operations whose behaviour comes with later work: each group says what it will do.
// They exist now so the scene's controls, the child screens and the entry points can reach them.
#include "main_screen/ViewController.h"

// News links to groups: open an origin, category or tag group in the list screen.
void ViewController::goToGroupFromNews(const std::string& id, int kind) {}

