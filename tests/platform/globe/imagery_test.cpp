// Tile sources: MBTiles files (a small fixture and the shipped imagery), the remote template and
// its cache layout, and tile decoding.
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "platform/globe/MbtilesSource.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/globe/TileImage.h"
#include "support/TestEnv.h"

namespace {

using namespace globe;
namespace fs = std::filesystem;

// Test fixture on top of ManualTimeTest that adds one helper. makeFixture writes a small MBTiles
// database into dataDir_, which the MbtilesSource tests then open.
class ImageryTest : public orbtest::ManualTimeTest {
 protected:
  // An MBTiles file whose tile at (z, column, stored row) holds the text "z/column/row".
  std::string makeFixture(bool withZoomMetadata = true) {
    const std::string path = dataDir_ + "/fixture.mbtiles";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // All statements go through one sqlite3_exec call, which runs them in order. BEGIN and COMMIT
    // make the whole fixture a single write.
    std::string sql =
        "BEGIN; CREATE TABLE metadata (name TEXT, value TEXT);"
        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
        " tile_data BLOB);"
        "INSERT INTO metadata VALUES ('name', 'fixture'), ('format', 'jpg');";
    // When this is false, metadata holds only 'name' and 'format'. The source then has to find the
    // zoom range from the tiles table itself (see MbtilesMetadataIsReadWithBoundParameters).
    if (withZoomMetadata) sql += "INSERT INTO metadata VALUES ('minzoom', '1'), ('maxzoom', '2');";
    // Only zooms 1 and 2 are filled, with 2^z columns and 2^z rows each: 4 + 16 = 20 tiles. Each
    // tile's content is its own stored key, so a test can see which row a lookup actually hit.
    for (int z = 1; z <= 2; ++z)
      for (int x = 0; x < (1 << z); ++x)
        for (int row = 0; row < (1 << z); ++row)
          sql += "INSERT INTO tiles VALUES (" + std::to_string(z) + "," + std::to_string(x) + "," +
                 std::to_string(row) + ",'" + std::to_string(z) + "/" + std::to_string(x) + "/" +
                 std::to_string(row) + "');";
    sql += "COMMIT;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
  }
};

// --- MBTiles ------------------------------------------------------------------------------------

TEST_F(ImageryTest, MbtilesRowsAreFlippedToCountFromTheTop) {
  // The source flips rows, so requested row y at zoom z reads stored row 2^z - 1 - y.
  auto source = MbtilesSource::open(makeFixture());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->minZoom(), 1);
  EXPECT_EQ(source->maxZoom(), 2);
  struct Case {
    int z, x, y;
    const char* stored;
  };
  // Worked cases: z=1, y=0 gives 2 - 1 - 0 = 1, so "1/0/1". z=2, y=2 gives 4 - 1 - 2 = 1, so
  // "2/1/1". Columns are never flipped.
  for (const Case& c : {Case{1, 0, 0, "1/0/1"}, Case{1, 0, 1, "1/0/0"}, Case{1, 1, 0, "1/1/1"},
                        Case{2, 3, 0, "2/3/3"}, Case{2, 1, 2, "2/1/1"}, Case{2, 2, 3, "2/2/0"}}) {
    // value_or("none") turns a missing tile into a readable mismatch instead of an exception.
    EXPECT_EQ(source->tile(c.z, c.x, c.y).value_or("none"), c.stored)
        << c.z << "/" << c.x << "/" << c.y;
  }
  // Absent or impossible tiles.
  for (auto [z, x, y] :
       {std::tuple{0, 0, 0}, {3, 0, 0}, {1, 2, 0}, {1, 0, -1}, {-1, 0, 0}, {31, 0, 0}, {2, 4, 1}})
    EXPECT_FALSE(source->tile(z, x, y)) << z << "/" << x << "/" << y;
}

TEST_F(ImageryTest, MbtilesMetadataIsReadWithBoundParameters) {
  auto source = MbtilesSource::open(makeFixture(/*withZoomMetadata=*/false));
  ASSERT_TRUE(source);
  // Without minzoom/maxzoom in the metadata the range comes from the tiles.
  EXPECT_EQ(source->minZoom(), 1);
  EXPECT_EQ(source->maxZoom(), 2);
  EXPECT_EQ(source->metadataValue("name").value_or(""), "fixture");
  EXPECT_FALSE(source->metadataValue("bounds"));
  // A name spliced into the query text would match every row here; bound, it matches none.
  EXPECT_FALSE(source->metadataValue("x' OR '1'='1"));
  // Just the two rows inserted without zoom metadata, name and format, are expected.
  EXPECT_EQ(source->metadata().size(), 2u);
}

