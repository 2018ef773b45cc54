/*
 * Builds a scene from a JSON file: a tree of views, a map of views by name, a map of named layout
 * constraints, and stored table-cell prototypes. fromJson drives SceneBuilder in a fixed order:
 * build the view tree, resolve "escape" links once every name exists, give the root a default
 * frame, then attach constraints, which read the finished frames and superviews. Each problem
 * becomes a console line instead of an exception, and valid_ is set only once the document parsed
 * as an object with a root. fillCell reuses the builder on a separate per-cell scene and then
 * binds the cell's outlets to it.
 */
#include "platform/ui/Scene.h"

#include "platform/files/Files.h"
#include "platform/system/ConsoleWarning.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/WebView.h"

namespace ui {

using nlohmann::json;

namespace {

// A missing key and a value of the wrong JSON type both give nullopt, so the builder skips a
// malformed field rather than failing.
std::optional<double> number(const json& node, const char* key) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<bool> boolean(const json& node, const char* key) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> text(const json& node, const char* key) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<Color> color(const json& node, const char* key) {
  // A non-string value gives nullopt, and so does any string that parseColor does not accept.
  auto s = text(node, key);
  return s ? parseColor(*s) : std::nullopt;
}

// [a, b, ...] of numbers with exactly `count` entries.
std::optional<std::vector<double>> numbers(const json& node, const char* key, size_t count) {
  auto it = node.find(key);
  // A wrong count rejects the whole array; for example, a frame of [0, 0, 100] is ignored and the
  // view keeps its default frame. A single non-number entry also rejects it.
  if (it == node.end() || !it->is_array() || it->size() != count) return std::nullopt;
  std::vector<double> out;
  for (const auto& v : *it) {
    if (!v.is_number()) return std::nullopt;
    out.push_back(v.get<double>());
  }
  return out;
}

// A font is written as ["Name", size], with exactly two entries in that order.
std::optional<Font> font(const json& node) {
  auto it = node.find("font");
  if (it == node.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
      !(*it)[1].is_number()) {
    return std::nullopt;
  }
  return Font{(*it)[0].get<std::string>(), (*it)[1].get<double>()};
}

std::optional<TextAlignment> alignment(const json& node) {
  auto s = text(node, "alignment");
  if (!s) return std::nullopt;
  if (*s == "left") return TextAlignment::Left;
  if (*s == "center") return TextAlignment::Center;
  if (*s == "right") return TextAlignment::Right;
  // Any other string, such as "justified", gives nullopt, and the view keeps its current
  // alignment.
  return std::nullopt;
}

// Maps a scene kind string to a new view of that class; an unknown kind gives null, and build
// falls back to a plain View.
std::shared_ptr<View> makeView(const std::string& kind) {
  if (kind == "view") return std::make_shared<View>();
  if (kind == "label") return std::make_shared<Label>();
  if (kind == "button") return std::make_shared<Button>();
  if (kind == "switch") return std::make_shared<Switch>();
  if (kind == "slider") return std::make_shared<Slider>();
  if (kind == "datePicker") return std::make_shared<DatePicker>();
  if (kind == "textField") return std::make_shared<TextField>();
  if (kind == "searchBar") return std::make_shared<SearchBar>();
  if (kind == "imageView") return std::make_shared<ImageView>();
  if (kind == "scrollView") return std::make_shared<ScrollView>();
  if (kind == "tableView") return std::make_shared<TableView>();
  if (kind == "tableViewCell") return std::make_shared<TableViewCell>();
  if (kind == "progressView") return std::make_shared<ProgressView>();
  if (kind == "activityIndicator") return std::make_shared<ActivityIndicator>();
  if (kind == "webView") return std::make_shared<WebView>();
  return nullptr;
}

// There is no name for None, so an unknown edge name gives nullopt and is reported by the caller.
std::optional<ConstraintAttribute> attributeNamed(const std::string& s) {
  if (s == "top") return ConstraintAttribute::Top;
  if (s == "bottom") return ConstraintAttribute::Bottom;
  if (s == "leading") return ConstraintAttribute::Leading;
  if (s == "trailing") return ConstraintAttribute::Trailing;
  if (s == "width") return ConstraintAttribute::Width;
  if (s == "height") return ConstraintAttribute::Height;
  return std::nullopt;
}

// The value an edge has in the view's current frame.
double edgeValue(const View& v, ConstraintAttribute a) {
  // This is the inverse of LayoutConstraint::apply, and it serves as the released value. Example:
  // a parent 800 high holding a view with y 680 and height 100 has a bottom of 800 - 780 = 20.
  // Bottom and trailing read 0 when there is no superview.
  const Rect f = v.frame();
  auto parent = v.superview();
  switch (a) {
    case ConstraintAttribute::Top:
      return f.y;
    case ConstraintAttribute::Leading:
      return f.x;
    case ConstraintAttribute::Width:
      return f.width;
    case ConstraintAttribute::Height:
      return f.height;
    case ConstraintAttribute::Bottom:
      return parent ? parent->frame().height - f.maxY() : 0;
    case ConstraintAttribute::Trailing:
      return parent ? parent->frame().width - f.maxX() : 0;
    case ConstraintAttribute::None:
      return 0;
  }
  return 0;
}

}  // namespace

// Builds views and constraints from parsed JSON into a Scene.
class SceneBuilder {
 public:
  // The builder writes into the scene's private maps and name, so the scene must outlive it.
  explicit SceneBuilder(Scene& scene) : scene_(scene) {}

