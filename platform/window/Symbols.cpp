// The icons as path data, and the one routine that draws them.
#include "platform/window/Symbols.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

namespace window {
namespace {

constexpr double kPi = std::numbers::pi;

// Every icon is described in a 24 x 24 box as a list of words: a command, then its numbers.
// A number may end in "pi" (a multiple of pi, for angles in radians).
//
// Path:     M x y (move) · L x y (line) · C x1 y1 x2 y2 x y (curve) · Z (close)
//           A cx cy r from to (arc, clockwise on screen, from the current point when there is
//           one) · O cx cy r (a circle of its own) · R x y w h (rectangle) · Q x y w h r
//           (rounded rectangle)
// Paint:    F (fill) · P (fill, keeping the path) · S w (stroke w units wide)
// State:    round-caps · round-joins · save · restore · translate x y · scale sx sy · rotate a
//           colour r g b (instead of the icon's colour) · clear (what follows cuts out)
//           group (draw what follows apart) · paint-group (then lay it down)
enum class Op {
  Move,
  Line,
  Curve,
  Close,
  Arc,
  Circle,
  Rectangle,
  RoundedRectangle,
  Fill,
  FillPreserve,
  Stroke,
  RoundCaps,
  RoundJoins,
  Save,
  Restore,
  Translate,
  Scale,
  Rotate,
  Colour,
  Clear,
  Group,
  PaintGroup,
};

// One entry of the word table: the word as written, the Op it becomes and how many numbers parse
// reads after it.
struct Command {
  const char* word;
  Op op;
  int numbers;
};

// Searched by a linear scan in parse; the words are distinct, so their order does not matter.
// Curve's six numbers set the size of Step::v.
constexpr Command kCommands[] = {
    {"M", Op::Move, 2},
    {"L", Op::Line, 2},
    {"C", Op::Curve, 6},
    {"Z", Op::Close, 0},
    {"A", Op::Arc, 5},
    {"O", Op::Circle, 3},
    {"R", Op::Rectangle, 4},
    {"Q", Op::RoundedRectangle, 5},
    {"F", Op::Fill, 0},
    {"P", Op::FillPreserve, 0},
    {"S", Op::Stroke, 1},
    {"round-caps", Op::RoundCaps, 0},
    {"round-joins", Op::RoundJoins, 0},
    {"save", Op::Save, 0},
    {"restore", Op::Restore, 0},
    {"translate", Op::Translate, 2},
    {"scale", Op::Scale, 2},
    {"rotate", Op::Rotate, 1},
    {"colour", Op::Colour, 3},
    {"clear", Op::Clear, 0},
    {"group", Op::Group, 0},
    {"paint-group", Op::PaintGroup, 0},
};

// One parsed command; v holds its numbers in order, and the unused places stay zero.
struct Step {
  Op op;
  double v[6];
};
using Icon = std::vector<Step>;

// Shared shapes.
const std::string kStar =
    "M 12.0 2.3000000000000007 L 14.586255110086881 9.240325224750231 "
    "L 21.986093421099113 9.555321559063053 L 16.184648671698675 14.15967477524977 "
    "L 18.17174514907097 21.29467844093695 L 12.0 17.200000000000003 "
    "L 5.828254850929033 21.29467844093695 L 7.8153513283013245 14.15967477524977 "
    "L 2.0139065789008868 9.555321559063055 L 9.413744889913117 9.240325224750233 Z ";
// Shared shapes end in a space, so an appended paint word reads as a word of its own.
const std::string kHeart =
    "M 12 20.5 C 2 13.5 2 6 7 4.5 C 9.5 4 11.3 5.5 12 7.5 C 12.7 5.5 14.5 4 17 4.5 "
    "C 22 6 22 13.5 12 20.5 Z ";
// The curve ends at (4.5, 9), where the arc of radius 7.5 about (12, 9) starts at angle pi, so
// Cairo joins them with no visible segment. The arc runs over the top to angle 2pi at (19.5, 9),
// where the last curve begins.
const std::string kPin =
    "M 12 22.5 C 7 16 4.5 12.5 4.5 9 A 12 9 7.5 1pi 2pi C 19.5 12.5 17 16 12 22.5 Z ";
const std::string kLocationArrow = "M 21 3 L 3 10.5 L 11.5 12.5 L 13.5 21 Z round-joins ";
// The stroke clears the path, so the arc that follows starts a path of its own at angle 0. Running
// from 0 to pi clockwise on screen, it passes below its centre, and F fills that half disc under
// the body.
const std::string kBell =
    "M 4 18 L 20 18 C 17.5 15.5 18 12 18 10 C 18 6 15.5 3.5 12 3.5 C 8.5 3.5 6 6 6 10 "
    "C 6 12 6.5 15.5 4 18 Z round-joins S 1.7 A 12 19.5 2.3 0 1pi F ";

// The points are rotated as they are added and Cairo keeps the path across restore, so the stroke
// after it uses the icon's unrotated frame. "1pi" turns the down chevron up, and "0.5pi" turns it
// to the left.
std::string chevron(const std::string& angle) {
  // Pointing down at angle 0.
  return "save translate 12 12 rotate " + angle +
         " M -7 -3.5 L 0 3.5 L 7 -3.5 restore round-caps round-joins S 2.6";
}

// A number's digits (0, 1 and 5 are drawn) as stroked paths, centred on (cx, cy), `h` tall.
std::string digits(const std::string& number, double cx, double cy, double h) {
  // Each digit gets a cell 0.56 h wide, with 0.3 of that between cells. For "15" at h 10, the
  // cells are 5.6 wide with a 1.68 gap, 12.88 in all, so the first starts at cx - 6.44.
  const double w = h * 0.56, gap = w * 0.3;
  const double total = number.size() * w + (number.size() - 1) * gap;
  double x = cx - total / 2;
  const double y = cy - h / 2;
  std::ostringstream out;
  // Writes a point given as fractions of the current cell: (0, 0) is its top-left and (1, 1) its
  // bottom-right.
  auto at = [&](double fx, double fy) { out << ' ' << x + fx * w << ' ' << y + fy * h; };
  for (char d : number) {
    if (d == '0') {
      // A unit circle under a scale of w/2 by h/2 becomes an ellipse filling the cell, and the
      // path survives the restore.
      out << " save translate " << x + w / 2 << ' ' << cy << " scale " << w / 2 << ' ' << h / 2
          << " O 0 0 1 restore";
    } else if (d == '1') {
      out << " M";
      at(0.15, 0.25);
      out << " L";
      at(0.6, 0);
      out << " L";
      at(0.6, 1);
    } else if (d == '5') {
      out << " M";
      at(0.92, 0);
      out << " L";
      at(0.12, 0);
      out << " L";
      at(0.02, 0.46);
      out << " C";
      at(0.45, 0.32);
      at(1.0, 0.38);
      at(1.0, 0.68);
      out << " C";
      at(1.0, 1.02);
      at(0.35, 1.08);
      at(0.0, 0.88);
    }
    // Every character advances a cell, so a digit with no shape leaves a blank of the same width.
    x += w + gap;
  }
  return out.str();
}

// The minutes of the reminder choices in a circle, outlined and filled (the number cut out).
const std::map<std::string, std::string>& numberedCircles() {
  // Built once, on first use. Two-digit numbers are drawn 8.5 tall instead of 10 so they fit the
  // circle.
  static const std::map<std::string, std::string> data = [] {
    std::map<std::string, std::string> d;
    for (const std::string n : {"0", "1", "5", "10", "15"}) {
      const double h = n.size() == 1 ? 10 : 8.5;
      d[n + ".circle"] =
          "O 12 12 10 S 1.6" + digits(n, 12, 12, h) + " round-caps round-joins S 1.8";
      // In the filled form, the digits' strokes are drawn with the clear operator inside the
      // group, erasing the disc under them. Only then is the group painted, so the number shows
      // what lies beneath rather than a colour.
      d[n + ".circle.fill"] = "group O 12 12 10.5 F save clear" + digits(n, 12, 12, h) +
                              " round-caps round-joins S 1.9 restore paint-group";
    }
    return d;
  }();
  return data;
}

// Two stroked layers and one filled on top, each a rhombus 9 units high, set 4.5 units apart
// vertically.
const std::string kStack =
    "M 12 11.5 L 21 16 L 12 20.5 L 3 16 Z round-joins S 1.5 "
    "M 12 7 L 21 11.5 L 12 16 L 3 11.5 Z round-joins S 1.5 "
    "M 12 2.5 L 21 7 L 12 11.5 L 3 7 Z F";
const std::string kCheckmark = "M 4.5 12.5 L 10 18 L 19.5 6 round-caps round-joins S 2.6";
const std::string kEye = "M 2 12 C 6 5 18 5 22 12 C 18 19 6 19 2 12 Z ";

// Maps each name to its word text, built once. Several entries append paint words to a shared
// shape, and the chevrons appear under two spellings each.
const std::map<std::string, std::string>& iconData() {
  static const std::map<std::string, std::string> data = {
      {"star", kStar + "round-joins S 1.8"},
      {"star.fill", kStar + "F"},
      {"chevron.down", chevron("0")},
      {"chevron.up", chevron("1pi")},
      {"chevron.left", chevron("0.5pi")},
      {"chevron.right", chevron("-0.5pi")},
      {"chevrondown", chevron("0")},
      {"chevronup", chevron("1pi")},
      {"location", kLocationArrow + "S 1.8"},
      {"location.fill", kLocationArrow + "P S 1.2"},
      {"ellipsis", "O 6 12 2.2 O 12 12 2.2 O 18 12 2.2 F"},
      {"ellipsis.circle", "O 12 12 10 S 1.6 O 7.5 12 1.5 O 12 12 1.5 O 16.5 12 1.5 F"},
      {"ellipsis.circle.fill",
       "group O 12 12 10.5 F clear O 7.5 12 1.6 O 12 12 1.6 O 16.5 12 1.6 F paint-group"},
      {"circle", "O 12 12 10 S 1.8"},
      {"circle.fill", "O 12 12 10.5 F"},
      {"xmark", "M 5.5 5.5 L 18.5 18.5 M 18.5 5.5 L 5.5 18.5 round-caps S 2.4"},
      {"xmark.circle.fill",
       "group O 12 12 10.5 F save clear M 8.5 8.5 L 15.5 15.5 M 15.5 8.5 L 8.5 15.5 round-caps "
       "S 2.2 restore paint-group"},
      {"plus", "M 12 4 L 12 20 M 4 12 L 20 12 round-caps S 2.4"},
      {"minus", "M 4 12 L 20 12 round-caps S 2.4"},
      {"checkmark", kCheckmark},
      {"arrow.clockwise",
       "A 12 12.5 8 -1.0707963267948966 4.5123889803846895 round-caps S 2.0 "
       "M 11 1.5 L 16 4.5 L 11 7.8 Z F"},
      {"bell", kBell},
      {"bell.badge", kBell + "save colour 1 0.23 0.19 O 18.5 5 3.6 F restore"},
      {"clock", "O 12 12 9.5 S 1.7 M 12 6 L 12 12 L 16 14.5 round-caps S 1.8"},
      {"eye", kEye + "S 1.7 O 12 12 3.6 F"},
      {"globe",
       "O 12 12 9.5 S 1.6 save translate 12 12 scale 0.45 1.0 O 0 0 9.5 restore S 1.4 "
       "M 12 2.5 L 12 21.5 M 2.5 12 L 21.5 12 M 4.2 7 L 19.8 7 M 4.2 17 L 19.8 17 S 1.2"},
      // A continent's rough shape in a circle.
      {"globe.americas",
       "O 12 12 9.5 S 1.6 M 7 5.5 C 10 4.5 13 6 12.5 8.5 C 12 10.5 9.5 10 10.5 12.5 "
       "C 12 14 14 14 13.5 17 C 13 19.5 11 20.5 10.5 18.5 C 10 16.5 8 15 7.5 13 "
       "C 5 12 4.5 8 7 5.5 Z F"},
      {"line.3.horizontal", "M 4 6 L 20 6 M 4 12 L 20 12 M 4 18 L 20 18 round-caps S 2.2"},
      {"paintpalette",
       "group M 12 2.5 C 18 2.5 21.5 6.5 21.5 11 C 21.5 15 18 15 16 15 C 13.5 15 13 17 14 18.5 "
       "C 15 20.5 14 21.5 12 21.5 C 6.5 21.5 2.5 17 2.5 12 C 2.5 6.5 6.5 2.5 12 2.5 Z F "
       "clear O 7.5 11 1.7 O 10 6.8 1.7 O 15 6.8 1.7 O 7.5 16 1.7 F paint-group"},
      {"questionmark.circle",
       "O 12 12 10 S 1.6 A 12 9.5 3.2 1pi 6.883185307179586 L 12 14.5 round-caps S 2.0 "
       "O 12 17.8 1.3 F"},
      {"shuffle",
       "M 3 7 C 10 7 12 17 19 17 M 3 17 C 10 17 12 7 19 7 round-caps S 2.0 "
       "M 22 7 L 17.5 4 L 17.5 10 Z M 22 17 L 17.5 14 L 17.5 20 Z F"},
      {"square.and.arrow.up",
       "M 8.5 9 L 5 9 L 5 21 L 19 21 L 19 9 L 15.5 9 round-joins S 1.7 "
       "M 12 15 L 12 2.5 M 8 6.5 L 12 2.5 L 16 6.5 round-caps S 1.8"},
      {"square.stack.3d.up", kStack},
      {"magnifyingglass", "O 10 10 6.5 S 2.0 M 14.8 14.8 L 20.5 20.5 round-caps S 2.6"},
      {"heart", kHeart + "S 1.7"},
      {"heart.fill", kHeart + "F"},
      {"person", "O 12 8 4.3 S 1.7 M 4 21 C 4 15.5 8 14 12 14 C 16 14 20 15.5 20 21 Z S 1.7"},
      {"person.fill",
       "O 12 8 4.6 F M 3.5 21.5 C 3.5 15.5 8 13.8 12 13.8 C 16 13.8 20.5 15.5 20.5 21.5 Z F"},
      {"gearshape",
       "M 19.0 12.0 L 22.5 12.0 "
       "M 16.949747468305834 16.94974746830583 L 19.42462120245875 19.42462120245875 "
       "M 12.0 19.0 L 12.0 22.5 "
       "M 7.050252531694168 16.949747468305834 L 4.575378797541251 19.42462120245875 "
       "M 5.0 12.0 L 1.5 12.000000000000002 "
       "M 7.050252531694166 7.050252531694168 L 4.57537879754125 4.575378797541251 "
       "M 11.999999999999998 5.0 L 11.999999999999998 1.5 "
       "M 16.94974746830583 7.050252531694166 L 19.424621202458745 4.57537879754125 S 3.2 "
       "O 12 12 7.2 S 2.0 O 12 12 2.8 S 1.6"},
      {"info.circle", "O 12 12 10 S 1.6 M 12 10.5 L 12 17.5 round-caps S 2.0 O 12 7 1.3 F"},
      {"trash",
       "M 3.5 6 L 20.5 6 M 9 6 L 9.5 3 L 14.5 3 L 15 6 M 5.5 6 L 7 21 L 17 21 L 18.5 6 "
       "round-joins S 1.7"},
      {"mappin", "O 12 7 4.5 F M 12 11 L 12 22 round-caps S 2.0"},
      {"mappin.circle.fill",
       "group O 12 12 10.5 F clear O 12 9.5 3 F M 12 12 L 12 18 S 1.8 paint-group"},
      // A cube in perspective with corner marks: augmented reality.
      {"arkit",
       "M 12 6 L 18 9 L 18 15.5 L 12 18.5 L 6 15.5 L 6 9 Z M 6 9 L 12 12 L 18 9 "
       "M 12 12 L 12 18.5 round-joins S 1.5 "
       "M 2 5.5 L 2 2 L 5.5 2 M 2 18.5 L 2 22 L 5.5 22 M 22 5.5 L 22 2 L 18.5 2 "
       "M 22 18.5 L 22 22 L 18.5 22 round-caps S 1.6"},
      {"rocket",
       "M 12 2 C 16 5 16.5 10 15.5 16 L 8.5 16 C 7.5 10 8 5 12 2 Z F "
       "M 8.5 12 L 5 17.5 L 8.8 16.5 Z M 15.5 12 L 19 17.5 L 15.2 16.5 Z F "
       "M 10.5 18 L 12 22.5 L 13.5 18 Z F"},
      // The app's own icons (tab buttons and the check-in mark).
      {"CheckIn",
       "group " + kPin +
           "F save clear M 8.5 9 L 11 11.5 L 15.5 6.5 round-caps S 2.0 restore paint-group"},
      {"Contact", "Q 2.5 5 19 14 2 S 1.7 M 3 6 L 12 13 L 21 6 round-joins S 1.7"},
      // A podium of three steps under a small star.
      {"Leaders",
       "R 8.5 9 7 12 R 2 13 6 8 R 16 15 6 6 F save translate 12 4.5 scale 0.32 0.32 "
       "translate -12 -12.8 " +
           kStar + "restore F"},
      {"News",
       "Q 3 4 18 16 1.5 S 1.7 R 6 7 5.5 5 F M 13.5 8 L 18 8 M 13.5 11 L 18 11 "
       "M 6 14.5 L 18 14.5 M 6 17 L 18 17 S 1.3"},
      {"SatList",
       "O 5 6 1.8 O 5 12 1.8 O 5 18 1.8 F M 9 6 L 21 6 M 9 12 L 21 12 M 9 18 L 21 18 "
       "round-caps S 2.0"},
      // A clock with two bells and feet, the hands cut out.
      {"alarm.fill",
       "group O 12 13 8.2 F M 3.5 6.5 L 7 3 M 20.5 6.5 L 17 3 M 7 20 L 5.3 22 M 17 20 L 18.7 22 "
       "round-caps S 2.2 save clear M 12 8.5 L 12 13 L 15 15 round-caps round-joins S 1.8 "
       "restore paint-group"},
      {"arrow.up.arrow.down",
       "M 8 20 L 8 4 M 4 8 L 8 4 L 12 8 M 16 4 L 16 20 M 12 16 L 16 20 L 20 16 "
       "round-caps round-joins S 2.0"},
      // A filled bubble in front of an outlined one, each with its tail.
      {"bubble.left.and.bubble.right",
       "group Q 9 3 13 9.5 4 S 1.6 M 18 12.3 L 21 15.5 L 15 12.3 round-joins S 1.6 "
       "save clear Q 1 7.5 15 11.5 4.5 F restore "
       "Q 2 8.5 13 9.5 4 F M 5 17 L 3.5 21 L 9.5 17.5 Z F paint-group"},
      // A scalloped seal, the check cut out.
      {"checkmark.seal.fill",
       "group M 12.00 1.20 L 14.38 3.11 L 17.40 2.65 L 18.51 5.49 L 21.35 6.60 L 20.89 9.62 "
       "L 22.80 12.00 L 20.89 14.38 L 21.35 17.40 L 18.51 18.51 L 17.40 21.35 L 14.38 20.89 "
       "L 12.00 22.80 L 9.62 20.89 L 6.60 21.35 L 5.49 18.51 L 2.65 17.40 L 3.11 14.38 "
       "L 1.20 12.00 L 3.11 9.62 L 2.65 6.60 L 5.49 5.49 L 6.60 2.65 L 9.62 3.11 Z F "
       "save clear M 7.8 12.3 L 10.8 15.3 L 16.3 8.8 round-caps round-joins S 2.2 restore "
       "paint-group"},
      // The filter list's white markers: a chevron to a sub-page and a check.
      {"chevronrightwhite", "colour 1 1 1 " + chevron("-0.5pi")},
      {"whitecheck", "colour 1 1 1 " + kCheckmark},
      {"eye.fill",
       "group " + kEye + "F save clear O 12 12 4.6 F restore O 12 12 2.8 F paint-group"},
      {"line.3.horizontal.decrease",
       "M 3 6 L 21 6 M 6.5 12 L 17.5 12 M 10 18 L 14 18 round-caps S 2.2"},
      {"line.3.horizontal.decrease.circle",
       "O 12 12 10 S 1.6 M 6.5 8.5 L 17.5 8.5 M 8.5 12 L 15.5 12 M 10.5 15.5 L 13.5 15.5 "
       "round-caps S 1.8"},
      // Two chain links, slanted.
      {"link",
       "save translate 12 12 rotate -0.25pi Q -10.5 -3.6 12 7.2 3.6 Q -1.5 -3.6 12 7.2 3.6 "
       "restore S 2.0"},
      // A map folded in three.
      {"map",
       "M 2.5 5.5 L 8.5 3 L 15.5 5.5 L 21.5 3 L 21.5 18.5 L 15.5 21 L 8.5 18.5 L 2.5 21 Z "
       "M 8.5 3 L 8.5 18.5 M 15.5 5.5 L 15.5 21 round-joins S 1.6"},
      {"minus.circle.fill",
       "group O 12 12 10.5 F save clear M 7 12 L 17 12 round-caps S 2.4 restore paint-group"},
      // The go-to list's several-at-once switch: the stack, blue when on and white when off.
      {"multiselectblue", "colour 0 0.48 1 " + kStack},
      {"multiselectwhite", "colour 1 1 1 " + kStack},
      // A brush: the handle up and right, the bristles down and left.
      {"paintbrush.fill",
       "save translate 12 12 rotate 0.25pi Q -1.7 -11.5 3.4 11 1.7 F R -3.4 0 6.8 2.6 F "
       "M -3.4 3.4 L 3.4 3.4 L 3.4 6 C 3.4 9 1.2 11 0 11.8 C -1.2 11 -3.4 9 -3.4 6 Z F restore"},
      {"pencil.circle",
       "O 12 12 10 S 1.6 save translate 12 12 rotate 0.25pi "
       "M -1.7 -6.5 L 1.7 -6.5 L 1.7 3.5 L 0 6.5 L -1.7 3.5 Z M -1.7 -4 L 1.7 -4 restore "
       "round-joins S 1.4"},
      {"person.badge.plus",
       "O 9 8 3.8 S 1.6 M 2 20.5 C 2 15.5 5.5 13.8 9 13.8 C 12.5 13.8 16 15.5 16 20.5 Z S 1.6 "
       "M 19 4 L 19 11 M 15.5 7.5 L 22.5 7.5 round-caps S 1.9"},
      {"person.crop.circle",
       "O 12 12 10 S 1.6 O 12 9.3 3.6 F M 5.6 18.6 C 7 15.6 9.5 14.5 12 14.5 "
       "C 14.5 14.5 17 15.6 18.4 18.6 C 16.7 20.3 14.5 21.2 12 21.2 "
       "C 9.5 21.2 7.3 20.3 5.6 18.6 Z F"},
      // A framed photograph: a sun over two hills.
      {"picture",
       "Q 2.5 4.5 19 15 2 S 1.6 O 8 9.3 1.8 F M 3.6 18.4 L 9.5 12.5 L 13 16 L 16 13 L 20.4 17.4 "
       "L 20.4 18.4 Z F"},
  };
  return data;
}

// Reads an icon's words; nullopt when a word is unknown or a number is missing.
std::optional<Icon> parse(const std::string& text) {
  // Reads words left to right: each must name a command and be followed by exactly its count of
  // numbers, and any word after them starts the next command. "0.5pi" reads as 0.5 times pi, "pi"
  // alone fails because strtod takes nothing, and "2x" fails on its suffix.
  Icon icon;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const Command& c) { return word == c.word; });
    if (command == std::end(kCommands)) return std::nullopt;
    Step step{command->op, {}};
    for (int i = 0; i < command->numbers; ++i) {
      std::string number;
      if (!(words >> number)) return std::nullopt;
      char* end = nullptr;
      double value = std::strtod(number.c_str(), &end);
      if (end == number.c_str()) return std::nullopt;
      // Only an exact "pi" suffix is accepted, so "1pix" is rejected.
      if (std::string(end) == "pi")
        value *= kPi;
      else if (*end != '\0')
        return std::nullopt;
      step.v[i] = value;
    }
    icon.push_back(step);
  }
  return icon;
}

