// orbelune-make-imagery IN.jpg OUT.mbtiles
//
// Makes the shipped base imagery: reads an equirectangular world image (JPEG), resamples it into
// 256-pixel web-mercator JPEG tiles for zoom levels 0 to 5 on every core, and writes them into an
// MBTiles file (rows bottom-up, metadata name, format, minzoom, maxzoom, bounds). Exits 0 on
// success; on any failure it prints one line and exits 1, leaving no output file behind.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/imagery/Jpeg.h"
#include "tools/imagery/MbtilesWriter.h"
#include "tools/imagery/MercatorTiler.h"

namespace {

// Zoom 0 to 5 gives 1 + 4 + 16 + 64 + 256 + 1024 = 1365 tiles.
constexpr int kMinZoom = 0;
constexpr int kMaxZoom = 5;
constexpr int kQuality = 82;

// Each job is filled by exactly one worker and read only after every worker has joined.
struct TileJob {
  int z, x, y;
  std::string bytes;
  std::string error;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "orbelune-make-imagery: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Usage errors exit with 2; other failures go through fail and exit with 1.
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbelune-make-imagery IN.jpg OUT.mbtiles\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string input = argv[1];
  const std::string output = argv[2];

  std::ifstream in(input, std::ios::binary);
  if (!in) return fail("cannot read " + input);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  imagery::RgbImage world;
  std::string error;
  if (!imagery::decodeJpeg(bytes, world, error)) return fail(input + ": " + error);
  // Besides decodeJpeg's own size check, images one pixel wide or high are refused.
  if (world.width < 2 || world.height < 2) return fail(input + ": image too small");

  // Jobs are ordered by zoom, then row, then column, which is also the order in which tiles are
  // written.
  std::vector<TileJob> jobs;
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    for (int y = 0; y < (1 << z); ++y)
      for (int x = 0; x < (1 << z); ++x) jobs.push_back(TileJob{z, x, y, {}, {}});

  const imagery::MercatorTiler tiler(world);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // next++ hands out each index once across all threads, so no two workers touch the same job.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      TileJob& job = jobs[i];
      const auto rgb = tiler.tile(job.z, job.x, job.y);
      // The result is not checked here: a failed encode leaves bytes empty, and the writing loop
      // reports it.
      imagery::encodeJpeg(rgb.data(), imagery::kTileSize, imagery::kTileSize, kQuality, job.bytes,
                          job.error);
    }
  };
  // hardware_concurrency may report 0, so the clamp keeps at least one thread and caps the count
  // at 16.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) workers.emplace_back(work);
  // The calling thread works too, so there are threads workers in all.
  work();
  for (auto& worker : workers) worker.join();

  // The output is opened only after every tile is encoded, so an earlier failure never creates a
  // file.
  imagery::MbtilesWriter writer;
  if (!writer.open(output)) return fail(writer.error());
  // The latitude bounds match the tiler's top edge, atan(sinh(π)) in degrees.
  const std::map<std::string, std::string> metadata = {
      {"name", "satellite-lowres"},
      {"description", "Low-resolution world imagery, zoom 0 to 5"},
      {"attribution", "NASA Visible Earth"},
      {"type", "baselayer"},
      {"version", "1.2"},
      {"format", "jpg"},
      {"minzoom", std::to_string(kMinZoom)},
      {"maxzoom", std::to_string(kMaxZoom)},
      {"bounds", "-180,-85.0511287798,180,85.0511287798"},
      {"center", "0,0,1"},
  };
  if (!writer.putMetadata(metadata)) return fail(writer.error());
  size_t total = 0;
  for (const auto& job : jobs) {
    // Returning here destroys writer, which deletes its temporary file.
    if (job.bytes.empty())
      return fail("tile " + std::to_string(job.z) + "/" + std::to_string(job.x) + "/" +
                  std::to_string(job.y) + ": " + job.error);
    // putTile flips y into the bottom-up MBTiles row.
    if (!writer.putTile(job.z, job.x, job.y, job.bytes)) return fail(writer.error());
    total += job.bytes.size();
  }
  if (!writer.commit()) return fail(writer.error());

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("orbelune-make-imagery: %zu tiles (zoom %d-%d, %.1f MB) in %.2f s on %u threads\n",
              jobs.size(), kMinZoom, kMaxZoom, total / 1e6, seconds, threads);
  return 0;
}