  std::shared_ptr<View> build(const json& node, const std::string& context) {
    // A node that is not an object still yields an empty plain view, so its parent keeps a child
    // in that place.
    if (!node.is_object()) {
      problem(context + " is not an object");
      return std::make_shared<View>();
    }
    std::string kind = text(node, "kind").value_or("view");
    auto view = makeView(kind);
    if (!view) {
      problem("unknown kind \"" + kind + "\" of " + context + "; using a plain view");
      view = std::make_shared<View>();
    }
    fill(view, node, context);
    return view;
  }

  // Look, name and children of an existing view (a scene's root or a cell).
  void fill(const std::shared_ptr<View>& view, const json& node, const std::string& context) {
    // Only non-empty names are registered. On a duplicate, emplace keeps the first view; the later
    // one stays in the tree but cannot be reached by name.
    if (auto name = text(node, "name"); name && !name->empty()) {
      view->setName(*name);
      if (!scene_.views_.emplace(*name, view).second)
        problem("duplicate view name \"" + *name + "\"");
    }
    // The frame is applied before the cell branch below, which takes the cell's natural height
    // from it.
    if (auto f = numbers(node, "frame", 4)) view->setFrame({(*f)[0], (*f)[1], (*f)[2], (*f)[3]});
    applyLook(*view, node);
    // true makes the view its own escape control. A string is only recorded here, because the
    // named view may not have been built yet.
    if (node.contains("escape")) {
      if (node["escape"].is_boolean() && node["escape"].get<bool>())
        view->setEscapeControl(view);
      else if (node["escape"].is_string())
        escapes_.emplace_back(view, node["escape"].get<std::string>());
    }
    std::shared_ptr<View> container = view;
    // A cell's reuse identifier defaults to its name, and its children go into its content view
    // rather than straight into the cell.
    if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view)) {
      cell->setReuseIdentifier(text(node, "reuseIdentifier").value_or(view->name()));
      cell->setNaturalHeight(view->frame().height);
      container = cell->contentView();
    }
    auto children = node.find("children");
    if (children != node.end() && children->is_array()) {
      for (const auto& child : *children) {
        // The context names the nearest named parent, so the messages for nested unnamed nodes
        // still point somewhere useful.
        container->addSubview(
            build(child, "a child of " + (view->name().empty() ? context : view->name())));
      }
    }
  }

  void constraints(const json& list) {
    if (!list.is_array()) return;
    // Leading edges held by a constraint first: a trailing constraint listed before the leading
    // one of its view already narrows it.
    for (const auto& node : list) {
      // This pass skips malformed entries silently; the second pass reports them.
      if (!node.is_object()) continue;
      auto viewName = text(node, "view");
      auto attribute = text(node, "attribute");
      if (!viewName || !attribute || attributeNamed(*attribute) != ConstraintAttribute::Leading)
        continue;
      if (auto it = scene_.views_.find(*viewName); it != scene_.views_.end())
        it->second->setLeadingPinned(true);
    }
    for (const auto& node : list) {
      // A constraint without a name cannot be looked up, so it is reported and dropped.
      auto name = node.is_object() ? text(node, "name") : std::nullopt;
      if (!name || name->empty()) {
        problem("a constraint without a name");
        continue;
      }
      // With no priority given, the default of 1000 makes the constraint active.
      auto c = std::make_shared<LayoutConstraint>(*name, number(node, "constant").value_or(0),
                                                  number(node, "priority").value_or(1000));
      auto viewName = text(node, "view");
      auto attribute = text(node, "attribute");
      // A constraint that names no view or no edge is kept only as a value.
      if (viewName && attribute) {
        auto it = scene_.views_.find(*viewName);
        auto a = attributeNamed(*attribute);
        if (it == scene_.views_.end() || !a) {
          problem("constraint \"" + *name + "\" names an unknown view or edge");
        } else {
          // The released value is read before attach, because attach applies the constraint and
          // may move the edge. setMapping then re-applies it with the scene's multiplier and
          // offset.
          c->attach(it->second, *a, edgeValue(*it->second, *a));
          c->setMapping(number(node, "multiplier").value_or(1), number(node, "offset").value_or(0));
        }
      }
      // On a duplicate name, the first constraint stays in the map, but the later one has already
      // been attached and applied to its view.
      if (!scene_.constraints_.emplace(*name, c).second)
        problem("duplicate constraint name \"" + *name + "\"");
    }
  }

  void problem(const std::string& what) {
    platform::console("scene " + scene_.name_ + ": " + what);
  }

  // Views whose "escape" names another view of the scene, once all are built.
  void resolveEscapes() {
    // Runs after the whole tree is built, so an escape can name a view that appears later in the
    // file.
    for (const auto& [view, name] : escapes_) {
      auto it = scene_.views_.find(name);
      if (it == scene_.views_.end())
        problem("\"escape\" of \"" + view->name() + "\" names an unknown view \"" + name + "\"");
      else
        view->setEscapeControl(it->second);
    }
    // Clearing the list keeps a second call from linking the same views again.
    escapes_.clear();
  }

 private:
  // The casts are not exclusive: a view gets every block its class matches. For example, a
  // TextField also takes the TextInput keys, and "text" and "font" feed whichever classes read
  // them.
  static void applyLook(View& v, const json& n) {
    if (auto c = color(n, "backgroundColor")) v.setBackgroundColor(*c);
    if (auto c = color(n, "tintColor")) v.setTintColor(*c);
    if (auto c = color(n, "borderColor")) v.setBorderColor(*c);
    if (auto x = number(n, "alpha")) v.setAlpha(*x);
    if (auto x = number(n, "cornerRadius")) v.setCornerRadius(*x);
    if (auto x = number(n, "borderWidth")) v.setBorderWidth(*x);
    if (auto b = boolean(n, "hidden")) v.setHidden(*b);
    if (auto b = boolean(n, "clipsToBounds")) v.setClipsToBounds(*b);
    if (auto b = boolean(n, "userInteractionEnabled")) v.setUserInteractionEnabled(*b);

    if (auto* label = dynamic_cast<Label*>(&v)) {
      if (auto s = text(n, "text")) label->setText(*s);
      if (auto f = font(n)) label->setFont(*f);
      if (auto c = color(n, "textColor")) label->setTextColor(*c);
      if (auto a = alignment(n)) label->setAlignment(*a);
      // The line count is truncated toward zero, so 2.7 gives 2 lines.
      if (auto x = number(n, "lines")) label->setNumberOfLines(static_cast<int>(*x));
    }
    if (auto* button = dynamic_cast<Button*>(&v)) {
      if (auto s = text(n, "title")) button->setTitle(*s);
      if (auto c = color(n, "titleColor")) button->setTitleColor(*c);
      if (auto f = font(n)) button->setTitleFont(*f);
      if (auto s = text(n, "image")) button->setImageName(*s);
      if (auto s = text(n, "backgroundImage")) button->setBackgroundImageName(*s);
      if (auto s = text(n, "contentVerticalAlignment")) {
        if (*s == "top")
          button->setContentVerticalAlignment(VerticalAlignment::Top);
        else if (*s == "bottom")
          button->setContentVerticalAlignment(VerticalAlignment::Bottom);
        else if (*s == "center")
          button->setContentVerticalAlignment(VerticalAlignment::Center);
      }
    }
    if (auto* control = dynamic_cast<Control*>(&v)) {
      if (auto b = boolean(n, "enabled")) control->setEnabled(*b);
    }
    if (auto* sw = dynamic_cast<Switch*>(&v)) {
      if (auto b = boolean(n, "on")) sw->setOn(*b);
    }
    if (auto* slider = dynamic_cast<Slider*>(&v)) {
      // A missing bound keeps the slider's current one. The range is set before the value, so the
      // value is set against the scene's range.
      slider->setRange(number(n, "min").value_or(slider->minimumValue()),
                       number(n, "max").value_or(slider->maximumValue()));
      if (auto x = number(n, "value")) slider->setValue(*x);
    }
    if (auto* picker = dynamic_cast<DatePicker*>(&v)) {
      if (auto x = number(n, "date")) picker->setDate(*x);
    }
    if (auto* input = dynamic_cast<TextInput*>(&v)) {
      if (auto s = text(n, "text")) input->setText(*s);
      if (auto s = text(n, "placeholder")) input->setPlaceholder(*s);
      if (auto c = color(n, "textColor")) input->setTextColor(*c);
      if (auto f = font(n)) input->setFont(*f);
    }
    if (auto* field = dynamic_cast<TextField*>(&v)) {
      if (auto b = boolean(n, "secure")) field->setSecureTextEntry(*b);
      if (auto a = alignment(n)) field->setAlignment(*a);
    }
    if (auto* imageView = dynamic_cast<ImageView*>(&v)) {
      // A name that is no picture in resources/images is a symbol's.
      if (auto s = text(n, "image")) {
        // An image name not found as a resource is taken to be a symbol's name.
        auto image = Image::named(*s);
        imageView->setImage(image ? image : Image::systemNamed(*s));
      }
      // This comes after "image", so when both keys are given, the system image wins.
      if (auto s = text(n, "systemImage")) imageView->setImage(Image::systemNamed(*s));
      if (auto s = text(n, "contentMode")) {
        if (*s == "scaleToFill") imageView->setContentMode(ContentMode::ScaleToFill);
        if (*s == "aspectFit") imageView->setContentMode(ContentMode::AspectFit);
        if (*s == "aspectFill") imageView->setContentMode(ContentMode::AspectFill);
        if (*s == "center") imageView->setContentMode(ContentMode::Center);
      }
    }
    if (auto* scroll = dynamic_cast<ScrollView*>(&v)) {
      if (auto s = numbers(n, "contentSize", 2)) scroll->setContentSize({(*s)[0], (*s)[1]});
    }
    if (auto* table = dynamic_cast<TableView*>(&v)) {
      if (auto x = number(n, "rowHeight")) table->setRowHeight(*x);
      // "automatic" is a string and so cannot match the number check above; it selects the
      // automatic row height instead.
      if (text(n, "rowHeight") == std::optional<std::string>("automatic")) {
        table->setRowHeight(TableView::kAutomaticDimension);
      }
      if (auto x = number(n, "estimatedRowHeight")) table->setEstimatedRowHeight(*x);
      if (auto c = color(n, "separatorColor")) table->setSeparatorColor(*c);
    }
    if (auto* progress = dynamic_cast<ProgressView*>(&v)) {
      if (auto x = number(n, "progress")) progress->setProgress(*x);
    }
    if (auto* spinner = dynamic_cast<ActivityIndicator*>(&v)) {
      if (auto b = boolean(n, "hidesWhenStopped")) spinner->setHidesWhenStopped(*b);
      // Only true starts the indicator; false leaves it as it is, which is stopped for a new view.
      if (boolean(n, "animating").value_or(false)) spinner->startAnimating();
    }
  }

  Scene& scene_;
  std::vector<std::pair<std::shared_ptr<View>, std::string>> escapes_;
};

