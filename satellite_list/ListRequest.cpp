// The dropdown filter popup (status, category and origin choices with type-ahead counts) and the
// request popup that asks the maker for a satellite, an origin or a category the list lacks
// ("appSuggestion4-23-2021.php").
#include <glib.h>

#include "common/ScreenActions.h"
#include "common/TextFold.h"
#include "common/TimeText.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Device.h"
#include "satellite_list/SatListViewController.h"

namespace {

// Fade time in seconds for the request popup's own fade-in and its fade-out after a successful
// send; the delayed hide after success waits this same time, so it runs once alpha has reached 0.
constexpr double kPopupFade = 0.2;
// Fade time for the dropdown filter and for cancelling the request popup; each delayed hide step
// waits exactly this long, so it finds alpha at 0 unless the popup was opened again.
constexpr double kDropdownFade = 0.4;
// Alpha the dimming view fades to behind an open popup, leaving the list half visible.
constexpr double kDimmed = 0.5;
// Height constant given to a type-ahead row when it opens; closeTypeAhead and hideDropdownFilter
// set it back to 0 to fold the row.
constexpr double kSelectorHeight = 35;
// Seconds between checks of RequestSendHelperBool while a request waits for its reply.
constexpr double kReplyPoll = 0.5;
// Script name handed to platform::Config::serviceUrl to build the address the suggestion form is
// posted to.
constexpr const char* kSuggestionScript = "appSuggestion4-23-2021.php";

// How many entries contain the text, letter case ignored (all of them for "").
size_t typeAheadCount(const std::vector<std::string>& list, const std::string& text) {
  // An empty text matches every entry, so the count is the list size and no needle is built.
  if (text.empty()) return list.size();
  // The needle is built once and reused for each entry; for example, "us" against {"USA",
  // "Russia", "Chad"} matches USA and Russia, so the count is 2.
  const CaselessNeedle needle(text);
  size_t count = 0;
  for (const std::string& entry : list)
    if (needle.foundIn(entry)) ++count;
  return count;
}

// A type-ahead row of the dropdown filter: its count label, its text field and its height.
struct TypeAheadRow {
  // These are references, not copies: each row is built as a temporary around the controller's
  // outlet members and lives only for the call it is passed to.
  const std::shared_ptr<ui::Label>& count;
  const std::shared_ptr<ui::TextField>& text;
  const std::shared_ptr<ui::LayoutConstraint>& height;
};

// Opens the row empty, counting the whole list, with the keyboard in its field.
void openTypeAhead(const TypeAheadRow& row, size_t listSize, const std::string& plural) {
  // The count starts at the full list size with the plural word, so a list of 12 entries shows "12
  // TYPES"; each outlet is checked because outlets are null until the view loads.
  if (row.count) row.count->setText(std::to_string(listSize) + plural);
  if (row.text) {
    row.text->setText("");
    // With the keyboard in the field, typing can start at once; each edit reaches recountTypeAhead
    // through textFieldDidChange.
    row.text->becomeFirstResponder();
  }
  if (row.height) row.height->setConstant(kSelectorHeight);
}

// Counts the entries that match the row's text.
void recountTypeAhead(const TypeAheadRow& row, const std::vector<std::string>& list,
                      const std::string& singular, const std::string& plural) {
  // Without both the field and the label there is nothing to read or write, so the recount is
  // skipped.
  if (!row.text || !row.count) return;
  const std::string text = row.text->text();
  const size_t count = typeAheadCount(list, text);
  // The singular word is used only when a non-empty text matches exactly one entry: a text
  // matching one origin shows "1 ORIGIN", but an empty text over a one-entry list still shows "1
  // ORIGINS".
  row.count->setText(std::to_string(count) + (!text.empty() && count == 1 ? singular : plural));
}

// Folds the row away and takes the keyboard from it.
void closeTypeAhead(const TypeAheadRow& row) {
  // Height 0 folds the row, and the keyboard is then taken away so it is not left on a hidden
  // field.
  if (row.height) row.height->setConstant(0);
  if (row.text) row.text->resignFirstResponder();
}

// The texts for one kind of request: the popup title, the field placeholder, the form's topic and
// the word used in the thank-you message.
struct RequestKind {
  const char* title;
  const char* placeholder;
  const char* topic;
  const char* word;
};

// Modes 1 and 2 choose an origin and a category; every other mode, including 0, falls back to a
// satellite request.
RequestKind requestKind(int listMode) {
  if (listMode == 1) return {"REQUEST AN ORIGIN", "ORIGIN", "Origin Requested", "ORIGIN"};
  if (listMode == 2) return {"REQUEST A CATEGORY", "CATEGORY", "Purpose Requested", "CATEGORY"};
  return {"REQUEST A SATELLITE", "SATELLITE", "Satellite Requested", "SATELLITE"};
}

// Both views are unhidden before the animation, because the fade would not show on a hidden view;
// the dimming view stops at kDimmed while the popup becomes fully opaque.
void fadeIn(const std::shared_ptr<ui::View>& block, const std::shared_ptr<ui::View>& popup) {
  if (block) block->setHidden(false);
  if (popup) popup->setHidden(false);
  ui::animate(kPopupFade, [block, popup] {
    if (block) block->setAlpha(kDimmed);
    if (popup) popup->setAlpha(1);
  });
}

// Fades the popup and its dimming view out over `seconds`; hiding them is the caller's.
void fadeOut(const std::shared_ptr<ui::View>& block, const std::shared_ptr<ui::View>& popup,
             double seconds) {
  // Only alpha is animated here; the delayed hide steps check for alpha 0 before hiding, so a
  // popup faded in again in the meantime stays shown.
  ui::animate(seconds, [block, popup] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
}

}  // namespace

// --- Dropdown filter ---

std::vector<std::string> SatListViewController::categoryTypeAheadList() const {
  // Two fixed choices come first, so an empty type-ahead text counts the number of categories plus
  // 2.
  std::vector<std::string> list = {"CATEGORY - ANY", "Exclude Debris"};
  list.insert(list.end(), purposeList.begin(), purposeList.end());
  return list;
}

std::vector<std::string> SatListViewController::originTypeAheadList() const {
  // One fixed "any" choice comes before the countries, so 30 countries show "31 ORIGINS" on
  // opening.
  std::vector<std::string> list = {"ORIGIN - ANY"};
  list.insert(list.end(), countryList.begin(), countryList.end());
  return list;
}

void SatListViewController::openDropdownFilter() {
  // In modes 4 and 5 the filter popup is not shown; the list button is pressed instead and nothing
  // else happens.
  if (listMode == 4 || listMode == 5) {
    pressIfLoaded(SatlistButton);
    return;
  }
  // The search keyboard is dismissed first so it does not cover the popup.
  if (searchBar) searchBar->resignFirstResponder();
  fadeIn(ViewBlock, FilterPopup);
  // The count label reads LOADING before the server search on the stored search text is started.
  if (FilterCount) FilterCount->setText("LOADING");
  searchSatellitesOnServer(searchBarText, 1, true);
}

// The list is built afresh on each call, so the opening count follows the current purposeList.
void SatListViewController::PurposeDropdownSelectorStart() {
  openTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint},
                categoryTypeAheadList().size(), " TYPES");
}

