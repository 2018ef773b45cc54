// The AR view's picture: sky, horizon, compass marks and the projected nodes.
#include "platform/window/ArSceneDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "platform/window/BandWorkers.h"
#include "platform/window/DiscRasteriser.h"

namespace window {

namespace {

using platform::ar::DrawItem;
using platform::ar::DrawnGeometry;
using platform::ar::DrawnText;
using platform::ar::Geometry;
using platform::ar::kZNear;
using platform::ar::ProjectionBasis;
using platform::ar::Vector3;
using platform::ar::ViewProjection;

constexpr double kPi = 3.14159265358979323846;

void setColour(cairo_t* cr, const platform::ar::Colour& c, double opacity) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, std::clamp(c.alpha * opacity, 0.0, 1.0));
}

void setColor(cairo_t* cr, ui::Color c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void drawSky(cairo_t* cr, const ViewProjection& view, TextPainter& text) {
  const double w = view.width, h = view.height;
  const Vector3 forward = view.forward();
  const double elevation = std::asin(std::clamp(forward.y, -1.0, 1.0));
  const double horizon = h / 2 + view.focalLength() * std::tan(elevation);

  setColor(cr, kArSkyColor);
  cairo_rectangle(cr, 0, 0, w, std::clamp(horizon, 0.0, h));
  cairo_fill(cr);
  setColor(cr, kArGroundColor);
  cairo_rectangle(cr, 0, std::clamp(horizon, 0.0, h), w, h - std::clamp(horizon, 0.0, h));
  cairo_fill(cr);
  if (horizon < -40 || horizon > h + 40) return;

  setColor(cr, kArHorizonColor);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 0, horizon);
  cairo_line_to(cr, w, horizon);
  cairo_stroke(cr);

  static const char* kLetters[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double a = degrees * kPi / 180;
    const Vector3 far{std::sin(a) * 1000, 0, -std::cos(a) * 1000};
    if (view.viewDepth(far) <= 0) continue;
    const Vector3 p = view.project(far);
    if (p.x < -40 || p.x > w + 40) continue;
    const bool major = degrees % 45 == 0;
    cairo_move_to(cr, p.x, horizon - (major ? 10 : 5));
    cairo_line_to(cr, p.x, horizon + (major ? 10 : 5));
    cairo_stroke(cr);
    if (major) {
      const auto runs = plainRuns(kLetters[degrees / 45], ui::Font::bold(13), kArHorizonColor);
      const ui::Size size = text.measure(runs, 0, {});
      text.draw(cr, runs,
                {p.x - size.width / 2, horizon - 14 - size.height, size.width, size.height}, {});
    }
  }
}

struct Placed {
  const DrawItem* item;
  double depth;
  Vector3 centre;  // spheres: the centre projected into the view
  double radius;   // spheres: the projected radius, points
};

// The target's pixels when discs can go into them directly: an image surface, a transform that
// only scales (evenly) and shifts, a clip that is one pixel rectangle. Otherwise Cairo draws.
struct DirectPixels {
  PixelSpan span;
  double scale = 1, x0 = 0, y0 = 0;  // user point to pixel: p * scale + origin
};

std::optional<DirectPixels> directPixels(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
  double deviceScaleX = 1, deviceScaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &deviceScaleX, &deviceScaleY);
  if (deviceScaleX != 1 || deviceScaleY != 1) return std::nullopt;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return std::nullopt;
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  const bool single = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
  cairo_rectangle_t clip{};
  if (single) clip = clips->rectangles[0];
  cairo_rectangle_list_destroy(clips);
  if (!single) return std::nullopt;
  DirectPixels out;
  out.scale = m.xx;
  out.x0 = m.x0 + offsetX;
  out.y0 = m.y0 + offsetY;
  cairo_surface_flush(target);
  out.span.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  out.span.strideWords = cairo_image_surface_get_stride(target) / 4;
  if (!out.span.data) return std::nullopt;
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  out.span.x0 = std::clamp(static_cast<int>(std::lround(clip.x * out.scale + out.x0)), 0, width);
  out.span.y0 = std::clamp(static_cast<int>(std::lround(clip.y * out.scale + out.y0)), 0, height);
  out.span.x1 =
      std::clamp(static_cast<int>(std::lround((clip.x + clip.width) * out.scale + out.x0)),
                 out.span.x0, width);
  out.span.y1 =
      std::clamp(static_cast<int>(std::lround((clip.y + clip.height) * out.scale + out.y0)),
                 out.span.y0, height);
  return out;
}

