// An image view: shows an image (bitmap or system symbol), scaled by its content mode and tinted
// when it is a symbol. Takes no user interaction unless told to.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

class ImageView : public View {
 public:
  ImageView() { userInteractionEnabled_ = false; }
  explicit ImageView(Rect frame) : View(frame) { userInteractionEnabled_ = false; }
  ViewKind kind() const override { return ViewKind::ImageView; }

  const std::shared_ptr<const Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image) { changeTo(image_, std::move(image)); }
  // Decodes PNG or JPEG bytes into the image; bytes that are not an image leave it unchanged
  // and give false.
  bool setImageData(const std::string& bytes);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { changeTo(contentMode_, mode); }

 private:
  std::shared_ptr<const Image> image_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace ui
