// Loading a picture from the web into an image view.
//
// Promises:
// - Returns at once; the download (http and https only, with the resource size cap and time
//   limit of the URL session) and the decoding run off the main thread.
// - The image view is held weakly: a view that is gone by the time the picture arrives is not
//   touched. A failed download, a reply that is not a PNG or JPEG picture, or an address that is
//   not http or https leaves the view's image as it was.
// - `done`, when given, runs on the main queue once it is over: true when the image was set.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

void loadImageFromUrl(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                      std::function<void(bool)> done = {});
