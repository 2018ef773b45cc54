// A probe preloaded into the app (LD_PRELOAD) by bench/window_frames.sh: it counts the window's
// frames as SDL shows them, drives a drag with the left button through the app's own event
// loop (SDL_PollEvent, SDL_WaitEventTimeout and SDL_PeepEvents, whichever the build calls), and
// reports the frame rate and the main thread's CPU while the drag lasts. It changes
// nothing in the app, so the same probe measures any build of it.
//
// Settings (environment):
//   ORB_PROBE_DRAG_AT   seconds after the first event poll at which the drag starts (default 150)
//   ORB_PROBE_DRAG_FOR  seconds the drag lasts (default 20)
//   ORB_PROBE_X, ORB_PROBE_Y  the centre of the drag's circle, window pixels (default 195, 420)
//   ORB_PROBE_RADIUS    the circle's radius in pixels (default 60); one turn takes 4 s
//   ORB_PROBE_REPORT    the file the report goes to (default /dev/stderr)
//   ORB_PROBE_STILL_FROM  seconds after the first event poll from which the frames shown before
//                       the drag, nothing touched, are timed (default: the drag's length before it)
// The report, written when the drag ends: a line "still_frames=N seconds=S" for the same length
// of time before the drag; "still_gaps_ms: frames=N mean=M p50=P p90=Q max=X" for the gaps
// between the frames shown from ORB_PROBE_STILL_FROM to the drag (evenly spaced frames have p90
// and max near the mean); then
//   frames=N seconds=S fps=F worst_gap_ms=G main_cpu_s=C
//   process_cpu_s=C cpu_ms_per_frame=M
//   gaps_in_60hz_frames: 1=N 2=N 3=N 4+=N
// the second one the whole process's CPU during the drag (every thread) and its share per frame
// shown, the last one counting the gaps between the drag's frames by the display frames they
// span.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double setting(const char* name, double fallback) {
  const char* text = getenv(name);
  return text && *text ? atof(text) : fallback;
}

static double started = -1, dragAt, dragFor, centreX, centreY, radius;
static int phase = 0;  // 0 before, 1 pressed, 2 released, 3 reported
static double lastMotion = 0, lastPresent = -1, worstGap = 0, mainCpuAtStart = 0,
              processCpuAtStart = 0;
static long framesBefore = 0, framesDuring = 0;
// Gaps between shown frames during the drag, by how many 60 Hz display frames they span
// (1, 2, 3, 4 or more): at 30 frames a second every gap spans 2; a 3 is a missed slot.
static long gaps[4] = {0, 0, 0, 0};
static Uint32 windowId = 0;
// The frames shown while nothing is touched, before the drag: the gaps between them.
enum { kStillGaps = 20000 };
static double stillFrom = -1, lastStill = -1;
static double stillGaps[kStillGaps];
static long stillGapCount = 0, stillFrames = 0;

static int byValue(const void* a, const void* b) {
  const double l = *(const double*)a, r = *(const double*)b;
  return l < r ? -1 : l > r;
}

static void begin(void) {
  if (started >= 0) return;
  started = seconds(CLOCK_MONOTONIC);
  dragAt = setting("ORB_PROBE_DRAG_AT", 150);
  dragFor = setting("ORB_PROBE_DRAG_FOR", 20);
  centreX = setting("ORB_PROBE_X", 195);
  centreY = setting("ORB_PROBE_Y", 420);
  radius = setting("ORB_PROBE_RADIUS", 60);
  stillFrom = setting("ORB_PROBE_STILL_FROM", dragAt - dragFor);
}

static void report(void) {
  const char* path = getenv("ORB_PROBE_REPORT");
  FILE* out = fopen(path && *path ? path : "/dev/stderr", "a");
  if (!out) return;
  fprintf(out, "still_frames=%ld seconds=%.1f\n", framesBefore, dragFor);
  if (stillGapCount > 0) {
    double sum = 0;
    for (long i = 0; i < stillGapCount; ++i) sum += stillGaps[i];
    qsort(stillGaps, (size_t)stillGapCount, sizeof stillGaps[0], byValue);
    fprintf(out, "still_gaps_ms: frames=%ld seconds=%.1f mean=%.0f p50=%.0f p90=%.0f max=%.0f\n",
            stillFrames, dragAt - stillFrom, sum / stillGapCount * 1000,
            stillGaps[stillGapCount / 2] * 1000, stillGaps[stillGapCount * 9 / 10] * 1000,
            stillGaps[stillGapCount - 1] * 1000);
  } else {
    fprintf(out, "still_gaps_ms: frames=%ld seconds=%.1f\n", stillFrames, dragAt - stillFrom);
  }
  fprintf(out, "frames=%ld seconds=%.1f fps=%.1f worst_gap_ms=%.0f main_cpu_s=%.2f\n", framesDuring,
          dragFor, framesDuring / dragFor, worstGap * 1000,
          seconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuAtStart);
  const double processCpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtStart;
  fprintf(out, "process_cpu_s=%.2f cpu_ms_per_frame=%.1f\n", processCpu,
          framesDuring > 0 ? processCpu * 1000 / framesDuring : 0.0);
  fprintf(out, "gaps_in_60hz_frames: 1=%ld 2=%ld 3=%ld 4+=%ld\n", gaps[0], gaps[1], gaps[2],
          gaps[3]);
  fclose(out);
}

