/*
 * Sends the account page's web-service forms and hands each reply back once it is in.
 * `sendExchange` numbers each request and marks its `PageExchange` as out, and the network
 * completion stores the reply on the main queue only while that number is still current.
 * `awaitExchange` then checks the exchange again every interval and gives the reply to its
 * callback once. The remaining helpers set the waiting and restored look of buttons, message
 * labels and popups.
 */
#include "account/PageExchange.h"

#include "account/AccountText.h"
#include "common/WeakSelf.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace account {
namespace {

constexpr double kButtonFade = 0.2;
constexpr double kWaitingAlpha = 0.5;
constexpr double kDimmedAlpha = 0.7;

// A single counter shared by every exchange of the process, so numbers differ between exchanges
// too. The first call returns 1, which is never equal to the 0 of a fresh `PageExchange`.
uint64_t nextRequestNumber() {
  static uint64_t number = 0;
  return ++number;
}

// Passwords go only to an https service, or to one on this machine.
bool safeForPasswords(const std::string& url) {
  const auto parsed = net::Url::parse(url);
  if (!parsed) return false;
  if (parsed->scheme == "https") return true;
  return parsed->scheme == "http" &&
         (parsed->host == "127.0.0.1" || parsed->host == "::1" || parsed->host == "localhost");
}

using Shown = std::function<void(const net::Response&)>;

// Each check is a new delayed task that re-arms itself until a reply is stored. The chain ends
// when the exchange is gone, when a newer send has changed its number, or when `out` is already
// false.
void poll(std::weak_ptr<PageExchange> weak, uint64_t number, double interval, Shown shown) {
  platform::mainQueue().asyncAfter(interval, [weak, number, interval, shown = std::move(shown)] {
    auto exchange = weak.lock();
    if (!exchange) return;
    if (exchange->number != number || !exchange->out) return;  // superseded or already shown
    if (!exchange->reply) {
      poll(weak, number, interval, shown);
      return;
    }
    // The reply is taken and `out` is cleared before `shown` runs, so `shown` can start a new send
    // on the same exchange. The strong handle is dropped first, so the callback does not keep the
    // owner alive.
    const net::Response reply = std::move(*exchange->reply);
    exchange->reply.reset();
    exchange->out = false;
    exchange.reset();
    shown(reply);
  });
}

}  // namespace

bool sendExchange(const std::weak_ptr<PageExchange>& weak, const std::string& script,
                  net::QueryItems items, bool carriesPassword) {
  // The password check comes before the exchange is touched. A refused send leaves the earlier
  // number, `out` and reply as they were.
  const std::string url = platform::Config::serviceUrl(script);
  if (carriesPassword && !safeForPasswords(url)) {
    platform::consoleError("error: " + std::string(script) +
                           " not sent: passwords go only to an https service");
    return false;
  }
  auto exchange = weak.lock();
  if (!exchange) return false;
  const uint64_t number = nextRequestNumber();
  // Taking a new number makes a late reply to the earlier request fail the check in the completion
  // below, and it ends any poll still waiting on the old number.
  exchange->number = number;
  exchange->out = true;
  exchange->reply.reset();
  // The completion stores the reply on the main queue and only through the weak handle, so a reply
  // that arrives after the owner is gone is dropped.
  net::UrlSession::shared().postForm(url, items, [weak, number](net::Response response) {
    platform::mainQueue().async(
        whileAlive(weak, [number, response = std::move(response)](PageExchange& ex) {
          if (ex.number == number && ex.out) ex.reply = response;
        }));
  });
  return true;
}

// Starts from the exchange's current number, so it belongs right after a successful
// `sendExchange`. If no request is out, the first check ends the wait.
void awaitExchange(const std::weak_ptr<PageExchange>& weak, double interval, Shown shown) {
  auto exchange = weak.lock();
  if (!exchange) return;
  poll(weak, exchange->number, interval, std::move(shown));
}

// Checked in order: transport error text, then status 200, then UTF-8. Only the first failure is
// logged.
bool usableReply(const net::Response& reply) {
  if (!reply.error.empty()) {
    platform::consoleError("error: " + reply.error);
    return false;
  }
  if (reply.status != 200) {
    platform::consoleError("error: HTTP status " + std::to_string(reply.status));
    return false;
  }
  if (!isUtf8(reply.data)) {
    platform::consoleError("error: the reply is not UTF-8 text");
    return false;
  }
  return true;
}

void dimButton(const std::shared_ptr<ui::Button>& button, bool fade) {
  if (!button) return;
  if (fade)
    ui::animate(kButtonFade, [&] { button->setAlpha(kWaitingAlpha); });
  else
    button->setAlpha(kWaitingAlpha);
}

void restoreButton(const std::shared_ptr<ui::Button>& button, bool fade) {
  if (!button) return;
  button->setEnabled(true);
  if (fade)
    ui::animate(kButtonFade, [&] { button->setAlpha(1); });
  else
    button->setAlpha(1);
}

void showError(const std::shared_ptr<ui::Label>& label, const std::string& text, bool red) {
  if (!label) return;
  label->setText(text);
  label->setTextColor(red ? ui::Color::red() : ui::Color::white());
}

void showPopup(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& block,
               double duration) {
  if (block) block->setHidden(false);
  if (popup) popup->setHidden(false);
  // Both views fade in a single animation: the dimming view to 0.7 and the popup to 1.
  ui::animate(duration, [&] {
    if (block) block->setAlpha(kDimmedAlpha);
    if (popup) popup->setAlpha(1);
  });
}

void fadeOutAndHide(std::initializer_list<std::shared_ptr<ui::View>> views, double duration) {
  std::vector<std::weak_ptr<ui::View>> fading;
  // Null views are skipped. The others are kept only weakly, so the delayed hide does not keep
  // them alive.
  ui::animate(duration, [&] {
    for (const auto& v : views) {
      if (!v) continue;
      v->setAlpha(0);
      fading.push_back(v);
    }
  });
  platform::mainQueue().asyncAfter(duration, [fading] {
    for (const auto& weak : fading) {
      // A view shown again meanwhile keeps showing.
      if (auto v = weak.lock(); v && v->alpha() == 0) v->setHidden(true);
    }
  });
}

}  // namespace account
