// Sharing what the card or the go-to list shows as a phrase and a link, and the random satellite.
#include <algorithm>

#include "common/Utf8Text.h"
#include "main_screen/card/SatelliteCard.h"
#include "platform/json/NumberText.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/system/ShareSheet.h"

namespace {

// The phrase for an id text of a go-to list: by the number of events ("-") in it.
std::string listPhrase(const std::string& ids) {
  // Event entries carry a leading minus, so the count of '-' is the number of events. For example,
  // "25544,20580" gives 0, "25544,-7" gives 1 and "-3,-4" gives 2.
  const auto events = std::count(ids.begin(), ids.end(), '-');
  if (events == 0) return "Check out these satellites on Orbelune!";
  if (events == 1) return "Check out this conjunction on Orbelune!";
  return "Check out these conjunctions on Orbelune!";
}

// A whole positive decimal number, as a satellite id is.
bool isPositiveId(const std::string& text) {
  // Signs such as "+5" are refused. Zero and negative numbers are not ids either, while "25544" is
  // one.
  const auto value = json::numberFromText<int64_t>(text, json::PlusSign::Refused);
  return value && *value > 0;
}

}  // namespace

// The go-to list comes first when it is non-empty. Next is the event card, when no satellite card
// names a row (-1). Last is the card's own satellite. The result is nullopt for a row outside
// either column or for a link that cannot be opened.
std::optional<SatelliteCard::ShareContent> SatelliteCard::shareContent() const {
  ShareContent content;
  if (!multiGoToSatBin.empty()) {
    // For example, the entries "25544" and "-7" join to "25544,-7".
    for (size_t i = 0; i < multiGoToSatBin.size(); ++i)
      content.ids += (i ? "," : "") + multiGoToSatBin[i];
    content.phrase = listPhrase(content.ids);
  } else if (AltitudeOnPopupRenderID == -1) {
    // The event id gets the same leading minus it has in a go-to list.
    content.ids = "-" + roles_.eventCard.eventOnShow();
    content.phrase = "Check out this conjunction on Orbelune!";
  } else {
    const int64_t row = AltitudeOnPopupRenderID;
    if (row < 0 || row >= static_cast<int64_t>(catalogue_.satID().size()) ||
        row >= static_cast<int64_t>(catalogue_.satName().size()))
      return std::nullopt;
    content.ids = catalogue_.satID()[row];
    content.phrase = "Check out " + catalogue_.satName()[row] + " on Orbelune!";
  }
  // For example, the satellite 25544 gives the configured web address followed by "/?ID=25544".
  content.link = platform::Config::webAddress() + "/?ID=" + content.ids;
  if (!platform::isOpenableUrl(content.link)) return std::nullopt;
  return content;
}

void SatelliteCard::shareGoToList() {
  const auto content = shareContent();
  if (!content) return;
  platform::ShareRecord record;
  record.items = {platform::ShareItem::text(content->phrase + "\n"),
                  platform::ShareItem::url(content->link)};
  record.excludedActivities = {"AirDrop", "AddToReadingList"};
  platform::ShareSheet::shared().present(std::move(record));
}

// Both share buttons share whatever shareContent picks, whichever button was pressed.
void SatelliteCard::PopupShare() {
  shareGoToList();
}

void SatelliteCard::CdmPopupShare() {
  shareGoToList();
}

void SatelliteCard::LocalSearchAction() {
  // Outside multi-select the ticker and go-to list close first. In multi-select the list is kept,
  // so the random satellite can be added to it.
  if (MultiSelectEnabled != 1) closeTicker();
  // The catalogue must be fully loaded: the count of sats matches the satID column, it is not
  // zero, and the categories are present.
  if (catalogue_.sats() != static_cast<int64_t>(catalogue_.satID().size()) ||
      catalogue_.purposes().empty() || catalogue_.sats() == 0)
    return;
  net::UrlSession::shared().get(
      platform::Config::serviceUrl("appRandomSat.php"), {}, [inbox = inbox()](net::Response reply) {
        if (!reply.ok()) {
          platform::console("error: " + reply.error);
          return;
        }
        if (reply.status != 200 || !isUtf8Text(reply.data)) {
          platform::console("random satellite: no usable reply");
          return;
        }
        auto text = std::make_shared<std::string>(std::move(reply.data));
        inbox([text](SatelliteCard& card) { card.applyRandomSatelliteReply(*text); });
      });
}

void SatelliteCard::applyRandomSatelliteReply(const std::string& text) {
  // The records are appended before the row lookup, so a satellite new to the catalogue can be
  // found.
  roles_.feed.appendSatelliteRecords(text);
  // The id is the text before the first '>'. With no '>', the whole reply is taken as the id.
  const std::string id = text.substr(0, text.find('>'));
  // Only a satellite that is a row now is opened.
  if (!isPositiveId(id) || catalogue_.rowOf(id) < 0) {
    platform::console("random satellite: the reply names no satellite (\"" + id.substr(0, 40) +
                      "\")");
    return;
  }
  // In multi-select the satellite joins the go-to list; otherwise its card opens.
  if (MultiSelectEnabled == 1)
    addToGoToList(id);
  else
    showSatellitePopup(id);
}
