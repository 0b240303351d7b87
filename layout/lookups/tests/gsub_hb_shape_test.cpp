// Lookups of Debian fonts read into the model, prepared and written by us,
// then shaped by HarfBuzz in a font of their own: on every input of each
// lookup (a covered glyph; a ligature, also with a mark after its first
// component; alternates 1 and 2) our shaping gives the same glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "container/glyph_container.h"
#include "fontdata/font_data_module.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// Compares our shaping with HarfBuzz's by glyph index, using a Python script that is run twice for
// each font and feature. The "extract" run saves the subtables and lists lookups and marks; they
// are read into the model, prepared and written, and the "shape" run then returns inputs with
// HarfBuzz's results. The same prepared lookups are applied to each input here. The type must be 1
// to 4, since it indexes the array directly.
const char16_t* ShapedLookupClass(int32_t aType) {
  static const char16_t* const kClasses[] = {u"TGSUBSingleLookup", u"TGSUBMultipleLookup", u"TGSUBAlternateLookup",
                                             u"TGSUBLigatureLookup"};
  return kClasses[aType - 1];
}

// Puts an assignment of sys.argv in front of the script text, so {"shape", font} arrives as
// ['oracle', 'shape', font]. Arguments are pasted between single quotes and must contain neither
// quotes nor backslashes. A failed run is recorded but the output is still returned, so the caller
// has to check what it parses.
std::string ShapeOracle(const std::vector<std::string>& aArguments) {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/gsub_shaping_oracle.py");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = "import sys\nsys.argv = ['oracle'";
  for (const std::string& argument : aArguments) script += ", '" + argument + "'";
  std::string output;
  EXPECT_EQ(testing::RunPython(script + "]\n" + text.str(), output), 0) << "fontTools or hb-shape failed:\n" << output;
  return output;
}

// Stops at "=" and consumes it, so a second call on the same stream reads what follows. From "5 9
// = 21" the first call gives 5 9 and the second gives 21.
std::vector<int32_t> ShapedIds(std::istringstream& aLine) {
  std::vector<int32_t> ids;
  std::string word;
  while (aLine >> word && word != "=") ids.push_back(std::stoi(word));
  return ids;
}

struct TShapeCase {
  const char* Font;
  const char* Feature;
};

TEST(GSUBSimpleHarfBuzz, OurShapingOfTheWrittenLookupsIsHarfBuzzsOnEveryInput) {
  if (GlobalDataModule() == nullptr) InitFontData();
  for (const TShapeCase& test : {TShapeCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "liga"},
                            TShapeCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "aalt"},
                            TShapeCase{"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", "ccmp"}}) {
    ASSERT_TRUE(std::filesystem::exists(test.Font)) << test.Font;
    testing::TempDir original, written;
    std::istringstream extracted(ShapeOracle({"extract", test.Font, test.Feature, original.path().string()}));
    std::string word;
    int32_t glyphs = 0;
    extracted >> word >> glyphs;
    ASSERT_EQ(word, "glyphs") << test.Font;
    testing::TSubstTestFont ours(glyphs);
    ours.font.ForceDefaultInstance();
    std::map<int32_t, TAbstractFeatureSetLookup*> lookups;
    // Ends at the first word that is not "lookup"; that word is consumed too.
    while (extracted >> word && word == "lookup") {
      int32_t index = 0, type = 0, flags = 0;
      extracted >> index >> type >> flags;
      TAbstractFeatureSetLookup& lookup = *ours.Set().AddLookup(ShapedLookupClass(type));
      lookup.SetFlags(TOTLFLookupFlags(flags));
      lookups[index] = &lookup;
      char prefix[16];
      // The underscore ends the number, so lookup 12 matches only names that start with "00012_".
      std::snprintf(prefix, sizeof prefix, "%05d_", index);
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(original.path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
      // Directory iteration has no fixed order. Sorting by name restores the subtable order, which
      // matters because the first subtable that applies wins.
      std::sort(files.begin(), files.end());
      for (const std::filesystem::path& file : files) testing::ReadSubTable(*lookup.AddSubTable(), ReadFileBytes(file));
      // Comes after all subtables have been read, and the loop below asks for the count anew
      // because preparing may change it.
      lookup.PrepareForFontSave();
      lookup.PrepareForSave();
      for (int32_t part = 0; part < lookup.SubTables().Count(); ++part) {
        char name[40];
        std::snprintf(name, sizeof name, "%05d_%03d.%d.bin", index, part, type);
        WriteFileBytes(written.path() / name, testing::WriteSubTable(*lookup.SubTables()[part]));
      }
    }
    ASSERT_FALSE(lookups.empty()) << test.Font << " " << test.Feature;
    // Only the ids of mark glyphs are left in the stream. They are typed before any shaping, since
    // lookup flags that skip marks depend on the glyph type.
    int32_t mark = 0;
    while (extracted >> mark) ours.Glyph(mark)->SetOTType(gotMark);

    const TBaseLayer& layer = *ours.font.FontMasters().DefaultMaster();
    TGlyphRun run(ours.font);
    testing::TTraceContext context(&ours.Set());
    // Must follow the writing of all lookups above, because HarfBuzz shapes with the files in that
    // directory.
    std::istringstream shaped(ShapeOracle({"shape", test.Font, test.Feature, written.path().string()}));
    std::string line;
    int32_t cases = 0, changed = 0;
    while (std::getline(shaped, line)) {
      std::istringstream fields(line);
      int32_t index = 0, value = 0;
      fields >> word >> index;
      // A font refused by the sanitizer is reported as a failure, but the remaining lines are
      // still compared.
      if (word == "OTS") {
        ADD_FAILURE() << test.Font << " lookup " << index << ": ots-sanitize refuses the font: " << line;
        continue;
      }
      fields >> value;
      ASSERT_EQ(word, "R") << line;
      // The two calls depend on their order: the first takes the input up to "=", the second the
      // expected glyphs.
      const std::vector<int32_t> input = ShapedIds(fields);
      const std::vector<int32_t> expected = ShapedIds(fields);
      run.ClearAndInit(false);
      TGlyphRunSegment& segment = run.AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, layer);
      for (const int32_t id : input)
        segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, ours.Glyph(id), layer, nullptr, -1));
      context.Open(segment);
      // The feature value counts alternates from 1 and our index from 0, so value 2 asks for index
      // 1.
      lookups.at(index)->ApplyToRunFull(segment, value - 1);
      std::vector<int32_t> got;
      for (int32_t i = 0; i < segment.Count(); ++i) got.push_back(segment.Record(i).Glyph()->GlyphIndex());
      EXPECT_EQ(got, expected) << test.Font << " " << test.Feature << " lookup " << index << ": " << line;
      ++cases;
      if (expected != input) ++changed;
    }
    // These two checks keep the test from passing on too little: more than 10 inputs, and more
    // than half of them changed. With 21 cases, 21 / 2 is 10, so at least 11 must change.
    EXPECT_GT(cases, 10) << test.Font << " " << test.Feature;
    EXPECT_GT(changed, cases / 2) << test.Font << " " << test.Feature;
    std::printf("%s '%s': %zu lookups, %d inputs, %d substituted\n", test.Font, test.Feature, lookups.size(), cases,
                changed);
  }
}

}  // namespace
}  // namespace glyphtide
