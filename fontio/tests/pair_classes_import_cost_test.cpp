// A valid font whose one PairPos subtable has 30,000 first classes (about
// 240 KB): its import made, named and looked up classes with a search of
// all classes per class (111 s in the optimised build). The whole import
// runs in a child process with a limit of processor time and memory, and
// every class pair comes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "container/font_container.h"
#include "fontio/tests/import_capture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The whole import of a font of 30,003 glyphs (names, metrics, the model's
// updates) takes more than the classes: 1.6 to 2.4 s under the sanitizers
// on a loaded machine (0.2 s optimised; the quadratic import took 111 s
// optimised), so one second above the common bound.
constexpr unsigned kSecondsAllowed = testing::kBoundedSeconds + 1;
constexpr int64_t kMegabytesAllowed = testing::kBoundedMegabytes;
constexpr int32_t kClasses = 30000;

// Glyphs f0 ... f29999 (empty: the cost lies in the classes) each a first
// class of its own, kerned by -(i % 90 + 1) against the second class of s0
// and s1; fontTools prints the sizes of the GPOS and of all tables.
constexpr char kPairClassesBuild[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib import builder as otl
from fontTools.ttLib.tables import otTables
from fontTools.pens.ttGlyphPen import TTGlyphPen
classes = int(sys.argv[2])
firsts = ['f%d' % i for i in range(classes)]
order = ['.notdef', 's0', 's1'] + firsts
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
empty = TTGlyphPen(None).glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 's0', 0x42: 's1', 0x43: 'f0'})
fb.setupGlyf({g: box if g in ('.notdef', 's0', 's1') else empty for g in order})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Pair Classes', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
glyph_map = fb.font.getReverseGlyphMap()
pairs = {}
for i, name in enumerate(firsts):
    value = otTables.ValueRecord()
    value.XAdvance = -(i % 90 + 1)
    pairs[((name,), ('s0', 's1'))] = (value, None)
subtable = otl.buildPairPosClassesSubtable(pairs, glyph_map)
lookup = otl.buildLookup([subtable])
gpos = otTables.GPOS()
gpos.Version = 0x00010000
gpos.ScriptList = otTables.ScriptList()
record = otTables.ScriptRecord()
record.ScriptTag = 'DFLT'
record.Script = otTables.Script()
record.Script.DefaultLangSys = otTables.LangSys()
record.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF
record.Script.DefaultLangSys.FeatureIndex = [0]
record.Script.DefaultLangSys.FeatureCount = 1
record.Script.LangSysRecord = []
record.Script.LangSysCount = 0
gpos.ScriptList.ScriptRecord = [record]
gpos.ScriptList.ScriptCount = 1
gpos.FeatureList = otTables.FeatureList()
feature = otTables.FeatureRecord()
feature.FeatureTag = 'kern'
feature.Feature = otTables.Feature()
feature.Feature.LookupListIndex = [0]
feature.Feature.LookupCount = 1
gpos.FeatureList.FeatureRecord = [feature]
gpos.FeatureList.FeatureCount = 1
gpos.LookupList = otTables.LookupList()
gpos.LookupList.Lookup = [lookup]
gpos.LookupList.LookupCount = 1
from fontTools.ttLib import newTable
table = newTable('GPOS')
table.table = gpos
fb.font['GPOS'] = table
fb.font.save(sys.argv[1])
from fontTools.ttLib import TTFont
saved = TTFont(sys.argv[1])
print(len(saved.reader['GPOS']), sum(len(saved.reader[tag]) for tag in saved.reader.keys()))
)";

TEST(PairClassesImportCost, ThirtyThousandFirstClassesImportInLinearTime) {
  RegisterLookupClasses();
  testing::TempDir dir;
  const std::filesystem::path font = dir.path() / "classes.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kPairClassesBuild, {font.string(), std::to_string(kClasses)}, output), 0) << output;
  std::istringstream sizes(output);
  int64_t gposBytes = 0, fontBytes = 0;
  sizes >> gposBytes >> fontBytes;
  ASSERT_GT(gposBytes, 200'000) << output;
  ASSERT_LT(fontBytes, 700'000) << output;
  const std::vector<uint8_t> bytes = ReadFileBytes(font);
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        const testing::TImported imported = testing::ImportCapturing(bytes);
        if (!imported.fError.empty()) return "error: " + ToUtf8(imported.fError);
        int32_t classPairs = 0, sum = 0;
        for (TAbstractFeatureSetLookup* lookup : imported.fFont->FeatureSet().Lookups())
          if (auto* pairs = dynamic_cast<TGPOSPairLookup*>(lookup))
            for (int32_t s = 0; s < pairs->SubTables().Count(); ++s)
              for (const TGPOSPair* pair : pairs->SubTable(s)->Items())
                if (pair->ClassSecond()->Glyphs().Count() == 2) {
                  ++classPairs;
                  sum += pair->ClassFirst()->Glyphs().Count();
                }
        return std::to_string(imported.fFont->Count()) + " " + std::to_string(classPairs) + " " + std::to_string(sum);
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << run.Seconds << " s";
  // Every first glyph in one class pair against [s0 s1].
  EXPECT_EQ(run.Answer, std::to_string(kClasses + 3) + " " + std::to_string(kClasses) + " " + std::to_string(kClasses));
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  std::cout << "import: " << run.Seconds << " s, " << run.AddedMegabytes << " MB\n";
}

}  // namespace
}  // namespace glyphtide
