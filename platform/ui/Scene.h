// Scene files: one JSON file per screen in resources/scenes/<name>.json, describing its view tree,
// its named layout constraints and the prototypes of its table cells.
//
// Format:
//   {
//     "root": VIEW,                        the screen's view (frame defaults to 0,0,390,844)
//     "constraints": [CONSTRAINT, ...],    optional
//     "prototypes": [VIEW, ...]            optional: table cells, kind "tableViewCell"
//   }
//   VIEW = {
//     "name": "PopupNorad",                outlet name; unique within the file
//     "kind": "label",                     view, label, button, switch, slider, datePicker,
//                                          textField, searchBar, imageView, scrollView, tableView,
//                                          tableViewCell, progressView, activityIndicator,
//                                          webView
//     "frame": [x, y, width, height],      points, in the parent's coordinates
//     "children": [VIEW, ...],             back to front
//     look, all optional:
//       every kind: "backgroundColor", "tintColor", "borderColor" (COLOR), "alpha",
//         "cornerRadius", "borderWidth" (numbers), "hidden", "clipsToBounds",
//         "userInteractionEnabled" (booleans), "escape" (true: Escape presses this control
//         while it is shown frontmost; a view's name: Escape presses that control while this
//         view is shown frontmost, as a popup names its close button)
//       label: "text", "font" ([name, size]), "textColor", "alignment" ("left", "center",
//         "right"), "lines"
//       button: "title", "titleColor", "font", "image", "backgroundImage", "enabled",
//         "contentVerticalAlignment" ("top", "center", "bottom")
//       switch: "on"; slider: "value", "min", "max"; datePicker: "date" (Unix seconds)
//       textField, searchBar: "text", "placeholder", "textColor", "font", "secure"
//       imageView: "image" (resources/images/<name>.png, else the symbol of that name),
//         "systemImage" (a symbol name),
//         "contentMode" ("scaleToFill", "aspectFit", "aspectFill", "center")
//       scrollView, tableView: "contentSize" ([w, h]); tableView: "rowHeight" (a number or
//         "automatic"), "estimatedRowHeight", "separatorColor"
//       progressView: "progress"; activityIndicator: "animating", "hidesWhenStopped"
//       tableViewCell: "reuseIdentifier" (default: its name); its children go to contentView
//   }
//   CONSTRAINT = {"name": "PopupBottom", "constant": 7, "priority": 1000,
//                 "view": "Popup", "attribute": "bottom"}   view and attribute optional; attribute
//                 one of top, bottom, leading, trailing, width, height; optional "multiplier" and
//                 "offset": the edge takes offset + multiplier x constant (1 and 0 by default)
//   COLOR = "#RRGGBB", "#RRGGBBAA" or a colour name (see parseColor)
//
// Promises:
// - A file that is missing or does not parse gives a console line and an empty root view of the
//   full screen size, never a crash. Unknown kinds are plain views (with a console line); values
//   of the wrong type are ignored.
// - outlet<T>(name) gives the view (or constraint) of that name, or null with a console line
//   when the name is missing or the kind does not match.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/system/Console.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace ui {

class TableViewCell;

inline constexpr double kScreenWidth = 390;
inline constexpr double kScreenHeight = 844;

class Scene {
 public:
  Scene();

  // Reads resources/scenes/<name>.json.
  static Scene load(const std::string& name);
  // Builds a scene from JSON text; `name` is used in console lines.
  static Scene fromJson(const std::string& name, const std::string& jsonText);

  const std::string& name() const { return name_; }
  const std::shared_ptr<View>& root() const { return root_; }
  // False when the file was missing or broken (the root is then empty).
  bool isValid() const { return valid_; }

  std::shared_ptr<View> view(const std::string& name) const;
  std::shared_ptr<LayoutConstraint> constraint(const std::string& name) const;
  const std::map<std::string, std::shared_ptr<View>>& views() const { return views_; }

  // The view or constraint of that name as T; null (and a console line) when absent or of
  // another kind.
  template <class T>
  std::shared_ptr<T> outlet(const std::string& outletName) const {
    if constexpr (std::is_same_v<T, LayoutConstraint>) {
      auto c = constraint(outletName);
      if (!c) reportMissing(outletName);
      return c;
    } else {
      auto v = view(outletName);
      if (!v) {
        reportMissing(outletName);
        return nullptr;
      }
      auto typed = std::dynamic_pointer_cast<T>(v);
      if (!typed) reportMismatch(outletName, *v);
      return typed;
    }
  }

  bool hasPrototype(const std::string& prototypeName) const;
  // A new cell of type T built from the prototype of that name: its frame and look, its children
  // in contentView, its reuse identifier; then T::bindOutlets runs on the cell's own scene.
  // Without such a prototype: a bare T with that reuse identifier (and a console line).
  template <class T>
  std::shared_ptr<T> makeCell(const std::string& prototypeName) const {
    auto cell = std::make_shared<T>();
    fillCell(cell, prototypeName);
    return cell;
  }

 private:
  void reportMissing(const std::string& outletName) const;
  void reportMismatch(const std::string& outletName, const View& v) const;
  void fillCell(const std::shared_ptr<TableViewCell>& cell, const std::string& prototypeName) const;

  std::string name_;
  std::shared_ptr<View> root_;
  bool valid_ = false;
  std::map<std::string, std::shared_ptr<View>> views_;
  std::map<std::string, std::shared_ptr<LayoutConstraint>> constraints_;
  std::shared_ptr<const nlohmann::json> prototypes_;

  friend class SceneBuilder;
};

}  // namespace ui
