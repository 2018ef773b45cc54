// Points, sizes, rectangles and colours of the view model. Lengths are in points on a
// 390 x 844 screen, with y growing downwards; colours are red, green, blue and alpha from 0 to 1.
#pragma once

#include <optional>
#include <string>

namespace ui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  // True when the point lies inside (the right and bottom edges excluded).
  bool contains(Point p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;

  // From 0-255 channels (alpha stays 0..1).
  static Color rgb255(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
  }
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color lightGray() { return {2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1}; }
  static Color darkGray() { return {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color yellow() { return {1, 1, 0, 1}; }
  static Color systemYellow() { return rgb255(255, 204, 0); }
  static Color systemBlue() { return rgb255(0, 122, 255); }
  static Color systemGreen() { return rgb255(52, 199, 89); }
  static Color systemRed() { return rgb255(255, 59, 48); }
  static Color systemGray() { return rgb255(142, 142, 147); }

  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

// "#RRGGBB", "#RRGGBBAA" or a name ("white", "black", "clear", "lightGray", "darkGray", "gray",
// "red", "green", "blue", "yellow", "systemYellow", "systemBlue", "systemGreen", "systemRed",
// "systemGray"); nullopt for anything else.
std::optional<Color> parseColor(const std::string& text);

}  // namespace ui
