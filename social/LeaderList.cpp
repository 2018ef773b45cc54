// The leaderboard screen's table: header, member, conversation and footer rows, the two tabs,
// the sorts and the search.
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

#include "common/WirePress.h"
#include "platform/system/Config.h"
#include "platform/system/ShareSheet.h"
#include "social/LeaderTabs.h"
#include "social/LeaderViewController.h"

namespace {

// Duration of the tabs' restyling.
constexpr double kTabAnimation = 0.2;

// Both tables are indexed by sortIndex: 0 points, 1 check-ins, 2 satellites seen.
const char* const kTotals[] = {"TOTAL POINTS", "TOTAL CHECK-INS", "DISTINCT SATS SEEN"};
const char* const kRowPrefixes[] = {"TOTAL POINTS: ", "TOTAL CHECK INS: ", "DISTINCT SATS SEEN: "};

// Any other sort value reads as points, keeping the index within the tables: 5 gives 0.
int sortIndex(int sort) {
  return sort == 1 || sort == 2 ? sort : 0;
}

// The number in the decimal style of the machine's locale, with grouping; a machine without a
// locale ("C", "POSIX") reads as American English.
std::string groupedNumber(long long value) {
  // Example: 1234567 under American English reads "1,234,567". If the formatter cannot be made,
  // the plain digits are returned.
  icu::Locale locale = icu::Locale::getDefault();
  const std::string name = locale.getName();
  if (name.empty() || name == "c" || name == "C" || name.find("POSIX") != std::string::npos)
    locale = icu::Locale("en_US");
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
  if (U_FAILURE(status) || !format) return std::to_string(value);
  icu::UnicodeString out;
  format->format(static_cast<int64_t>(value), out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

// The text with letter case folded in every script (full folding: "Straße" and "STRASSE" meet).
std::string lowered(const std::string& text) {
  // Used on both the search text and each entry, so a match ignores case.
  icu::UnicodeString folded = icu::UnicodeString::fromUTF8(text);
  folded.foldCase();
  std::string out;
  folded.toUTF8String(out);
  return out;
}

template <class Cell>
void fillMemberLabels(Cell& cell, const LeaderEntry& entry, int sort, bool own, double size) {
  if (cell.LeaderLabel) {
    cell.LeaderLabel->setText(std::to_string(wholeNumberOr0(entry.rank) + 1) + ": " + entry.name);
    cell.LeaderLabel->setFont(own ? ui::Font::bold(size) : ui::Font::medium(size));
  }
  if (cell.LeaderRank) {
    cell.LeaderRank->setText(kRowPrefixes[sortIndex(sort)] +
                             groupedNumber(wholeNumberOr0(entry.shownValue())));
    cell.LeaderRank->setFont({"Futura-MediumItalic", 12});
  }
}

}  // namespace

// Without filtered data an empty static list is returned, so callers always get a valid reference.
const std::vector<LeaderEntry>& LeaderViewController::shownEntries() const {
  static const std::vector<LeaderEntry> none;
  return filteredData ? *filteredData : none;
}

int LeaderViewController::numberOfRows(ui::TableView&, int) {
  // In a conversation there is the chat box, the messages, then 9 blank rows. The lists have a
  // header, the entries and a footer; other modes show only the header.
  if (inConversation()) return static_cast<int>(filteredMessages.size()) + 10;
  if (listMode == 0 || listMode == 3) return static_cast<int>(shownEntries().size()) + 2;
  return 1;
}

double LeaderViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // In a conversation row 0 is the chat box, kept clear of the keyboard by its height plus 55;
  // otherwise it is the 33-point header. The footer gets 80 and members 59.
  if (ip.row == 0) return inConversation() ? KeyboardHeightBool + 55 : 33;
  if (inConversation()) return ui::TableView::kAutomaticDimension;
  if (ip.row == static_cast<int>(shownEntries().size()) + 1) return 80;
  return 59;
}

std::shared_ptr<ui::TableViewCell> LeaderViewController::cellForRow(ui::TableView& table,
                                                                    ui::IndexPath ip) {
  if (inConversation()) return conversationCell(ip.row);
  if (ip.row == 0) return headerCell();
  const int count = static_cast<int>(shownEntries().size());
  if (ip.row <= count) return memberCell(ip.row);
  // The footer row's text depends on the tab.
  auto footer = table.dequeue<FooterCell>("footerCell");
  if (!footer) return std::make_shared<ui::TableViewCell>();
  if (footer->FooterLabel) {
    footer->FooterLabel->setText(
        listMode == 3 ? "ADD FRIENDS FROM THE LEADERBOARD TO GROW YOUR ORBIT!\n\nTAP HERE TO GO "
                        "TO THE LEADERBOARD."
                      : "DON'T SEE WHO YOU'RE LOOKING FOR?\n\nINVITE A FRIEND!");
  }
  return footer;
}

std::shared_ptr<ui::TableViewCell> LeaderViewController::headerCell() {
  // A weak pointer, so the header's buttons do not keep the screen alive.
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  if (listMode == 3) {
    auto cell = LeaderList->dequeue<FriendCell>("friendCell");
    if (!cell) return std::make_shared<ui::TableViewCell>();
    if (!cell->screenWired) {
      cell->screenWired = true;
      wirePress(cell->FriendByPoints, weak, &LeaderViewController::FBP);
      wirePress(cell->FriendByChecks, weak, &LeaderViewController::FBC);
      wirePress(cell->FriendBySats, weak, &LeaderViewController::FBS);
      wirePress(cell->FriendsHelpButton, weak, &LeaderViewController::FriendsHelpAction);
      wirePress(cell->AddFriendButton, weak, &LeaderViewController::AddFriendAction);
    }
    std::string text = kTotals[sortIndex(subListMode)];
    const auto& list = friendList(subListMode);
    // The friends header shows the place in the friend list, 1-based, of the row named like the
    // user; with no match it shows the list's total caption.
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].name == myName) {
        text = "YOUR RANK : " + std::to_string(i + 1);
        break;
      }
    }
    if (cell->Count) cell->Count->setText(text);
    return cell;
  }
  auto cell = LeaderList->dequeue<GlobalCell>("globalCell");
  if (!cell) return std::make_shared<ui::TableViewCell>();
  if (!cell->screenWired) {
    cell->screenWired = true;
    wirePress(cell->FriendsByPoints, weak, &LeaderViewController::GBP);
    wirePress(cell->FriendsByChecks, weak, &LeaderViewController::GBC);
    wirePress(cell->FriendsBySats, weak, &LeaderViewController::GBS);
    wirePress(cell->GlobalHelpButton, weak, &LeaderViewController::GlobalHelpAction);
  }
  std::string text = kTotals[sortIndex(subListMode2)];
  // The global header shows "LOADING" while the list loads, otherwise the user's stored rank plus
  // one.
  if (LoadingLeaderList == 1) {
    text = "LOADING";
  } else {
    for (const auto& entry : globalList(subListMode2)) {
      if (entry.name == myName) {
        text = "YOUR RANK : " + std::to_string(wholeNumberOr0(entry.rank) + 1);
        break;
      }
    }
  }
  if (cell->Count) cell->Count->setText(text);
  return cell;
}

