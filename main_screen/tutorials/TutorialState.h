// Which of the main screen's two guides is open: the picture tutorial or the help tour. Both
// share `TutorialModeOn` (read by the card, the go-to list and the popups); this tells them apart.
#pragma once

struct TutorialState {
  enum class Guide { None, Picture, HelpTour };
  Guide open = Guide::None;
};
