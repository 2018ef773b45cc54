// The request popup: asks the maker for a satellite, an origin or a category the list lacks.
#include "satellite_list/ListRequestPopup.h"

#include <glib.h>

#include "common/TimeText.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Device.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/DimmedPopup.h"

namespace {

// Timings in seconds: the popup fade, the longer cancel fade that the delayed hide waits out, and
// the interval between reply checks.
constexpr double kPopupFade = 0.2;
constexpr double kDropdownFade = 0.4;
constexpr double kReplyPoll = 0.5;
constexpr const char* kSuggestionScript = "appSuggestion4-23-2021.php";

struct RequestKind {
  const char* title;
  const char* placeholder;
  const char* topic;
  const char* word;
};

// Mode 1 asks for an origin, 2 for a category and any other mode for a satellite; the four texts
// are the title, the placeholder, the form topic and the thank-you word.
RequestKind requestKind(int listMode) {
  if (listMode == 1) return {"REQUEST AN ORIGIN", "ORIGIN", "Origin Requested", "ORIGIN"};
  if (listMode == 2) return {"REQUEST A CATEGORY", "CATEGORY", "Purpose Requested", "CATEGORY"};
  return {"REQUEST A SATELLITE", "SATELLITE", "Satellite Requested", "SATELLITE"};
}

}  // namespace

// Every outlet of ListRequestPopup: X(field).
// clang-format off
#define ORB_LIST_REQUEST_POPUP_OUTLETS(X)                                                          \
  X(RequestPopup) X(RequestPopupTitle) X(RequestPopupField) X(RequestSend) X(RequestCancel)
// clang-format on

void ListRequestPopup::bindOutlets(ui::Scene& scene) {
  // Binds the five outlets named in ORB_LIST_REQUEST_POPUP_OUTLETS from `scene`.
  ORB_BIND_OUTLETS(ORB_LIST_REQUEST_POPUP_OUTLETS)
}

// Needs the outlets bound first: RequestSend is wired to sendRequest and RequestCancel to
// cancelRequest.
void ListRequestPopup::wireControls() {
  const auto self = this->self();
  wirePress(RequestSend, self, &ListRequestPopup::sendRequest);
  wirePress(RequestCancel, self, &ListRequestPopup::cancelRequest);
}

bool ListRequestPopup::requestShown() const {
  // False before the view loads, since the popup outlet is null until then.
  return RequestPopup && !RequestPopup->isHidden();
}

// --- Request popup ---

void ListRequestPopup::openRequestPopup() {
  // The mode, the search text and the dimming view all come from the host at opening time, so the
  // popup keeps none of them itself.
  const RequestKind kind = requestKind(host_.requestListMode());
  if (RequestPopupTitle) {
    // White undoes a red title left over from an earlier empty or failed send.
    RequestPopupTitle->setTextColor(ui::Color::white());
    RequestPopupTitle->setText(kind.title);
  }
  if (RequestPopupField) {
    RequestPopupField->setPlaceholder(kind.placeholder);
    RequestPopupField->setText(host_.requestSearchText());
    RequestPopupField->becomeFirstResponder();
  }
  satlist::fadeInOverDimming(host_.requestDimming(), RequestPopup);
}

