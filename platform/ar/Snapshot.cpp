// The pose slots the render callback writes and the main thread applies.
#include "platform/ar/Snapshot.h"

namespace platform::ar {

void PoseSlots::write(const std::shared_ptr<Node>& node, NodePose pose) {
  if (!node) return;
  std::lock_guard lock(mutex_);
  ++writes_;
  for (auto& [held, waiting] : pending_)
    if (!held.owner_before(node) && !node.owner_before(held)) {
      waiting = std::move(pose);
      return;
    }
  pending_.emplace_back(node, std::move(pose));
}

std::vector<std::pair<std::weak_ptr<Node>, NodePose>> PoseSlots::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(pending_, {});
}

uint64_t PoseSlots::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

}  // namespace platform::ar