// A default scene has a plain root the size of the screen and no named views.
Scene::Scene() : root_(std::make_shared<View>(Rect{0, 0, kScreenWidth, kScreenHeight})) {}

Scene Scene::load(const std::string& name) {
  // Rejected names give an empty scene that is not valid, so nothing is read outside
  // resources/scenes.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Scene scene;
    scene.name_ = name;
    platform::console("scene \"" + name + "\": not a scene name");
    return scene;
  }
  const std::string path = platform::files::resourcePath("scenes/" + name + ".json");
  auto bytes = platform::files::readFile(path);
  if (!bytes) {
    Scene scene;
    scene.name_ = name;
    platform::consoleWarning("File at path " + path + " does not exist!");
    return scene;
  }
  return fromJson(name, *bytes);
}

Scene Scene::fromJson(const std::string& name, const std::string& jsonText) {
  Scene scene;
  scene.name_ = name;
  // Passing false makes a parse error give a discarded value instead of throwing.
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
    platform::console("scene " + name +
                      ": not a scene file (it does not parse as a JSON object with a root)");
    return scene;
  }
  SceneBuilder builder(scene);
  // The built root replaces the default one.
  scene.root_ = builder.build(doc["root"], "the root");
  // Escapes are resolved before constraints, once every named view is registered.
  builder.resolveEscapes();
  // This is set after the build so that a frame given in the file wins; a root without one fills
  // the screen.
  if (!doc["root"].contains("frame")) scene.root_->setFrame({0, 0, kScreenWidth, kScreenHeight});
  // Constraints come last, because edgeValue and apply read frames and superviews that must
  // already be set.
  if (doc.contains("constraints")) builder.constraints(doc["constraints"]);
  if (doc.contains("prototypes") && doc["prototypes"].is_array()) {
    // The prototypes are kept as a shared const copy, so copies of the Scene share one list for
    // fillCell.
    scene.prototypes_ = std::make_shared<const json>(doc["prototypes"]);
  }
  scene.valid_ = true;
  return scene;
}