template <class Cell>
void LeaderViewController::wireRowOnce(Cell& cell) {
  if (cell.screenWired) return;
  cell.screenWired = true;
  std::weak_ptr<LeaderViewController> weak = sharedAs<LeaderViewController>();
  std::weak_ptr<Cell> weakCell = cell.template sharedAs<Cell>();
  // The card opens for the row the cell shows at the time of the tap (a point inside that row
  // of the table); the screen checks the mode and the row.
  auto openCard = whileAlive(weak, [weakCell](LeaderViewController& self) {
    const auto c = weakCell.lock();
    if (!c || !self.LeaderList) return;
    if (auto row = self.LeaderList->indexPathForCell(*c)) {
      const ui::Rect rect = self.LeaderList->rectForRow(*row);
      self.showPersonalPopup({rect.x + 1, rect.y + 1});
    }
  });
  if (cell.PersonalButton) cell.PersonalButton->addAction(openCard);
  if (cell.ParentView) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([openCard](ui::GestureRecognizer&) { openCard(); });
    cell.ParentView->addGestureRecognizer(tap);
  }
  // Only friend rows carry this button; it calls openConversation at the row's point.
  if constexpr (std::is_same_v<Cell, LeaderFriendCell>) {
    if (cell.RemoveFriendButton) {
      cell.RemoveFriendButton->addAction(whileAlive(weak, [weakCell](LeaderViewController& self) {
        const auto c = weakCell.lock();
        if (!c || !self.LeaderList) return;
        auto row = self.LeaderList->indexPathForCell(*c);
        if (!row) return;
        const ui::Rect rect = self.LeaderList->rectForRow(*row);
        self.openConversation({rect.x + 1, rect.y + 1});
      }));
    }
  }
}

