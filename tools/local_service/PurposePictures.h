// The category pictures the loopback service serves: one small PNG per category that has a web
// page, drawn here (nothing is read from disk or downloaded).
//
// Promises:
// - purposePicturePng gives a valid 8-bit RGB PNG of kPurposePictureWidth x kPurposePictureHeight
//   pixels, the same bytes for the same category id: a background of the category's colour with
//   a white band across the middle third.
// - purposePictureColor is the background colour, a function of the id alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace localservice {

inline constexpr int kPurposePictureWidth = 96;
inline constexpr int kPurposePictureHeight = 64;
// The script that serves the pictures: "purposePicture.png?id=<purpose id>".
inline constexpr const char* kPurposePictureScript = "purposePicture.png";

std::array<uint8_t, 3> purposePictureColor(const std::string& purposeId);
std::string purposePicturePng(const std::string& purposeId);

}  // namespace localservice
