// Every context, chained context and reverse chaining subtable of eight
// Debian fonts (with the lookups they call, extensions unwrapped): read by
// us from the font's table and written back, then decompiled by fontTools
// to the same rules in the same match order as the original subtable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fontdata/warning_collector.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/lookups/tests/lookup_list_reader.h"
#include "layout/model/glyph_class_list.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Rules = std::map<std::string, std::vector<std::string>>;

// The answer of one oracle run. The test runs the oracle twice: the first run extracts a font's
// table with its rules, our reader and writer then work on that table, and the second run decodes
// the files they wrote. SubTables joins the two runs by key, the lookup index and the subtable
// index, such as 12.0, so both sides must number alike. The lines under a key stay in output
// order, because the earlier of two matching rules wins. A number the output doesn't name stays 0.
struct TOracleOutput {
  size_t ListOffset = 0;
  int32_t Glyphs = 0;
  int32_t Lookups = 0;
  Rules SubTables;
};

TOracleOutput RunOracle(const std::string& aMode, const std::string& aFont, const char* aTag,
                        const std::string& aPath) {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/context_oracle.py");
  std::stringstream source;
  source << in.rdbuf();
  // The script runs as source text, so its arguments are set by assigning sys.argv in front of it.
  // They land unescaped in single-quoted Python literals, so a path must hold neither a quote nor
  // a backslash.
  const std::string script = "import sys\nsys.argv = ['oracle', '" + aMode + "', '" + aFont + "', '" + aTag + "', '" +
                             aPath + "']\n" + source.str();
  std::string output;
  // EXPECT and not ASSERT, because a function that returns a value can't use the fatal form; the
  // caller's check on Glyphs stops the test when the output was empty.
  EXPECT_EQ(testing::RunPython(script, output), 0) << "the fontTools oracle failed:\n" << output;
  TOracleOutput result;
  std::istringstream lines(output);
  std::string line;
  // Points into the map entry of the last "sub" line. Later insertions don't move std::map nodes,
  // so it stays valid while more keys are added.
  std::vector<std::string>* current = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("list ", 0) == 0) {
      result.ListOffset = std::stoul(line.substr(5));
    } else if (line.rfind("glyphs ", 0) == 0) {
      result.Glyphs = std::stoi(line.substr(7));
    } else if (line.rfind("lookups ", 0) == 0) {
      result.Lookups = std::stoi(line.substr(8));
    } else if (line.rfind("sub ", 0) == 0) {
      // Indexing creates the entry even when no rule line follows, so a subtable without rules
      // still counts in SubTables.size().
      current = &result.SubTables[line.substr(4)];
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return result;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& aPath, const std::vector<uint8_t>& aBytes) {
  std::ofstream out(aPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
}

// Writes every context and reverse subtable of the lookups into aFolder;
// answers how many. Context subtables are written as chained ones.
int32_t WriteContextSubTables(TOpenTypeFeatureSet& aSet, const std::vector<TAbstractFeatureSetLookup*>& aLookups,
                              const std::filesystem::path& aFolder) {
  int32_t written = 0;
  for (size_t i = 0; i < aLookups.size(); ++i) {
    TAbstractFeatureSetLookup& lookup = *aLookups[i];
    for (int32_t s = 0; s < lookup.SubTables().Count(); ++s) {
      TAbstractFeatureSetLookupSub* sub = lookup.SubTables().Items(s);
      // The index in aLookups is half of the key, so a lookup lost in reading would shift every
      // later key; the test checks the lookup count first.
      const std::string key = std::to_string(i) + "." + std::to_string(s);
      if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(sub)) {
        WriteFile(aFolder / (key + ".rc.bin"), testing::WriteSubTable(*reverse));
      } else if (auto* chained = dynamic_cast<TAbstractChainedContextLookupSub*>(sub)) {
        // This cast must come before the one to the context base, which a chained subtable would
        // match too and then be converted needlessly.
        WriteFile(aFolder / (key + ".bin"), testing::WriteSubTable(*chained));
      } else if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub)) {
        // A plain context subtable refuses to be written, so its rules are copied into a chained
        // one, the GSUB class even for a GPOS table. It lives only until its bytes are out.
        TGSUBChainedContextLookupSub converted(&aSet, &lookup);
        converted.AssignTL14(*context);
        converted.ResolveReferences(nullptr);
        WriteFile(aFolder / (key + ".bin"), testing::WriteSubTable(converted));
      } else {
        continue;
      }
      ++written;
    }
  }
  return written;
}

struct TFontCase {
  const char* Path;
  const char* Tag;
};

TEST(ContextFontTools, TheContextSubtablesOfEightFontsWriteBackToTheSameRules) {
  const TFontCase cases[] = {
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/noto/NotoSansSyriac-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSansSyriac-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/noto/NotoSansCoptic-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSansGurmukhi-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSansGurmukhi-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/noto/NotoSansTelugu-Regular.ttf", "GSUB"},
      {"/usr/share/fonts/truetype/noto/NotoSansTelugu-Regular.ttf", "GPOS"},
      {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", "GSUB"},
  };
  size_t total = 0;
  for (const TFontCase& test : cases) {
    SCOPED_TRACE(std::string(test.Path) + " " + test.Tag);
    ASSERT_TRUE(std::filesystem::exists(test.Path)) << "the oracle font is missing";
    testing::TempDir folder;
    const std::filesystem::path table = folder.path() / "table.bin";
    const std::filesystem::path out = folder.path() / "out";
    // A folder of its own keeps the extracted table.bin apart from the subtable files that the
    // second run decodes.
    std::filesystem::create_directory(out);
    const TOracleOutput original = RunOracle("extract", test.Path, test.Tag, table.string());
    ASSERT_GT(original.Glyphs, 0);
    testing::TSubstTestFont font(original.Glyphs);
    TWarningCollector::Clear();
    const auto lookups =
        testing::ReadLookupList(font.Set(), ReadFile(table), original.ListOffset, std::string(test.Tag) == "GPOS");
    ASSERT_EQ(int32_t(lookups.size()), original.Lookups) << "a lookup was dropped";
    font.Set().Lookups().RebuildIds();
    font.Set().GlyphClasses().RebuildIds();
    // Catches a surplus subtable, which the loop below can't see because it walks only the
    // original keys.
    EXPECT_EQ(size_t(WriteContextSubTables(font.Set(), lookups, out)), original.SubTables.size());
    const TOracleOutput written = RunOracle("decode", test.Path, test.Tag, out.string());
    for (const auto& [key, rules] : original.SubTables) {
      const auto found = written.SubTables.find(key);
      ASSERT_NE(found, written.SubTables.end()) << "subtable " << key << " was not written";
      EXPECT_EQ(found->second, rules) << "subtable " << key;
    }
    total += original.SubTables.size();
  }
  // Pins the sum over all cases. Without it, an extraction that listed no subtables would pass, as
  // 0 written would equal 0 expected; other releases of the fonts may need another number.
  EXPECT_EQ(total, 2462u);
}

}  // namespace
}  // namespace glyphtide
