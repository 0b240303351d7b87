// Figures of repeated timings, and runs of several jobs interleaved so that
// a change in the machine's load falls on every job alike.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace glyphtide::bench {

// The middle value, or the mean of the two middle values; NaN when empty.
double Median(std::vector<double> aValues);
// NaN when empty.
double Minimum(const std::vector<double>& aValues);

using TClock = std::chrono::steady_clock;

inline double SecondsSince(TClock::time_point aStart) {
  return std::chrono::duration<double>(TClock::now() - aStart).count();
}

// The seconds aWork takes.
template <class TWork>
double SecondsOf(TWork&& aWork) {
  const TClock::time_point start = TClock::now();
  aWork();
  return SecondsSince(start);
}

// Each job returns one figure of its run. Every round runs every job once,
// in the given order in even rounds and backwards in odd ones; the result
// holds each job's figures in round order.
std::vector<std::vector<double>> RunInterleaved(int aRounds, const std::vector<std::function<double()>>& aJobs);

}  // namespace glyphtide::bench
