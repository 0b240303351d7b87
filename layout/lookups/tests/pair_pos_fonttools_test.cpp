// Every PairPos subtable of three Debian fonts, read by us and by
// fontTools, then written back by us and read by fontTools again.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "foundation/file_streams.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set_lookup.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TPairMap;
using testing::TPairTestFont;

// Where a subtable starts in the extracted GPOS bytes, and the glyph count that the test font and
// fontTools need to read it.
struct TPairSubTableAt {
  int64_t Offset;
  int32_t Glyphs;
};

std::vector<TPairSubTableAt> ExtractPairs(const std::filesystem::path& aFont, const std::filesystem::path& aOut) {
  std::string output;
  // Sets sys.argv ahead of the shared oracle script, which then runs as if called with the extract
  // command. It leaves the table in aOut and prints an offset and a glyph count for each subtable.
  const std::string script = "import sys\nsys.argv = ['oracle', 'extract', '" + aFont.string() + "', '" +
                             aOut.string() + "']\n" + testing::OracleScript();
  // ASSERT cannot be used in a function that returns a value. After a failure, an empty list is
  // stopped by the caller's own ASSERT.
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  std::vector<TPairSubTableAt> out;
  std::istringstream lines(output);
  TPairSubTableAt at{};
  while (lines >> at.Offset >> at.Glyphs) out.push_back(at);
  return out;
}

TEST(PairPosFontTools, TheSubtablesOfDebianFontsReadAndWriteAsFontToolsReadsThem) {
  const std::filesystem::path fonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
  };
  for (const std::filesystem::path& font : fonts) {
    ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing (scripts/install-deps.sh)";
    testing::TempDir dir;
    const std::filesystem::path table = dir.path() / "GPOS.bin";
    const std::vector<TPairSubTableAt> subtables = ExtractPairs(font, table);
    ASSERT_FALSE(subtables.empty()) << font;
    const std::vector<uint8_t> bytes = ReadFileBytes(table);
    int32_t pairs = 0, class2Zero = 0;
    for (const TPairSubTableAt& at : subtables) {
      // A new font for every subtable, so no pairs or classes carry over from the one before.
      TPairTestFont ours(at.Glyphs);
      testing::ReadSubTable(ours.Sub(), bytes, at.Offset);
      int32_t zero = 0;
      // Kept from before the prepare calls, since it is also the measure for what is written back.
      const TPairMap model = testing::ModelMap(ours.Sub());
      EXPECT_EQ(model, testing::FontToolsMap(bytes, at.Offset, at.Glyphs, &zero)) << font << " @" << at.Offset;
      pairs += int32_t(model.size());
      class2Zero += zero;

      ours.lookup->PrepareForFontSave();
      ours.lookup->PrepareForSave();
      TPairMap written;
      for (int32_t i = 0; i < ours.lookup->SubTables().Count(); ++i) {
        const TPairMap part = testing::FontToolsMap(testing::WriteSubTable(ours.Sub(i)), 0, at.Glyphs);
        // The export may spread the pairs over several subtables. Inserting into a map keeps an
        // entry already there, so the earlier subtable wins, as it does in shaping.
        written.insert(part.begin(), part.end());
      }
      EXPECT_EQ(written, model) << font << " @" << at.Offset << " written back";
    }
    std::printf("%s: %zu PairPos subtables, %d glyph pairs, %d records of second class 0 with a value\n",
                font.filename().c_str(), subtables.size(), pairs, class2Zero);
    // Two empty maps would compare equal too; this makes sure that real pairs were read.
    EXPECT_GT(pairs, 1000) << font;
  }
}

}  // namespace
}  // namespace glyphtide
