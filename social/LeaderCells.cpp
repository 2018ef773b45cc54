// The leaderboard table's cells and the headers' own button looks.
#include "social/LeaderCells.h"

#include <algorithm>
#include <cmath>

#include "common/WirePress.h"
#include "platform/ui/OutletLists.h"
#include "platform/window/TextPainter.h"
#include "social/ChatBubbleLayout.h"
#include "social/LeaderTabs.h"

namespace {

// The chat bubble's measures: the text's least height (two lines), the room under the time
// inside the bubble and the row's margin around the bubble.
constexpr double kChatTextMinimum = 32;
// Room left inside the bubble under its last line, whether that is the text or the time.
constexpr double kChatBubblePadding = 4;
// Space kept in the row around the bubble, above and below.
constexpr double kChatBubbleMargin = 5;

}  // namespace

namespace {

// Duration of the sort-button dimming and of the edit button's tint change.
constexpr double kCellAnimation = 0.4;

}  // namespace

// Null buttons are skipped; the chosen one dims to 0.5 while the other two return to 1.
void dimSortButtons(const std::shared_ptr<ui::Button>& chosen,
                    const std::shared_ptr<ui::Button>& other1,
                    const std::shared_ptr<ui::Button>& other2) {
  ui::animate(kCellAnimation, [&] {
    if (chosen) chosen->setAlpha(0.5);
    if (other1) other1->setAlpha(1);
    if (other2) other2->setAlpha(1);
  });
}

// Every outlet of GlobalCell: X(field).
// clang-format off
#define ORB_GLOBAL_CELL_OUTLETS(X)                                                                 \
  X(FriendsByPoints) X(GlobalHelpButton) X(FriendsByChecks) X(FriendsBySats) X(Count)
// clang-format on

void GlobalCell::bindOutlets(ui::Scene& scene) {
  // Only the cell's own looks are wired here. headerCell adds the screen's sort actions to the
  // same buttons, so one press both dims and sorts.
  ORB_BIND_OUTLETS(ORB_GLOBAL_CELL_OUTLETS)
  const auto self = sharedAs<GlobalCell>();
  wirePress(FriendsByPoints, self, &GlobalCell::FBP);
  wirePress(FriendsByChecks, self, &GlobalCell::FBC);
  wirePress(FriendsBySats, self, &GlobalCell::FBS);
}

void GlobalCell::FBP() {
  dimSortButtons(FriendsByPoints, FriendsByChecks, FriendsBySats);
}
void GlobalCell::FBC() {
  dimSortButtons(FriendsByChecks, FriendsByPoints, FriendsBySats);
}
void GlobalCell::FBS() {
  dimSortButtons(FriendsBySats, FriendsByPoints, FriendsByChecks);
}

// Every outlet of FriendCell: X(field).
// clang-format off
#define ORB_FRIEND_CELL_OUTLETS(X)                                                                 \
  X(EditModeButton) X(AddFriendButton) X(FriendByPoints) X(FriendsHelpButton) X(Count)             \
  X(FriendByChecks) X(FriendBySats)
// clang-format on

void FriendCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_FRIEND_CELL_OUTLETS)
  const auto self = sharedAs<FriendCell>();
  wirePress(EditModeButton, self, &FriendCell::EditModeButtonAction);
  wirePress(FriendByPoints, self, &FriendCell::FBP);
  wirePress(FriendByChecks, self, &FriendCell::FBC);
  wirePress(FriendBySats, self, &FriendCell::FBS);
}

// alphaHold 1 means the tint is red. A press turns it white and sets 0, or red and sets 1; from
// the start value 0 the first press gives red.
void FriendCell::EditModeButtonAction() {
  const auto button = EditModeButton;
  const bool toWhite = alphaHold == 1;
  ui::animate(kCellAnimation, [&] {
    if (button) button->setTintColor(toWhite ? ui::Color::white() : ui::Color::red());
  });
  alphaHold = toWhite ? 0 : 1;
}

