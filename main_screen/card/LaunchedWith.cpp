// The launched-with list of the card and of the list screen's details: filling it from the cache
// or fetching it, the card's table with its cells, the picture/list toggle and the taps that open
// one object or the whole launch.
#include "common/LaunchedWithCells.h"
#include "common/TextSplit.h"
#include "main_screen/card/SatelliteCard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/Url.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"

namespace {

// Script name that platform::Config::serviceUrl turns into the request's address.
constexpr const char* kLaunchedWithScript = "appLaunchedWith.php";

// Text before the first ">", so the id of an "id>name>status" row ("25544>ISS>x" gives "25544"); a
// row without ">" comes back whole, because find gives npos.
std::string firstField(const std::string& row) {
  return row.substr(0, row.find('>'));
}

}  // namespace

// Returns while the table outlet is still null, so a later call after binding can still register.
// The flag is set first, so the two cell kinds are registered once per card.
void SatelliteCard::prepareLaunchedWithTable() {
  if (!LaunchedWithTable || launchedWithCellsRegistered) return;
  launchedWithCellsRegistered = true;
  // The screen is the table's data source and delegate (answering with the card) from
  // viewDidLoad on.
  const double width = LaunchedWithTable->frame().width;
  // Every cell gets the width the table had at registration. Its button is captured weakly, so the
  // action stored on that button holds no strong reference to it. whileAlive drops taps that
  // arrive after the card is gone.
  LaunchedWithTable->registerCell(LaunchedWithCell::kReuseIdentifier, [this, width] {
    auto cell = std::make_shared<LaunchedWithCell>(LaunchedWithCell::kReuseIdentifier, width);
    std::weak_ptr<ui::Button> button = cell->GoToSat;
    cell->GoToSat->addAction(whileAlive(weakSelf(), [button](SatelliteCard& card) {
      if (auto pressed = button.lock()) card.LaunchedWithGoToSat(*pressed);
    }));
    return cell;
  });
  LaunchedWithTable->registerCell(FooterCell::kReuseIdentifier, [width] {
    return std::make_shared<FooterCell>(FooterCell::kReuseIdentifier, width);
  });
}

// The target is emptied before anything else. A row that is out of range or still awaiting a reply
// therefore never shows the previous satellite's list.
void SatelliteCard::fetchLaunchedWithList(int row, int categoryIndex, bool forCard) {
  // 1. The target starts empty, its footer pending.
  if (forCard) {
    prepareLaunchedWithTable();
    if (LaunchedWithLabel) LaunchedWithLabel->setText("");
    LaunchedWithData.clear();
    // -1 stands until a count is known; cellForRow builds the footer's text from it.
    LaunchedWithDebrisCount = -1;
    // Nothing to switch to until the list is known.
    if (PopupImageLaunchToggle) PopupImageLaunchToggle->setHidden(true);
    if (LaunchedWithTable) LaunchedWithTable->reloadData();
  } else {
    if (ListScreen* screen = listScreen()) screen->clearLaunchedWith();
  }
  // Checked after clearing, so a bad row leaves an empty target. Both intldes and satID are
  // indexed below.
  if (row < 0 || static_cast<size_t>(row) >= catalogue_.intldes().size() ||
      static_cast<size_t>(row) >= catalogue_.satID().size())
    return;
  const std::string designator = catalogue_.intldes()[row];

  // 2. Not cached: ask the service.
  const LaunchedWithEntry* entry = launchedWithCache.find(designator);
  // applyLaunchedWithReply caches the reply and calls this again, which then finds the entry.
  if (!entry) {
    requestLaunchedWithList(row, categoryIndex, forCard);
    return;
  }

  // 3 and 4. The debris count and the rows of the other objects.
  const int64_t debris = LaunchedWithCache::debrisCount(*entry);
  // The card's own satellite is left out of its list.
  std::vector<std::string> rows = LaunchedWithCache::rowsWithout(*entry, catalogue_.satID()[row]);
  const size_t count = rows.size();

  // 6. Without a category picture the list takes the picture's place.
  const bool hasPicture =
      categoryIndex >= 0 &&
      static_cast<size_t>(categoryIndex) < catalogue_.purposeImagelink().size() &&
      catalogue_.purposeImagelink()[categoryIndex] != " ";
  // A purposeImagelink of a single space counts as no picture. The list screen gets the rows and
  // count and does steps 5 and 6 itself.
  if (!forCard) {
    // 5 and 6 on the list screen's details.
    if (ListScreen* screen = listScreen())
      screen->showLaunchedWith(std::move(rows), debris, hasPicture);
    return;
  }

  // 5. The line above the list, the list scrolled to its top.
  const auto showList = [&](ui::Label* label, ui::TableView* table, const std::string& tail) {
    if (label) label->setText(launchedWithLabelText(count, tail));
    if (table) {
      table->setContentOffset({0, -table->contentInset().top});
      table->reloadData();
    }
  };
  // Stored before showList, because reloadData reads LaunchedWithData through numberOfRows.
  LaunchedWithDebrisCount = debris;
  LaunchedWithData = std::move(rows);
  showList(LaunchedWithLabel.get(), LaunchedWithTable.get(), "\nTAP HERE TO SEE ALL");

  const bool anything = count > 0 || debris > 0;
  // With no picture and nothing to list, the toggle stays hidden from step 1. Otherwise a
  // simulated tap switches to the list if the picture is on show. The toggle is then hidden, since
  // there is no picture to switch back to.
  if (!hasPicture) {
    if (!anything) return;
    if (ViewingPopupLaunchedList == 0 && PopupImageLaunchToggle)
      PopupImageLaunchToggle->sendTouchUpInside();
    if (PopupImageLaunchToggle) PopupImageLaunchToggle->setHidden(true);
    if (PopupImageWidth) PopupImageWidth->setConstant(PopupImageWidthValue);
    return;
  }
  // With a picture, the toggle appears only when there is something to list.
  if (PopupImageLaunchToggle) PopupImageLaunchToggle->setHidden(!anything);
}

