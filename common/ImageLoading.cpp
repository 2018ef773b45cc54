/*
 * Downloads an image, decodes it on the background completion, and then hops to the main queue.
 * Only there is the weakly held view looked up again and given the image.
 */
#include "common/ImageLoading.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"

void loadImageFromUrl(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                      std::function<void(bool)> done) {
  std::weak_ptr<ui::ImageView> weak = imageView;
  net::UrlSession::shared().getResource(url, [weak, done = std::move(done)](net::Response reply) {
    std::shared_ptr<const ui::Image> image;
    if (reply.ok()) image = ui::Image::decode(reply.data);
    // The view is touched, and `done` is called, only on the main queue. `set` is false when
    // either the view is gone or decoding gave no image.
    platform::mainQueue().async([weak, image, done] {
      auto view = weak.lock();
      const bool set = view && image;
      if (set) view->setImage(image);
      if (done) done(set);
    });
  });
}
