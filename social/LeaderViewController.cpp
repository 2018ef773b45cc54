// The leaderboard screen's set-up, its two web exchanges with their pollers, and the reader of
// their replies into the ranking lists and the stored chat state.
#include "social/LeaderViewController.h"

#include <glib.h>

#include "common/TextSplit.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ObserverCenter.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"
#include "social/LeaderTabs.h"

namespace {

constexpr const char* kLeaderboardScript = "appLeaders11-15-2021.php";
constexpr const char* kPalsScript = "appPals.php";
constexpr double kPollInterval = 0.5;
constexpr double kButtonFade = 0.2;

bool isReplyText(const net::Response& response) {
  return !response.data.empty() &&
         g_utf8_validate(response.data.data(), static_cast<gssize>(response.data.size()), nullptr);
}

// A transport error, or an error page in place of a reply: the exchange counts it and keeps
// its previous texts.
std::optional<std::string> failureOf(const net::Response& response) {
  if (!response.ok()) return response.error;
  if (response.status != 200) return "HTTP status " + std::to_string(response.status);
  return std::nullopt;
}

void fadeButton(const std::shared_ptr<ui::Button>& button, bool enabled) {
  if (!button) return;
  button->setEnabled(enabled);
  ui::animate(kButtonFade, [&] { button->setAlpha(enabled ? 1.0 : 0.5); });
}

}  // namespace

LeaderViewController::~LeaderViewController() {
  if (keyboardToken_ != 0) platform::observerCenter().removeObserver(keyboardToken_);
}

// Every outlet of LeaderViewController: X(field).
// clang-format off
#define ORB_LEADER_VIEW_CONTROLLER_OUTLETS(X)                                                      \
  X(GoAway) X(Refresh) X(searchBar) X(GlobalButton) X(FriendsButton) X(LeaderList)                 \
  X(UnreadBadge) X(PersonalPopup) X(PersonalPopupName) X(PersonalPopupPersonal)                    \
  X(PersonalPopupTitle) X(PersonalPopupOkay) X(FriendChange) X(ViewBlock) X(RemoveFriendConfirm)   \
  X(RemoveFriendYes) X(RemoveFriendNo) X(ViewBlockTwo) X(HelpBlock) X(HelpPopup)                   \
  X(HelpPopupTitle) X(HelpPopupText) X(HelpPopupOkay)
// clang-format on

void LeaderViewController::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LEADER_VIEW_CONTROLLER_OUTLETS)
}

