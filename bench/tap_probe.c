// A probe preloaded into the app (LD_PRELOAD) by bench/tap_latency.sh: a thread of its own clicks
// the window through the X server (XTest, as a pointer would), and the probe times each click to
// the first frame SDL shows with what the click asked for. It changes nothing in the app, so the
// same probe measures any build of it. Window pixels are points at scale 1 (390 x 844).
//
// Settings (environment):
//   ORB_PROBE_MODE      "card": click the globe, time to the first frame showing the satellite
//                       card (its dark panel, a run of #0C0C10 across a row), then Escape closes
//                       it; "pass": open the list screen and its first row's details, then click
//                       the details' NEXT PASS button, time to the first frame showing the third
//                       pass (its row drawn at least nearly as it finally stands: correlation >=
//                       0.9 with the row as shown once it holds a pass and the popup's fade ended),
//                       then Escape closes the passes; "sky": open the right-hand menu, click
//                       its sky view button (StartAR), time to the first frame that draws the
//                       sky view: the frame after the first one showing the button's blue image
//                       (the view fades in from that frame on), then a second click on the button
//                       switches it off again (the menu stays open for the next tap);
//                       "sort": open the list screen, then per tap its header's sort button, a
//                       pick on the sort page (by name and newest first in turn) and its APPLY,
//                       timed to the first frame showing the list in the new order; "search":
//                       open the list screen, click its search bar, then per tap type a letter
//                       (ORB_PROBE_TEXT, an X key name, default "x") or take it away again, timed
//                       from the key to the first frame showing the rows found. Both judge a
//                       frame by the list's sixth and seventh rows: drawn at least nearly as they
//                       stand 3 s after the act (correlation >= 0.9) and no longer as before.
//   ORB_PROBE_TAP_AT    seconds after the window opened at which the first click comes
//                       (default 120)
//   ORB_PROBE_TAPS      clicks to time (default 20)
//   ORB_PROBE_REPORT    the file the report goes to (default /dev/stderr)
//   ORB_PROBE_DUMP      a directory: the frame shown as each tap is judged goes there (PPM)
// The report: a line "tap=I ms=M" per click ("ms=none" when nothing showed within 5 s, or 10 s
// for the passes, or 3 s for the list; "ms=none unchanged" when the list's rows ended as they
// were), a line "card_settled_ms=M" after each card (its slide ended) and "done" at the end.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double monotonic(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void pause_for(double seconds) {
  struct timespec t = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
  nanosleep(&t, NULL);
}

static double setting(const char* name, double fallback) {
  const char* text = getenv(name);
  return text && *text ? atof(text) : fallback;
}

// --- What SDL shows: a copy of the texture's pixels, kept up to date from its updates ---------
enum { kWidth = 390, kHeight = 844, kCardColour = 0x0C0C10 };
// The third pass's row in the passes popup: the popup at (20, 160), its table 50 below, rows of 40.
enum { kRowX = 24, kRowY = 292, kRowW = 342, kRowH = 36, kHistory = 600 };
// The list screen's rows watched for a sort or a search: the sixth data row's texts and the top
// of the seventh (the table at y 186, its header row 24 high, then rows of 100), every second
// pixel of them. They lie below the filter popup's panel (y 150 to 710), so while the popup fades
// they are only dimmed as a whole.
enum { kListX = 10, kListY = 712, kListW = 280, kListH = 130 };
// The list's controls: the search bar, the header row's sort button, and on the filter popup's
// sort page its first row (newest launch first), third row (by name) and the APPLY button.
enum { kSearchBarX = 195, kSearchBarY = 125, kSortButtonX = 22, kSortButtonY = 198 };
enum { kSortOptionX = 195, kSortOptionFirstY = 322, kSortOptionSecondY = 402 };
enum { kApplyX = 307, kApplyY = 672 };
enum { kListCells = (kListW / 2) * (kListH / 2) };

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static uint32_t shown[kWidth * kHeight];
static int shownWidth = 0, shownHeight = 0;
static Window xWindow = 0;
static double windowOpened = -1;

// Per click, filled by the present hook while `watching`.
static int watching = 0;
static double clickAt = 0, firstShown = -1, lastTopChange = -1;
static int cardTop = -1;
static double historyAt[kHistory];
static unsigned char history[kHistory][kRowW * kRowH];
static int historyCount = 0;
static unsigned char listHistory[kHistory][kListCells];