std::shared_ptr<ui::TableViewCell> LeaderViewController::memberCell(int row) {
  // Row 1 is the first entry, since row 0 is the header.
  const LeaderEntry& entry = shownEntries()[row - 1];
  const bool own = entry.name == myName;
  const std::string me = std::to_string(myID);
  if (listMode == 3) {
    auto cell = LeaderList->dequeue<LeaderFriendCell>("leaderFriendCell");
    if (!cell) return std::make_shared<ui::TableViewCell>();
    wireRowOnce(*cell);
    // Cells of one identifier may come back turned by π from a conversation's rows, so the
    // rotation is reset.
    cell->setRotation(0);
    fillMemberLabels(*cell, entry, subListMode, own, 16);
    // A rank that is no number blanks both labels and hides the card button.
    const bool rankIsNumber = isWholeNumber(entry.rank);
    if (!rankIsNumber && cell->LeaderLabel) cell->LeaderLabel->setText("");
    if (!rankIsNumber && cell->LeaderRank) cell->LeaderRank->setText("");
    if (cell->PersonalButton) {
      cell->PersonalButton->setHidden(!rankIsNumber);
      // In edit mode the tint is left as it was. Otherwise the user's own row is blue and each
      // friend green.
      if (editModeOn != 1)
        cell->PersonalButton->setTintColor(entry.userId == me ? ui::Color::systemBlue()
                                                              : ui::Color::green());
    }
    if (auto b = cell->RemoveFriendButton) {
      // Outside edit mode the button is hidden. In edit mode it shows a red minus on every row but
      // the user's own.
      if (editModeOn != 1) {
        b->setImageName("bubble.left.and.bubble.right");
        b->setTintColor(ui::Color::white());
        b->setAlpha(0);
        b->setHidden(true);
      } else {
        b->setImageName("minus.circle.fill");
        b->setTintColor(ui::Color::red());
        b->setAlpha(own ? 0 : 1);
        b->setHidden(own);
      }
    }
    return cell;
  }
  auto cell = LeaderList->dequeue<LeaderCell>("leaderCell");
  if (!cell) return std::make_shared<ui::TableViewCell>();
  wireRowOnce(*cell);
  cell->setRotation(0);
  fillMemberLabels(*cell, entry, subListMode2, own, 15);
  if (cell->PersonalButton) {
    cell->PersonalButton->setHidden(false);
    // The stored pals are read for each cell. The user's own row is blue, a pal green and anyone
    // else white.
    const auto pals = storedPals();
    const bool pal = std::find(pals.begin(), pals.end(), entry.userId) != pals.end();
    cell->PersonalButton->setTintColor(entry.userId == me ? ui::Color::systemBlue()
                                       : pal              ? ui::Color::green()
                                                          : ui::Color::white());
  }
  return cell;
}