std::shared_ptr<View> Scene::view(const std::string& viewName) const {
  auto it = views_.find(viewName);
  return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<LayoutConstraint> Scene::constraint(const std::string& constraintName) const {
  auto it = constraints_.find(constraintName);
  return it == constraints_.end() ? nullptr : it->second;
}

void Scene::reportMissing(const std::string& outletName) const {
  platform::console("scene " + name_ + ": no outlet named " + outletName);
}

void Scene::reportMismatch(const std::string& outletName, const View& v) const {
  platform::console("scene " + name_ + ": outlet " + outletName + " is a " + kindName(v.kind()) +
                    ", not the kind the screen expects");
}

// Uses a linear search by "name"; entries that are not objects are skipped, and the first match
// counts.
bool Scene::hasPrototype(const std::string& prototypeName) const {
  if (!prototypes_) return false;
  for (const auto& p : *prototypes_) {
    if (p.is_object() && text(p, "name") == std::optional<std::string>(prototypeName)) return true;
  }
  return false;
}

void Scene::fillCell(const std::shared_ptr<TableViewCell>& cell,
                     const std::string& prototypeName) const {
  const json* prototype = nullptr;
  if (prototypes_) {
    for (const auto& p : *prototypes_) {
      if (p.is_object() && text(p, "name") == std::optional<std::string>(prototypeName)) {
        prototype = &p;
        break;
      }
    }
  }
  cell->contentView();
  // With no matching prototype, the cell still gets the requested reuse identifier, and its
  // contents are left untouched.
  if (!prototype) {
    platform::console("scene " + name_ + ": no cell prototype named " + prototypeName);
    cell->setReuseIdentifier(prototypeName);
    return;
  }
  // A cell that lays out views of its own takes the prototype's instead.
  const auto own = cell->contentView()->subviews();
  // Iterates over a copy, because each removeFromSuperview changes the content view's list of
  // subviews.
  for (const auto& view : own) view->removeFromSuperview();
  // A separate scene keeps the prototype's view and constraint names apart from the screen's, and
  // its messages carry the name "screen/prototype".
  Scene cellScene;
  cellScene.name_ = name_ + "/" + prototypeName;
  cellScene.root_ = cell;
  SceneBuilder builder(cellScene);
  // Calls fill rather than build, because the cell already exists. fill takes the cell's name from
  // the prototype, so the reuse identifier defaults to the prototype name and the natural height
  // to the prototype's frame height.
  builder.fill(cell, *prototype, prototypeName);
  builder.resolveEscapes();
  if (prototype->contains("constraints")) builder.constraints((*prototype)["constraints"]);
  cellScene.valid_ = true;
  // Outlets are bound against the cell's own scene, so they find only views declared in this
  // prototype.
  cell->bindOutlets(cellScene);
}

}  // namespace ui
