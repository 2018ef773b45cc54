// The launched-with table's cells and the texts they show.
#include "common/LaunchedWithCells.h"

#include "platform/ui/OutletLists.h"
#include "platform/ui/Scene.h"

namespace {

// Makes a one-style label for these cells: white text in the given frame, font and line count. The
// caller adds it to a content view.
std::shared_ptr<ui::Label> cellLabel(ui::Rect frame, ui::Font font, int lines) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(std::move(font));
  label->setTextColor(ui::Color::white());
  label->setNumberOfLines(lines);
  return label;
}

}  // namespace

LaunchedWithCell::LaunchedWithCell(std::string reuseIdentifier, double width)
    : ui::TableViewCell(std::move(reuseIdentifier)) {
  // The default layout for a row of `width` points. Both labels are 40 points narrower than the
  // row, leaving room for the 30-point button 4 points from the right edge. For the default width
  // 172, the labels are 132 wide and the button starts at x 138.
  setFrame({0, 0, width, kRowHeight});
  setNaturalHeight(kRowHeight);
  SatName = cellLabel({4, 2, width - 40, 18}, ui::Font::bold(10), 1);
  SatStatus = cellLabel({4, 20, width - 40, 14}, ui::Font::medium(8), 1);
  GoToSat = std::make_shared<ui::Button>(ui::Rect{width - 34, 3, 30, 30});
  contentView()->addSubview(SatName);
  contentView()->addSubview(SatStatus);
  contentView()->addSubview(GoToSat);
}

// Every outlet of LaunchedWithCell: X(field).
// clang-format off
#define ORB_LAUNCHED_WITH_CELL_OUTLETS(X)                                                          \
  X(SatName) X(SatStatus) X(GoToSat)
// clang-format on

void LaunchedWithCell::bindOutlets(ui::Scene& scene){
    // Each outlet named in the list is taken from the scene prototype's view of the same name,
    // replacing the views made in the constructor.
    ORB_BIND_OUTLETS(ORB_LAUNCHED_WITH_CELL_OUTLETS)}

FooterCell::FooterCell(std::string reuseIdentifier, double width)
    : ui::TableViewCell(std::move(reuseIdentifier)) {
  setFrame({0, 0, width, kRowHeight});
  setNaturalHeight(kRowHeight);
  // The label fills the row's height with a 4-point margin on each side. It allows two lines
  // because the debris footer text holds a "\n".
  FooterLabel = cellLabel({4, 0, width - 8, kRowHeight}, ui::Font::bold(8), 2);
  FooterLabel->setAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(FooterLabel);
}

// Every outlet of FooterCell: X(field).
// clang-format off
#define ORB_FOOTER_CELL_OUTLETS(X)                                                                 \
  X(FooterLabel)
// clang-format on

void FooterCell::bindOutlets(ui::Scene& scene){ORB_BIND_OUTLETS(ORB_FOOTER_CELL_OUTLETS)}

LaunchedWithStatus launchedWithStatus(const std::string& status) {
  // Only the exact texts "-1" and "0" are matched; any other text, even an empty one, reads as
  // trackable.
  if (status == "-1") return {"DECAYED", "ellipsis.circle.fill"};
  if (status == "0") return {"UNTRACKABLE", "ellipsis.circle.fill"};
  return {"TRACKABLE", "location.fill"};
}

std::string launchedWithFooterText(long debrisCount) {
  // -1 gives an empty footer. 0 gives only the tap hint. A count of 3 gives "WITH 3 PIECES OF
  // DEBRIS" over the hint, and 1 drops the "S".
  if (debrisCount == -1) return "";
  if (debrisCount == 0) return "TAP HERE TO SEE EVERYTHING";
  return "WITH " + std::to_string(debrisCount) + " PIECE" + (debrisCount == 1 ? "" : "S") +
         " OF DEBRIS\nTAP HERE TO SEE EVERYTHING";
}

std::string launchedWithLabelText(size_t rows, const std::string& tail) {
  // The plural is used for every count but 1, so 0 gives "LOFTED WITH 0 OTHERS".
  return "LOFTED WITH " + std::to_string(rows) + " OTHER" + (rows == 1 ? "" : "S") + tail;
}