// One flat disc of a sphere's look, in view points.
struct LookDisc {
  double x = 0, y = 0, radius = 0;
  double red = 0, green = 0, blue = 0, alpha = 0;
};

// The discs a sphere is drawn with, lit from the upper left: the colour a little darkened, and on
// one large enough a lighter spot off the middle (two plain fills: gradients cost too much for
// thousands of nodes), at the sphere's projected centre and radius. Gives how many.
int sphereLook(const Placed& sphere, std::array<LookDisc, 2>& discs) {
  const Vector3& p = sphere.centre;
  const double r = sphere.radius;
  const DrawItem& item = *sphere.item;
  const auto& c = item.geometry.colour;
  const double a = std::clamp(c.alpha * item.opacity, 0.0, 1.0);
  discs[0] = {p.x, p.y, r, c.red * 0.85, c.green * 0.85, c.blue * 0.85, a};
  if (r < 3) return 1;
  discs[1] = {p.x - r * 0.3,
              p.y - r * 0.3,
              r * 0.45,
              std::min(1.0, c.red * 0.75 + 0.25),
              std::min(1.0, c.green * 0.75 + 0.25),
              std::min(1.0, c.blue * 0.75 + 0.25),
              a * 0.6};
  return 2;
}

// A sphere's discs straight into the pixels.
void sphereDiscs(const Placed& sphere, const DirectPixels& direct, std::vector<Disc>& out) {
  std::array<LookDisc, 2> look;
  const int count = sphereLook(sphere, look);
  for (int i = 0; i < count; ++i) {
    const LookDisc& d = look[static_cast<size_t>(i)];
    out.push_back(Disc{static_cast<float>(d.x * direct.scale + direct.x0),
                       static_cast<float>(d.y * direct.scale + direct.y0),
                       static_cast<float>(d.radius * direct.scale), static_cast<float>(d.red),
                       static_cast<float>(d.green), static_cast<float>(d.blue),
                       static_cast<float>(d.alpha)});
  }
}

// Threads that draw a long run of discs in bands of rows, the caller's included: half the
// machine's cores, at most four.
BandWorkers& discWorkers() {
  static BandWorkers workers(
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4) - 1);
  return workers;
}

// A sphere through Cairo (a target whose pixels cannot be written directly).
void drawSphere(cairo_t* cr, const Placed& sphere) {
  std::array<LookDisc, 2> look;
  const int count = sphereLook(sphere, look);
  for (int i = 0; i < count; ++i) {
    const LookDisc& d = look[static_cast<size_t>(i)];
    cairo_arc(cr, d.x, d.y, d.radius, 0, 2 * kPi);
    cairo_set_source_rgba(cr, d.red, d.green, d.blue, d.alpha);
    cairo_fill(cr);
  }
}