void FriendCell::FBP() {
  dimSortButtons(FriendByPoints, FriendByChecks, FriendBySats);
}
void FriendCell::FBC() {
  dimSortButtons(FriendByChecks, FriendByPoints, FriendBySats);
}
void FriendCell::FBS() {
  dimSortButtons(FriendBySats, FriendByPoints, FriendByChecks);
}

// Every outlet of LeaderCell: X(field).
// clang-format off
#define ORB_LEADER_CELL_OUTLETS(X)                                                                 \
  X(LeaderLabel) X(LeaderRank) X(PersonalButton) X(ParentView)
// clang-format on

void LeaderCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LEADER_CELL_OUTLETS)
}

// Every outlet of LeaderFriendCell: X(field).
// clang-format off
#define ORB_LEADER_FRIEND_CELL_OUTLETS(X)                                                          \
  X(LeaderLabel) X(LeaderRank) X(PersonalButton) X(RemoveFriendButton) X(ParentView)
// clang-format on

void LeaderFriendCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LEADER_FRIEND_CELL_OUTLETS)
}

// Every outlet of ChatBubbleCell: X(field).
// clang-format off
#define ORB_CHAT_BUBBLE_CELL_OUTLETS(X)                                                            \
  X(Bubble) X(TextBubble) X(dateTime)
// clang-format on

void ChatBubbleCell::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_CHAT_BUBBLE_CELL_OUTLETS)
}

void showChatMessage(ChatBubbleCell& cell, const std::string& content, const std::string& time) {
  auto& dateTime = cell.dateTime;
  auto& TextBubble = cell.TextBubble;
  auto& Bubble = cell.Bubble;
  if (dateTime) dateTime->setText(time);
  // Without a text label nothing is measured and the row height is left as it was.
  if (!TextBubble) return;
  TextBubble->setText(content);
  TextBubble->setNumberOfLines(0);
  // The text's height at the label's width, in the font the window draws it with (main thread).
  static window::TextPainter painter;
  ui::Rect text = TextBubble->frame();
  const double measured =
      painter
          .measure(window::plainRuns(content, TextBubble->font(), TextBubble->textColor()),
                   text.width, window::TextStyle{TextBubble->alignment(), 0})
          .height;
  // Measured height rounded up plus 2, but at least 32: 47.3 gives 50 and 20 gives 32.
  text.height = std::max(kChatTextMinimum, std::ceil(measured) + 2);
  TextBubble->setFrame(text);
  // Example: the text at y 6 with height 50 ends at 56. The time then goes to y 57; with height 15
  // it ends at 72, so the bubble is 76 high.
  double bubbleHeight = text.maxY() + kChatBubblePadding;
  if (dateTime) {
    ui::Rect under = dateTime->frame();
    under.y = text.maxY() + 1;
    dateTime->setFrame(under);
    bubbleHeight = under.maxY() + kChatBubblePadding;
  }
  // Without a Bubble view the row is the bubble's height plus 5 above and below. With one, the
  // bubble's own y stands in for the top margin: y 5 and height 76 give 86.
  double rowHeight = bubbleHeight + 2 * kChatBubbleMargin;
  if (Bubble) {
    ui::Rect bubble = Bubble->frame();
    bubble.height = bubbleHeight;
    Bubble->setFrame(bubble);
    rowHeight = bubble.y + bubbleHeight + kChatBubbleMargin;
  }
  // Read by rows sized with kAutomaticDimension.
  cell.setNaturalHeight(rowHeight);
}

// Mode 0 marks the global tab as chosen and any other mode the friends tab. The chosen tab is
// light gray with a black 14-point title, the other black with a white 12-point title.
void styleLeaderTabs(const std::shared_ptr<ui::Button>& global,
                     const std::shared_ptr<ui::Button>& friends, int mode) {
  const auto style = [](const std::shared_ptr<ui::Button>& tab, bool chosen) {
    if (!tab) return;
    tab->setBackgroundColor(chosen ? ui::Color::lightGray() : ui::Color::black());
    tab->setTitleColor(chosen ? ui::Color::black() : ui::Color::white());
    tab->setTitleFont(ui::Font::medium(chosen ? 14 : 12));
  };
  style(global, mode == 0);
  style(friends, mode != 0);
}
