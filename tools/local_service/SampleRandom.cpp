/*
 * Splitmix64 draws: next() adds a fixed odd step to the state and mixes the sum. Every other draw
 * here is built from next().
 */
#include "tools/local_service/SampleRandom.h"

namespace localservice {

uint64_t SampleRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double SampleRandom::uniform() {
  // Keeps the top 53 bits and scales them by 2^-53, so the result is a multiple of 2^-53 in [0,
  // 1).
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

long SampleRandom::between(long lo, long hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<long>(next() % span);
}

size_t SampleRandom::weighted(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += w;
  double r = uniform() * total;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  // Reached when no weight exceeded the remaining r, through rounding or all-zero weights; gives
  // the last index, or 0 for an empty list.
  return weights.empty() ? 0 : weights.size() - 1;
}

}  // namespace localservice