void SatListViewController::OriginDropdownSelectorStart() {
  openTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint},
                originTypeAheadList().size(), " ORIGINS");
}

// Runs on each edit of the purpose field and counts against the same list the opening counted, so
// an empty field shows the same total as at opening.
void SatListViewController::PurposeSelectorTextChanged() {
  recountTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint},
                   categoryTypeAheadList(), " TYPE", " TYPES");
}

void SatListViewController::OriginSelectorTextChanged() {
  recountTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint},
                   originTypeAheadList(), " ORIGIN", " ORIGINS");
}

// All text fields share one delegate entry: the field is told apart by its address, and a field
// that is neither selector does nothing.
void SatListViewController::textFieldDidChange(ui::TextField& field) {
  if (&field == PurposeSelectorText.get()) PurposeSelectorTextChanged();
  if (&field == OriginSelectorText.get()) OriginSelectorTextChanged();
}

// The purpose field's search key folds its row; the typed text stays in the field until the next
// opening clears it.
void SatListViewController::PurposeSelectorSearch() {
  closeTypeAhead({PurposeSelectorCount, PurposeSelectorText, PurposeSelectorConstraint});
}

void SatListViewController::OriginSelectorSearch() {
  closeTypeAhead({OriginSelectorCount, OriginSelectorText, OriginSelectorConstraint});
}

// "*" is the "any" value for each Tmp filter, and the three labels go back to their ANY texts to
// match.
void SatListViewController::resetDropdownChoices() {
  TmpStatusFilterString = "*";
  TmpPurposeFilterString = "*";
  TmpOriginFilterString = "*";
  if (OriginDropdownText) OriginDropdownText->setText("ORIGIN - ANY");
  if (PurposeDropdownText) PurposeDropdownText->setText("CATEGORY - ANY");
  if (StatusDropdownText) StatusDropdownText->setText("STATUS - ANY");
}

