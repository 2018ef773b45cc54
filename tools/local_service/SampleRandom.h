// The sample generators' random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace localservice {

// A small deterministic random source (splitmix64) with the draws the generators use.
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform whole number in [lo, hi].
  long between(long lo, long hi);
  bool chance(double p) { return uniform() < p; }
  // Index drawn with the given weights (all >= 0, sum > 0).
  size_t weighted(const std::vector<double>& weights);

 private:
  uint64_t state_;
};

}  // namespace localservice