static unsigned char luminance(uint32_t argb) {
  const unsigned r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  return (unsigned char)((r * 77 + g * 150 + b * 29) >> 8);
}

// The watched list rows as shown now, into `cells` (under the lock).
static void listRows(unsigned char* cells) {
  int k = 0;
  for (int y = 0; y + 1 < kListH; y += 2)
    for (int x = 0; x + 1 < kListW; x += 2)
      cells[k++] = luminance(shown[(size_t)(kListY + y) * kWidth + kListX + x]);
}

// The top row of the card's panel on screen, or -1: the first row with 200 or more of its
// pixels exactly the panel's colour.
static int cardTopRow(void) {
  for (int y = 0; y < shownHeight && y < kHeight; ++y) {
    int run = 0;
    const uint32_t* row = shown + (size_t)y * kWidth;
    for (int x = 0; x < shownWidth && x < kWidth; ++x)
      if ((row[x] & 0xFFFFFF) == kCardColour) ++run;
    if (run >= 200) return y;
  }
  return -1;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  static int (*real)(SDL_Texture*, const SDL_Rect*, const void*, int);
  if (!real)
    real = (int (*)(SDL_Texture*, const SDL_Rect*, const void*, int))dlsym(RTLD_NEXT,
                                                                           "SDL_UpdateTexture");
  int w = 0, h = 0;
  SDL_QueryTexture(texture, NULL, NULL, &w, &h);
  pthread_mutex_lock(&lock);
  shownWidth = w;
  shownHeight = h;
  const int x0 = rect ? rect->x : 0, y0 = rect ? rect->y : 0;
  const int rw = rect ? rect->w : w, rh = rect ? rect->h : h;
  for (int y = 0; y < rh; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= kHeight) continue;
    const int n = (x0 + rw > kWidth ? kWidth - x0 : rw);
    if (n > 0 && x0 >= 0)
      memcpy(shown + (size_t)ty * kWidth + x0, (const char*)pixels + (size_t)y * pitch,
             (size_t)n * 4);
  }
  pthread_mutex_unlock(&lock);
  return real(texture, rect, pixels, pitch);
}

static int mode_pass(void) {
  const char* mode = getenv("ORB_PROBE_MODE");
  return mode && strcmp(mode, "pass") == 0;
}

static int mode_is(const char* name) {
  const char* mode = getenv("ORB_PROBE_MODE");
  return mode && strcmp(mode, name) == 0;
}

static int mode_list(void) {
  return mode_is("sort") || mode_is("search");
}

// The letter typed into the list's search bar (an X key name, default "x").
static const char* searchLetter(void) {
  const char* text = getenv("ORB_PROBE_TEXT");
  return text && *text ? text : "x";
}

static int mode_sky(void) {
  const char* mode = getenv("ORB_PROBE_MODE");
  return mode && strcmp(mode, "sky") == 0;
}

// The sky view's button, in the right-hand menu once it is open. Once the click has switched
// the view on it shows its blue image, (0, 122, 255): the frame with ten or more such pixels
// there shows the click's answer (the button pressed is drawn pale, not blue).
enum { kSkyButtonX = 358, kSkyButtonY = 277, kSkyButtonHalf = 16 };
static int skyButtonBlue(void) {
  int blue = 0;
  for (int y = kSkyButtonY - kSkyButtonHalf; y < kSkyButtonY + kSkyButtonHalf; ++y)
    for (int x = kSkyButtonX - kSkyButtonHalf; x < kSkyButtonX + kSkyButtonHalf; ++x) {
      const uint32_t p = shown[(size_t)y * kWidth + x];
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r <= 40 && g >= 90 && g <= 150 && b >= 190) ++blue;
    }
  return blue >= 10;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  const double now = monotonic();
  // The window shown, as the X server knows it (the clicks go there).
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  const int known = window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
  pthread_mutex_lock(&lock);
  if (known && xWindow != info.info.x11.window) {
    xWindow = info.info.x11.window;
    windowOpened = now;
  }
  if (watching) {
    if (mode_sky()) {
      if (firstShown < 0) {
        if (skyButtonBlue()) firstShown = now;
      } else if (lastTopChange < 0) {
        lastTopChange = now;
      }
    } else if (mode_list()) {
      if (historyCount < kHistory) {
        historyAt[historyCount] = now;
        listRows(listHistory[historyCount]);
        ++historyCount;
      }
    } else if (mode_pass()) {
      if (historyCount < kHistory) {
        historyAt[historyCount] = now;
        for (int y = 0; y < kRowH; ++y)
          for (int x = 0; x < kRowW; ++x)
            history[historyCount][y * kRowW + x] =
                luminance(shown[(size_t)(kRowY + y) * kWidth + kRowX + x]);
        ++historyCount;
      }
    } else {
      const int top = cardTopRow();
      if (top >= 0 && firstShown < 0) firstShown = now;
      if (top != cardTop) {
        cardTop = top;
        lastTopChange = now;
      }
    }
  }
  pthread_mutex_unlock(&lock);
}