// Callers must pass a row already checked against intldes (fetchLaunchedWithList does). A failed
// request is logged, while a non-200 or empty reply is dropped silently. In both cases the target
// stays empty. The reply's text goes into a shared_ptr, so copies of the step share one string.
void SatelliteCard::requestLaunchedWithList(int row, int categoryIndex, bool forCard) {
  const std::string designator = catalogue_.intldes()[row];
  net::Request request;
  request.method = "POST";
  request.url = platform::Config::serviceUrl(kLaunchedWithScript);
  request.body = net::encodeQuery({{"intldes", designator}});
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.totalTimeout = kCardWaitSeconds;
  net::UrlSession::shared().send(std::move(request), [inbox = inbox(), row, categoryIndex, forCard,
                                                      designator](net::Response reply) {
    if (!reply.ok()) {
      platform::console("Error Grabbing Satellite Data: " + reply.error);
      return;
    }
    if (reply.status != 200 || reply.data.empty()) return;
    auto text = std::make_shared<std::string>(std::move(reply.data));
    inbox([text, row, categoryIndex, forCard, designator](SatelliteCard& card) {
      card.applyLaunchedWithReply(*text, designator, row, categoryIndex, forCard);
    });
  });
}

// The row and designator are those of the request. The refill runs only if the row still holds
// that designator and is still on show: the card's open row, or the list screen's details. The
// refill then finds the entry, because readReply only accepts keys the designator contains.
void SatelliteCard::applyLaunchedWithReply(const std::string& text, const std::string& designator,
                                           int row, int categoryIndex, bool forCard) {
  auto entry = LaunchedWithCache::readReply(text, designator);
  if (!entry) {
    platform::console("launched-with reply for " + designator + " not used");
    return;
  }
  // Kept for the run even when the target has moved on: it serves the next visit.
  launchedWithCache.add(std::move(*entry));
  // The target still shows the row (and the same satellite): it is filled from the cache now.
  const bool same = static_cast<size_t>(row) < catalogue_.intldes().size() &&
                    catalogue_.intldes()[row] == designator;
  const bool shown = forCard ? AltitudeOnPopupRenderID == row : listShowsRow(row);
  if (same && shown) fetchLaunchedWithList(row, categoryIndex, forCard);
}

// "-1" when the row is out of range or its launch isn't cached. Unlike the card's rows, the list
// includes the row's own satellite.
std::string SatelliteCard::launchedWithIdList(int row, bool includeDebris) const {
  if (row < 0 || static_cast<size_t>(row) >= catalogue_.intldes().size()) return "-1";
  const LaunchedWithEntry* entry = launchedWithCache.find(catalogue_.intldes()[row]);
  return entry ? LaunchedWithCache::idList(*entry, includeDebris) : "-1";
}

