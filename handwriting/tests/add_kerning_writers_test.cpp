// Add Kerning on fonts generated from pages two writers filled (a sans and
// a calligraphic italic), spaced as generation spaces them, kerned with the
// command's defaults and exported: HarfBuzz's kerning of the export keeps
// the pairs of straight sides as spaced, tightens the diagonal and round
// pairs, and opens no pair unless FreeType's ink of its two glyphs comes
// closer than in H-H. And on fonts three writers with kerning of their own
// wrote: a punctuation mark after an overhang is kerned at most half again
// as much as the writer kerns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "generation_fixtures.h"
#include "glyphtide_source_dir.h"
#include "handwriting/add_kerning.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/template_page_stage.h"
#include "handwriting/template_to_font_thread.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

struct TWriter {
  const char* Name;
  const char* File;
};

const TWriter kWriters[] = {{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                            {"FreeSerif Italic", "/usr/share/fonts/truetype/freefont/FreeSerifItalic.ttf"}};

// The letters of the pairs below and a few round and open ones beside them.
constexpr const char* kWritten = "AHLOPTVWadelnopsuy.";

// Pairs of straight sides: within 1 % of the em.
const char* const kStraightPairs[] = {"HH", "nn", "ll", "dl", "Hn", "up"};
// Diagonal and round pairs, and the period under a bowl: tightened.
const char* const kTightPairs[] = {"AV", "VA", "To", "LT", "P."};

struct TPairFacts {
  int32_t Kern = 0;  // HarfBuzz's adjustment of the pair
  int32_t Gap = 0;   // nearest ink distance without kerning
};

using TPairTable = std::map<std::string, TPairFacts>;

std::string PairText(char32_t aLeft, char32_t aRight) {
  return ToUtf8(FromCodepoint(aLeft) + FromCodepoint(aRight));
}

// A font written by aWriter into the template's cells (only aOnly's
// characters, every cell when empty) and generated with every finishing
// stage, optical spacing included.
std::unique_ptr<TFontContainer> WrittenFont(const TWriter& aWriter, const std::filesystem::path& aFolder,
                                            const std::string& aOnly = kWritten) {
  auto aTemplate = testing::BuiltInTemplate(u"Basic Character Set");
  const std::string only = aOnly.empty() ? std::string() : "--only '" + aOnly + "' ";
  const auto pages = testing::DrawTemplatePages(
      *aTemplate, aFolder, "--dpi 150 --write " + only + "--hand '" + aWriter.File + "'");
  auto font = std::make_unique<TFontContainer>();
  font->Init(aTemplate->IsSymbol, 0);
  TContainerCellTarget target(*font);
  TTemplatePageStage stage(target, stNone, 100);
  TTemplateToFontThread thread(*font, *aTemplate, nullptr, pages, u"Kerned Writer", fsfsRegular, u"",
                               TGenerationSettings{});
  TGenerationFinishing finishing(*font, *aTemplate, TGenerationSettings{});
  thread.SetPageStage(&stage);
  thread.SetFinishing(&finishing);
  thread.SetThreshold(-1);
  thread.CellPauseMs = 0;
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(300000));
  return font;
}

std::filesystem::path Export(const TFontContainer& aFont, const std::filesystem::path& aFile) {
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvNever;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  SaveMemoryStreamToFile(stream, aFile);
  return aFile;
}

// Every pair of the written characters in the exported font.
TPairTable ShapedPairs(const std::filesystem::path& aFont, const std::filesystem::path& aFolder) {
  const std::filesystem::path pairs = aFolder / "pairs.txt";
  {
    std::ofstream out(pairs);
    for (const char* l = kWritten; *l; ++l)
      for (const char* r = kWritten; *r; ++r) out << *l << *r << "\n";
  }
  std::string output;
  const int code = testing::RunPython(
      testing::ReadText(std::filesystem::path(GLYPHTIDE_TEST_DATA) / "kerned_pairs_oracle.py"),
      {aFont.string(), pairs.string()}, output);
  EXPECT_EQ(code, 0) << "the kerning oracle failed:\n" << output;
  TPairTable table;
  std::istringstream in(output);
  for (int32_t l = 0, r = 0, kern = 0, gap = 0; in >> l >> r >> kern >> gap;)
    table[PairText(char32_t(l), char32_t(r))] = {kern, gap};
  return table;
}

class AddKerningWriters : public ::testing::TestWithParam<TWriter> {};

