// One console line per missing named image.
#include "platform/window/MissingImages.h"

#include <mutex>
#include <set>

#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"

namespace window {

void reportMissingImage(const std::string& name) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // insert fails for a name already in the set, so each name warns once per run; the lock covers
    // only the set, and the warning is written after it is released.
    if (!reported.insert(name).second) return;
  }
  platform::consoleWarning("image: no image named \"" + name + "\" (images/" + name +
                           ".png in the resources); it is not drawn");
}

}  // namespace window