// ViewingPopupLaunchedList is 0 for the picture and 1 for the list. Returning to the picture
// unhides it before fading it in, so the fade is visible.
void SatelliteCard::PopupImageLaunchToggleAction() {
  if (ViewingPopupLaunchedList != 0) {
    if (PopupImageLaunchToggle) {
      PopupImageLaunchToggle->setImageName("rocket");
      PopupImageLaunchToggle->setTitle("SHOW LAUNCHED WITH");
    }
    if (LaunchedWithContainer) LaunchedWithContainer->setHidden(true);
    if (PopupImage) {
      PopupImage->setHidden(false);
      ui::animate(0.2, [&] { PopupImage->setAlpha(1); });
    }
    ViewingPopupLaunchedList = 0;
    return;
  }
  ViewingPopupLaunchedList = 1;
  if (PopupImageLaunchToggle) {
    PopupImageLaunchToggle->setImageName("picture");
    PopupImageLaunchToggle->setTitle("SHOW PICTURE");
  }
  if (LaunchedWithContainer) LaunchedWithContainer->setHidden(false);
  if (PopupImage) ui::animate(0.2, [&] { PopupImage->setAlpha(0); });
  // The picture is hidden only if the list is still chosen after the fade. A second tap within 0.2
  // s keeps it visible.
  later(0.2, [](SatelliteCard& card) {
    if (card.ViewingPopupLaunchedList == 1 && card.PopupImage) card.PopupImage->setHidden(true);
  });
}

// One row per entry plus the footer; any other table gets none.
int SatelliteCard::numberOfRows(ui::TableView& table, int) {
  if (&table != LaunchedWithTable.get()) return 0;
  return static_cast<int>(LaunchedWithData.size()) + 1;
}

// The last index, equal to the data's size, is the footer.
double SatelliteCard::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table != LaunchedWithTable.get()) return table.rowHeight();
  return indexPath.row == static_cast<int>(LaunchedWithData.size()) ? FooterCell::kRowHeight
                                                                    : LaunchedWithCell::kRowHeight;
}

// Rows are split at ">" into id, name and status; a missing field gives empty text. A negative row
// is read as 0. Other tables, or a failed dequeue, get a plain cell.
std::shared_ptr<ui::TableViewCell> SatelliteCard::cellForRow(ui::TableView& table,
                                                             ui::IndexPath indexPath) {
  const size_t r = static_cast<size_t>(std::max(indexPath.row, 0));
  if (&table == LaunchedWithTable.get() && r == LaunchedWithData.size()) {
    auto footer = table.dequeue<FooterCell>(FooterCell::kReuseIdentifier);
    if (footer && footer->FooterLabel)
      footer->FooterLabel->setText(launchedWithFooterText(LaunchedWithDebrisCount));
    if (footer) return footer;
  } else if (&table == LaunchedWithTable.get() && r < LaunchedWithData.size()) {
    auto cell = table.dequeue<LaunchedWithCell>(LaunchedWithCell::kReuseIdentifier);
    if (cell) {
      const std::vector<std::string> fields = components(LaunchedWithData[r], ">");
      const LaunchedWithStatus status =
          launchedWithStatus(fields.size() > 2 ? fields[2] : std::string());
      if (cell->SatName) cell->SatName->setText(fields.size() > 1 ? fields[1] : "");
      if (cell->SatStatus) cell->SatStatus->setText(status.text);
      if (cell->GoToSat) cell->GoToSat->setImageName(status.symbol);
      return cell;
    }
  }
  return std::make_shared<ui::TableViewCell>();
}

// Opens the whole launch, debris included, from its first entry, with the other events drawn.
void SatelliteCard::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Only the footer acts: the whole launch with its debris.
  if (&table != LaunchedWithTable.get() ||
      indexPath.row != static_cast<int>(LaunchedWithData.size()))
    return;
  const std::string ids = launchedWithIdList(static_cast<int>(AltitudeOnPopupRenderID), true);
  if (ids != "-1") goToIdList(ids, 0, 1);
}

// The same launch without debris.
void SatelliteCard::loadLaunchedWithListFromPopup(ui::GestureRecognizer&) {
  const std::string ids = launchedWithIdList(static_cast<int>(AltitudeOnPopupRenderID), false);
  if (ids != "-1") goToIdList(ids, 0, 1);
}

// The ticker closes even when no row is found. The row is worked out at tap time rather than
// stored, because cells are reused.
void SatelliteCard::LaunchedWithGoToSat(ui::Button& sender) {
  closeTicker();
  if (!LaunchedWithTable) return;
  // The row under the button: its origin in the table's coordinates.
  const auto indexPath =
      LaunchedWithTable->indexPathForRow(sender.convert({0, 0}, *LaunchedWithTable));
  if (!indexPath || indexPath->row < 0 ||
      static_cast<size_t>(indexPath->row) >= LaunchedWithData.size())
    return;
  showSatellitePopup(firstField(LaunchedWithData[indexPath->row]));
}
