// The end of a worker thread that runs a GLib main loop of its own (the desktop's services over
// GDBus): what it is doing is cancelled, its loop is told to quit, and it is joined.
#pragma once

#include <gio/gio.h>

#include <thread>

namespace platform {

// Cancels `cancellable`, queues the quit of `loop` on `context` (seen whenever the loop runs, even
// if it has not started yet) and joins `worker`. The three GLib objects stay the caller's.
inline void quitAndJoin(GMainContext* context, GMainLoop* loop, GCancellable* cancellable,
                        std::thread& worker) {
  g_cancellable_cancel(cancellable);
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop, nullptr);
  g_source_attach(quit, context);
  g_source_unref(quit);
  worker.join();
}

}  // namespace platform