void LeaderViewController::viewDidLoad() {
  const auto self = sharedAs<LeaderViewController>();
  std::weak_ptr<LeaderViewController> weak = self;
  using Me = LeaderViewController;
  wirePress(GoAway, self, &Me::GoAwayAction);
  wirePress(Refresh, self, &Me::RefreshAction);
  wirePress(GlobalButton, self, &Me::GlobalButtonAction);
  wirePress(FriendsButton, self, &Me::FriendsButtonAction);
  wirePress(PersonalPopupOkay, self, &Me::PersonalPopupOkayAction);
  wirePress(FriendChange, self, &Me::FriendChangeAction);
  wirePress(RemoveFriendYes, self, &Me::RemoveFriendYesAction);
  wirePress(RemoveFriendNo, self, &Me::RemoveFriendNoAction);
  wirePress(HelpPopupOkay, self, &Me::HelpPopupOkayAction);

  for (const auto& button : {GlobalButton, FriendsButton}) {
    if (!button) continue;
    button->setBorderWidth(1);
    button->setBorderColor(ui::Color::lightGray());
  }
  styleLeaderTabs(GlobalButton, FriendsButton, listMode);
  // A downward swipe on the top controls closes the screen.
  for (const std::shared_ptr<ui::View>& view : {std::static_pointer_cast<ui::View>(searchBar),
                                                std::static_pointer_cast<ui::View>(GlobalButton),
                                                std::static_pointer_cast<ui::View>(FriendsButton),
                                                std::static_pointer_cast<ui::View>(GoAway)}) {
    if (!view) continue;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeDirection::Down);
    swipe->addAction(whileAlive(weak, [](Me& me, ui::GestureRecognizer& g) {
      auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(&g);
      if (s && s->direction() == ui::SwipeDirection::Down) me.pressGoAway();
    }));
    view->addGestureRecognizer(swipe);
  }
  // A tap on a dimming view answers the popup over it.
  auto tapPresses = [](const std::shared_ptr<ui::View>& view,
                       const std::shared_ptr<ui::Button>& button) {
    if (!view) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(
        whileAlive(std::weak_ptr<ui::Button>(button),
                   [](ui::Button& b, ui::GestureRecognizer&) { b.sendTouchUpInside(); }));
    view->addGestureRecognizer(tap);
  };
  tapPresses(ViewBlock, PersonalPopupOkay);
  tapPresses(ViewBlockTwo, RemoveFriendNo);
  tapPresses(HelpBlock, HelpPopupOkay);

  keyboardToken_ = platform::observerCenter().addObserver(
      ui::kKeyboardWillShow, whileAlive(weak, [](Me& me) {
        if (me.conversationMode == -1) return;
        const double height = ui::window().keyboardFrame().height;
        if (height == me.KeyboardHeightBool) return;
        me.KeyboardHeightBool = height;
        // The input row takes the keyboard's height at once (none on a desktop keyboard), so it
        // sits on the keyboard or on the screen's bottom edge. The reload makes the input row
        // anew: what was typed and the focus carry over to it.
        if (!me.LeaderList) return;
        const auto before = me.chatBoxInView();
        const auto field = before ? before->MessageBox : nullptr;
        const bool focused = field && field->isFirstResponder();
        const std::string typed = field ? field->text() : std::string();
        me.LeaderList->reloadData();
        const auto after = me.chatBoxInView();
        if (!after || after == before || !after->MessageBox) return;
        if (!typed.empty()) after->MessageBox->setText(typed);
        if (focused) after->MessageBox->becomeFirstResponder();
      }));

  if (searchBar) {
    searchBar->setTextColor(ui::Color::white());
    searchBar->setDelegate(self);
  }
  if (LeaderList) {
    const auto register_ = [this](const char* id, auto make) {
      LeaderList->registerCell(id, make);
    };
    const ui::Scene& sc = scene();
    register_("globalCell", [&sc] { return sc.makeCell<GlobalCell>("globalCell"); });
    register_("friendCell", [&sc] { return sc.makeCell<FriendCell>("friendCell"); });
    register_("leaderCell", [&sc] { return sc.makeCell<LeaderCell>("leaderCell"); });
    register_("leaderFriendCell",
              [&sc] { return sc.makeCell<LeaderFriendCell>("leaderFriendCell"); });
    register_("chatBox", [&sc] { return sc.makeCell<ChatBox>("chatBox"); });
    register_("leftChatBubble", [&sc] { return sc.makeCell<LeftChatBubble>("leftChatBubble"); });
    register_("rightChatBubble", [&sc] { return sc.makeCell<RightChatBubble>("rightChatBubble"); });
    register_("footerCell", [&sc] { return sc.makeCell<FooterCell>("footerCell"); });
    LeaderList->setDataSource(self);
    LeaderList->setDelegate(self);
  }
  filteredData = pointsData;
  reloadList();
}

// --- Exchanges ---

void LeaderViewController::RefreshAction() {
  refreshPals();
}

