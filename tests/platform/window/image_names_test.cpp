// Every image name the scene files and the screens' code give draws in the window: as a button's
// image, as a button's background image and as an image view's picture read from a scene file,
// each leaves visible pixels. The names are found by reading the scene files and the sources, so a
// name added tomorrow is checked too; ORB_WINDOW_SNAPSHOTS keeps a labelled sheet of them at 2x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/Console.h"
#include "platform/ui/UIKit.h"
#include "platform/window/WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path repoRoot() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders of the screens' code (the platform draws only symbols it knows itself).
const char* const kCodeFolders[] = {"app",  "common",  "main_screen", "satellite_list",
                                    "news", "account", "social"};

// Names the code builds from pieces, by the file that builds them: every piece the scan finds
// there must be part of one of these, so a new way of building a name fails until it is listed.
const std::map<std::string, std::vector<std::string>> kBuiltNames = {
    {"satellite_list/Reminders.cpp",
     {"0.circle", "1.circle", "5.circle", "10.circle", "15.circle", "0.circle.fill",
      "1.circle.fill", "5.circle.fill", "10.circle.fill", "15.circle.fill"}},
    {"main_screen/events/EventDisplay.cpp",
     {"precedence1", "precedence2", "precedence3", "precedence4", "precedence1s", "precedence2s",
      "precedence3s", "precedence4s"}},
    {"news/EventSearch.cpp",
     {"precedence1", "precedence2", "precedence3", "precedence4", "precedence1s", "precedence2s",
      "precedence3s", "precedence4s"}},
    // The status symbols travel in a struct of texts the scan does not follow.
    {"common/LaunchedWithCells.cpp", {"ellipsis.circle.fill"}},
};

struct Scan {
  std::map<std::string, std::set<std::string>> names;   // name -> where
  std::map<std::string, std::set<std::string>> pieces;  // file -> pieces of built names
};

