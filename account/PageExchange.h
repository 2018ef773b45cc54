// The account page's exchanges with the web service, shared by its concerns (sign-in, the member
// panel, the support pages), and the waiting look of their buttons and messages.
//
// Promises:
// - Every exchange has its own request number: a reply is stored (on the main queue) only while
//   its request is still the exchange's current one, and only while the exchange (held weakly:
//   an alias of its owner's handle) still exists.
// - `awaitExchange` re-arms a check every `interval` seconds until the reply of the request out
//   now is in, then hands it to `shown` once; a newer request or a reply already shown ends it.
// - A form carrying a password goes only to an https service or to one on this machine; passwords
//   are never written to the console.
// - Main queue only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/UrlSession.h"
#include "platform/ui/UIKit.h"

// One exchange with the web service as the page waits for it.
struct PageExchange {
  uint64_t number = 0;                 // the request out (or last out)
  bool out = false;                    // a request is out and its reply not yet shown
  std::optional<net::Response> reply;  // stored on the main queue by the request's completion
};

namespace account {

// A weak handle to an exchange its owner holds: it expires with the owner.
template <class Owner>
std::weak_ptr<PageExchange> exchangeOf(const std::shared_ptr<Owner>& owner,
                                       PageExchange& exchange) {
  return std::shared_ptr<PageExchange>(owner, &exchange);
}

// Sends a form to the service's `script`; false when nothing was sent (a password bound for a
// service that is neither https nor on this machine, or the exchange is gone).
bool sendExchange(const std::weak_ptr<PageExchange>& exchange, const std::string& script,
                  net::QueryItems items, bool carriesPassword);
// Hands the reply of the request out now to `shown`, once it is in.
void awaitExchange(const std::weak_ptr<PageExchange>& exchange, double interval,
                   std::function<void(const net::Response&)> shown);
// The reply's failure as a console line, when it is not a usable reply; true when usable.
bool usableReply(const net::Response& reply);

// A waiting button dimmed; a button restored (enabled, opaque); a message in red or white.
void dimButton(const std::shared_ptr<ui::Button>& button, bool fade);
void restoreButton(const std::shared_ptr<ui::Button>& button, bool fade);
void showError(const std::shared_ptr<ui::Label>& label, const std::string& text, bool red);

// Unhides the dimming view and the popup and fades them to 0.7 and 1.
void showPopup(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& block,
               double duration);
// Fades the views to 0 and hides them `duration` later (a view shown again meanwhile stays).
void fadeOutAndHide(std::initializer_list<std::shared_ptr<ui::View>> views, double duration);

}  // namespace account