void SatListViewController::applyDropdownFilter() {
  // With all three choices set to "any", applying does the same as a reset, so the reset button is
  // pressed and nothing else changes here.
  if (TmpStatusFilterString == "*" && TmpPurposeFilterString == "*" &&
      TmpOriginFilterString == "*") {
    pressIfLoaded(FilterReset);
    return;
  }
  // The Tmp choices become the live filters only at this point; until then, edits in the popup
  // leave the list alone.
  StatusFilterString = TmpStatusFilterString;
  PurposeFilterString = TmpPurposeFilterString;
  OriginFilterString = TmpOriginFilterString;
  // Mode 6 and FilterOn are set before the list button is pressed, so that press sees the filtered
  // state.
  listMode = 6;
  FilterOn = true;
  pressIfLoaded(SatlistButton);
  fadeOut(ViewBlock, FilterPopup, kDropdownFade);
  // The delayed hide holds the controller weakly, so a controller destroyed before the fade ends
  // is neither kept alive nor touched.
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kDropdownFade, [weak] {
    if (auto self = weak.lock()) self->hideDropdownFilter();
  });
  // Both selector fields give up the keyboard, whichever of them was in use.
  if (OriginSelectorText) OriginSelectorText->resignFirstResponder();
  if (PurposeSelectorText) PurposeSelectorText->resignFirstResponder();
}

// The filters and mode are cleared before the list button is pressed, and FilterOn false means a
// later dismissDropdownFilter also resets the Tmp choices.
void SatListViewController::resetDropdownFilter() {
  StatusFilterString = "*";
  PurposeFilterString = "*";
  OriginFilterString = "*";
  listMode = 0;
  FilterOn = false;
  pressIfLoaded(SatlistButton);
  pressIfLoaded(FilterDismiss);
}

void SatListViewController::dismissDropdownFilter() {
  fadeOut(ViewBlock, FilterPopup, kDropdownFade);
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kDropdownFade, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // With no applied filter, the unapplied choices are thrown away after the fade; with one, they
    // are kept, so the popup reopens showing the live filter.
    if (!self->FilterOn) self->resetDropdownChoices();
    self->hideDropdownFilter();
  });
  if (OriginSelectorText) OriginSelectorText->resignFirstResponder();
  if (PurposeSelectorText) PurposeSelectorText->resignFirstResponder();
}

void SatListViewController::hideDropdownFilter() {
  // A popup opened again meanwhile stays.
  if (FilterPopup && FilterPopup->alpha() == 0) FilterPopup->setHidden(true);
  if (ViewBlock && ViewBlock->alpha() == 0) ViewBlock->setHidden(true);
  // Both type-ahead rows are folded on every hide, whichever of them was open.
  if (PurposeSelectorConstraint) PurposeSelectorConstraint->setConstant(0);
  if (OriginSelectorConstraint) OriginSelectorConstraint->setConstant(0);
}

// --- Request popup ---

void SatListViewController::openRequestPopup() {
  // The kind follows listMode at opening time; sendRequest and awaitRequestReply read listMode
  // again for the topic and the thank-you word.
  const RequestKind kind = requestKind(listMode);
  if (RequestPopupTitle) {
    // The title goes back to white because an earlier empty or failed send may have left it red.
    RequestPopupTitle->setTextColor(ui::Color::white());
    RequestPopupTitle->setText(kind.title);
  }
  if (RequestPopupField) {
    RequestPopupField->setPlaceholder(kind.placeholder);
    // The field starts from the search bar's live text, or from the stored search text when the
    // bar is not loaded.
    RequestPopupField->setText(searchBar ? searchBar->text() : searchBarText);
    RequestPopupField->becomeFirstResponder();
  }
  fadeIn(ViewBlock, RequestPopup);
}

void SatListViewController::sendRequest() {
  const std::string content = RequestPopupField ? RequestPopupField->text() : "";
  // An empty field sends nothing and only turns the title red; the request number is not advanced
  // and no poller starts.
  if (content.empty()) {
    if (RequestPopupTitle) {
      RequestPopupTitle->setText("CONTENT REQUIRED");
      RequestPopupTitle->setTextColor(ui::Color::red());
    }
    return;
  }
  // Each send waits for its own reply: the state of an earlier one does not count.
  const int number = ++requestNumber;
  // "0" marks waiting; the poller started on the next line sees it and reschedules itself every
  // kReplyPoll seconds until storeRequestReply writes another value.
  RequestSendHelperBool = "0";
  awaitRequestReply(number);
  if (RequestSend) {
    // The send button stays disabled and half transparent until awaitRequestReply sees a value
    // other than "0".
    RequestSend->setEnabled(false);
    RequestSend->setAlpha(0.5);
  }
  // userID is myID written as a decimal number, contactInfo is always empty, and dateTime is taken
  // at the moment of sending.
  const net::QueryItems form = {{"userID", std::to_string(myID)},
                                {"contactInfo", ""},
                                {"topic", requestKind(listMode).topic},
                                {"content", content},
                                {"dateTime", nowUtcText()},
                                {"DeviceID", platform::identifierForVendor()}};
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kSuggestionScript), form, [weak, number](net::Response reply) {
        // The reply is passed on to the main queue, so storeRequestReply touches the controller's
        // state only there; the weak hold drops the reply if the controller is gone.
        auto shared = std::make_shared<net::Response>(std::move(reply));
        platform::mainQueue().async([weak, number, shared] {
          if (auto self = weak.lock()) self->storeRequestReply(number, *shared);
        });
      });
}

