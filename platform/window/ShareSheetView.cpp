// The share sheet stand-in's view in the window.
#include "platform/window/ShareSheetView.h"

#include "platform/ui/Window.h"

namespace window {

namespace {

// The sheet is 350 by 254 points, centred in the layout. Children sit 16 points in from each side,
// so every label and the button is 318 wide.
constexpr double kSheetWidth = 350;
constexpr double kSheetHeight = 254;
constexpr double kInset = 16;

// Builds one named label, with `lines` capping how many lines it wraps to.
std::shared_ptr<ui::Label> sheetLabel(ui::Rect frame, const char* name, std::string text,
                                      ui::Font font, ui::Color color, int lines) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setName(name);
  label->setText(std::move(text));
  label->setFont(std::move(font));
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  return label;
}

}  // namespace

// The presenter lambda captures this, so it is given back before the object goes. A view that was
// never attached leaves the presenter as it is.
ShareSheetView::~ShareSheetView() {
  if (attached_) platform::ShareSheet::shared().setPresenter({});
  close();
}

void ShareSheetView::attach() {
  attached_ = true;
  platform::ShareSheet::shared().setPresenter(
      [this](const platform::ShareRecord& record) { show(record); });
}

// Any open sheet goes first, so at most one is shown; with no top screen nothing appears.
void ShareSheetView::show(const platform::ShareRecord& record) {
  close();
  const auto top = ui::window().topViewController();
  if (!top) return;
  std::string texts, links;
  // URL items join the link label and every other kind joins the text label, one per line, with
  // trailing line breaks cut. Texts "a" plus a newline and "b" become "a", a newline, "b". An
  // image shows only its byte count.
  for (const auto& item : record.items) {
    std::string& into = item.kind == platform::ShareItem::Kind::url ? links : texts;
    std::string value = item.kind == platform::ShareItem::Kind::image
                            ? "[image, " + std::to_string(item.value.size()) + " bytes]"
                            : item.value;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    if (!into.empty()) into += "\n";
    into += value;
  }

  auto sheet = std::make_shared<ui::View>(ui::Rect{(ui::kScreenWidth - kSheetWidth) / 2,
                                                   (ui::kScreenHeight - kSheetHeight) / 2,
                                                   kSheetWidth, kSheetHeight});
  sheet->setName(kShareSheetName);
  sheet->setBackgroundColor(ui::Color::white());
  sheet->setCornerRadius(14);
  const double width = kSheetWidth - 2 * kInset;
  sheet->addSubview(sheetLabel({kInset, 12, width, 26}, "ShareSheetTitle", "Share",
                               ui::Font{"System", 20}, ui::Color::black(), 1));
  sheet->addSubview(sheetLabel({kInset, 46, width, 66}, kShareSheetTextName, texts,
                               ui::Font{"System", 16}, ui::Color::black(), 3));
  sheet->addSubview(sheetLabel({kInset, 118, width, 44}, kShareSheetLinkName, links,
                               ui::Font{"System", 14}, ui::Color::systemBlue(), 2));
  // The link is on the clipboard already (platform::ShareSheet): the sheet says so.
  if (!links.empty())
    sheet->addSubview(sheetLabel({kInset, 166, width, 20}, kShareSheetCopiedName,
                                 "Link copied to the clipboard", ui::Font{"System", 14},
                                 ui::Color::darkGray(), 1));
  // The button's top is 254 - 56 = 198, so its 44 points end 12 above the sheet's bottom.
  auto closeButton = std::make_shared<ui::Button>(ui::Rect{kInset, kSheetHeight - 56, width, 44});
  closeButton->setName(kShareSheetCloseName);
  closeButton->setEscapeControl(closeButton);
  closeButton->setTitle("Close");
  closeButton->setTitleColor(ui::Color::white());
  closeButton->setBackgroundColor(ui::Color::systemBlue());
  closeButton->setCornerRadius(10);
  // The action reaches this view; the destructor removes the sheet along with the button.
  closeButton->addAction([this] { close(); });
  sheet->addSubview(closeButton);
  // Added last, so it is the top screen's frontmost subview. Only a weak pointer is kept, and the
  // view tree owns the sheet.
  top->view()->addSubview(sheet);
  sheet_ = sheet;
}

void ShareSheetView::close() {
  // When the sheet no longer exists, only the pointer is reset.
  if (auto sheet = sheet_.lock()) sheet->removeFromSuperview();
  sheet_.reset();
}

}  // namespace window
