// Unicode variation sequences through import and export: DejaVu Sans with
// 2,000 sequences added by fontTools imports them all, exports them as
// fontTools reads them back, and hb-shape maps base + selector to the
// sequence's glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

constexpr char kSequencesFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The script runs as text, not as a file, so a prepended sys.argv stands in for its command line,
// with an empty string in the script name's place. Raw triple-quoted literals let backslashes and
// single quotes inside an argument through. A failing script records a failure but still returns
// its output as lines.
std::vector<std::string> RunSequencesScript(const char* aName, const std::vector<std::string>& aArguments) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fs::path(GLYPHTIDE_TEST_DATA) / aName);
  std::string script = "import sys\nsys.argv = [''";
  for (const std::string& argument : aArguments) script += ", r'''" + argument + "'''";
  script += "]\n" + std::string(bytes.begin(), bytes.end());
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  return testing::SplitLines(output);
}

// The font's sequences as the scripts print them: "base selector D" for a
// sequence to the glyph the base maps to, else "base selector gid".
std::vector<std::string> SequenceLines(TFontContainer& aFont) {
  std::vector<std::string> lines;
  for (const TUniVarSequence& sequence : aFont.UniVarSequences()) {
    // A sequence counts as default when its glyph carries the base among its own code points; the
    // sequence itself holds no such mark that is consulted here.
    const bool isDefault = sequence.Glyph->CodePoints().Contains(sequence.Base);
    lines.push_back(std::to_string(sequence.Base) + " " + std::to_string(sequence.Selector) + " " +
                    (isDefault ? std::string("D") : std::to_string(sequence.Glyph->GlyphIndex())));
  }
  // The order is by text, not by number: "1000 65024 D" comes before "65 65024 D". The test
  // compares whole vectors, so the scripts' lines must arrive in this same order.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// hb-shape's glyph ids of the text.
std::string ShapedGlyphs(const fs::path& aFont, const std::string& aText) {
  // The path and the text stand in single quotes for the shell, so neither may contain one. Error
  // output is merged in, so a failing hb-shape shows its message in the compared string.
  const std::string command =
      "hb-shape --no-glyph-names --no-positions --no-clusters '" + aFont.string() + "' '" + aText + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// Encodes one code point as UTF-8, the lead byte taking the top bits and each later byte six more.
// U+FE00 gives EF from its top four bits, B8 from the middle six and 80 from the low six.
std::string Utf8(int32_t aCodepoint) {
  std::string text;
  if (aCodepoint < 0x80) return std::string(1, char(aCodepoint));
  if (aCodepoint < 0x800) {
    text += char(0xC0 | (aCodepoint >> 6));
  } else if (aCodepoint < 0x10000) {
    text += char(0xE0 | (aCodepoint >> 12));
    text += char(0x80 | ((aCodepoint >> 6) & 0x3F));
  } else {
    text += char(0xF0 | (aCodepoint >> 18));
    text += char(0x80 | ((aCodepoint >> 12) & 0x3F));
    text += char(0x80 | ((aCodepoint >> 6) & 0x3F));
  }
  // The low six bits form the last byte of every multi-byte form, so the three longer branches
  // share this line.
  return text + char(0x80 | (aCodepoint & 0x3F));
}

TEST(VariationSequences, ImportedAndExportedAsFontToolsReadsThem) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "uvs.ttf", exported = dir.path() / "exported.ttf";
  const std::vector<std::string> expected = RunSequencesScript("uvs_fixture.py", {kSequencesFont, source.string()});
  // Ends the test on a short list, since two empty lists would compare equal further down.
  ASSERT_EQ(expected.size(), 2000u);

  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(source);
  EXPECT_EQ(SequenceLines(font), expected);
  // The targets count as used, so the export keeps them.
  font.UpdateGlyphMemberFlags();
  for (const TUniVarSequence& sequence : font.UniVarSequences()) ASSERT_TRUE(sequence.Glyph->IsUsed());

  TCustomTTFExportOptions options;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  // Non-default lines hold glyph indexes, so equality also needs the exported glyphs to keep their
  // imported indexes.
  EXPECT_EQ(RunSequencesScript("uvs_read.py", {exported.string()}), expected);

  // One default and one non-default sequence through hb-shape.
  const auto isDefault = [](const std::string& aLine) { return aLine.back() == 'D'; };
  const auto firstDefault = std::find_if(expected.begin(), expected.end(), isDefault);
  const auto firstOther = std::find_if_not(expected.begin(), expected.end(), isDefault);
  ASSERT_TRUE(firstDefault != expected.end() && firstOther != expected.end());
  for (const std::string& line : {*firstDefault, *firstOther}) {
    int32_t base = 0, selector = 0;
    char target[16] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %15s", &base, &selector, target), 3);
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(font.GlyphByCodepoint(base, glyph));
    // A default line names no index, so the expected id comes from the glyph the base maps to.
    const std::string id = target[0] == 'D' ? std::to_string(glyph->GlyphIndex()) : std::string(target);
    // A single id in the brackets shows that the selector was absorbed and not shaped as a glyph
    // of its own.
    EXPECT_EQ(ShapedGlyphs(exported, Utf8(base) + Utf8(selector)), "[" + id + "]") << line;
  }
}

}  // namespace
}  // namespace glyphtide