void LeaderViewController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  // Only the footer row reacts, and never in a conversation.
  if (inConversation() || ip.row != static_cast<int>(shownEntries().size()) + 1) return;
  if (listMode == 0) {
    platform::ShareSheet::shared().present(
        {{platform::ShareItem::text("Check out Orbelune!"),
          platform::ShareItem::url(platform::Config::values().webAddress)},
         {"AirDrop", "AddToReadingList"}});
  } else if (listMode == 3) {
    // The friends footer switches to the global tab by pressing its button.
    if (GlobalButton) GlobalButton->sendTouchUpInside();
  }
}

// --- Tabs, sorts and search ---

void LeaderViewController::GlobalButtonAction() {
  // Scrolls only when the table has rows, so the top row exists.
  if (LeaderList && LeaderList->numberOfRows(0) > 0)
    LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  ui::animate(kTabAnimation, [this] { styleLeaderTabs(GlobalButton, FriendsButton, 0); });
  listMode = 0;
  // An open conversation waits on the friends tab; the global list stands upright meanwhile.
  setConversationLook(false);
  filteredData = globalList(subListMode2);
  // On the global tab this asks the service for the list again rather than filtering here.
  applySearchText(searchBar ? searchBar->text() : "");
}

void LeaderViewController::FriendsButtonAction() {
  if (LeaderList && LeaderList->numberOfRows(0) > 0)
    LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  // Pressing the tab inside a conversation closes it. conversationMode is then -1, so the filtered
  // friend list shows below. A conversation left open by switching to the global tab is shown
  // again.
  if (inConversation()) {
    if (FriendsButton) FriendsButton->setTitle("YOUR ORBIT");
    currentlyViewingChatScreen = 0;
    conversationMode = -1;
    setConversationLook(false);
  }
  ui::animate(kTabAnimation, [this] { styleLeaderTabs(GlobalButton, FriendsButton, 3); });
  listMode = 3;
  if (conversationMode == -1) {
    applySearchText(searchBar ? searchBar->text() : "");
    return;
  }
  setConversationLook(true);
  showRowsOfMode();
  reloadList();
  if (LeaderList) LeaderList->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  focusMessageBox();
}

void LeaderViewController::GBP() {
  // Sets the sort, shows its list and reapplies the search; on the global tab that requests the
  // list anew.
  subListMode2 = 0, filteredData = pointsData, applySearchText(searchBar ? searchBar->text() : "");
}
void LeaderViewController::GBC() {
  subListMode2 = 1, filteredData = CheckinData, applySearchText(searchBar ? searchBar->text() : "");
}
void LeaderViewController::GBS() {
  subListMode2 = 2, filteredData = SatsData, applySearchText(searchBar ? searchBar->text() : "");
}
void LeaderViewController::FBP() {
  // The list set here is replaced when applySearchText filters friendList(subListMode) on the
  // friends tab.
  subListMode = 0, filteredData = friendPointsData,
  applySearchText(searchBar ? searchBar->text() : "");
}
void LeaderViewController::FBC() {
  subListMode = 1, filteredData = friendCheckinData,
  applySearchText(searchBar ? searchBar->text() : "");
}
void LeaderViewController::FBS() {
  subListMode = 2, filteredData = friendSatsData,
  applySearchText(searchBar ? searchBar->text() : "");
}

void LeaderViewController::applySearchText(const std::string& text) {
  if (listMode == 3) {
    // Matches anywhere in the ">"-joined entry: name, rank, statement, value, points or id. "ann"
    // keeps "Anna>…", and an empty search keeps every friend.
    const std::string needle = lowered(text);
    std::vector<LeaderEntry> kept;
    for (const auto& entry : friendList(subListMode))
      if (needle.empty() || lowered(entry.text()).find(needle) != std::string::npos)
        kept.push_back(entry);
    filteredData = std::move(kept);
    reloadList();
  } else if (listMode == 0) {
    // Any mode other than these two leaves the list unchanged.
    requestLeaderboard(1);
  }
}

void LeaderViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  applySearchText(text);
}

void LeaderViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  // Filtering already follows each change of text, so the search button only dismisses the
  // keyboard.
  bar.resignFirstResponder();
}
