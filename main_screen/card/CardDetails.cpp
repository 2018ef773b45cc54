// The satellite card's companions that answer later: the user's statistics and the radio details,
// the category picture and the category description.
#include <cmath>

#include "common/RadioDetails.h"
#include "common/Utf8Text.h"
#include "main_screen/card/SatelliteCard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/window/TextPainter.h"

namespace {

// A decimal integer text (as a reply field gives it); 0 when it is empty or not one.
int64_t integerOrZero(const std::string& text) {
  return json::numberFromText<int64_t>(text, json::PlusSign::Refused).value_or(0);
}

std::shared_ptr<const ui::Image> emptyImage() {
  return std::make_shared<const ui::Image>();
}

}  // namespace

// --- Statistics and radio details ----------------------------------------------------------------

void SatelliteCard::requestPopupSatDetails(const std::string& satId) {
  const uint64_t request = ++statsRequest;
  net::UrlSession::shared().get(
      platform::Config::serviceUrl("appUserSatDetails7-29-2023.php"),
      {{"userID", std::to_string(roles_.member.userId())}, {"satID", satId}},
      [inbox = inbox(), request, satId](net::Response reply) {
        if (!reply.ok()) {
          platform::console("error: " + reply.error);
          return;
        }
        if (reply.status != 200) {
          platform::console("error: HTTP status " + std::to_string(reply.status));
          return;
        }
        json::Reader document = json::Reader::parse(reply.data);
        if (!document.isObject()) {
          platform::console("error: the statistics reply is not a JSON object");
          return;
        }
        int64_t count = 0, sum = 0;
        if (document["checkedInWith"].text() == "YES") {
          count = integerOrZero(document["count"].text());
          sum = integerOrZero(document["sum"].text());
        }
        inbox([document, request, satId, count, sum](SatelliteCard& card) {
          // Only the newest request counts, and only while its satellite is on the card.
          const int64_t row = card.AltitudeOnPopupRenderID;
          if (request != card.statsRequest || row < 0 ||
              row >= static_cast<int64_t>(card.catalogue_.satID().size()) ||
              card.catalogue_.satID()[row] != satId) {
            platform::console("statistics for " + satId + " dropped: the card shows another");
            return;
          }
          card.showPopupRadioDetails(count, sum, document);
        });
      });
}

void SatelliteCard::showPopupRadioDetails(int64_t count, int64_t sum, const json::Reader& reply) {
  // Fonts from the card's attributes, colour from the label.
  const auto line = [this](const std::shared_ptr<ui::Label>& label, std::string head,
                           int64_t value) {
    if (!label) return;
    ui::TextRun first = bold;
    first.text = std::move(head);
    first.color = label->textColor();
    ui::TextRun second = regular;
    second.text = std::to_string(value);
    second.color = label->textColor();
    label->setAttributedText({first, second});
  };
  line(PopupChecks, "CHECKS: ", count);
  line(PopupPoints, "POINTS: ", sum);
  if (!(reply["radioIncluded"].isBool() && reply["radioIncluded"].boolean())) return;
  if (ExtraSatDetailsTextView) ExtraSatDetailsTextView->setText(radioDetailsText(reply));
}

// --- Category picture ----------------------------------------------------------------------------

void SatelliteCard::loadPurposeImage(int64_t categoryIndex) {
  if (categoryIndex < 0 ||
      static_cast<size_t>(categoryIndex) >= catalogue_.purposeImagelink().size() ||
      static_cast<size_t>(categoryIndex) >= catalogue_.purposeID().size())
    return;
  const std::string link = catalogue_.purposeImagelink()[categoryIndex];
  if (!platform::isOpenableUrl(link)) return;
  const std::string purposeId = catalogue_.purposeID()[categoryIndex];
  net::UrlSession::shared().getResource(link, [inbox = inbox(), purposeId](net::Response reply) {
    if (!reply.ok() || reply.status != 200) return;
    auto data = std::make_shared<std::string>(std::move(reply.data));
    inbox([purposeId, data](SatelliteCard& card) { card.applyPurposeImage(purposeId, *data); });
  });
}

