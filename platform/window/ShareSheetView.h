// The share sheet stand-in as the window shows it: a plain sheet over the top screen with what
// would be shared (the texts, the link) and a close button. The stand-in itself
// (platform::ShareSheet) has already copied the link to the clipboard when the sheet appears.
//
// Promises:
// - attach() becomes the share sheet's presenter; each share puts a sheet named kShareSheetName
//   as the last subview of the top screen's view (replacing a sheet still open), drawn by the
//   window renderer like any other view.
// - The sheet holds the text items (one label), the links (one label) and an image item's size,
//   a line saying that the link was copied (when there is one), and a "Close" button
//   (kShareSheetCloseName); a click on it, or close(), removes the sheet.
// - Destroying it gives the presenter back and removes an open sheet.
// Limits: main thread only (sharing happens on the main thread).
#pragma once

#include <memory>

#include "platform/system/ShareSheet.h"
#include "platform/ui/UIKit.h"

namespace window {

inline constexpr const char* kShareSheetName = "ShareSheet";
inline constexpr const char* kShareSheetTextName = "ShareSheetText";
inline constexpr const char* kShareSheetLinkName = "ShareSheetLink";
inline constexpr const char* kShareSheetCloseName = "ShareSheetCloseButton";
inline constexpr const char* kShareSheetCopiedName = "ShareSheetCopied";

class ShareSheetView {
 public:
  ShareSheetView() = default;
  ~ShareSheetView();
  ShareSheetView(const ShareSheetView&) = delete;
  ShareSheetView& operator=(const ShareSheetView&) = delete;

  // Takes the share sheet's presentations.
  void attach();
  void show(const platform::ShareRecord& record);
  void close();
  // The open sheet, or null.
  std::shared_ptr<ui::View> sheet() const { return sheet_.lock(); }

 private:
  std::weak_ptr<ui::View> sheet_;
  bool attached_ = false;
};

}  // namespace window
