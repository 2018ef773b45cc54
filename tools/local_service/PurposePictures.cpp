// Drawing and encoding the loopback service's category pictures (PNG chunks with zlib's deflate
// and CRC).
#include "tools/local_service/PurposePictures.h"

#include <zlib.h>

#include <vector>

namespace localservice {
namespace {

// Appends the value as four bytes, most significant first, which is the order PNG uses for
// lengths, dimensions and CRCs; 96 becomes 00 00 00 60.
void putBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length field counts only the data, not the type or the CRC. The CRC-32 covers the four type
// bytes plus the data, which is why both are joined into body first.
void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  putBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

std::array<uint8_t, 3> purposePictureColor(const std::string& purposeId) {
  // FNV-1a of the id, spread over three channels kept away from white.
  uint32_t hash = 2166136261u;
  // Each channel is 40 plus a value from 0 to 159, so 40..199; the three channels take bits from
  // different shifts of the same hash.
  for (unsigned char c : purposeId) hash = (hash ^ c) * 16777619u;
  return {static_cast<uint8_t>(40 + hash % 160), static_cast<uint8_t>(40 + (hash >> 8) % 160),
          static_cast<uint8_t>(40 + (hash >> 16) % 160)};
}

std::string purposePicturePng(const std::string& purposeId) {
  const auto color = purposePictureColor(purposeId);
  const int w = kPurposePictureWidth, h = kPurposePictureHeight;
  std::string raw;
  // Each scanline is one filter byte plus three bytes per pixel: 64 rows of 1 + 288 give 18496
  // bytes.
  raw.reserve(static_cast<size_t>(h) * (1 + 3 * w));
  for (int y = 0; y < h; ++y) {
    raw += '\0';  // filter: none
    // With h = 64, h / 3 is 21 and 2 * h / 3 is 42, so rows 21 to 41 are white.
    const bool band = y >= h / 3 && y < 2 * h / 3;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) raw += static_cast<char>(band ? 255 : color[c]);
  }
  // compressBound gives the worst-case size. compress2 overwrites packedSize with the real length,
  // and only that many bytes are written into IDAT below.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<Bytef> packed(packedSize);
  compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);

  // The fixed eight-byte PNG signature must precede the first chunk.
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBigEndian(header, static_cast<uint32_t>(w));
  putBigEndian(header, static_cast<uint32_t>(h));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  putChunk(png, "IEND", "");
  return png;
}

}  // namespace localservice
