// Every simple substitution subtable of five Debian fonts, as fontTools
// compiles it: read by us with the mapping fontTools reads, then prepared
// and written by us and read by fontTools with the same mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "foundation/file_streams.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Lines = std::vector<std::string>;

// Takes the substitution subtables of installed fonts through our reader and writer and compares
// the mappings with those fontTools decodes. Each subtable goes into a lookup of its own, is
// checked as read, then prepared and written as one or more files that fontTools decodes again.
// Mappings are compared as text lines; Effective and Sorted reduce the lines before and after
// preparing to a form that ignores order. Types other than 1 to 3 are taken as ligatures here.
const char16_t* LookupClass(int32_t aType) {
  switch (aType) {
    case 1:
      return u"TGSUBSingleLookup";
    case 2:
      return u"TGSUBMultipleLookup";
    case 3:
      return u"TGSUBAlternateLookup";
    default:
      return u"TGSUBLigatureLookup";
  }
}

Lines Sorted(Lines aLines);

// Without the ligatures that an earlier one of the same components hides,
// sorted.
Lines Effective(const Lines& aLines) {
  std::set<std::string> components;
  Lines kept;
  // The text before " > " is the key, so of "L 5 9 > 21" and "L 5 9 > 22" only the first stays. A
  // line without the separator is its own key and is dropped only as an exact duplicate.
  for (const std::string& line : aLines)
    if (components.insert(line.substr(0, line.find(" > "))).second) kept.push_back(line);
  return Sorted(kept);
}

Lines Sorted(Lines aLines) {
  // Sorting must come first, because std::unique removes only neighbouring duplicates.
  std::sort(aLines.begin(), aLines.end());
  aLines.erase(std::unique(aLines.begin(), aLines.end()), aLines.end());
  return aLines;
}

struct TGsubFontCase {
  const char* Path;
  // The exact number of subtables the extraction must yield, so a different release of a font can
  // make this check fail.
  size_t SubTables;
};

TEST(GSUBSimpleFontTools, TheSubtablesOfDebianFontsReadAndWriteAsFontToolsReadsThem) {
  const TGsubFontCase fonts[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 36},
      {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", 179},
      {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", 129},
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 68},
      {"/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf", 1144},
  };
  for (const TGsubFontCase& font : fonts) {
    ASSERT_TRUE(std::filesystem::exists(font.Path)) << font.Path << " is missing (scripts/install-deps.sh)";
    testing::TempDir original, written;
    const std::vector<testing::TExtractedSubTable> subtables = testing::FontToolsExtract(font.Path, original.path());
    // Stops the test here, because front() is used below for the glyph count.
    ASSERT_FALSE(subtables.empty()) << font.Path;
    EXPECT_EQ(subtables.size(), font.SubTables) << font.Path;
    const auto expected = testing::FontToolsDecode(original.path(), subtables.front().Glyphs);
    testing::TSubstTestFont ours(subtables.front().Glyphs);
    std::map<std::string, Lines> prepared;
    size_t mappings = 0;
    for (size_t n = 0; n < subtables.size(); ++n) {
      const testing::TExtractedSubTable& at = subtables[n];
      auto& lookup = *ours.Set().AddLookup(LookupClass(at.Type));
      auto& sub = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*lookup.AddSubTable());
      testing::ReadSubTable(sub, ReadFileBytes(original.path() / at.File));
      const Lines model = testing::ModelMapping(sub, at.Type);
      // Checked before preparing, so a failure here points at reading rather than at preparing or
      // writing.
      ASSERT_EQ(model, expected.at(at.File)) << font.Path << " " << at.File;
      mappings += model.size();

      lookup.PrepareForFontSave();
      lookup.PrepareForSave();
      Lines& mine = prepared[at.File];
      // Preparing may leave the lookup with several subtables, so the lines of all parts are
      // gathered under the one source file.
      for (int32_t part = 0; part < lookup.SubTables().Count(); ++part) {
        auto& piece = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*lookup.SubTables().Items(part));
        const Lines lines = testing::ModelMapping(piece, at.Type);
        mine.insert(mine.end(), lines.begin(), lines.end());
        char name[40];
        // The first five digits carry the subtable number back from the decoder: subtable 12, part
        // 1, type 4 gives "00012_001.4.bin".
        std::snprintf(name, sizeof name, "%05zu_%03d.%d.bin", n, part, at.Type);
        WriteFileBytes(written.path() / name, testing::WriteSubTable(piece));
      }
      // Both sides are reduced, since preparing may reorder ligatures or drop those that an
      // earlier one hides.
      EXPECT_EQ(Effective(mine), Effective(model)) << font.Path << " " << at.File << " prepared";
    }
    std::map<std::string, Lines> decoded;
    for (const auto& [name, lines] : testing::FontToolsDecode(written.path(), subtables.front().Glyphs)) {
      // The five leading digits lead back to the source file. Parts are appended as they come and
      // compared unsorted below, so they must arrive in part order, which the zero-padded names
      // keep when sorted.
      const std::string key = subtables.at(std::stoul(name.substr(0, 5))).File;
      decoded[key].insert(decoded[key].end(), lines.begin(), lines.end());
    }
    // A file that fontTools did not return gives an empty list here and so fails as a mismatch if
    // lines were prepared for it.
    for (const auto& [file, lines] : prepared) EXPECT_EQ(decoded[file], lines) << font.Path << " " << file << " written";
    std::printf("%s: %zu subtables, %zu mappings\n", font.Path, subtables.size(), mappings);
  }
}

}  // namespace
}  // namespace glyphtide
