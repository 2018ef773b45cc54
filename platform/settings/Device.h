// What the app knows about the device and itself: the vendor identifier and the app's version.
//
// Promises: the vendor identifier is a random UUID in upper-case text (8-4-4-4-12 hexadecimal
// digits), made on first use and kept in the settings, so it stays the same across launches for
// one data directory. A stored value that is not such a UUID is replaced by a fresh one.
// Safe from any thread.
#pragma once

#include <string>

namespace platform {

// The settings key that keeps the vendor identifier.
inline constexpr const char* kVendorIdentifierKey = "OrbeluneVendorIdentifier";
// The app's short version text.
inline constexpr const char* kAppVersion = "1.0";

std::string identifierForVendor();
std::string appVersion();
// True for an upper-case UUID text such as identifierForVendor() gives.
bool isUuidText(const std::string& text);

}  // namespace platform