void drawCylinder(cairo_t* cr, const ProjectionBasis& view, const DrawItem& item) {
  const DrawnGeometry& g = item.geometry;
  Vector3 a = item.world.transformPoint({0, -g.height / 2, 0});
  Vector3 b = item.world.transformPoint({0, g.height / 2, 0});
  double da = view.viewDepth(a), db = view.viewDepth(b);
  if (da <= kZNear && db <= kZNear) return;
  if (da <= kZNear) a = a + (b - a) * ((kZNear - da) / (db - da)), da = kZNear;
  if (db <= kZNear) b = b + (a - b) * ((kZNear - db) / (da - db)), db = kZNear;
  const Vector3 pa = view.project(a), pb = view.project(b);
  const double depth = (da + db) / 2;
  const double width =
      std::max(kMinLine, 2 * view.focal * g.radius * item.world.maxScale() / depth);
  setColour(cr, g.colour, item.opacity);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, pa.x, pa.y);
  cairo_line_to(cr, pb.x, pb.y);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void drawText(cairo_t* cr, const ProjectionBasis& view, const DrawItem& item,
              const DrawnText* words, double depth, TextPainter& text) {
  if (!words || words->text.empty()) return;
  const double size = view.focal * words->fontSize * item.world.column(1).length() / depth;
  if (size < kMinTextPoints || size > view.height * 2) return;
  const Vector3 p = view.project(item.world.position());
  const auto& c = item.geometry.colour;
  const auto runs =
      plainRuns(words->text, ui::Font{words->font, size},
                ui::Color{c.red, c.green, c.blue, std::clamp(c.alpha * item.opacity, 0.0, 1.0)});
  const ui::Size measured = text.measure(runs, 0, {});
  // The baseline sits about four fifths down the line.
  const double top = p.y - measured.height * 0.8;
  text.draw(cr, runs, {p.x, top, measured.width + 1, measured.height}, {});
}

// Where an item falls in the view: whether it is drawn at all, its depth, its projected centre
// and radius, and how many target pixels a second it may move (0: it does not turn).
struct Spot {
  double depth = 0;
  Vector3 centre;
  double radius = 0;
  double turnPixels = 0;
  bool shown = false;
};

Spot placeItem(const DrawItem& item, const ProjectionBasis& basis, double pixelsPerPoint) {
  Spot spot;
  if (item.opacity <= 0) return spot;
  Vector3 centre = item.world.position();
  if (item.geometry.kind == Geometry::Kind::cylinder) centre = item.world.transformPoint({});
  const double depth = basis.viewDepth(centre);
  if (depth <= kZNear && item.geometry.kind != Geometry::Kind::cylinder) return spot;
  spot.depth = depth;
  const bool turns = item.fastestTurn > 0 && depth > kZNear;
  if (item.geometry.kind == Geometry::Kind::sphere || turns) spot.centre = basis.project(centre);
  if (item.geometry.kind == Geometry::Kind::sphere) {
    // Off the view: not worth sorting.
    const Vector3& p = spot.centre;
    spot.radius =
        std::max(kMinDot, basis.focal * item.geometry.radius * item.world.maxScale() / depth);
    const double r = spot.radius;
    if (p.x + r < 0 || p.y + r < 0 || p.x - r > basis.width || p.y - r > basis.height)
      return Spot{};
  }
  if (turns) {
    const Vector3& p = spot.centre;
    const double off = std::hypot(p.x - basis.width / 2, p.y - basis.height / 2) / basis.focal;
    spot.turnPixels = basis.focal * pixelsPerPoint * item.fastestTurn * (1 + off * off);
  }
  spot.shown = true;
  return spot;
}

// What the last drawing on a thread made of its snapshot's items.
struct PlacementMemo {
  uint64_t serial = 0;  // that snapshot's (0: nothing kept)
  ProjectionBasis basis;
  double pixelsPerPoint = 0;
  std::vector<Spot> spots;  // one per item
};

}  // namespace

