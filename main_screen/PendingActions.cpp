// Actions and operations whose behaviour comes with later work: each group says what it will do.
// They exist now so the scene's controls, the child screens and the entry points can reach them.
#include "main_screen/ViewController.h"

// Event card: show an event and its report versions.
void ViewController::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {}
void ViewController::cdmClosePopup() {}
void ViewController::hideEventPopup() {}
void ViewController::ObserveCDMButtonAction() {}
void ViewController::Precedence1ButtonAction() {}
void ViewController::Precedence2ButtonAction() {}
void ViewController::Precedence3ButtonAction() {}
void ViewController::Precedence4ButtonAction() {}

// News links to groups: open an origin, category or tag group in the list screen.
void ViewController::goToGroupFromNews(const std::string& id, int kind) {}

// AR sky view: enter and leave it, pick what was tapped in it.
void ViewController::StartARAction() {}
void ViewController::handleTapWithRec(ui::GestureRecognizer& gesture) {}

// Check-in: check in with the satellites overhead.
void ViewController::CheckInAction() {}