const std::map<std::string, Icon>& icons() {
  // Parsed once, on first use, from both tables. A text that fails to parse leaves its name out,
  // so isKnownSymbol reports it as unknown. If a name were in both tables, emplace would keep the
  // first entry.
  static const std::map<std::string, Icon> table = [] {
    std::map<std::string, Icon> t;
    for (const auto* data : {&iconData(), &numberedCircles()})
      for (const auto& [name, text] : *data)
        if (auto icon = parse(text)) t.emplace(name, std::move(*icon));
    return t;
  }();
  return table;
}

// Replays the steps on cr in order. Every transform and state change applies to the caller's
// context, which drawSymbol brackets with save and restore.
void draw(cairo_t* cr, const Icon& icon) {
  for (const Step& s : icon) {
    const double* v = s.v;
    switch (s.op) {
      case Op::Move:
        cairo_move_to(cr, v[0], v[1]);
        break;
      case Op::Line:
        cairo_line_to(cr, v[0], v[1]);
        break;
      case Op::Curve:
        cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
      case Op::Close:
        cairo_close_path(cr);
        break;
      case Op::Arc:
        // Unlike Circle, an arc after a current point is joined to it by a straight line, which
        // lets it continue a path, as in the pin and the question mark.
        cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]);
        break;
      case Op::Circle:
        // Starts a new sub-path first, so several circles in one path, like the ellipsis dots, are
        // not joined by lines.
        cairo_new_sub_path(cr);
        cairo_arc(cr, v[0], v[1], v[2], 0, 2 * kPi);
        break;
      case Op::Rectangle:
        cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
        break;
      case Op::RoundedRectangle: {
        const double x = v[0], y = v[1], w = v[2], h = v[3], r = v[4];
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
        break;
      }
      case Op::Fill:
        cairo_fill(cr);
        break;
      case Op::FillPreserve:
        // Keeps the path, so a stroke can follow the fill, as in location.fill.
        cairo_fill_preserve(cr);
        break;
      case Op::Stroke:
        // The width is in icon units at the moment of stroking. Cairo's stroke clears the path, so
        // each S ends one set of shapes.
        cairo_set_line_width(cr, v[0]);
        cairo_stroke(cr);
        break;
      case Op::RoundCaps:
        // Caps and joins stay set for the rest of the icon unless a save and restore bracket them.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
      case Op::RoundJoins:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
      case Op::Save:
        // Save and restore cover the transform, source and operator, but not the path.
        cairo_save(cr);
        break;
      case Op::Restore:
        cairo_restore(cr);
        break;
      case Op::Translate:
        cairo_translate(cr, v[0], v[1]);
        break;
      case Op::Scale:
        // In "globe" the ellipse is built under scale 0.45 by 1 and stroked after restore, so its
        // line keeps its width instead of being thinned 0.45 times across.
        cairo_scale(cr, v[0], v[1]);
        break;
      case Op::Rotate:
        // Angles are in radians; a positive angle turns clockwise on screen, since y grows
        // downward.
        cairo_rotate(cr, v[0]);
        break;
      case Op::Colour:
        // Sets an opaque colour, replacing both the icon's colour and its alpha until a restore.
        cairo_set_source_rgb(cr, v[0], v[1], v[2]);
        break;
      case Op::Clear:
        // Everything painted while this is set erases instead of drawing. It lasts until a restore
        // or the end of the current group.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        break;
      case Op::Group:
        // cairo_push_group also saves the state, and popping restores it, so a clear set inside
        // the group ends with it.
        cairo_push_group(cr);
        break;
      case Op::PaintGroup:
        // The group becomes the source and is painted once, with the operator that was in force
        // before the group.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        break;
    }
  }
}

}  // namespace