void SatListViewController::storeRequestReply(int number, const net::Response& reply) {
  if (number != requestNumber) return;  // a later send waits for its own reply
  // A transport failure logs its error text; a completed request with any status other than 200
  // logs that status, for example "error: HTTP status 500", and ends the wait as "error".
  if (!reply.ok() || reply.status != 200) {
    platform::consoleError(
        "error: " + (reply.ok() ? "HTTP status " + std::to_string(reply.status) : reply.error));
    RequestSendHelperBool = "error";
    return;
  }
  // "0" is the waiting value: a "0" reply, like text that is not UTF-8, ends the wait as a
  // failure instead of leaving the poller running.
  const bool text =
      g_utf8_validate(reply.data.data(), static_cast<gssize>(reply.data.size()), nullptr);
  if (!text || reply.data == "0") {
    platform::consoleError("error: the suggestion was not accepted (\"" +
                           (text ? reply.data : std::string("?")) + "\")");
    RequestSendHelperBool = "error";
    return;
  }
  // Any other valid text is stored as it is; awaitRequestReply treats "1" as success and any other
  // value as the character-limit message.
  RequestSendHelperBool = reply.data;
}

void SatListViewController::awaitRequestReply(int number) {
  // The poller of a superseded request stops here, so only the latest request's poll chain keeps
  // running.
  if (number != requestNumber) return;
  const std::string reply = RequestSendHelperBool;
  // While waiting, check again in kReplyPoll seconds; each check schedules at most one next check,
  // so each request has a single poll chain.
  if (reply == "0") {
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    platform::mainQueue().asyncAfter(kReplyPoll, [weak, number] {
      if (auto self = weak.lock()) self->awaitRequestReply(number);
    });
    return;
  }
  if (RequestSend) {
    RequestSend->setEnabled(true);
    RequestSend->setAlpha(1);
  }
  // "1" means success: the popup fades out and is hidden after the fade only if it is still
  // transparent, while the dimming view is left as it is.
  if (reply == "1") {
    auto popup = RequestPopup;
    ui::animate(kPopupFade, [popup] {
      if (popup) popup->setAlpha(0);
    });
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    platform::mainQueue().asyncAfter(kPopupFade, [weak] {
      auto self = weak.lock();
      if (self && self->RequestPopup && self->RequestPopup->alpha() == 0)
        self->RequestPopup->setHidden(true);
    });
    if (RequestPopupField) RequestPopupField->resignFirstResponder();
    // The thank-you needs both the message popup and its label; the word follows listMode at reply
    // time, so mode 1 gives "THANK YOU, WE'LL ADD THIS ORIGIN ASAP!".
    if (CheckinPopup && CheckinPopupLabel) {
      CheckinPopupLabel->setText(std::string("THANK YOU, WE'LL ADD THIS ") +
                                 requestKind(listMode).word + " ASAP!");
      CheckinPopup->setHidden(false);
      auto message = CheckinPopup;
      ui::animate(kPopupFade, [message] { message->setAlpha(1); });
    }
    return;
  }
  // Here the reply is "error" or any text other than "0" and "1"; the popup stays open with the
  // button re-enabled, so the user can send again.
  if (RequestPopupTitle) {
    RequestPopupTitle->setText(reply == "error" ? "COULD NOT SEND - PLEASE TRY AGAIN"
                                                : "PASSED CHARACTER LIMIT");
    RequestPopupTitle->setTextColor(ui::Color::red());
  }
}

// The request number is left unchanged, so a pending reply still arrives later and updates the
// button and the title of the hidden popup.
void SatListViewController::cancelRequest() {
  if (RequestPopupField) RequestPopupField->resignFirstResponder();
  // The dimming view and the popup fade together; after kDropdownFade each is hidden only if it is
  // still at alpha 0, so a popup reopened during the fade stays shown.
  fadeOut(ViewBlock, RequestPopup, kDropdownFade);
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kDropdownFade, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->RequestPopup && self->RequestPopup->alpha() == 0) self->RequestPopup->setHidden(true);
    if (self->ViewBlock && self->ViewBlock->alpha() == 0) self->ViewBlock->setHidden(true);
  });
}