void LeaderViewController::refreshPals() {
  auto exchange = std::make_shared<Exchange>();
  exchange->refresh = true;
  exchange->needed = 3;
  exchange->startedAt = platform::clock().monotonic();
  ++refreshesOut_;
  fadeButton(Refresh, false);
  awaitRefreshReplies(exchange);
  sendLeaderboard(exchange);

  // The friends board is asked for the user and every stored friend.
  std::string ids = std::to_string(myID) + ",";
  bool first = true;
  for (const auto& id : storedPals()) {
    ids += (first ? "" : ",") + id;
    first = false;
  }
  ++exchange->counted;
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kPalsScript), {{"userID", ids}},
      [weak, exchange](net::Response response) {
        platform::mainQueue().async(whileAlive(
            weak, [exchange, response = std::move(response)](LeaderViewController& self) {
              if (const auto failure = failureOf(response)) {
                platform::consoleError(*failure);
                ++exchange->counted;
              } else if (isReplyText(response)) {
                self.takeFriendsReply(response.data);
                ++exchange->counted;
              }
            }));
      });
}

void LeaderViewController::requestLeaderboard(int searchOnly) {
  // A leaderboard request as part of a refresh is the refresh itself.
  if (searchOnly == 0) {
    refreshPals();
    return;
  }
  auto exchange = std::make_shared<Exchange>();
  exchange->startedAt = platform::clock().monotonic();
  awaitRefreshReplies(exchange);
  sendLeaderboard(exchange);
}

void LeaderViewController::sendLeaderboard(const std::shared_ptr<Exchange>& exchange) {
  LoadingLeaderList = 1;
  reloadList();
  const int number = ++NetworkLeaderSearchNumber;
  const std::string search = searchBar ? searchBar->text() : "";
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kLeaderboardScript),
      {{"userID", std::to_string(myID)},
       {"listMode", std::to_string(subListMode2)},
       {"searchText", search}},
      [weak, exchange, number](net::Response response) {
        platform::mainQueue().async(whileAlive(
            weak, [exchange, number, response = std::move(response)](LeaderViewController& self) {
              const bool latest = number == self.NetworkLeaderSearchNumber;
              if (const auto failure = failureOf(response)) {
                platform::consoleError(*failure);
              } else if (isReplyText(response)) {
                if (latest) self.DataString = response.data;
              } else {
                return;  // nothing readable: not counted
              }
              if (latest) self.LoadingLeaderList = 0;
              ++exchange->counted;
            }));
      });
}

void LeaderViewController::awaitRefreshReplies(const std::shared_ptr<Exchange>& exchange) {
  if (exchange->counted >= exchange->needed) {
    applyExchange(exchange);
    return;
  }
  // A reply that never counts (it came but could not be read): once the requests' time-out has
  // passed, nothing more will come; stop waiting and bring the button back.
  if (platform::clock().monotonic() - exchange->startedAt >= net::kRequestTimeout) {
    if (exchange->refresh) --refreshesOut_;
    finishRefreshes();
    return;
  }
  ++livePollers_;
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  platform::mainQueue().asyncAfter(kPollInterval,
                                   whileAlive(weak, [exchange](LeaderViewController& self) {
                                     --self.livePollers_;
                                     self.awaitRefreshReplies(exchange);
                                   }));
}

void LeaderViewController::applyExchange(const std::shared_ptr<Exchange>& exchange) {
  ++exchangesApplied_;
  if (exchange->refresh) --refreshesOut_;
  parseLeaderReplies(DataString);
  showRowsOfMode();
  reloadList();
  if (justChangedFriend == 0 && inConversation()) {
    if (LeaderList) LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
    focusMessageBox();
  }
  finishRefreshes();
}

void LeaderViewController::finishRefreshes() {
  if (refreshesOut_ > 0) return;
  fadeButton(Refresh, true);
  // The card of the user's own row keeps its disabled "YOURSELF" button.
  if (PersonalID == std::to_string(myID)) return;
  fadeButton(FriendChange, true);
  if (FriendChange) FriendChange->setTitle(SingleIsFriend == 1 ? "UNFRIEND" : "FRIEND");
}