bool isKnownSymbol(const std::string& name) {
  return icons().count(name) > 0;
}

// The names come out in the map's sorted order.
std::vector<std::string> knownSymbols() {
  std::vector<std::string> names;
  for (const auto& [name, icon] : icons()) names.push_back(name);
  return names;
}

// An unknown name gives false. A box with no area draws nothing but still gives true.
bool drawSymbol(cairo_t* cr, const std::string& name, ui::Rect box, ui::Color color) {
  auto it = icons().find(name);
  if (it == icons().end()) return false;
  if (box.width <= 0 || box.height <= 0) return true;
  // The 24-unit box is scaled to a square on the box's shorter side and centred along the longer
  // one. A 40 by 24 box gives side 24, an offset of 8 across and scale 1.
  const double side = std::min(box.width, box.height);
  cairo_save(cr);
  cairo_translate(cr, box.x + (box.width - side) / 2, box.y + (box.height - side) / 2);
  cairo_scale(cr, side / 24.0, side / 24.0);
  // Drops any path the caller left, which the icon's first fill would otherwise include.
  cairo_new_path(cr);
  // Steps that set no colour of their own use this colour and alpha.
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  draw(cr, it->second);
  // Restores the caller's transform, source, caps, joins and operator.
  cairo_restore(cr);
  return true;
}

}  // namespace window
