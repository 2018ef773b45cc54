// User-perceived character counts, letter spacing, and image decoding (PNG, JPEG, bad bytes).
#include <cstddef>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <png.h>

#include "UiTest.h"

namespace {

class TextImageTest : public uitest::UiTest {};

TEST_F(TextImageTest, GraphemeCountsAndPrefixes) {
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // ZWJ family
  const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                    // skin tone
  const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";                     // FR flag
  const std::string eAcute = "e\xCC\x81";                                          // e + U+0301
  const std::string hangul = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";               // jamo L V T
  struct Case {
    std::string text;
    size_t count;
  } cases[] = {{"", 0},
               {"ISS", 3},
               {family, 1},
               {thumb + "A", 2},
               {flag + flag, 2},
               {eAcute + "x", 2},
               {hangul, 1},
               {"\r\n", 1},
               {"a\xFF"
                "b",
                3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Counts are per user-perceived character, not per byte or code point. "\r\n" counts as one,
    // and the invalid byte 0xFF in "a\xFF" "b" counts as one of its own, giving 3.
    EXPECT_EQ(ui::graphemeCount(c.text), c.count);
  }
  // A prefix of 3 characters is "A", "B" and the whole family sequence, however many bytes that
  // sequence takes.
  EXPECT_EQ(ui::graphemePrefix("AB" + family + "CD", 3), "AB" + family);
  EXPECT_EQ(ui::graphemePrefix(eAcute + eAcute, 1), eAcute);
  // A count past the end gives the whole text, and a count of zero gives an empty string.
  EXPECT_EQ(ui::graphemePrefix("AB", 5), "AB");
  EXPECT_EQ(ui::graphemePrefix("AB", 0), "");
  EXPECT_EQ(ui::graphemeAt("x" + thumb + "y", 1), thumb);
  // Index 2 is past the last character of "xy", which gives an empty string rather than an error.
  EXPECT_EQ(ui::graphemeAt("xy", 2), "");

  // A four-byte UTF-8 sequence takes a surrogate pair in UTF-16, so "A" plus the thumb's two such
  // sequences counts 1 + 2 + 2 = 5.
  EXPECT_EQ(ui::utf16Length("A" + thumb), 5u);
  EXPECT_EQ(ui::utf16Prefix("A" + thumb, 2), "A");  // never half a surrogate pair
  // Three units are "A" and the first full pair; the second pair would need two more.
  EXPECT_EQ(ui::utf16Prefix("A" + thumb, 3), "A\xF0\x9F\x91\x8D");
}

// letterSpaced gives every character but the last the requested kern, so no spacing trails after
// the final glyph.
TEST_F(TextImageTest, LetterSpacingKernsAllButTheLastUnit) {
  struct Case {
    std::string label, text;
    std::string kerned, rest;  // text of the kerned run and of the unkerned rest
  };
  const std::vector<Case> cases = {
      {"three letters", "ABC", "AB", "C"},
      {"one letter", "A", "", "A"},
      {"emoji at the end", "AB\U0001F680", "AB", "\U0001F680"},
      {"emoji alone", "\U0001F680", "", "\U0001F680"},
      {"accented letters", "Ærø", "Ær", "ø"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::Label label;
    label.setAttributedText(
        ui::Label::letterSpaced(c.text, ui::Font::bold(12), ui::Color::white(), 1.1));
    EXPECT_EQ(label.text(), c.text);
    const auto& runs = label.attributedText();
    ASSERT_FALSE(runs.empty());
    std::string kerned, rest;
    // Each run must be kerned either exactly 1.1 or not at all, and every run keeps the font and
    // color passed in.
    for (const auto& run : runs) {
      if (run.kern == 1.1)
        kerned += run.text;
      else if (run.kern == 0)
        rest += run.text;
      else
        ADD_FAILURE() << "unexpected kerning " << run.kern;
      EXPECT_EQ(run.font, ui::Font::bold(12));
      EXPECT_EQ(run.color, ui::Color::white());
    }
    EXPECT_EQ(kerned, c.kerned);
    EXPECT_EQ(rest, c.rest);
  }
  EXPECT_TRUE(ui::Label::letterSpaced("", ui::Font::bold(12), ui::Color::white(), 1.1).empty());

  // Plain text set afterwards drops the runs.
  auto label = std::make_shared<ui::Label>();
  label->setAttributedText(
      ui::Label::letterSpaced("SATS", ui::Font::bold(14), ui::Color::white(), 1.1));
  // "SATS" splits into two runs: the kerned "SAT" and the plain final "S".
  ASSERT_EQ(label->attributedText().size(), 2u);
  label->setText("PLAIN");
  EXPECT_TRUE(label->attributedText().empty());
}

// Fills w·h pixels with one RGBA value, 255, 0, 0, 128, and encodes them as a PNG in memory with
// the libpng simplified API.
std::string makePng(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 255;
    rgba[i + 1] = 0;
    rgba[i + 2] = 0;
    rgba[i + 3] = 128;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A null buffer makes libpng store the needed size only, which is used to size the string for
  // the second call.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  // The second call writes the actual length into size, and the string is trimmed to it.
  out.resize(size);
  return out;
}

// Encodes a w by h RGB image to memory with libjpeg at quality 95, every pixel 0, 0, 250.
std::string makeJpeg(int w, int h) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer itself; it is copied into the string and then freed
  // below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w * 3));
  for (int x = 0; x < w; ++x) {
    row[static_cast<size_t>(x * 3)] = 0;
    row[static_cast<size_t>(x * 3 + 1)] = 0;
    row[static_cast<size_t>(x * 3 + 2)] = 250;
  }
  // The same row is written until next_scanline reaches the height, so every row is identical.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

TEST_F(TextImageTest, DecodesPngAndJpegIntoRgba) {
  auto view = std::make_shared<ui::ImageView>();
  ASSERT_TRUE(view->setImageData(makePng(3, 2)));
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->width(), 3);
  EXPECT_EQ(view->image()->height(), 2);
  // 3 × 2 pixels at 4 bytes each is 24 bytes, and the first pixel keeps its red of 255 and alpha
  // of 128.
  ASSERT_EQ(view->image()->rgba().size(), 24u);
  EXPECT_EQ(view->image()->rgba()[0], 255);
  EXPECT_EQ(view->image()->rgba()[3], 128);

  ASSERT_TRUE(view->setImageData(makeJpeg(16, 8)));
  EXPECT_EQ(view->image()->width(), 16);
  EXPECT_EQ(view->image()->height(), 8);
  const auto& px = view->image()->rgba();
  // JPEG is lossy, so channels are compared within 6; it carries no alpha, so decoded pixels come
  // out with alpha 255.
  EXPECT_NEAR(px[2], 250, 6);
  EXPECT_NEAR(px[0], 0, 6);
  EXPECT_EQ(px[3], 255);
}

// A failed decode returns false and leaves the previous image object in place.
TEST_F(TextImageTest, BytesThatAreNotAnImageLeaveTheImageUnchanged) {
  auto view = std::make_shared<ui::ImageView>();
  ASSERT_TRUE(view->setImageData(makePng(2, 2)));
  auto before = view->image();
  const std::string png = makePng(4, 4);
  const std::string jpeg = makeJpeg(8, 8);
  const std::string cases[] = {
      "",
      "<html>Not Found</html>",
      png.substr(0, 8),               // signature only
      png.substr(0, png.size() / 2),  // cut short
      jpeg.substr(0, 3),              // marker only
      jpeg.substr(0, 40),             // header cut short
      std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'),
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(view->setImageData(bytes));
    EXPECT_EQ(view->image(), before);
  }
}

TEST_F(TextImageTest, NamedImagesComeFromResourcesSymbolsKeepTheirName) {
  EXPECT_EQ(ui::Image::named("no-such-image"), nullptr);
  // A name that climbs out of the images folder is refused and gives null.
  EXPECT_EQ(ui::Image::named("../scenes/test_outlets"), nullptr);
  auto star = ui::Image::systemNamed("star.fill");
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->isSymbol());
  EXPECT_EQ(star->symbolName(), "star.fill");

  const std::string dir = platform::files::makeTemporaryDirectory("orbelune-images");
  ASSERT_TRUE(platform::files::ensureDirectory(dir + "/images"));
  // The test asserts a false result from writeFileAtomically for both writes before going on.
  ASSERT_FALSE(platform::files::writeFileAtomically(dir + "/images/dot.png", makePng(1, 1)));
  ASSERT_FALSE(platform::files::writeFileAtomically(dir + "/images/broken.png", "nope"));
  const std::string saved = platform::files::resourcesDirectory();
  // The resources folder is switched only for the two lookups and put back before any ASSERT can
  // end the test early.
  platform::files::setResourcesDirectory(dir);
  auto dot = ui::Image::named("dot");
  auto broken = ui::Image::named("broken");
  platform::files::setResourcesDirectory(saved);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->name(), "dot");
  EXPECT_EQ(dot->width(), 1);
  // A file that exists but does not decode also gives null, the same as a missing one.
  EXPECT_EQ(broken, nullptr);
}

}  // namespace
