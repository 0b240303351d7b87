// The whole shaping corpus (GPL-3 and the iso-codes catalogs, about 34,000
// lines over seven fonts) shaped by us and by hb-shape in staged and plain
// mode: per font, language and mode the lines that agree and the others by
// verdict, with the first few differing lines of each. The ctest part is
// fontio/tests/shaping_corpus_test.cpp.
//
//   build-bench/bench/shaping_corpus_compare [LINES PER SOURCE, 0: all] [EXAMPLES]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "bench/bench_main.h"
#include "fontio/tests/shaping_corpus.h"
#include "glyphtide_source_dir.h"

namespace {

using namespace glyphtide;
using namespace glyphtide::testing;

int Run(int32_t aLimit, int32_t aExamples) {
  const std::string oracle = std::string(GLYPHTIDE_SOURCE_DIR) + "/fontio/tests/data/shaping_corpus_oracle.py";
  const std::vector<TCorpusLine> lines = CorpusLines(oracle, aLimit);
  const std::vector<TCorpusOutcome> outcomes = RunCorpus(oracle, lines);
  using TKey = std::tuple<std::string, std::string, std::string>;
  std::map<TKey, std::map<std::string, int32_t>> counts;
  std::map<std::tuple<std::string, std::string, std::string, std::string>, int32_t> shown;
  int32_t same = 0;
  for (const TCorpusOutcome& outcome : outcomes) {
    const std::string font = FontName(outcome.Line->Font), mode = ModeName(outcome.Mode);
    const std::string verdict = VerdictName(outcome.Verdict);
    ++counts[{font, outcome.Line->Language, mode}][verdict];
    if (outcome.Verdict == TCorpusVerdict::cvSame) {
      ++same;
      continue;
    }
    if (shown[{font, outcome.Line->Language, mode, verdict}]++ >= aExamples) continue;
    std::printf("%s %s %s line %d: %s\n  text:     %s\n  ours:     %s\n  HarfBuzz: %s\n", font.c_str(),
                outcome.Line->Language.c_str(), mode.c_str(), outcome.Line->Index, verdict.c_str(),
                outcome.Line->Text.c_str(), outcome.Ours.c_str(), outcome.Theirs.c_str());
  }
  std::printf("\n%-24s %-3s %-7s %7s %7s  differing by verdict\n", "font", "", "mode", "lines", "agree");
  for (const auto& [key, verdicts] : counts) {
    int32_t total = 0;
    for (const auto& [verdict, count] : verdicts) total += count;
    const auto found = verdicts.find("same");
    std::printf("%-24s %-3s %-7s %7d %6.2f%% ", std::get<0>(key).c_str(), std::get<1>(key).c_str(),
                std::get<2>(key).c_str(), total, 100.0 * (found == verdicts.end() ? 0 : found->second) / total);
    for (const auto& [verdict, count] : verdicts)
      if (verdict != "same") std::printf(" %s %d", verdict.c_str(), count);
    std::printf("\n");
  }
  std::printf("%zu lines shaped twice: %d of %zu agree (%.2f%%)\n", lines.size(), same, outcomes.size(),
              100.0 * same / double(outcomes.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::GuardedMain("shaping_corpus_compare",
                            [&] { return Run(argc > 1 ? std::atoi(argv[1]) : 0, argc > 2 ? std::atoi(argv[2]) : 3); });
}
