// Evaluation speed of linked-metrics expressions.
#include <benchmark/benchmark.h>

#include "foundation/expression.h"

namespace {

using namespace glyphtide;

void BM_EvaluateExpression(benchmark::State& state) {
  // Answers 12 to whatever it is asked, so no font lookup is timed. With 12 for both names the
  // expression comes to max(12, 20) + (12 - 4) * 2 / 3, about 25.33.
  const auto callback = [](TBasicExpression&, TExpressionDestination, const TText&, const std::vector<TText>&,
                           bool& aValid, double& aValue) {
    aValid = true;
    aValue = 12;
  };
  TBasicExpression expression(callback, edLSB);
  for (auto _ : state) {
    benchmark::DoNotOptimize(expression.Process(u"max(lsb(\"H\"), 20) + (A - 4) * 2 / 3"));
  }
}
BENCHMARK(BM_EvaluateExpression);

}  // namespace
