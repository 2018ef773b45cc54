// The icons drawn from their path data: every known icon, at three sizes and in two colours,
// matches its reference picture pixel for pixel (tests/fixtures/symbols/symbols.png, drawn when
// the icons were first made; ORB_WRITE_SYMBOL_REFERENCE=1 draws it anew after a deliberate
// change of look).
#include "platform/window/Symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/Files.h"
#include "platform/ui/Image.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/PngFile.h"

namespace {

std::filesystem::path referencePath() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" /
         "symbols" / "symbols.png";
}

// One row per icon; the columns: 24 points at scale 1, an off-square box at scale 2 and 30
// points at a fractional scale, each in opaque black and in a translucent blue, on white.
constexpr int kCell = 48;
constexpr int kColumns = 6;

window::PixelBuffer drawAll() {
  const auto names = window::knownSymbols();
  window::PixelBuffer pixels(kColumns * kCell, static_cast<int>(names.size()) * kCell);
  {
    window::PixelCanvas canvas(pixels);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    struct Variant {
      double scale;
      ui::Rect box;  // in points, inside the cell
    };
    const Variant variants[] = {
        {1.0, {12, 12, 24, 24}}, {2.0, {2.25, 1.5, 17, 20}}, {1.5, {0.5, 0.25, 30, 30}}};
    const ui::Color colours[] = {ui::Color::black(), ui::Color{0.0, 0.48, 1.0, 0.6}};
    for (size_t row = 0; row < names.size(); ++row)
      for (int column = 0; column < kColumns; ++column) {
        const Variant& v = variants[column / 2];
        cairo_save(cr);
        cairo_translate(cr, column * kCell, static_cast<double>(row) * kCell);
        cairo_scale(cr, v.scale, v.scale);
        EXPECT_TRUE(window::drawSymbol(cr, names[row], v.box, colours[column % 2])) << names[row];
        cairo_restore(cr);
      }
  }
  return pixels;
}

TEST(SymbolsTest, EveryIconMatchesItsReferencePicture) {
  const auto pixels = drawAll();
  if (std::getenv("ORB_WRITE_SYMBOL_REFERENCE")) {
    ASSERT_EQ(window::writePng(pixels, referencePath().string()), std::nullopt);
    GTEST_SKIP() << "reference drawn anew";
  }
  const auto bytes = platform::files::readFile(referencePath().string());
  ASSERT_TRUE(bytes) << referencePath();
  const auto reference = ui::Image::decode(*bytes);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->width(), pixels.width);
  ASSERT_EQ(reference->height(), pixels.height) << "the set of icons changed";
  const auto names = window::knownSymbols();
  for (int y = 0; y < pixels.height; ++y) {
    int differing = 0;
    for (int x = 0; x < pixels.width; ++x) {
      const uint8_t* r = &reference->rgba()[(static_cast<size_t>(y) * pixels.width + x) * 4];
      if (pixels.at(x, y) != window::premultiplied(r[0], r[1], r[2], r[3])) ++differing;
    }
    EXPECT_EQ(differing, 0) << names[y / kCell] << " at row " << y;
    if (differing) break;
  }
}

TEST(SymbolsTest, BothChevronSpellingsAndUnknownNames) {
  EXPECT_TRUE(window::isKnownSymbol("chevron.up"));
  EXPECT_TRUE(window::isKnownSymbol("chevronup"));
  EXPECT_FALSE(window::isKnownSymbol("no.such.icon"));
  window::PixelBuffer pixels(24, 24);
  window::PixelCanvas canvas(pixels);
  EXPECT_FALSE(window::drawSymbol(canvas.cr(), "no.such.icon", {0, 0, 24, 24}, ui::Color::black()));
}

}  // namespace
