// The menu's outlets by name, the wiring of its buttons, and the way its delayed steps reach it.
#include "common/WirePress.h"
#include "main_screen/session/MainMenu.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"

// Every outlet of the header and menu: X(field).
// clang-format off
#define ORB_MENU_OUTLETS(X)                                                                        \
  X(Header) X(HeaderTop) X(HeaderGradientBackground) X(LabelGradientBackground) X(SatList) X(News) \
  X(Leaders) X(Contact) X(UnreadChatBadge) X(UnreadChatBadgePosition) X(NotificationSymbol)        \
  X(RightMainMenuButton) X(RightMainButtonColumnHeight)
// clang-format on

MainMenu::MainMenu(Session& session, GuideRole& guides, MenuHost& host)
    : session_(session), guides_(guides), host_(host) {}

ORB_OUTLET_FUNCTIONS(MainMenu, ORB_MENU_OUTLETS)

void MainMenu::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_MENU_OUTLETS)

  using Action = void (MainMenu::*)();
  const auto press = [this](const std::shared_ptr<ui::Button>& button, Action method) {
    wirePress(button, host_.menuLife(), this, method);
  };
  press(SatList, &MainMenu::SatListAction);
  press(News, &MainMenu::NewsAction);
  press(Leaders, &MainMenu::LeadersAction);
  press(Contact, &MainMenu::ContactAction);
  press(RightMainMenuButton, &MainMenu::RightMainMenuButtonAction);
}

void MainMenu::later(double seconds, std::function<void(MainMenu&)> step) {
  platform::mainQueue().asyncAfter(seconds,
                                   [life = host_.menuLife(), menu = this, step = std::move(step)] {
                                     if (const auto alive = life.lock()) step(*menu);
                                   });
}
