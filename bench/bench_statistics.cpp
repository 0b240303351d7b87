/*
 * Boils repeated timings down to a median or a minimum and gathers such timings job by job, in
 * rounds that alternate direction.
 */
#include "bench/bench_statistics.h"

#include <algorithm>
#include <limits>

namespace glyphtide::bench {

double Median(std::vector<double> aValues) {
  if (aValues.empty()) return std::numeric_limits<double>::quiet_NaN();
  const size_t middle = aValues.size() / 2;
  std::nth_element(aValues.begin(), aValues.begin() + middle, aValues.end());
  const double upper = aValues[middle];
  if (aValues.size() % 2) return upper;
  // nth_element leaves nothing greater than upper before middle, so the largest value there is the
  // other middle one: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
  const double lower = *std::max_element(aValues.begin(), aValues.begin() + middle);
  return (lower + upper) / 2;
}

double Minimum(const std::vector<double>& aValues) {
  if (aValues.empty()) return std::numeric_limits<double>::quiet_NaN();
  return *std::min_element(aValues.begin(), aValues.end());
}

std::vector<std::vector<double>> RunInterleaved(int aRounds, const std::vector<std::function<double()>>& aJobs) {
  std::vector<std::vector<double>> figures(aJobs.size());
  for (int round = 0; round < aRounds; ++round) {
    for (size_t k = 0; k < aJobs.size(); ++k) {
      // Three jobs run as 0 1 2, then 2 1 0.
      const size_t job = round % 2 == 0 ? k : aJobs.size() - 1 - k;
      figures[job].push_back(aJobs[job]());
    }
  }
  return figures;
}

}  // namespace glyphtide::bench
