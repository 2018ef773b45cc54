// The satellite card's companions that answer later: the user's statistics and the radio details,
// the category picture and the category description.
#include <charconv>

#include "common/RadioDetails.h"
#include "common/Utf8Text.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"

namespace {

// A decimal integer text (as a reply field gives it); 0 when it is empty or not one.
int64_t integerOrZero(const std::string& text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::shared_ptr<const ui::Image> emptyImage() {
  return std::make_shared<const ui::Image>();
}

}  // namespace

// --- Statistics and radio details ----------------------------------------------------------------

void ViewController::requestPopupSatDetails(const std::string& satId) {
  const uint64_t request = ++card.statsRequest;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().get(
      platform::Config::serviceUrl("appUserSatDetails7-29-2023.php"),
      {{"userID", std::to_string(session.myID)}, {"satID", satId}},
      [weak, request, satId](net::Response reply) {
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
        later(weak, 0, [document, request, satId, count, sum](ViewController& self) {
          // Only the newest request counts, and only while its satellite is on the card.
          const int64_t row = self.card.AltitudeOnPopupRenderID;
          if (request != self.card.statsRequest || row < 0 ||
              row >= static_cast<int64_t>(self.catalogue.satID.size()) ||
              self.catalogue.satID[row] != satId) {
            platform::console("statistics for " + satId + " dropped: the card shows another");
            return;
          }
          self.showPopupRadioDetails(count, sum, document);
        });
      });
}

void ViewController::showPopupRadioDetails(int64_t count, int64_t sum, const json::Reader& reply) {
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

void ViewController::loadPurposeImage(int64_t categoryIndex) {
  if (categoryIndex < 0 ||
      static_cast<size_t>(categoryIndex) >= catalogue.purposeImagelink.size() ||
      static_cast<size_t>(categoryIndex) >= catalogue.purposeID.size())
    return;
  const std::string link = catalogue.purposeImagelink[categoryIndex];
  if (!platform::isOpenableUrl(link)) return;
  const std::string purposeId = catalogue.purposeID[categoryIndex];
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().getResource(link, [weak, purposeId](net::Response reply) {
    if (!reply.ok() || reply.status != 200) return;
    auto data = std::make_shared<std::string>(std::move(reply.data));
    later(weak, 0,
          [purposeId, data](ViewController& self) { self.applyPurposeImage(purposeId, *data); });
  });
}

void ViewController::applyPurposeImage(const std::string& purposeId, const std::string& data) {
  // The categories may have been loaded again since the request: the id finds its place anew.
  const int64_t k = purposeIndexOf(purposeId);
  if (k < 0) return;
  std::shared_ptr<const ui::Image> image = ui::Image::decode(data);
  const std::shared_ptr<const ui::Image> stored = image ? image : emptyImage();
  if (static_cast<size_t>(k) < catalogue.purposeImageBin.size())
    catalogue.purposeImageBin[k] = stored;
  if (SatListVC && static_cast<size_t>(k) < SatListVC->purposeImageBin.size())
    SatListVC->purposeImageBin[k] = stored;
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (row >= 0 && row < static_cast<int64_t>(catalogue.satPurpose.size()) &&
      purposeIndexOf(catalogue.satPurpose[row]) == k) {
    if (PopupImage) PopupImage->setImage(image);
    if (PopupImageExpanded) PopupImageExpanded->setImage(image);
  }
}

void ViewController::storePurposeImage(int categoryIndex, std::shared_ptr<const ui::Image> image) {
  if (categoryIndex >= 0 && static_cast<size_t>(categoryIndex) < catalogue.purposeImageBin.size())
    catalogue.purposeImageBin[categoryIndex] = std::move(image);
}

// --- Category description ------------------------------------------------------------------------

void ViewController::fetchPurposeDescription(int categoryIndex) {
  if (categoryIndex < 0 || static_cast<size_t>(categoryIndex) >= catalogue.purposeID.size()) return;
  if (PopupDescription) PopupDescription->setText("LOADING...");
  if (SatListVC && SatListVC->MoreDesc) SatListVC->MoreDesc->setText("LOADING...");
  const std::string purposeId = catalogue.purposeID[categoryIndex];
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl("appPurposeDescription.php"), {{"purposeID", purposeId}},
      [weak, purposeId](net::Response reply) {
        if (!reply.ok() || reply.status != 200) {
          platform::console(
              "Error Grabbing Purpose Description: " +
              (reply.ok() ? "HTTP status " + std::to_string(reply.status) : reply.error));
          return;
        }
        if (!isUtf8Text(reply.data)) return;
        auto text = std::make_shared<std::string>(std::move(reply.data));
        later(weak, 0, [purposeId, text](ViewController& self) {
          self.applyPurposeDescription(purposeId, *text);
        });
      });
}

void ViewController::applyPurposeDescription(const std::string& purposeId,
                                             const std::string& text) {
  const int64_t k = purposeIndexOf(purposeId);
  if (k < 0) return;
  if (static_cast<size_t>(k) < catalogue.purposeDesc.size()) catalogue.purposeDesc[k] = text;
  if (SatListVC && static_cast<size_t>(k) < SatListVC->purposeDesc.size())
    SatListVC->purposeDesc[k] = text;
  // Shown where a satellite of that category is on show and has no description of its own.
  const auto showsCategory = [&](int64_t row) {
    return row >= 0 && row < static_cast<int64_t>(catalogue.satPurpose.size()) &&
           purposeIndexOf(catalogue.satPurpose[row]) == k;
  };
  const auto ownDescription = [&](int64_t row) {
    for (const auto& hold : satDescriptionHold)
      if (hold.size() >= 2 && row < static_cast<int64_t>(catalogue.satID.size()) &&
          hold[0] == catalogue.satID[row])
        return true;
    return false;
  };
  const int64_t cardRow = card.AltitudeOnPopupRenderID;
  if (showsCategory(cardRow) && !ownDescription(cardRow) && PopupDescription) {
    PopupDescription->setText(text);
    if (PopupDescriptionScrollView)
      PopupDescriptionScrollView->setContentOffset(
          {0, -PopupDescriptionScrollView->contentInset().top});
  }
  if (SatListVC && showsCategory(SatListVC->MoreIDHold) && SatListVC->MoreDesc) {
    SatListVC->MoreDesc->setText(text);
    if (SatListVC->MoreDescScrollView)
      SatListVC->MoreDescScrollView->setContentOffset(
          {0, -SatListVC->MoreDescScrollView->contentInset().top});
  }
}