void LeaderViewController::showRowsOfMode() {
  if (listMode == 3 && conversationMode == -1) {
    filteredData = friendList(subListMode);
  } else if (listMode == 3) {
    filteredMessages =
        conversationMode >= 0 && static_cast<size_t>(conversationMode) < ChatLog.size()
            ? ChatLog[conversationMode]
            : std::vector<ChatMessage>{};
  } else if (listMode == 0) {
    filteredData = globalList(subListMode2);
  }
}

void LeaderViewController::reloadList() {
  if (LeaderList && isViewLoaded()) LeaderList->reloadData();
}

std::vector<LeaderEntry>& LeaderViewController::globalList(int sort) {
  return sort == 1 ? CheckinData : sort == 2 ? SatsData : pointsData;
}

std::vector<LeaderEntry>& LeaderViewController::friendList(int sort) {
  return sort == 1 ? friendCheckinData : sort == 2 ? friendSatsData : friendPointsData;
}

std::vector<std::string> LeaderViewController::storedPals() {
  return splitIds(platform::Settings::shared().string("myPals").value_or(""));
}

// --- The reply parser ---

void LeaderViewController::parseLeaderReplies(const std::string& reply) {
  // The lists belong to the table: a reply handed over from another thread waits its turn on
  // the main queue.
  if (!platform::mainQueue().isMainThread()) {
    // The handle is not locked here: this thread never holds the screen.
    platform::mainQueue().async(whileAlive(weak_from_this(), [reply](ui::ScreenController& self) {
      static_cast<LeaderViewController&>(self).parseLeaderReplies(reply);
    }));
    return;
  }
  if (!reply.empty()) {
    // Views into the reply: a long reply is not copied once more while its rows are read.
    const auto sections = cutViews(reply, '|');
    if (sections.size() >= 3) {
      for (int list = 0; list < 3; ++list) {
        const std::string_view section = sections[list];
        auto& target = globalList(list);
        if (section == "_") {
          if (subListMode2 == list) target.clear();
          continue;
        }
        // A section without one whole entry is no list: the old one stays.
        if (auto entries = globalSection(section, list == 0)) target = std::move(*entries);
      }
    } else {
      platform::consoleError("leaderboard: a reply without its three sections");
    }
  }

  if (!FriendString.empty()) {
    if (FriendString == "||") {
      for (int list = 0; list < 3; ++list) friendList(list).clear();
      return;
    }
    const auto sections = cutViews(FriendString, '|');
    if (sections.size() >= 3) {
      for (int list = 0; list < 3; ++list) {
        const std::string_view section = sections[list];
        if (section == "_") {
          friendList(list).clear();
        } else if (auto entries = friendSection(section, list == 0)) {
          friendList(list) = std::move(*entries);
        }
      }
    } else {
      platform::consoleError("friends: a reply without its three sections");
    }
    loadStoredChat();
  }
  if (inConversation()) {
    showRowsOfMode();
    reloadList();
  }
}

void LeaderViewController::loadStoredChat() {
  auto& settings = platform::Settings::shared();
  if (firstStop == 1) {
    ChatString = settings.string("ChatString").value_or("");
    changeLog = splitIds(settings.string("ChangeLog").value_or(""));
    firstStop = 0;
  }
  if (ChatString.empty()) return;

  // One flag, one id and one conversation per friend, in "myPals" order; the flags held so far
  // stay with the friends at their places.
  const auto pals = storedPals();
  const auto sections = cutKeepingEmpty(ChatString, '|');
  std::vector<std::string> flags;
  isFriend.clear();
  ChatLog.clear();
  for (size_t u = 0; u < pals.size(); ++u) {
    flags.push_back(u < changeLog.size() ? changeLog[u] : "0");
    const std::string section = u < sections.size() ? sections[u] : "";
    const auto pieces = cutKeepingEmpty(section, '>');
    const bool loaded = !pieces.empty() && pieces[0] == "1";
    isFriend.emplace_back(pals[u], loaded ? "1" : "0");
    ChatLog.push_back(storedConversation(section));
  }
  changeLog = std::move(flags);
}
