// Actions and operations whose behaviour comes with later work: each group says what it will do.
// They exist now so the scene's controls, the child screens and the entry points can reach them.
#include "main_screen/ViewController.h"

// AR sky view: enter and leave it, pick what was tapped in it.
void ViewController::StartARAction() {}
void ViewController::handleTapWithRec(ui::GestureRecognizer& gesture) {}