TEST_P(AddKerningWriters, StraightPairsStayDiagonalAndRoundOnesTightenNoneOpensBeyondTheRule) {
  RegisterLookupClasses();
  if (!GlobalDataModule()) InitFontData();
  const TWriter& writer = GetParam();
  testing::TempDir dir;
  std::unique_ptr<TFontContainer> font = WrittenFont(writer, dir.path());
  const int32_t upem = font->GlobalMetrics().UnitsPerEm();
  for (const char* c = kWritten; *c; ++c) ASSERT_GE(font->GlyphIndexByCodepoint(*c), 0) << *c;
  TOpticalKerningFigures figures;
  ASSERT_TRUE(AddKerning(*font, TAddKerningSettings{}, {}, {}, &figures));
  std::printf("%d left and %d right classes, %d class pairs, %d kept\n", figures.LeftClasses, figures.RightClasses,
              figures.ClassPairs, figures.PairsKept);
  const TPairTable pairs = ShapedPairs(Export(*font, dir.path() / "kerned.ttf"), dir.path());
  ASSERT_EQ(pairs.size(), std::strlen(kWritten) * std::strlen(kWritten));
  const double onePercent = 0.01 * upem;

  std::printf("%s (%d units per em):", writer.Name, upem);
  for (const char* text : kStraightPairs) std::printf(" %s %d", text, pairs.at(text).Kern);
  for (const char* text : kTightPairs) std::printf(" %s %d", text, pairs.at(text).Kern);
  std::printf("\n");
  for (const char* text : kStraightPairs) EXPECT_LE(std::abs(pairs.at(text).Kern), onePercent) << text;
  for (const char* text : kTightPairs) EXPECT_LT(pairs.at(text).Kern, 0) << text;
  const int32_t straightGap = pairs.at("HH").Gap;
  int32_t opened = 0;
  for (const auto& [text, facts] : pairs)
    if (facts.Kern > onePercent) {
      ++opened;
      EXPECT_LT(facts.Gap, straightGap) << text << " opens by " << facts.Kern << " with its ink " << facts.Gap
                                        << " apart, H-H " << straightGap;
    }
  std::printf("%d pairs open by more than 1 %% of the em\n", opened);
}

INSTANTIATE_TEST_SUITE_P(Writers, AddKerningWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<TWriter>& aInfo) {
                           return aInfo.index == 0 ? std::string("Sans") : std::string("Calligraphic");
                         });

// Writers with kerning of their own, and the pairs of a letter and the
// punctuation after it that type designers kern.
const TWriter kKerningWriters[] = {{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                   {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
                                   {"Comic Neue", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"}};
constexpr const char* kPunctuatedLetters = "rPTVWYF";
constexpr const char* kMarksAfter = ".,";

struct TKernBeside {
  int32_t Ours = 0;    // thousandths of an em
  int32_t Writer = 0;  // the writer's own, scaled to the cell
};

class AddKerningBesideWriters : public ::testing::TestWithParam<TWriter> {};

// A mark after a letter's overhang is tightened at most half again as much
// as the writer kerns it (and 1 % of the em for rounding): the optical
// measure sees only the rows beside the mark and would slide it under the
// overhang until it nears the stem.
TEST_P(AddKerningBesideWriters, PunctuationAfterAnOverhangTightensAtMostHalfAgainAsMuchAsTheWritersOwn) {
  RegisterLookupClasses();
  if (!GlobalDataModule()) InitFontData();
  const TWriter& writer = GetParam();
  testing::TempDir dir;
  std::unique_ptr<TFontContainer> font = WrittenFont(writer, dir.path(), "");
  ASSERT_TRUE(AddKerning(*font, TAddKerningSettings{}));
  const std::filesystem::path exported = Export(*font, dir.path() / "kerned.ttf");
  const std::filesystem::path pairsFile = dir.path() / "pairs.txt";
  {
    std::ofstream out(pairsFile);
    for (const char* l = kPunctuatedLetters; *l; ++l)
      for (const char* m = kMarksAfter; *m; ++m) out << *l << *m << "\n";
  }
  std::string output;
  const int code = testing::RunPython(
      testing::ReadText(std::filesystem::path(GLYPHTIDE_TEST_DATA) / "writer_kerning_oracle.py"),
      {exported.string(), writer.File, pairsFile.string()}, output);
  ASSERT_EQ(code, 0) << "the kerning oracle failed:\n" << output;
  std::map<std::string, TKernBeside> pairs;
  std::istringstream in(output);
  for (int32_t l = 0, r = 0, ours = 0, own = 0; in >> l >> r >> ours >> own;)
    pairs[PairText(char32_t(l), char32_t(r))] = {ours, own};
  ASSERT_EQ(pairs.size(), std::strlen(kPunctuatedLetters) * std::strlen(kMarksAfter)) << output;
  for (const auto& [text, kern] : pairs) {
    std::printf("%s %s ours %d, the writer's %d\n", writer.Name, text.c_str(), kern.Ours, kern.Writer);
    if (kern.Writer < 0) EXPECT_GE(kern.Ours, 1.5 * kern.Writer - 10) << text << " against the writer's " << kern.Writer;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, AddKerningBesideWriters, ::testing::ValuesIn(kKerningWriters),
                         [](const ::testing::TestParamInfo<TWriter>& aInfo) {
                           std::string name = aInfo.param.Name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

}  // namespace
}  // namespace glyphtide
