// Watching an AR view's render thread from a test: that it stays asleep.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ar/SceneView.h"

namespace orbtest {

// The render thread renders no frame and its loop does not go round in a bounded wait in which,
// at 60 frames a second, it would go round several times (a frame under way ends first).
inline void expectRenderThreadAsleep(platform::ar::SceneView& view) {
  view.waitForFrames(view.framesRendered() + 1, 0.1);
  const uint64_t frames = view.framesRendered();
  const uint64_t passes = view.renderLoopPasses();
  EXPECT_FALSE(view.waitForFrames(frames + 1, 0.15));
  EXPECT_EQ(view.framesRendered(), frames);
  EXPECT_EQ(view.renderLoopPasses(), passes);
}

}  // namespace orbtest
