/*
 * Decodes raw bytes into the view's image, keeping the old image when decoding fails.
 */
#include "platform/ui/ImageView.h"

namespace ui {

bool ImageView::setImageData(const std::string& bytes) {
  auto decoded = Image::decode(bytes);
  if (!decoded) return false;
  image_ = std::move(decoded);
  return true;
}

}  // namespace ui
