// The leaderboard table's cells: the two header rows with their sort buttons, the member rows,
// and the two chat bubbles. Each is a prototype of the screen's scene with its reuse identifier.
//
// Promises:
// - The headers' own actions (`FBP`, `FBC`, `FBS` dim the chosen sort button to 0.5 and restore
//   the other two; the friends header's `EditModeButtonAction` flips the button's tint between
//   red and white) are wired once when the cell is made. They change only the cell's own look.
// - `screenWired` is the screen's mark that it has attached its own actions and recognisers to
//   this cell instance, so a reused cell never gathers them twice.
// - Main queue only.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

// The global tab's header ("globalCell").
class GlobalCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> FriendsByPoints, GlobalHelpButton, FriendsByChecks, FriendsBySats;
  std::shared_ptr<ui::Label> Count;
  bool screenWired = false;

  void bindOutlets(ui::Scene& scene) override;
  void FBP();
  void FBC();
  void FBS();
};

// The friends tab's header ("friendCell").
class FriendCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Button> EditModeButton, AddFriendButton, FriendByPoints, FriendsHelpButton;
  int alphaHold = 0;
  std::shared_ptr<ui::Label> Count;
  std::shared_ptr<ui::Button> FriendByChecks, FriendBySats;
  bool screenWired = false;

  void bindOutlets(ui::Scene& scene) override;
  void EditModeButtonAction();
  void FBP();
  void FBC();
  void FBS();
};

// A global member row ("leaderCell"); also the blank rows after a conversation's messages.
class LeaderCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> LeaderLabel, LeaderRank;
  std::shared_ptr<ui::Button> PersonalButton;
  std::shared_ptr<ui::View> ParentView;
  bool screenWired = false;

  void bindOutlets(ui::Scene& scene) override;
};

// A friend row ("leaderFriendCell") with its conversation button.
class LeaderFriendCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::Label> LeaderLabel, LeaderRank;
  std::shared_ptr<ui::Button> PersonalButton, RemoveFriendButton;
  std::shared_ptr<ui::View> ParentView;
  bool screenWired = false;

  void bindOutlets(ui::Scene& scene) override;
};

// A message bubble: the friend's ("leftChatBubble") or the user's own ("rightChatBubble").
class ChatBubbleCell : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::View> Bubble;
  std::shared_ptr<ui::Label> TextBubble, dateTime;

  void bindOutlets(ui::Scene& scene) override;
};
class LeftChatBubble : public ChatBubbleCell {};
class RightChatBubble : public ChatBubbleCell {};

// The dimming of a header's three sort buttons: the chosen one at 0.5, the others at 1, over
// 0.4 s.
void dimSortButtons(const std::shared_ptr<ui::Button>& chosen,
                    const std::shared_ptr<ui::Button>& other1,
                    const std::shared_ptr<ui::Button>& other2);