void ListRequestPopup::sendRequest() {
  const std::string content = RequestPopupField ? RequestPopupField->text() : "";
  // An empty field changes only the title; no request number is taken and no poller starts.
  if (content.empty()) {
    if (RequestPopupTitle) {
      RequestPopupTitle->setText("CONTENT REQUIRED");
      RequestPopupTitle->setTextColor(ui::Color::red());
    }
    return;
  }
  // Each send waits for its own reply: the state of an earlier one does not count.
  const int number = ++requestNumber;
  // The value is reset to "0" before polling, so this number's poller keeps running until
  // storeRequestReply writes the reply.
  RequestSendHelperBool = "0";
  awaitRequestReply(number);
  if (RequestSend) {
    RequestSend->setEnabled(false);
    RequestSend->setAlpha(0.5);
  }
  // The user id and the list mode are read from the host at send time, and contactInfo is always
  // sent empty.
  const net::QueryItems form = {{"userID", std::to_string(host_.requestUserId())},
                                {"contactInfo", ""},
                                {"topic", requestKind(host_.requestListMode()).topic},
                                {"content", content},
                                {"dateTime", nowUtcText()},
                                {"DeviceID", platform::identifierForVendor()}};
  std::weak_ptr<ListRequestPopup> weak = weakSelf();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kSuggestionScript), form, [weak, number](net::Response reply) {
        auto shared = std::make_shared<net::Response>(std::move(reply));
        // whileAlive wraps the block with the weak hold, so a reply that arrives after this object
        // is gone does nothing.
        platform::mainQueue().async(whileAlive(weak, [number, shared](ListRequestPopup& self) {
          self.storeRequestReply(number, *shared);
        }));
      });
}

void ListRequestPopup::storeRequestReply(int number, const net::Response& reply) {
  if (number != requestNumber) return;  // a later send waits for its own reply
  // For example, a 404 status logs "error: HTTP status 404" and ends the wait as "error".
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
  RequestSendHelperBool = reply.data;
}

void ListRequestPopup::awaitRequestReply(int number) {
  // A poller of a superseded request stops here without touching the button or the title.
  if (number != requestNumber) return;
  const std::string reply = RequestSendHelperBool;
  // While the value is still "0", check again in kReplyPoll seconds through a weak hold, one check
  // scheduling at most the next.
  if (reply == "0") {
    platform::mainQueue().asyncAfter(kReplyPoll,
                                     whileAlive(weakSelf(), [number](ListRequestPopup& self) {
                                       self.awaitRequestReply(number);
                                     }));
    return;
  }
  if (RequestSend) {
    RequestSend->setEnabled(true);
    RequestSend->setAlpha(1);
  }
  // Success fades the popup and hides it after kPopupFade only if it is still transparent; the
  // host shows the thanks, so mode 2 gives "THANK YOU, WE'LL ADD THIS CATEGORY ASAP!".
  if (reply == "1") {
    auto popup = RequestPopup;
    ui::animate(kPopupFade, [popup] {
      if (popup) popup->setAlpha(0);
    });
    platform::mainQueue().asyncAfter(kPopupFade, whileAlive(weakSelf(), [](ListRequestPopup& self) {
                                       if (self.RequestPopup && self.RequestPopup->alpha() == 0)
                                         self.RequestPopup->setHidden(true);
                                     }));
    if (RequestPopupField) RequestPopupField->resignFirstResponder();
    host_.requestThanks(std::string("THANK YOU, WE'LL ADD THIS ") +
                        requestKind(host_.requestListMode()).word + " ASAP!");
    return;
  }
  // Any reply other than "0" and "1" leaves the popup open with a red title and the button enabled
  // again; "error" asks the user to try again.
  if (RequestPopupTitle) {
    RequestPopupTitle->setText(reply == "error" ? "COULD NOT SEND - PLEASE TRY AGAIN"
                                                : "PASSED CHARACTER LIMIT");
    RequestPopupTitle->setTextColor(ui::Color::red());
  }
}

void ListRequestPopup::cancelRequest() {
  if (RequestPopupField) RequestPopupField->resignFirstResponder();
  // Unlike success, cancelling also fades the host's dimming view and hides each view after
  // kDropdownFade only while it is still at alpha 0; a pending request is not superseded, so its
  // reply still updates the popup.
  satlist::fadeOutWithDimming(host_.requestDimming(), RequestPopup, kDropdownFade);
  platform::mainQueue().asyncAfter(kDropdownFade,
                                   whileAlive(weakSelf(), [](ListRequestPopup& self) {
                                     if (self.RequestPopup && self.RequestPopup->alpha() == 0)
                                       self.RequestPopup->setHidden(true);
                                     auto block = self.host_.requestDimming();
                                     if (block && block->alpha() == 0) block->setHidden(true);
                                   }));
}