// With ORB_PROBE_DUMP (a directory), the frame shown as each tap is judged, as NAME-I.ppm.
static void dump(const char* name, int tap) {
  const char* dir = getenv("ORB_PROBE_DUMP");
  if (!dir || !*dir) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/%s-%d.ppm", dir, name, tap);
  FILE* file = fopen(path, "wb");
  if (!file) return;
  fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
  pthread_mutex_lock(&lock);
  for (size_t i = 0; i < (size_t)kWidth * kHeight; ++i) {
    const unsigned char rgb[3] = {(unsigned char)(shown[i] >> 16), (unsigned char)(shown[i] >> 8),
                                  (unsigned char)shown[i]};
    fwrite(rgb, 1, 3, file);
  }
  pthread_mutex_unlock(&lock);
  fclose(file);
}

// --- The clicking thread -----------------------------------------------------------------------
static Display* display;
static FILE* out;

static void click(int x, int y) {
  Window child;
  int rootX = 0, rootY = 0;
  XTranslateCoordinates(display, xWindow, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
  XFlush(display);
  pause_for(0.05);
  pthread_mutex_lock(&lock);
  clickAt = monotonic();
  firstShown = -1;
  lastTopChange = -1;
  cardTop = -1;
  historyCount = 0;
  watching = 1;
  pthread_mutex_unlock(&lock);
  XTestFakeButtonEvent(display, 1, True, 0);
  XFlush(display);
  pause_for(0.03);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
}

static void escape(void) {
  const KeyCode code = XKeysymToKeycode(display, XK_Escape);
  XTestFakeKeyEvent(display, code, True, 0);
  XFlush(display);
  pause_for(0.03);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

// One key pressed and let go, as a keyboard would; with `watch` the press is the moment timed.
static void typeKey(KeySym key, int watch) {
  const KeyCode code = XKeysymToKeycode(display, key);
  if (watch) {
    pthread_mutex_lock(&lock);
    clickAt = monotonic();
    historyCount = 0;
    watching = 1;
    pthread_mutex_unlock(&lock);
  }
  XTestFakeKeyEvent(display, code, True, 0);
  XFlush(display);
  pause_for(0.03);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

static void plainClick(int x, int y) {
  click(x, y);
  pthread_mutex_lock(&lock);
  watching = 0;
  pthread_mutex_unlock(&lock);
}

// Pearson correlation of two pictures' luminance, `n` pixels each (a uniform dimming over either
// leaves it as it is).
static double correlationOf(const unsigned char* a, const unsigned char* b, int n) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (int i = 0; i < n; ++i) {
    sa += a[i];
    sb += b[i];
    saa += (double)a[i] * a[i];
    sbb += (double)b[i] * b[i];
    sab += (double)a[i] * b[i];
  }
  const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? cov / sqrt(va * vb) : 0;
}

static double correlation(const unsigned char* a, const unsigned char* b) {
  return correlationOf(a, b, kRowW * kRowH);
}

static void timeCard(int tap, int x, int y) {
  click(x, y);
  for (double waited = 0; waited < 5; waited += 0.01) {
    pthread_mutex_lock(&lock);
    const double at = firstShown;
    pthread_mutex_unlock(&lock);
    if (at >= 0) break;
    pause_for(0.01);
  }
  pause_for(1.5);
  pthread_mutex_lock(&lock);
  watching = 0;
  const double shownAt = firstShown, settled = lastTopChange, at = clickAt;
  const int top = cardTop;
  pthread_mutex_unlock(&lock);
  if (shownAt >= 0) {
    fprintf(out, "tap=%d ms=%.1f\n", tap, (shownAt - at) * 1000);
    fprintf(out, "card_settled_ms=%.1f top=%d\n", (settled - at) * 1000, top);
  } else {
    fprintf(out, "tap=%d ms=none\n", tap);
  }
  fflush(out);
  dump("card", tap);
  escape();
  pause_for(1.5);
}

// Whether the third pass row holds a pass, not the footer: a pass row has its alarm button at the
// left (dark pixels where the footer's centred text never reaches).
static int thirdRowIsPass(const unsigned char* row) {
  int dark = 0;
  for (int y = 6; y < kRowH - 6; ++y)
    for (int x = 36 - kRowX; x < 56 - kRowX; ++x)
      if (row[y * kRowW + x] < 160) ++dark;
  return dark >= 10;
}

static void timePasses(int tap) {
  // The last tap's passes must be gone from the screen first (at most 5 s): the same passes drawn
  // again must not count as this tap's.
  for (double waited = 0; waited < 5; waited += 0.05) {
    pthread_mutex_lock(&lock);
    unsigned char row[kRowW * kRowH];
    for (int y = 0; y < kRowH; ++y)
      for (int x = 0; x < kRowW; ++x)
        row[y * kRowW + x] = luminance(shown[(size_t)(kRowY + y) * kWidth + kRowX + x]);
    pthread_mutex_unlock(&lock);
    if (!thirdRowIsPass(row)) break;
    pause_for(0.05);
  }
  click(90, 710);  // the details popup's NEXT PASS button
  // Until the third row holds a pass (at most 10 s), then a moment for the popup's fade to end.
  int found = 0;
  for (double waited = 0; waited < 10 && !found; waited += 0.02) {
    pause_for(0.02);
    pthread_mutex_lock(&lock);
    found = historyCount > 0 && thirdRowIsPass(history[historyCount - 1]);
    pthread_mutex_unlock(&lock);
  }
  pause_for(0.5);
  pthread_mutex_lock(&lock);
  watching = 0;
  const double at = clickAt;
  double shownAt = -1;
  if (found && historyCount > 0) {
    const unsigned char* final = history[historyCount - 1];
    // Only after a frame without a pass in the row: the list was emptied for this tap.
    int cleared = 0;
    while (cleared < historyCount && thirdRowIsPass(history[cleared])) ++cleared;
    for (int i = cleared; i < historyCount; ++i)
      if (thirdRowIsPass(history[i]) && correlation(history[i], final) >= 0.9) {
        shownAt = historyAt[i];
        break;
      }
  }
  pthread_mutex_unlock(&lock);
  if (shownAt >= 0)
    fprintf(out, "tap=%d ms=%.1f\n", tap, (shownAt - at) * 1000);
  else
    fprintf(out, "tap=%d ms=none\n", tap);
  fflush(out);
  dump("pass", tap);
  escape();
  pause_for(1.5);
}

static void timeSky(int tap) {
  click(kSkyButtonX, kSkyButtonY);
  for (double waited = 0; waited < 20; waited += 0.01) {
    pthread_mutex_lock(&lock);
    const double at = lastTopChange;
    pthread_mutex_unlock(&lock);
    if (at >= 0) break;
    pause_for(0.01);
  }
  pthread_mutex_lock(&lock);
  watching = 0;
  const double answered = firstShown, drawn = lastTopChange, at = clickAt;
  pthread_mutex_unlock(&lock);
  if (drawn >= 0)
    fprintf(out, "tap=%d answer_ms=%.1f ms=%.1f\n", tap, (answered - at) * 1000,
            (drawn - at) * 1000);
  else
    fprintf(out, "tap=%d ms=none\n", tap);
  fflush(out);
  dump("sky", tap);
  // The same button switches the view off again. Escape would not: the open menu is the
  // frontmost thing it closes, and the next click would then miss the button.
  plainClick(kSkyButtonX, kSkyButtonY);
  pause_for(4.0);
}

// The list's sort and search: `act` (a click on the sort page's APPLY, or a key typed into the
// search bar) changes the rows shown; the time to the first frame whose watched rows are drawn at
// least nearly as they finally stand (correlation >= 0.9 with the rows 3 s after the act), once
// they differ from the rows before (correlation below 0.9). Rows that end as they were: "none".
static void timeListChange(int tap, const char* name, void (*act)(int), int arg) {
  static unsigned char before[kListCells];
  pthread_mutex_lock(&lock);
  listRows(before);
  pthread_mutex_unlock(&lock);
  act(arg);
  pause_for(3.0);
  pthread_mutex_lock(&lock);
  watching = 0;
  const double at = clickAt;
  double shownAt = -1;
  int unchanged = 1;
  if (historyCount > 0) {
    const unsigned char* final = listHistory[historyCount - 1];
    unchanged = correlationOf(before, final, kListCells) >= 0.9;
    for (int i = 0; i < historyCount && !unchanged; ++i)
      if (correlationOf(listHistory[i], final, kListCells) >= 0.9) {
        shownAt = historyAt[i];
        break;
      }
  }
  const int frames = historyCount;
  pthread_mutex_unlock(&lock);
  if (shownAt >= 0)
    fprintf(out, "tap=%d ms=%.1f frames=%d\n", tap, (shownAt - at) * 1000, frames);
  else
    fprintf(out, "tap=%d ms=none%s frames=%d\n", tap, unchanged ? " unchanged" : "", frames);
  fflush(out);
  dump(name, tap);
}

// The list header's sort button opens the sort page; a pick, then its APPLY is timed.
static void clickApply(int unused) {
  (void)unused;
  click(kApplyX, kApplyY);
}

static void timeSort(int tap) {
  plainClick(kSortButtonX, kSortButtonY);
  pause_for(1.0);
  // Taps alternate between two orders, so each changes the rows.
  plainClick(kSortOptionX, tap % 2 == 0 ? kSortOptionSecondY : kSortOptionFirstY);
  pause_for(0.5);
  if (tap == 0) dump("sortpage", 0);
  timeListChange(tap, "sort", clickApply, 0);
  pause_for(1.0);
}

// Typing into the search bar: even taps type the search text's letter, odd ones take it away.
static void typeSearch(int tap) {
  typeKey(tap % 2 == 0 ? XStringToKeysym(searchLetter()) : XK_BackSpace, 1);
}

static void timeSearch(int tap) {
  timeListChange(tap, "search", typeSearch, tap);
  pause_for(1.0);
}

static void* drive(void* unused) {
  (void)unused;
  const double tapAt = setting("ORB_PROBE_TAP_AT", 120);
  const int taps = (int)setting("ORB_PROBE_TAPS", 20);
  for (;;) {
    pthread_mutex_lock(&lock);
    const double opened = windowOpened;
    pthread_mutex_unlock(&lock);
    if (opened >= 0 && monotonic() - opened >= tapAt) break;
    pause_for(0.1);
  }
  const char* path = getenv("ORB_PROBE_REPORT");
  out = fopen(path && *path ? path : "/dev/stderr", "a");
  if (!out) return NULL;
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(out, "no display\n");
    fclose(out);
    return NULL;
  }
  // The service's welcome notice, when it shows, goes first (its DISMISS button); without it the
  // click opens a card, which Escape closes.
  plainClick(270, 353);
  pause_for(2.0);
  escape();
  pause_for(2.0);
  if (mode_sky()) {
    plainClick(358, 117);  // the right-hand menu opens
    pause_for(2.0);
    dump("menu", 0);
    for (int i = 0; i < taps; ++i) timeSky(i);
  } else if (mode_list()) {
    plainClick(47, 774);  // the main screen's list button
    pause_for(3.0);
    dump("list", 0);
    if (mode_is("search")) {
      plainClick(kSearchBarX, kSearchBarY);  // the search bar takes the keyboard
      pause_for(1.0);
      for (int i = 0; i < taps; ++i) timeSearch(i);
    } else {
      for (int i = 0; i < taps; ++i) timeSort(i);
    }
  } else if (mode_pass()) {
    plainClick(47, 774);  // the main screen's list button
    pause_for(3.0);
    dump("list", 0);
    plainClick(195, 236);  // the list's first row: its details
    pause_for(3.0);
    dump("details", 0);
    for (int i = 0; i < taps; ++i) timePasses(i);
  } else {
    // Spots over the globe, away from where the card rises; each click selects the satellite
    // nearest it.
    static const int spots[][2] = {{195, 300}, {140, 360}, {250, 360}, {195, 420},
                                   {150, 260}, {240, 260}, {120, 420}, {270, 420}};
    const int count = (int)(sizeof spots / sizeof spots[0]);
    for (int i = 0; i < taps; ++i) timeCard(i, spots[i % count][0], spots[i % count][1]);
  }
  fprintf(out, "done\n");
  fclose(out);
  XCloseDisplay(display);
  return NULL;
}

__attribute__((constructor)) static void startDriving(void) {
  pthread_t thread;
  if (pthread_create(&thread, NULL, drive, NULL) == 0) pthread_detach(thread);
}