double drawArScene(cairo_t* cr, const platform::ar::SceneSnapshot& snapshot, ui::Rect bounds,
                   TextPainter& text) {
  ViewProjection view = snapshot.projection;
  if (view.width <= 0 || view.height <= 0) view.width = bounds.width, view.height = bounds.height;
  cairo_save(cr);
  cairo_rectangle(cr, bounds.x, bounds.y, bounds.width, bounds.height);
  cairo_clip(cr);
  cairo_translate(cr, bounds.x, bounds.y);
  cairo_scale(cr, bounds.width / view.width, bounds.height / view.height);
  drawSky(cr, view, text);
  // Target pixels per view point, for the pacing figure.
  double pixelsX = 1, pixelsY = 0;
  cairo_user_to_device_distance(cr, &pixelsX, &pixelsY);
  const double pixelsPerPoint = std::hypot(pixelsX, pixelsY);
  double fastestPixels = 0;  // pixels a second

  // Kept between frames: a large scene's lists are not made anew each frame.
  static thread_local std::vector<Placed> placed;
  placed.clear();
  placed.reserve(snapshot.items.size());
  const ProjectionBasis basis = view.basis();
  // Where each item falls in the view. A snapshot made from the one drawn last on this thread,
  // under the same camera and scale, changed only its listed items: only they are placed again.
  static thread_local PlacementMemo memo;
  const size_t count = snapshot.items.size();
  const bool reuse = snapshot.basedOn != 0 && snapshot.basedOn == memo.serial &&
                     memo.spots.size() == count && memo.pixelsPerPoint == pixelsPerPoint &&
                     memo.basis == basis &&
                     std::all_of(snapshot.changedItems.begin(), snapshot.changedItems.end(),
                                 [count](uint32_t i) { return i < count; });
  if (reuse) {
    for (const uint32_t i : snapshot.changedItems)
      memo.spots[i] = placeItem(snapshot.items[i], basis, pixelsPerPoint);
  } else {
    memo.spots.resize(count);
    for (size_t i = 0; i < count; ++i)
      memo.spots[i] = placeItem(snapshot.items[i], basis, pixelsPerPoint);
  }
  memo.serial = snapshot.serial;
  memo.basis = basis;
  memo.pixelsPerPoint = pixelsPerPoint;
  for (size_t i = 0; i < count; ++i) {
    const Spot& spot = memo.spots[i];
    if (!spot.shown) continue;
    fastestPixels = std::max(fastestPixels, spot.turnPixels);
    placed.push_back({&snapshot.items[i], spot.depth, spot.centre, spot.radius});
  }
  // Farthest first; equal depths keep the snapshot's order. Sorted as small keys, not the
  // placed entries themselves.
  struct Order {
    double depth;
    size_t at;
  };
  static thread_local std::vector<Order> order;
  order.clear();
  order.reserve(placed.size());
  for (size_t i = 0; i < placed.size(); ++i) order.push_back({placed[i].depth, i});
  std::sort(order.begin(), order.end(), [](const Order& l, const Order& r) {
    return l.depth > r.depth || (l.depth == r.depth && l.at < r.at);
  });
  const std::optional<DirectPixels> direct = directPixels(cr);
  bool directWritten = false;
  static thread_local std::vector<Disc> run;  // consecutive spheres' discs, drawn together
  run.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const Placed& at = placed[order[i].at];
    const DrawItem* item = at.item;
    const double depth = at.depth;
    switch (item->geometry.kind) {
      case Geometry::Kind::sphere:
        if (!direct) {
          drawSphere(cr, at);
          break;
        }
        sphereDiscs(at, *direct, run);
        if (i + 1 == order.size() ||
            placed[order[i + 1].at].item->geometry.kind != Geometry::Kind::sphere) {
          drawFlatDiscs(direct->span, run, discWorkers());
          run.clear();
          directWritten = true;
        }
        break;
      case Geometry::Kind::cylinder:
        if (directWritten) cairo_surface_mark_dirty(cairo_get_group_target(cr));
        directWritten = false;
        drawCylinder(cr, basis, *item);
        break;
      case Geometry::Kind::text:
        if (directWritten) cairo_surface_mark_dirty(cairo_get_group_target(cr));
        directWritten = false;
        drawText(cr, basis, *item, snapshot.textOf(*item), depth, text);
        break;
      case Geometry::Kind::none:
        break;
    }
  }
  if (directWritten) cairo_surface_mark_dirty(cairo_get_group_target(cr));
  cairo_restore(cr);
  return fastestPixels > 0 ? 0.5 / fastestPixels : std::numeric_limits<double>::infinity();
}

}  // namespace window
