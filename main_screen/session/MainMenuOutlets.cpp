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

  wirePress(SatList, weakSelf(), &MainMenu::SatListAction);
  wirePress(News, weakSelf(), &MainMenu::NewsAction);
  wirePress(Leaders, weakSelf(), &MainMenu::LeadersAction);
  wirePress(Contact, weakSelf(), &MainMenu::ContactAction);
  wirePress(RightMainMenuButton, weakSelf(), &MainMenu::RightMainMenuButtonAction);
}

void MainMenu::later(double seconds, std::function<void(MainMenu&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}
