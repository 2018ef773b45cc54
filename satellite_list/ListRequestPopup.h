// The list screen's request popup: asks the maker for a satellite, an origin or a category the
// list lacks ("appSuggestion4-23-2021.php"), and thanks the user once the service took it.
//
// Promises:
// - Each send waits for its own reply (a 0.5 s poll); a later send makes an earlier reply and
//   poll do nothing. A transport error, an error status, a "0" reply or text that is not UTF-8
//   ends the wait as a failure, re-enables the button and says so in the popup's title.
// - Every delayed step and reply holds this object weakly and does nothing once it is gone.
// - Reaches the rest of the screen only through `RequestHost`. Main queue only; outlets are null
//   until the view loads and are checked before use.
#pragma once

#include <memory>
#include <string>

#include "common/WeakSelf.h"
#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"

// What the request popup needs of the list screen.
class RequestHost {
 public:
  virtual ~RequestHost() = default;
  // The list's mode: 1 asks for an origin, 2 for a category, any other for a satellite.
  virtual int requestListMode() const = 0;
  // The search text, which the request starts from.
  virtual std::string requestSearchText() const = 0;
  // The member's id (-1 when signed out).
  virtual int requestUserId() const = 0;
  // The first dimming view.
  virtual std::shared_ptr<ui::View> requestDimming() const = 0;
  // The thanks, in the screen's message popup.
  virtual void requestThanks(const std::string& text) = 0;
};

class ListRequestPopup : public WeakSelf<ListRequestPopup> {
 public:
  explicit ListRequestPopup(RequestHost& host) : host_(host) {}

  // The popup's outlets, and their wiring once the view has loaded.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // Opens the popup for a satellite, an origin or a category (by the host's list mode).
  void openRequestPopup();
  // `RequestSend`: sends the suggestion and waits for its own reply.
  void sendRequest();
  void cancelRequest();
  // Stores the reply of request `number` (main queue); an older request's reply is dropped.
  void storeRequestReply(int number, const net::Response& reply);
  // The 0.5 s poller of request `number`.
  void awaitRequestReply(int number);
  // True while the popup is shown.
  bool requestShown() const;

  // --- State ---

  // "0" while the latest request waits, else its reply ("error" after a transport error).
  std::string RequestSendHelperBool = "0";
  // Number of the latest request sent; its reply and poller are the only ones that act.
  int requestNumber = 0;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::View> RequestPopup;
  std::shared_ptr<ui::Label> RequestPopupTitle;
  std::shared_ptr<ui::TextField> RequestPopupField;
  std::shared_ptr<ui::Button> RequestCancel, RequestSend;

 private:
  RequestHost& host_;
};
