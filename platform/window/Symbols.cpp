#include "platform/window/Symbols.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace window {
namespace {

constexpr double kPi = std::numbers::pi;

// Every icon is drawn in a 24 x 24 box; strokes are 2 units wide unless said.
using Painter = std::function<void(cairo_t*)>;

void stroke(cairo_t* cr, double width = 2.0) {
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void circlePath(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr) {
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 10.5 : 4.4;
    const double a = -kPi / 2 + i * kPi / 5;
    const double x = 12 + r * std::cos(a), y = 12.8 + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void heartPath(cairo_t* cr) {
  cairo_move_to(cr, 12, 20.5);
  cairo_curve_to(cr, 2, 13.5, 2, 6, 7, 4.5);
  cairo_curve_to(cr, 9.5, 4, 11.3, 5.5, 12, 7.5);
  cairo_curve_to(cr, 12.7, 5.5, 14.5, 4, 17, 4.5);
  cairo_curve_to(cr, 22, 6, 22, 13.5, 12, 20.5);
  cairo_close_path(cr);
}

void chevron(cairo_t* cr, double angle) {
  cairo_save(cr);
  cairo_translate(cr, 12, 12);
  cairo_rotate(cr, angle);
  // Pointing down at angle 0.
  cairo_move_to(cr, -7, -3.5);
  cairo_line_to(cr, 0, 3.5);
  cairo_line_to(cr, 7, -3.5);
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  stroke(cr, 2.6);
}

void locationArrow(cairo_t* cr, bool fill) {
  cairo_move_to(cr, 21, 3);
  cairo_line_to(cr, 3, 10.5);
  cairo_line_to(cr, 11.5, 12.5);
  cairo_line_to(cr, 13.5, 21);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (fill) {
    cairo_fill_preserve(cr);
    stroke(cr, 1.2);
  } else {
    stroke(cr, 1.8);
  }
}

void dots(cairo_t* cr, double y, double r) {
  for (double x : {6.0, 12.0, 18.0}) circlePath(cr, x, y, r);
}

void pinPath(cairo_t* cr) {
  cairo_move_to(cr, 12, 22.5);
  cairo_curve_to(cr, 7, 16, 4.5, 12.5, 4.5, 9);
  cairo_arc(cr, 12, 9, 7.5, kPi, 2 * kPi);
  cairo_curve_to(cr, 19.5, 12.5, 17, 16, 12, 22.5);
  cairo_close_path(cr);
}

void globeLines(cairo_t* cr) {
  circlePath(cr, 12, 12, 9.5);
  stroke(cr, 1.6);
  cairo_save(cr);
  cairo_translate(cr, 12, 12);
  cairo_scale(cr, 0.45, 1.0);
  circlePath(cr, 0, 0, 9.5);
  cairo_restore(cr);
  stroke(cr, 1.4);
  cairo_move_to(cr, 12, 2.5);
  cairo_line_to(cr, 12, 21.5);
  cairo_move_to(cr, 2.5, 12);
  cairo_line_to(cr, 21.5, 12);
  cairo_move_to(cr, 4.2, 7);
  cairo_line_to(cr, 19.8, 7);
  cairo_move_to(cr, 4.2, 17);
  cairo_line_to(cr, 19.8, 17);
  stroke(cr, 1.2);
}

void knockout(cairo_t* cr, const std::function<void()>& path, double width) {
  // Draws `path` in the clear colour (a cut-out in a filled shape).
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  path();
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> table = [] {
    std::map<std::string, Painter> t;
    t["star"] = [](cairo_t* cr) {
      starPath(cr);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.8);
    };
    t["star.fill"] = [](cairo_t* cr) {
      starPath(cr);
      cairo_fill(cr);
    };
    t["chevron.down"] = [](cairo_t* cr) { chevron(cr, 0); };
    t["chevron.up"] = [](cairo_t* cr) { chevron(cr, kPi); };
    t["chevron.left"] = [](cairo_t* cr) { chevron(cr, kPi / 2); };
    t["chevron.right"] = [](cairo_t* cr) { chevron(cr, -kPi / 2); };
    t["location"] = [](cairo_t* cr) { locationArrow(cr, false); };
    t["location.fill"] = [](cairo_t* cr) { locationArrow(cr, true); };
    t["ellipsis"] = [](cairo_t* cr) {
      dots(cr, 12, 2.2);
      cairo_fill(cr);
    };
    t["ellipsis.circle"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 10);
      stroke(cr, 1.6);
      for (double x : {7.5, 12.0, 16.5}) circlePath(cr, x, 12, 1.5);
      cairo_fill(cr);
    };
    t["ellipsis.circle.fill"] = [](cairo_t* cr) {
      cairo_push_group(cr);
      circlePath(cr, 12, 12, 10.5);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      for (double x : {7.5, 12.0, 16.5}) circlePath(cr, x, 12, 1.6);
      cairo_fill(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    };
    t["circle"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 10);
      stroke(cr, 1.8);
    };
    t["circle.fill"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 10.5);
      cairo_fill(cr);
    };
    t["xmark"] = [](cairo_t* cr) {
      cairo_move_to(cr, 5.5, 5.5);
      cairo_line_to(cr, 18.5, 18.5);
      cairo_move_to(cr, 18.5, 5.5);
      cairo_line_to(cr, 5.5, 18.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.4);
    };
    t["xmark.circle.fill"] = [](cairo_t* cr) {
      cairo_push_group(cr);
      circlePath(cr, 12, 12, 10.5);
      cairo_fill(cr);
      knockout(
          cr,
          [cr] {
            cairo_move_to(cr, 8.5, 8.5);
            cairo_line_to(cr, 15.5, 15.5);
            cairo_move_to(cr, 15.5, 8.5);
            cairo_line_to(cr, 8.5, 15.5);
          },
          2.2);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    };
    t["plus"] = [](cairo_t* cr) {
      cairo_move_to(cr, 12, 4);
      cairo_line_to(cr, 12, 20);
      cairo_move_to(cr, 4, 12);
      cairo_line_to(cr, 20, 12);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.4);
    };
    t["minus"] = [](cairo_t* cr) {
      cairo_move_to(cr, 4, 12);
      cairo_line_to(cr, 20, 12);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.4);
    };
    t["checkmark"] = [](cairo_t* cr) {
      cairo_move_to(cr, 4.5, 12.5);
      cairo_line_to(cr, 10, 18);
      cairo_line_to(cr, 19.5, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 2.6);
    };
    t["arrow.clockwise"] = [](cairo_t* cr) {
      cairo_arc(cr, 12, 12.5, 8, -kPi / 2 + 0.5, 2 * kPi - kPi / 2 - 0.2);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
      cairo_move_to(cr, 11, 1.5);
      cairo_line_to(cr, 16, 4.5);
      cairo_line_to(cr, 11, 7.8);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
    t["bell"] = [](cairo_t* cr) {
      cairo_move_to(cr, 4, 18);
      cairo_line_to(cr, 20, 18);
      cairo_curve_to(cr, 17.5, 15.5, 18, 12, 18, 10);
      cairo_curve_to(cr, 18, 6, 15.5, 3.5, 12, 3.5);
      cairo_curve_to(cr, 8.5, 3.5, 6, 6, 6, 10);
      cairo_curve_to(cr, 6, 12, 6.5, 15.5, 4, 18);
      cairo_close_path(cr);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.7);
      cairo_arc(cr, 12, 19.5, 2.3, 0, kPi);
      cairo_fill(cr);
    };
    t["bell.badge"] = [](cairo_t* cr) {
      painters().at("bell")(cr);
      cairo_save(cr);
      cairo_set_source_rgb(cr, 1, 0.23, 0.19);
      circlePath(cr, 18.5, 5, 3.6);
      cairo_fill(cr);
      cairo_restore(cr);
    };
    t["clock"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 9.5);
      stroke(cr, 1.7);
      cairo_move_to(cr, 12, 6);
      cairo_line_to(cr, 12, 12);
      cairo_line_to(cr, 16, 14.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 1.8);
    };
    t["eye"] = [](cairo_t* cr) {
      cairo_move_to(cr, 2, 12);
      cairo_curve_to(cr, 6, 5, 18, 5, 22, 12);
      cairo_curve_to(cr, 18, 19, 6, 19, 2, 12);
      cairo_close_path(cr);
      stroke(cr, 1.7);
      circlePath(cr, 12, 12, 3.6);
      cairo_fill(cr);
    };
    t["globe"] = [](cairo_t* cr) { globeLines(cr); };
    t["globe.americas"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 9.5);
      stroke(cr, 1.6);
      // A continent's rough shape.
      cairo_move_to(cr, 7, 5.5);
      cairo_curve_to(cr, 10, 4.5, 13, 6, 12.5, 8.5);
      cairo_curve_to(cr, 12, 10.5, 9.5, 10, 10.5, 12.5);
      cairo_curve_to(cr, 12, 14, 14, 14, 13.5, 17);
      cairo_curve_to(cr, 13, 19.5, 11, 20.5, 10.5, 18.5);
      cairo_curve_to(cr, 10, 16.5, 8, 15, 7.5, 13);
      cairo_curve_to(cr, 5, 12, 4.5, 8, 7, 5.5);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
    t["line.3.horizontal"] = [](cairo_t* cr) {
      for (double y : {6.0, 12.0, 18.0}) {
        cairo_move_to(cr, 4, y);
        cairo_line_to(cr, 20, y);
      }
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.2);
    };
    t["paintpalette"] = [](cairo_t* cr) {
      cairo_push_group(cr);
      cairo_move_to(cr, 12, 2.5);
      cairo_curve_to(cr, 18, 2.5, 21.5, 6.5, 21.5, 11);
      cairo_curve_to(cr, 21.5, 15, 18, 15, 16, 15);
      cairo_curve_to(cr, 13.5, 15, 13, 17, 14, 18.5);
      cairo_curve_to(cr, 15, 20.5, 14, 21.5, 12, 21.5);
      cairo_curve_to(cr, 6.5, 21.5, 2.5, 17, 2.5, 12);
      cairo_curve_to(cr, 2.5, 6.5, 6.5, 2.5, 12, 2.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      circlePath(cr, 7.5, 11, 1.7);
      circlePath(cr, 10, 6.8, 1.7);
      circlePath(cr, 15, 6.8, 1.7);
      circlePath(cr, 7.5, 16, 1.7);
      cairo_fill(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    };
    t["questionmark.circle"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 10);
      stroke(cr, 1.6);
      cairo_arc(cr, 12, 9.5, 3.2, kPi, 2 * kPi + 0.6);
      cairo_line_to(cr, 12, 14.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
      circlePath(cr, 12, 17.8, 1.3);
      cairo_fill(cr);
    };
    t["shuffle"] = [](cairo_t* cr) {
      cairo_move_to(cr, 3, 7);
      cairo_curve_to(cr, 10, 7, 12, 17, 19, 17);
      cairo_move_to(cr, 3, 17);
      cairo_curve_to(cr, 10, 17, 12, 7, 19, 7);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
      for (double y : {7.0, 17.0}) {
        cairo_move_to(cr, 22, y);
        cairo_line_to(cr, 17.5, y - 3);
        cairo_line_to(cr, 17.5, y + 3);
        cairo_close_path(cr);
      }
      cairo_fill(cr);
    };
    t["square.and.arrow.up"] = [](cairo_t* cr) {
      cairo_move_to(cr, 8.5, 9);
      cairo_line_to(cr, 5, 9);
      cairo_line_to(cr, 5, 21);
      cairo_line_to(cr, 19, 21);
      cairo_line_to(cr, 19, 9);
      cairo_line_to(cr, 15.5, 9);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.7);
      cairo_move_to(cr, 12, 15);
      cairo_line_to(cr, 12, 2.5);
      cairo_move_to(cr, 8, 6.5);
      cairo_line_to(cr, 12, 2.5);
      cairo_line_to(cr, 16, 6.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 1.8);
    };
    t["square.stack.3d.up"] = [](cairo_t* cr) {
      for (int i = 2; i >= 0; --i) {
        const double y = 7 + i * 4.5;
        cairo_move_to(cr, 12, y - 4.5);
        cairo_line_to(cr, 21, y);
        cairo_line_to(cr, 12, y + 4.5);
        cairo_line_to(cr, 3, y);
        cairo_close_path(cr);
        if (i == 0) {
          cairo_fill(cr);
        } else {
          cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
          stroke(cr, 1.5);
        }
      }
    };
    t["magnifyingglass"] = [](cairo_t* cr) {
      circlePath(cr, 10, 10, 6.5);
      stroke(cr, 2.0);
      cairo_move_to(cr, 14.8, 14.8);
      cairo_line_to(cr, 20.5, 20.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.6);
    };
    t["heart"] = [](cairo_t* cr) {
      heartPath(cr);
      stroke(cr, 1.7);
    };
    t["heart.fill"] = [](cairo_t* cr) {
      heartPath(cr);
      cairo_fill(cr);
    };
    t["person"] = [](cairo_t* cr) {
      circlePath(cr, 12, 8, 4.3);
      stroke(cr, 1.7);
      cairo_move_to(cr, 4, 21);
      cairo_curve_to(cr, 4, 15.5, 8, 14, 12, 14);
      cairo_curve_to(cr, 16, 14, 20, 15.5, 20, 21);
      cairo_close_path(cr);
      stroke(cr, 1.7);
    };
    t["person.fill"] = [](cairo_t* cr) {
      circlePath(cr, 12, 8, 4.6);
      cairo_fill(cr);
      cairo_move_to(cr, 3.5, 21.5);
      cairo_curve_to(cr, 3.5, 15.5, 8, 13.8, 12, 13.8);
      cairo_curve_to(cr, 16, 13.8, 20.5, 15.5, 20.5, 21.5);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
    t["gearshape"] = [](cairo_t* cr) {
      for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        cairo_move_to(cr, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a));
        cairo_line_to(cr, 12 + 10.5 * std::cos(a), 12 + 10.5 * std::sin(a));
      }
      stroke(cr, 3.2);
      circlePath(cr, 12, 12, 7.2);
      stroke(cr, 2.0);
      circlePath(cr, 12, 12, 2.8);
      stroke(cr, 1.6);
    };
    t["info.circle"] = [](cairo_t* cr) {
      circlePath(cr, 12, 12, 10);
      stroke(cr, 1.6);
      cairo_move_to(cr, 12, 10.5);
      cairo_line_to(cr, 12, 17.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
      circlePath(cr, 12, 7, 1.3);
      cairo_fill(cr);
    };
    t["trash"] = [](cairo_t* cr) {
      cairo_move_to(cr, 3.5, 6);
      cairo_line_to(cr, 20.5, 6);
      cairo_move_to(cr, 9, 6);
      cairo_line_to(cr, 9.5, 3);
      cairo_line_to(cr, 14.5, 3);
      cairo_line_to(cr, 15, 6);
      cairo_move_to(cr, 5.5, 6);
      cairo_line_to(cr, 7, 21);
      cairo_line_to(cr, 17, 21);
      cairo_line_to(cr, 18.5, 6);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.7);
    };
    t["mappin"] = [](cairo_t* cr) {
      circlePath(cr, 12, 7, 4.5);
      cairo_fill(cr);
      cairo_move_to(cr, 12, 11);
      cairo_line_to(cr, 12, 22);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
    };
    t["mappin.circle.fill"] = [](cairo_t* cr) {
      cairo_push_group(cr);
      circlePath(cr, 12, 12, 10.5);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      circlePath(cr, 12, 9.5, 3);
      cairo_fill(cr);
      cairo_move_to(cr, 12, 12);
      cairo_line_to(cr, 12, 18);
      cairo_set_line_width(cr, 1.8);
      cairo_stroke(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    };
    t["arkit"] = [](cairo_t* cr) {
      // A cube in perspective with corner marks: augmented reality.
      cairo_move_to(cr, 12, 6);
      cairo_line_to(cr, 18, 9);
      cairo_line_to(cr, 18, 15.5);
      cairo_line_to(cr, 12, 18.5);
      cairo_line_to(cr, 6, 15.5);
      cairo_line_to(cr, 6, 9);
      cairo_close_path(cr);
      cairo_move_to(cr, 6, 9);
      cairo_line_to(cr, 12, 12);
      cairo_line_to(cr, 18, 9);
      cairo_move_to(cr, 12, 12);
      cairo_line_to(cr, 12, 18.5);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.5);
      for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0}) {
          const double x = 12 + sx * 10, y = 12 + sy * 10;
          cairo_move_to(cr, x, y - sy * 3.5);
          cairo_line_to(cr, x, y);
          cairo_line_to(cr, x - sx * 3.5, y);
        }
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 1.6);
    };
    t["rocket"] = [](cairo_t* cr) {
      cairo_move_to(cr, 12, 2);
      cairo_curve_to(cr, 16, 5, 16.5, 10, 15.5, 16);
      cairo_line_to(cr, 8.5, 16);
      cairo_curve_to(cr, 7.5, 10, 8, 5, 12, 2);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 8.5, 12);
      cairo_line_to(cr, 5, 17.5);
      cairo_line_to(cr, 8.8, 16.5);
      cairo_close_path(cr);
      cairo_move_to(cr, 15.5, 12);
      cairo_line_to(cr, 19, 17.5);
      cairo_line_to(cr, 15.2, 16.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 10.5, 18);
      cairo_line_to(cr, 12, 22.5);
      cairo_line_to(cr, 13.5, 18);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
    // The app's own icons (tab buttons and the check-in mark).
    t["CheckIn"] = [](cairo_t* cr) {
      cairo_push_group(cr);
      pinPath(cr);
      cairo_fill(cr);
      knockout(
          cr,
          [cr] {
            cairo_move_to(cr, 8.5, 9);
            cairo_line_to(cr, 11, 11.5);
            cairo_line_to(cr, 15.5, 6.5);
          },
          2.0);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    };
    t["Contact"] = [](cairo_t* cr) {
      roundedRect(cr, 2.5, 5, 19, 14, 2);
      stroke(cr, 1.7);
      cairo_move_to(cr, 3, 6);
      cairo_line_to(cr, 12, 13);
      cairo_line_to(cr, 21, 6);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      stroke(cr, 1.7);
    };
    t["Leaders"] = [](cairo_t* cr) {
      // A podium of three steps.
      cairo_rectangle(cr, 8.5, 9, 7, 12);
      cairo_rectangle(cr, 2, 13, 6, 8);
      cairo_rectangle(cr, 16, 15, 6, 6);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_translate(cr, 12, 4.5);
      cairo_scale(cr, 0.32, 0.32);
      cairo_translate(cr, -12, -12.8);
      starPath(cr);
      cairo_restore(cr);
      cairo_fill(cr);
    };
    t["News"] = [](cairo_t* cr) {
      roundedRect(cr, 3, 4, 18, 16, 1.5);
      stroke(cr, 1.7);
      cairo_rectangle(cr, 6, 7, 5.5, 5);
      cairo_fill(cr);
      for (double y : {8.0, 11.0}) {
        cairo_move_to(cr, 13.5, y);
        cairo_line_to(cr, 18, y);
      }
      for (double y : {14.5, 17.0}) {
        cairo_move_to(cr, 6, y);
        cairo_line_to(cr, 18, y);
      }
      stroke(cr, 1.3);
    };
    t["SatList"] = [](cairo_t* cr) {
      for (double y : {6.0, 12.0, 18.0}) circlePath(cr, 5, y, 1.8);
      cairo_fill(cr);
      for (double y : {6.0, 12.0, 18.0}) {
        cairo_move_to(cr, 9, y);
        cairo_line_to(cr, 21, y);
      }
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, 2.0);
    };
    t["chevronup"] = t["chevron.up"];
    t["chevrondown"] = t["chevron.down"];
    return t;
  }();
  return table;
}

}  // namespace

bool isKnownSymbol(const std::string& name) {
  return painters().count(name) > 0;
}

std::vector<std::string> knownSymbols() {
  std::vector<std::string> names;
  for (const auto& [name, painter] : painters()) names.push_back(name);
  return names;
}

bool drawSymbol(cairo_t* cr, const std::string& name, ui::Rect box, ui::Color color) {
  auto it = painters().find(name);
  if (it == painters().end()) return false;
  if (box.width <= 0 || box.height <= 0) return true;
  const double side = std::min(box.width, box.height);
  cairo_save(cr);
  cairo_translate(cr, box.x + (box.width - side) / 2, box.y + (box.height - side) / 2);
  cairo_scale(cr, side / 24.0, side / 24.0);
  cairo_new_path(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  it->second(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace window
