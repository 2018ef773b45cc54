// The card's outlets by name, and the wiring of its buttons, taps and swipes.
#include <initializer_list>

#include "common/WirePress.h"
#include "main_screen/card/SatelliteCard.h"
#include "platform/ui/OutletLists.h"

namespace {

// The scene's buttons that carry an action of the card but are no outlet of it.
constexpr const char* kPopupRecolorButton = "PopupRecolorButton";
// These names are looked up in the scene at bind time. named() casts the view to ui::Button, so a
// missing view or a view of another kind under one of these names passes a null pointer to
// wirePress.
constexpr const char* kPopupNextPassButton = "PopupNextPassButton";
constexpr const char* kPopupShareButton = "PopupShareButton";
constexpr const char* kPopupTickerPrevButton = "PopupTickerPrevButton";
constexpr const char* kPopupTickerNextButton = "PopupTickerNextButton";
constexpr const char* kCdmPopupShareButton = "CdmPopupShareButton";

}  // namespace

// Every outlet of the card: X(field).
// clang-format off
#define ORB_CARD_OUTLETS(X)                                                                        \
  X(MultiSelectButton) X(Popup) X(PopupBottom) X(PopupLabel) X(PopupLabel2) X(PopupTag)            \
  X(PopupTagHeightPriority) X(PopupLaunch) X(PopupLaunch2) X(PopupNorad) X(PopupIntldes)           \
  X(PopupChecks) X(PopupPoints) X(PopupWeblink) X(PopupFavorite) X(PopupGoToSat) X(PopupImage)     \
  X(PopupImageWidth) X(PopupImageExpanded) X(PopupDescription) X(PopupDescriptionScrollView)       \
  X(PopupDescriptionScrollViewHeight) X(IconTrayMargin) X(IconTrayHeight) X(NextPassHeight)        \
  X(LaunchImageContainerWidth) X(ExtraSatDetailsTextView) X(MorePopup) X(MorePopupWidth)           \
  X(ClosePopup) X(PopupTickerView) X(PopupTickerText) X(PopupTickerHeight)                         \
  X(PopupTickerBottomConstraint) X(CdmPopupTickerBottomConstraint) X(PopupImageLaunchToggle)       \
  X(LaunchedWithTable) X(LaunchedWithLabel) X(LaunchedWithContainer)
// clang-format on

ORB_OUTLET_FUNCTIONS(SatelliteCard, ORB_CARD_OUTLETS)

void SatelliteCard::bindOutlets(ui::Scene& scene) {
  // This comes before the wiring below, because the wirePress, tap and addSwipes calls read the
  // outlet fields listed in ORB_CARD_OUTLETS.
  ORB_BIND_OUTLETS(ORB_CARD_OUTLETS)

  using GestureAction = void (SatelliteCard::*)(ui::GestureRecognizer&);
  // Finds a scene view by name and casts it to a button. The result is null when there is no such
  // view or when the view is not a ui::Button.
  const auto named = [&](const char* name) {
    return std::dynamic_pointer_cast<ui::Button>(scene.view(name));
  };
  // A null view is skipped. Otherwise interaction is switched on so the view receives touches.
  // Each call adds a fresh tap recognizer, so binding the same view twice would give it two.
  const auto tap = [this](const std::shared_ptr<ui::View>& view, GestureAction method) {
    if (!view) return;
    view->setUserInteractionEnabled(true);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    // The lambda captures only the member pointer, not this. The card arrives as an argument from
    // whileAlive(weakSelf(), ...).
    recognizer->addAction(
        whileAlive(weakSelf(),
                   [method](SatelliteCard& card, ui::GestureRecognizer& g) { (card.*method)(g); }));
    view->addGestureRecognizer(recognizer);
  };

  // The card and its launched-with list.
  wirePress(MorePopup, weakSelf(), &SatelliteCard::MorePopupAction);
  wirePress(PopupWeblink, weakSelf(), &SatelliteCard::PopupWeblinkAction);
  wirePress(PopupFavorite, weakSelf(), &SatelliteCard::PopupFavoriteAction);
  wirePress(PopupGoToSat, weakSelf(), &SatelliteCard::PopupGoToSatAction);
  // The recolor and next-pass buttons are not outlets, so they are found by name. Their actions do
  // nothing unless the feed's catalogue is ready and the card names a row.
  wirePress(named(kPopupRecolorButton), weakSelf(), &SatelliteCard::PopupRecolor);
  wirePress(named(kPopupNextPassButton), weakSelf(), &SatelliteCard::PopupNextPass);
  wirePress(PopupImageLaunchToggle, weakSelf(), &SatelliteCard::PopupImageLaunchToggleAction);
  // A tap on the small picture fades the expanded picture in. A tap on the expanded picture fades
  // it out and hides it 0.4 s later.
  tap(PopupImage, &SatelliteCard::PopupImageTappedWithTapGestureRecognizer);
  tap(PopupImageExpanded, &SatelliteCard::PopupImageExpandedTappedWithTapGestureRecognizer);
  // loadLaunchedWithListFromPopup takes a ui::GestureRecognizer&, so it fits GestureAction like
  // the two image handlers.
  tap(LaunchedWithLabel, &SatelliteCard::loadLaunchedWithListFromPopup);
  // The go-to list, its ticker, multi-select, sharing and the random satellite.
  wirePress(ClosePopup, weakSelf(), &SatelliteCard::ClosePopupAction);
  wirePress(named(kPopupTickerPrevButton), weakSelf(), &SatelliteCard::PopupTickerPrevButton);
  wirePress(named(kPopupTickerNextButton), weakSelf(), &SatelliteCard::PopupTickerNextButton);
  wirePress(MultiSelectButton, weakSelf(), &SatelliteCard::MultiSelectButtonAction);
  wirePress(named(kPopupShareButton), weakSelf(), &SatelliteCard::PopupShare);
  wirePress(named(kCdmPopupShareButton), weakSelf(), &SatelliteCard::CdmPopupShare);
  // Each swipe recognizer takes one direction, so four are added. Left and right step the go-to
  // list when it holds two or more entries; up and down expand and collapse the card's sections.
  addSwipes(Popup, {ui::SwipeDirection::Up, ui::SwipeDirection::Down, ui::SwipeDirection::Left,
                    ui::SwipeDirection::Right});
}

// A null view returns with no recognizer added.
void SatelliteCard::addSwipes(const std::shared_ptr<ui::View>& view,
                              std::initializer_list<ui::SwipeDirection> directions) {
  if (!view) return;
  for (const ui::SwipeDirection direction : directions) {
    auto recognizer = std::make_shared<ui::SwipeGestureRecognizer>(direction);
    // The action receives the base recognizer type. Only a ui::SwipeGestureRecognizer is passed
    // on, since its direction picks the response; any other kind is ignored.
    recognizer->addAction(whileAlive(weakSelf(), [](SatelliteCard& card, ui::GestureRecognizer& g) {
      if (auto* swipe = dynamic_cast<ui::SwipeGestureRecognizer*>(&g))
        card.respondToSwipeGestureWithGesture(*swipe);
    }));
    view->addGestureRecognizer(recognizer);
  }
}