TEST_F(ImageryTest, UnusableFilesGiveNoSourceAndAreLeftAlone) {
  const std::string missing = dataDir_ + "/absent.mbtiles";
  std::string error;
  // The optional error string is filled on failure, and a console line names the file.
  EXPECT_EQ(MbtilesSource::open(missing, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(missing));  // opened read-only: never created
  EXPECT_TRUE(platform::consoleContains("absent.mbtiles cannot be used"));

  const std::string text = dataDir_ + "/text.mbtiles";
  std::ofstream(text) << "this is not a database, just some text of reasonable length...";
  EXPECT_EQ(MbtilesSource::open(text), nullptr);
  // Reading the text file back shows that a failed open neither rewrote nor truncated it.
  EXPECT_EQ(platform::files::readFile(text).value_or(""),
            "this is not a database, just some text of reasonable length...");

  const std::string empty = dataDir_ + "/empty.mbtiles";
  // The temporary stream creates a zero-byte file and closes it at the end of this statement.
  std::ofstream{empty};
  EXPECT_EQ(MbtilesSource::open(empty), nullptr);
  // The file is still zero bytes, so the failed open wrote nothing into it.
  EXPECT_EQ(fs::file_size(empty), 0u);

  const std::string noTiles = dataDir_ + "/notiles.mbtiles";
  sqlite3* db = nullptr;
  sqlite3_open(noTiles.c_str(), &db);
  // Only a metadata table is created. A file with no tiles table is refused like any other
  // unusable file.
  sqlite3_exec(db, "CREATE TABLE metadata (name TEXT, value TEXT);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(MbtilesSource::open(noTiles), nullptr);
  EXPECT_EQ(MbtilesSource::open(dataDir_), nullptr);  // a directory
}

TEST_F(ImageryTest, MbtilesReadsFromSeveralThreads) {
  auto source = MbtilesSource::open(makeFixture());
  ASSERT_TRUE(source);
  // Atomic, because all four reader threads may increment it at the same time.
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // The t offset spreads the threads over different columns at the same moment. Because z is
        // 2, rows run 0..3 and the expected stored row is 3 - y.
        const int x = (i + t) % 4, y = i % 4;
        const std::string want = "2/" + std::to_string(x) + "/" + std::to_string(3 - y);
        if (source->tile(2, x, y) != want) ++wrong;
      }
    });
  }
  // Every thread is joined before wrong is read, so all increments are counted.
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
}

// --- The shipped imagery file -------------------------------------------------------------------

class ShippedImageryTest : public ImageryTest {
 protected:
  void SetUp() override {
    ImageryTest::SetUp();
    source = MbtilesSource::open(platform::files::resourcePath("satellite-lowres-v1.2-z0-z5"));
    // A fatal failure in SetUp stops the test body from running, so no test uses a null source.
    ASSERT_TRUE(source) << "the build makes the imagery file";
  }
  // The colour of the tile pixel at a geographic point (degrees) at zoom z.
  std::array<int, 3> colourAt(int z, double latDeg, double lonDeg) {
    // n is the world's width in pixels at zoom z. gx and gy are Web Mercator pixel coordinates
    // measured from the top-left corner. Example: z=1, lon=10 gives gx = 190/360*512 ≈ 270.2,
    // which is tile column 1, pixel column 14. lat=23 gives gy ≈ 222.4, which is tile row 0, pixel
    // row 222.
    const double n = 256.0 * (1 << z);
    const double lat = latDeg * std::numbers::pi / 180;
    const double gx = (lonDeg + 180) / 360 * n;
    const double gy = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * n;
    const int x = static_cast<int>(gx) / 256, y = static_cast<int>(gy) / 256;
    const auto bytes = source->tile(z, x, y);
    // {-1,-1,-1} marks a missing tile or a failed decode. Callers check r >= 0.
    if (!bytes) return {-1, -1, -1};
    const auto image = decodeJpeg(*bytes);
    if (!image) return {-1, -1, -1};
    // Pixels are 4 RGBA bytes in rows 256 pixels wide, which assumes every tile is 256×256.
    const size_t at = (static_cast<size_t>(gy) % 256 * 256 + static_cast<size_t>(gx) % 256) * 4;
    return {image->rgba[at], image->rgba[at + 1], image->rgba[at + 2]};
  }
  std::shared_ptr<MbtilesSource> source;
};

