// Vendor identifier and app version.
#include "platform/settings/Device.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

#include "platform/settings/Settings.h"

namespace platform {

namespace {
// Draws two 64-bit values from one generator shared by all callers and seeded once from the random
// device; the mutex guards the generator, since callers on different threads share it.
std::string randomUuid() {
  static std::mutex mutex;
  static std::mt19937_64 rng{std::random_device{}()};
  uint64_t high, low;
  {
    std::lock_guard<std::mutex> lock(mutex);
    high = rng();
    low = rng();
  }
  // Version 4, variant 1.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char text[37];
  // Upper-case %X matters because isUuidText accepts only 0-9 and A-F, so a lower-case identifier
  // would be replaced on every call. The high word fills the first three groups (32, 16 and 16
  // bits) and the low word the last two (16 and 48 bits), giving 36 characters plus the
  // terminator.
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}
}  // namespace

bool isUuidText(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Positions 8, 13, 18 and 23 are the group boundaries of the 8-4-4-4-12 layout.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string identifierForVendor() {
  static std::mutex mutex;
  // The lock makes read, check and store one step, so two first callers cannot each store a
  // different fresh identifier.
  std::lock_guard<std::mutex> lock(mutex);
  auto& settings = Settings::shared();
  if (auto stored = settings.string(kVendorIdentifierKey); stored && isUuidText(*stored))
    return *stored;
  std::string fresh = randomUuid();
  settings.setString(kVendorIdentifierKey, fresh);
  return fresh;
}

std::string appVersion() {
  return kAppVersion;
}

}  // namespace platform