void SatelliteCard::applyPurposeImage(const std::string& purposeId, const std::string& data) {
  // The categories may have been loaded again since the request: the id finds its place anew.
  const int64_t k = purposeIndexOf(purposeId);
  if (k < 0) return;
  std::shared_ptr<const ui::Image> image = ui::Image::decode(data);
  const std::shared_ptr<const ui::Image> stored = image ? image : emptyImage();
  roles_.catalogueMarks.keepPurposeImage(k, stored);
  if (ListScreen* screen = listScreen()) screen->keepCategoryImage(k, stored);
  const int64_t row = AltitudeOnPopupRenderID;
  if (row >= 0 && row < static_cast<int64_t>(catalogue_.satPurpose().size()) &&
      purposeIndexOf(catalogue_.satPurpose()[row]) == k) {
    if (PopupImage) PopupImage->setImage(image);
    if (PopupImageExpanded) PopupImageExpanded->setImage(image);
  }
}

// --- Category description ------------------------------------------------------------------------

void SatelliteCard::fetchPurposeDescription(int categoryIndex) {
  if (categoryIndex < 0 || static_cast<size_t>(categoryIndex) >= catalogue_.purposeID().size())
    return;
  showDescription("LOADING...");
  if (ListScreen* screen = listScreen()) screen->showCategoryDescriptionLoading();
  const std::string purposeId = catalogue_.purposeID()[categoryIndex];
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl("appPurposeDescription.php"), {{"purposeID", purposeId}},
      [inbox = inbox(), purposeId](net::Response reply) {
        if (!reply.ok() || reply.status != 200) {
          platform::console(
              "Error Grabbing Purpose Description: " +
              (reply.ok() ? "HTTP status " + std::to_string(reply.status) : reply.error));
          return;
        }
        if (!isUtf8Text(reply.data)) return;
        auto text = std::make_shared<std::string>(std::move(reply.data));
        inbox([purposeId, text](SatelliteCard& card) {
          card.applyPurposeDescription(purposeId, *text);
        });
      });
}

void SatelliteCard::applyPurposeDescription(const std::string& purposeId, const std::string& text) {
  const int64_t k = purposeIndexOf(purposeId);
  if (k < 0) return;
  // Kept for both screens; the list screen's details show it for a satellite of that category.
  roles_.catalogueMarks.keepPurposeDescription(k, text);
  if (ListScreen* screen = listScreen()) screen->showCategoryDescription(k, text);
  // Shown on the card when a satellite of that category is on show without a description of its
  // own.
  const auto showsCategory = [&](int64_t row) {
    return row >= 0 && row < static_cast<int64_t>(catalogue_.satPurpose().size()) &&
           purposeIndexOf(catalogue_.satPurpose()[row]) == k;
  };
  const auto ownDescription = [&](int64_t row) {
    for (const auto& hold : satDescriptionHold)
      if (hold.size() >= 2 && row < static_cast<int64_t>(catalogue_.satID().size()) &&
          hold[0] == catalogue_.satID()[row])
        return true;
    return false;
  };
  const int64_t cardRow = AltitudeOnPopupRenderID;
  if (showsCategory(cardRow) && !ownDescription(cardRow)) showDescription(text);
}

void SatelliteCard::showDescription(std::string text) {
  if (!PopupDescription) return;
  // The label takes the height of its lines at its width, in the font the window draws it with
  // (a label centres its text: in a taller frame the first line would sit below the top), and the
  // scroll view scrolls over exactly that, showing whole lines only (its edges cut between them).
  static window::TextPainter painter;
  ui::Rect frame = PopupDescription->frame();
  const window::TextStyle style{PopupDescription->alignment(), 0};
  const auto measured = [&](const std::string& words) {
    return painter
        .measure(window::plainRuns(words, PopupDescription->font(), PopupDescription->textColor()),
                 frame.width, style)
        .height;
  };
  const double height = text.empty() ? 0 : measured(text);
  const double lineHeight = measured("A");
  frame.y = 0;
  frame.height = std::ceil(height) + 1;
  PopupDescription->setText(std::move(text));
  PopupDescription->setFrame(frame);
  if (!PopupDescriptionScrollView) return;
  PopupDescriptionScrollView->setTextLines(lineHeight, (frame.height - height) / 2);
  PopupDescriptionScrollView->setContentSize({frame.width, frame.height});
  PopupDescriptionScrollView->setContentOffset(
      {0, -PopupDescriptionScrollView->contentInset().top});
}