void scanScenes(Scan& scan) {
  const std::regex key(R"re("(image|backgroundImage|systemImage)"\s*:\s*"([^"]*)")re");
  for (const auto& entry : fs::directory_iterator(repoRoot() / "resources" / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    const std::string text = readAll(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
      if (!(*it)[2].str().empty())
        scan.names[(*it)[2].str()].insert("resources/scenes/" + entry.path().filename().string());
  }
}

// String literals given to the calls that take an image name, or assigned to a variable or field
// whose name ends in image, symbol, marker or icon; up to the end of the statement.
void scanCode(Scan& scan) {
  const std::regex use(
      R"re(\b(setImageName|setBackgroundImageName|Image::named|Image::systemNamed|setImage)\s*\(|)re"
      R"re(\b\w*(image|Image|symbol|Symbol|marker|Marker|icon|Icon)s?\s*(\[\])?\s*=(?!=))re");
  const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (const char* folder : kCodeFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(repoRoot() / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
      const std::string file = fs::relative(entry.path(), repoRoot()).string();
      const std::string text = readAll(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
        const size_t from = static_cast<size_t>(it->position() + it->length());
        const size_t to = std::min(text.find(';', from), text.size());
        const std::string statement = text.substr(from, to - from);
        if (statement.find("outlet<") != std::string::npos) continue;  // a view bound by name
        for (std::sregex_iterator l(statement.begin(), statement.end(), literal), lend; l != lend;
             ++l) {
          std::string value = (*l)[1].str();
          if (value.empty() || value.find_first_of("/ \\") != std::string::npos) continue;
          const size_t start = static_cast<size_t>(l->position());
          const size_t stop = start + static_cast<size_t>(l->length());
          auto neighbour = [&](size_t at, int step) {
            for (size_t i = at; i < statement.size(); i += static_cast<size_t>(step))
              if (!std::isspace(static_cast<unsigned char>(statement[i]))) return statement[i];
            return ' ';
          };
          const bool piece =
              (start > 0 && neighbour(start - 1, -1) == '+') || neighbour(stop, 1) == '+';
          if (piece) {
            scan.pieces[file].insert(value);
            continue;
          }
          if (value.size() > 4 && value.ends_with(".png")) value.resize(value.size() - 4);
          scan.names[value].insert(file);
        }
      }
    }
  }
  for (const auto& [file, names] : kBuiltNames)
    for (const auto& name : names) scan.names[name].insert(file + " (built)");
}

const Scan& scan() {
  static const Scan s = [] {
    Scan out;
    scanScenes(out);
    scanCode(out);
    return out;
  }();
  return s;
}

class ImageNamesTest : public orbtest::WindowTest {};

// The scan itself: it finds the names given each way, and every piece of a built name belongs to
// a name listed for its file.
TEST_F(ImageNamesTest, TheScanFindsTheNamesGivenEachWay) {
  const auto& names = scan().names;
  const char* const expected[] = {
      "line.3.horizontal.decrease",  // a scene's button image
      "helppanel",                   // a scene's image view
      "whitecheck",                  // a marker assigned, then set as a background
      "cameraIconWhite",             // through a helper taking (button, name)
      "multiselectblue",             // one side of a choice
      "locationpin",                 // a field named image
      "basicspage",                  // a list of picture files
      "15.circle.fill",              // built from pieces
  };
  for (const char* name : expected) EXPECT_TRUE(names.count(name)) << name;
  for (const auto& [file, pieces] : scan().pieces) {
    auto built = kBuiltNames.find(file);
    for (const auto& piece : pieces) {
      const bool listed =
          built != kBuiltNames.end() &&
          std::any_of(built->second.begin(), built->second.end(),
                      [&](const std::string& n) { return n.find(piece) != std::string::npos; });
      EXPECT_TRUE(listed) << file << " builds an image name from \"" << piece
                          << "\": list the names it makes in kBuiltNames";
    }
  }
}

TEST_F(ImageNamesTest, EveryNameDrawsAsAnImageABackgroundAndAnImageView) {
  const ui::Color grey{0.5, 0.5, 0.5, 1};
  root()->setBackgroundColor(grey);
  const uint32_t greyPixel = window::premultiplied(128, 128, 128, 255);
  platform::clearConsole();
  for (const auto& [name, where] : scan().names) {
    std::string places;
    for (const auto& w : where) places += " " + w;
    auto image = std::make_shared<ui::Button>(ui::Rect{20, 20, 48, 48});
    image->setImageName(name);
    auto background = std::make_shared<ui::Button>(ui::Rect{100, 20, 48, 48});
    background->setBackgroundImageName(name);
    const ui::Scene scene = ui::Scene::fromJson(
        "names", R"({"root": {"frame": [180, 20, 48, 48], "children": [{"name": "V",
                      "kind": "imageView", "frame": [0, 0, 48, 48], "contentMode": "aspectFit",
                      "image": ")" +
                     name + R"("}]}})");
    for (const auto& v : {image, background}) root()->addSubview(v);
    root()->addSubview(scene.root());
    const auto px = renderer_.render(1.0, platform::clock().monotonic());
    struct Box {
      const char* as;
      int x;
    };
    for (const Box& box : {Box{"image", 20}, Box{"background image", 100}, Box{"image view", 180}})
      EXPECT_GT(orbtest::differingCount(px, box.x, 20, box.x + 48, 68, greyPixel, 40), 25)
          << "\"" << name << "\" draws nothing as a button's " << box.as << " (from" << places
          << ")";
    image->removeFromSuperview();
    background->removeFromSuperview();
    scene.root()->removeFromSuperview();
  }
  for (const auto& line : platform::consoleLines())
    EXPECT_EQ(line.find("image: no image named"), std::string::npos) << line;
}