TEST_F(ShippedImageryTest, EveryTileOfZoomZeroToFiveIsThere) {
  EXPECT_EQ(source->minZoom(), 0);
  EXPECT_EQ(source->maxZoom(), 5);
  EXPECT_EQ(source->metadataValue("format").value_or(""), "jpg");
  EXPECT_FALSE(source->metadataValue("name").value_or("").empty());
  EXPECT_EQ(source->metadataValue("bounds").value_or(""), "-180,-85.0511287798,180,85.0511287798");
  size_t count = 0;
  for (int z = 0; z <= 5; ++z)
    for (int x = 0; x < (1 << z); ++x)
      for (int y = 0; y < (1 << z); ++y) {
        const auto bytes = source->tile(z, x, y);
        ASSERT_TRUE(bytes) << z << "/" << x << "/" << y;
        ASSERT_GT(bytes->size(), 500u);
        ASSERT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xFF);  // JPEG start of image
        ++count;
      }
  // The sum of 4^z for z = 0..5 is 1365.
  EXPECT_EQ(count, 1u + 4 + 16 + 64 + 256 + 1024);
  EXPECT_FALSE(source->tile(6, 0, 0));

  // Nothing else is stored: the raw table holds exactly these rows.
  sqlite3* db = nullptr;
  // The database is opened directly and read-only, bypassing the source, so the row count and raw
  // rows can be checked as stored.
  ASSERT_EQ(sqlite3_open_v2(source->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tiles", -1, &query, nullptr);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  // The count matches the loop, so the table holds no tiles beyond zooms 0 to 5.
  EXPECT_EQ(sqlite3_column_int(query, 0), 1365);
  sqlite3_finalize(query);
  // The stored row of the top-left zoom-1 tile is the bottom-up row 1.
  sqlite3_prepare_v2(
      db, "SELECT tile_data FROM tiles WHERE zoom_level=1 AND tile_column=0 AND tile_row=1", -1,
      &query, nullptr);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  // The blob is copied with its explicit length, since image data can contain zero bytes.
  const std::string stored(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                           sqlite3_column_bytes(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  // With the flip, tile(1, 0, 0) reads stored row 2 - 1 - 0 = 1, the row selected above.
  EXPECT_EQ(source->tile(1, 0, 0), stored);
}

TEST_F(ShippedImageryTest, ZoomZeroShowsOceanAndLand) {
  const auto image = decodeJpeg(source->tile(0, 0, 0).value());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  size_t ocean = 0, land = 0, ice = 0;
  for (size_t i = 0; i < image->rgba.size(); i += 4) {
    const int r = image->rgba[i], g = image->rgba[i + 1], b = image->rgba[i + 2];
    // The if/else order counts each pixel in one class at most, and bluish pixels are claimed
    // first. Pixels that fit no class are ignored.
    if (b > r + 25 && b > g + 10 && r + g + b < 400)
      ++ocean;
    else if (g >= b && r + g + b > 60 && r + g + b < 600)
      ++land;
    else if (r > 190 && g > 190 && b > 190)
      ++ice;
  }
  // Each count becomes a fraction of all 65536 pixels in the 256×256 tile.
  const double n = 256.0 * 256.0;
  EXPECT_GT(ocean / n, 0.3) << ocean;
  EXPECT_GT(land / n, 0.08) << land;
  EXPECT_GT(ice / n, 0.05) << ice;
}

TEST_F(ShippedImageryTest, PlacesHaveTheirColoursAtEveryZoom) {
  // North and south, east and west told apart: a flipped row or column would swap these.
  enum Kind { sea, desert, forest, snow };
  struct Place {
    const char* name;
    double lat, lon;
    Kind kind;
  };
  const Place places[] = {
      {"Sahara", 23, 10, desert},
      {"Atlantic off Namibia", -23, 5, sea},
      {"Pacific", 0, -140, sea},
      {"Amazon", -5, -62, forest},
      {"Australia's interior", -25, 133, desert},
      {"Greenland", 75, -40, snow},
      {"Antarctica", -80, 60, snow},
  };
  // Checking zooms 1, 3 and 5 covers different tile grids, so an error in the row or column
  // arithmetic at any one scale shows up.
  for (int z : {1, 3, 5}) {
    for (const Place& p : places) {
      const auto [r, g, b] = colourAt(z, p.lat, p.lon);
      // ASSERT stops here, so the colour checks below never compare the -1 marker.
      ASSERT_GE(r, 0) << p.name;
      switch (p.kind) {
        case sea:
          EXPECT_GT(b, r + 20) << p.name << " z" << z << " " << r << "," << g << "," << b;
          break;
        case desert:
          EXPECT_GT(r, b + 30) << p.name << " z" << z << " " << r << "," << g << "," << b;
          break;
        case forest:
          EXPECT_GT(g, b) << p.name << " z" << z << " " << r << "," << g << "," << b;
          break;
        case snow:
          EXPECT_GT(r + g + b, 540) << p.name << " z" << z << " " << r << "," << g << "," << b;
          break;
      }
    }
  }
}

// --- Remote source ------------------------------------------------------------------------------

TEST_F(ImageryTest, RemoteTemplateGivesUrlsAndCachePaths) {
  // The template orders placeholders z, y, x. With zoom range 0 to 18, tileUrl(3, 5, 2) fills z=3,
  // y=2, x=5 and gives ".../tile/3/2/5".
  auto source = RemoteTileSource::make(
      "https://tiles.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}", "png", 0,
      18);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->tileUrl(3, 5, 2),
            "https://tiles.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/3/2/5");
  EXPECT_EQ(source->tileUrl(18, 262143, 0),
            "https://tiles.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/18/0/262143");
  // Each of these is refused with an empty URL. Zoom 19 is above the maximum, -1 is negative, x=8
  // is outside columns 0..7 at zoom 3, and y=-1 is negative.
  for (auto [z, x, y] : {std::tuple{19, 0, 0}, {-1, 0, 0}, {3, 8, 0}, {3, 0, -1}})
    EXPECT_EQ(source->tileUrl(z, x, y), "") << z << "/" << x << "/" << y;

  // No cache directory: no path, no tile.
  EXPECT_FALSE(source->cachePath(3, 5, 2));
  EXPECT_FALSE(source->tile(3, 5, 2));

  const std::string caches = platform::files::cachesDirectory() + "/stamentiles/";
  source->setCacheDirectory(caches);
  // The cache layout is DIR/z/x/y.ext, with column before row, unlike the URL.
  EXPECT_EQ(source->cachePath(3, 5, 2).value_or(""),
            platform::files::cachesDirectory() + "/stamentiles/3/5/2.png");
  // Column 9 does not exist at zoom 3, so no path is given.
  EXPECT_FALSE(source->cachePath(3, 9, 2));
  // The path is known but nothing is on disk yet, so tile gives nothing.
  EXPECT_FALSE(source->tile(3, 5, 2));
  fs::create_directories(caches + "3/5");
  platform::files::writeFileAtomically(caches + "3/5/2.png", "cached bytes");
  // tile answers from the cache file as soon as it exists.
  EXPECT_EQ(source->tile(3, 5, 2).value_or(""), "cached bytes");
  // Only the exact file is served. The neighbouring row is still absent.
  EXPECT_FALSE(source->tile(3, 5, 3));
}

TEST_F(ImageryTest, BadTemplatesGiveNoSource) {
  struct Case {
    const char* url;
    const char* extension;
    int minZoom, maxZoom;
  };
  // Every case breaks one thing: no scheme, an ftp scheme, a missing {x}, an empty extension, an
  // extension with a path in it, a maximum zoom of 25, minimum above maximum, or a space in the
  // URL.
  const Case cases[] = {
      {"tiles.test/{z}/{y}/{x}", "png", 0, 18},
      {"ftp://tiles.test/{z}/{y}/{x}", "png", 0, 18},
      {"https://tiles.test/{z}/{y}", "png", 0, 18},
      {"https://tiles.test/{z}/{y}/{x}", "", 0, 18},
      {"https://tiles.test/{z}/{y}/{x}", "../p", 0, 18},
      {"https://tiles.test/{z}/{y}/{x}", "png", 0, 25},
      {"https://tiles.test/{z}/{y}/{x}", "png", 5, 4},
      {"https://tiles.test/a b/{z}/{y}/{x}", "png", 0, 18},
  };
  for (const Case& c : cases) {
    // The console is cleared per case, so each "cannot be made" check sees only that case's
    // message.
    platform::clearConsole();
    EXPECT_EQ(RemoteTileSource::make(c.url, c.extension, c.minZoom, c.maxZoom), nullptr) << c.url;
    EXPECT_TRUE(platform::consoleContains("cannot be made")) << c.url;
  }
}

// --- Decoding -----------------------------------------------------------------------------------

TEST(TileImageTest, BrokenBytesDecodeToNothing) {
  EXPECT_FALSE(decodeJpeg(""));
  EXPECT_FALSE(decodeJpeg("not a jpeg at all, just text"));
  // The bytes begin the way a JPEG header does but stop after 11 bytes, and decoding must still
  // give nothing.
  const std::string header("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  EXPECT_FALSE(decodeJpeg(header));
}

}  // namespace
