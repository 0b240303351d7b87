// Whole paragraphs and single lines in three scripts, our shaping (staged,
// the fonts' own layout tables, trace off, one run reused) beside HarfBuzz
// in this process: English (GPL-3's paragraphs) in DejaVu Sans, Arabic and
// Hindi (the iso-codes catalogs' names, twenty to a paragraph) in Noto Sans
// Arabic and Noto Sans Devanagari.
#pragma once

#include <string>

namespace glyphtide::bench {

// Medians and minima, with the ratio to HarfBuzz's time: a few paragraphs
// each shaped 200 times in a row per engine (aRounds / 5 rounds), then
// every paragraph and every line once per engine in turns (aRounds
// rounds). aLanguage ("en", "ar", "hi"; empty: all) picks a sample.
// Answers the exit code.
int RunParagraphs(int aRounds, const std::string& aLanguage);
// The cost per character of one run of 1, 10 and 100 paragraphs of the
// Arabic and Hindi samples, ours and HarfBuzz's, interleaved (aRounds
// rounds): whether our cost grows with the run's length.
int RunGrowth(int aRounds);
// Writes every record our shaping leaves for every paragraph and line of
// the three samples, staged and plain, laid out at scale 1, and for the
// first lines the records and trace tree with the trace on, to aPath: the
// output to compare before and after a change to the shaper.
int DumpParagraphs(const std::string& aPath);

}  // namespace glyphtide::bench