// The next made-up event, if one is due: the press, a motion every 8 ms, the release.
static int madeUp(SDL_Event* event) {
  begin();
  const double now = seconds(CLOCK_MONOTONIC) - started;
  if (!event || phase >= 2 || now < dragAt) return 0;
  const double t = now - dragAt;
  const double turn = t * 2 * M_PI / 4.0;
  const int x = (int)lround(centreX + radius * sin(turn));
  const int y = (int)lround(centreY - radius * cos(turn) + radius);
  SDL_zerop(event);
  if (phase == 0) {
    phase = 1;
    mainCpuAtStart = seconds(CLOCK_THREAD_CPUTIME_ID);
    processCpuAtStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    lastPresent = -1;
    event->type = SDL_MOUSEBUTTONDOWN;
    event->button.windowID = windowId;
    event->button.button = SDL_BUTTON_LEFT;
    event->button.state = SDL_PRESSED;
    event->button.clicks = 1;
    event->button.x = (int)centreX;
    event->button.y = (int)centreY;
    return 1;
  }
  if (t >= dragFor) {
    phase = 2;
    event->type = SDL_MOUSEBUTTONUP;
    event->button.windowID = windowId;
    event->button.button = SDL_BUTTON_LEFT;
    event->button.state = SDL_RELEASED;
    event->button.x = x;
    event->button.y = y;
    report();
    return 1;
  }
  if (now - lastMotion < 0.008) return 0;
  lastMotion = now;
  event->type = SDL_MOUSEMOTION;
  event->motion.windowID = windowId;
  event->motion.state = SDL_BUTTON_LMASK;
  event->motion.x = x;
  event->motion.y = y;
  return 1;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static SDL_Window* (*real)(const char*, int, int, int, int, Uint32);
  if (!real)
    real = (SDL_Window * (*)(const char*, int, int, int, int, Uint32))
        dlsym(RTLD_NEXT, "SDL_CreateWindow");
  SDL_Window* window = real(title, x, y, w, h, flags);
  if (window) windowId = SDL_GetWindowID(window);
  return window;
}

int SDL_PollEvent(SDL_Event* event) {
  static int (*real)(SDL_Event*);
  if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
  if (madeUp(event)) return 1;
  return real(event);
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static int (*real)(SDL_Event*, int);
  if (!real) real = (int (*)(SDL_Event*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
  if (madeUp(event)) return 1;
  // While dragging, wait no longer than the next motion.
  if (phase == 1 && timeout > 8) timeout = 8;
  return real(event, timeout);
}

// On X11 the window waits on the display's connection itself and takes what SDL holds with
// SDL_PeepEvents: the drag's events come in there too, one as each wait ends.
int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType) {
  static int (*real)(SDL_Event*, int, SDL_eventaction, Uint32, Uint32);
  if (!real)
    real = (int (*)(SDL_Event*, int, SDL_eventaction, Uint32, Uint32))dlsym(RTLD_NEXT,
                                                                            "SDL_PeepEvents");
  if (action == SDL_GETEVENT && numevents > 0 && minType == SDL_FIRSTEVENT &&
      maxType == SDL_LASTEVENT && madeUp(events))
    return 1;
  return real(events, numevents, action, minType, maxType);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  begin();
  const double now = seconds(CLOCK_MONOTONIC) - started;
  if (phase == 0 && now >= dragAt - dragFor) ++framesBefore;
  if (phase == 0 && now >= stillFrom) {
    ++stillFrames;
    if (lastStill >= 0 && stillGapCount < kStillGaps) stillGaps[stillGapCount++] = now - lastStill;
    lastStill = now;
  }
  if (phase == 1) {
    ++framesDuring;
    if (lastPresent >= 0) {
      const double gap = now - lastPresent;
      if (gap > worstGap) worstGap = gap;
      const long spans = lround(gap * 60);
      ++gaps[spans <= 1 ? 0 : spans >= 4 ? 3 : spans - 1];
    }
    lastPresent = now;
  }
}