// Each picture of the tutorial says what its page shows: a caption of two lines of light text
// across its top, drawn where the tutorial shows the picture (350 by 560 points) and readable at
// scale 1 (letters at least 12 pixels tall), a different one on each page.
TEST_F(ImageNamesTest, TheTutorialPicturesCarryCaptionsReadableAtScaleOne) {
  const char* const pages[] = {"arpage",      "basicspage",  "newspage",
                               "checkinpage", "restylepage", "settingspage"};
  std::set<std::vector<bool>> captions;
  for (const char* page : pages) {
    const ui::Scene scene = ui::Scene::fromJson(
        "tutorial", std::string(R"({"root": {"frame": [20, 67, 350, 560], "children": [{"name":
                      "V", "kind": "imageView", "frame": [0, 0, 350, 560], "contentMode":
                      "aspectFit", "image": ")") +
                        page + R"("}]}})");
    root()->addSubview(scene.root());
    const auto px = renderer_.render(1.0, platform::clock().monotonic());
    orbtest::keepSnapshot(px, std::string("tutorial-") + page);
    // The light pixels of the band above the drawing (its top 70 points), row by row.
    std::vector<bool> ink;
    std::vector<int> inkedRows;
    int light = 0;
    for (int y = 67; y < 67 + 70; ++y) {
      int row = 0;
      for (int x = 20; x < 370; ++x) {
        const auto c = window::unpremultiplied(px.at(x, y));
        const bool on = c.r > 160 && c.g > 160 && c.b > 160;
        ink.push_back(on);
        row += on;
      }
      light += row;
      if (row > 0) inkedRows.push_back(y);
    }
    EXPECT_GT(light, 800) << page << ": no caption";
    // Two lines of text: two runs of inked rows, each at least 12 pixels tall.
    std::vector<int> runs;
    for (size_t k = 0; k < inkedRows.size(); ++k) {
      if (k == 0 || inkedRows[k] != inkedRows[k - 1] + 1) runs.push_back(0);
      ++runs.back();
    }
    ASSERT_EQ(runs.size(), 2u) << page;
    for (const int run : runs) EXPECT_GE(run, 12) << page;
    captions.insert(ink);
    scene.root()->removeFromSuperview();
  }
  EXPECT_EQ(captions.size(), 6u) << "each page has its own caption";
}

// A sheet of every name at 2x with its name beside it, for a person to look at.
TEST_F(ImageNamesTest, SheetOfAllNames) {
  if (!std::getenv("ORB_WINDOW_SNAPSHOTS")) GTEST_SKIP() << "ORB_WINDOW_SNAPSHOTS is not set";
  root()->setBackgroundColor(ui::Color{0.35, 0.35, 0.38, 1});
  std::vector<std::string> all;
  for (const auto& [name, where] : scan().names) all.push_back(name);
  const int perSheet = 3 * 26;
  for (size_t first = 0; first < all.size(); first += perSheet) {
    std::vector<std::shared_ptr<ui::View>> views;
    for (size_t i = first; i < std::min(all.size(), first + perSheet); ++i) {
      const double x = 4 + static_cast<double>((i - first) / 26) * 130;
      const double y = 4 + static_cast<double>((i - first) % 26) * 32;
      auto icon = std::make_shared<ui::Button>(ui::Rect{x, y, 28, 28});
      icon->setImageName(all[i]);
      icon->setTintColor(ui::Color::white());
      auto label = std::make_shared<ui::Label>(ui::Rect{x + 32, y, 96, 28});
      label->setText(all[i]);
      label->setFont(ui::Font{"System", 9});
      label->setTextColor(ui::Color::white());
      label->setNumberOfLines(2);
      views.push_back(icon);
      views.push_back(label);
    }
    for (const auto& v : views) root()->addSubview(v);
    orbtest::keepSnapshot(renderer_.render(2.0, platform::clock().monotonic()),
                          "image_names_" + std::to_string(first / perSheet));
    for (const auto& v : views) v->removeFromSuperview();
  }
}

}  // namespace
