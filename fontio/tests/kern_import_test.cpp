// Kerning from a legacy 'kern' table on import, and what the kerning
// classes do with it: DejaVu Sans without its GPOS (removed by fontTools
// here) gets a 'kern' feature "KerningFromKernTable" of the table's 2,727
// pairs; a WOFF export's import none. Then DejaVu Sans' and FreeSerif's
// pairs are written before and after AutoClass: HarfBuzz shapes every
// pair alike in both and fontTools reads the class subtables back to the
// table's pairs; GPOSToKern of the classes gives fontTools' pairs of the
// table, restricted to glyphs with code points and values other than 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/tables/table_optimizer.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

const fs::path kKernFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
constexpr TOpenTypeFeatureTagRec kKern{OTSignature("kern")};
constexpr TOpenTypeScriptTag kLatin{OTSignature("latn")};
constexpr int32_t kAdvance = 600;

using TGlyphPairKey = std::pair<int32_t, int32_t>;

fs::path WithoutGPOS(const fs::path& aSource, const fs::path& aDir) {
  const fs::path out = aDir / "without_gpos.ttf";
  std::string output;
  const std::string script = "from fontTools.ttLib import TTFont\nf = TTFont(r'''" + aSource.string() +
                             "''')\ndel f['GPOS']\nf.save(r'''" + out.string() + "''')\nprint('ok')\n";
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  return out;
}

TGPOSPairLookup* ConvertedLookup(TFontContainer& aFont) {
  return dynamic_cast<TGPOSPairLookup*>(aFont.FeatureSet().Lookups().FindByName(TKerningConverter::kLookupName));
}

TEST(KernImport, DejaVuSansWithoutGPOSGetsTheTablesPairsAsAFeature) {
  testing::TempDir dir;
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.ImportFromFile(WithoutGPOS(testing::kDejaVuSans, dir.path()));
  EXPECT_TRUE(importer.LegacyKern());
  TGPOSPairLookup* lookup = ConvertedLookup(font);
  ASSERT_NE(lookup, nullptr);
  ASSERT_EQ(lookup->SubTables().Count(), 1);
  EXPECT_EQ(lookup->SubTable(0)->Items().Count(), 2727);
  const TOpenTypeFeatureScript* latin = font.FeatureSet().Scripts().FindByTag(kLatin);
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(latin->DefaultLanguage(), nullptr);
  const TOpenTypeFeature* feature = latin->DefaultLanguage()->Features().FindByTag(kKern);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->Name(), u"KerningFromKernTable");
  ASSERT_EQ(feature->Lookups().Count(), 1);
  EXPECT_EQ(feature->Lookups().First(), lookup);
  EXPECT_TRUE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(font.FeatureSet(), kKern));
}

TEST(KernImport, AWoffExportsImportConvertsNothing) {
  TMemoryStream stream;
  LoadMemoryStreamFromFile(stream, testing::kDejaVuSans);
  stream.SetPosition(0);
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.ImportFromStream(stream, TImportContext::ForWoffExport);
  EXPECT_FALSE(importer.LegacyKern());
  EXPECT_EQ(ConvertedLookup(font), nullptr);
  EXPECT_EQ(font.FeatureSet().Lookups().Count(), 0);
}

// The table's pairs as the import keeps them: the first of repeated pairs.
std::map<TGlyphPairKey, int32_t> TableMap(const TGPOSPairLookupSub& aSub) {
  std::map<TGlyphPairKey, int32_t> map;
  for (const TGPOSPair* pair : aSub.Items())
    map.emplace(TGlyphPairKey{pair->ClassFirst()->PrimaryGlyphIndex(), pair->ClassSecond()->PrimaryGlyphIndex()},
                pair->LayersFirst().DefaultMaster()->Value().XAdvance());
  return map;
}

struct TWritten {
  std::vector<std::vector<uint8_t>> fSubTables;
  int64_t fBytes = 0;
};

TWritten WriteLookup(TGPOSPairLookup& aLookup) {
  aLookup.PrepareForFontSave();
  aLookup.PrepareForSave();
  TWritten written;
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i) {
    TOpenTypeFeatureFontStream stream;
    TTableOptimizer optimizer(stream, 0);
    aLookup.SubTable(i)->SaveToFontStream(stream, &optimizer);
    optimizer.ProcessAll(stream, stream.Position());
    written.fSubTables.push_back(stream.Bytes());
    written.fBytes += static_cast<int64_t>(stream.Bytes().size());
  }
  return written;
}

struct TOracleResult {
  std::map<TGlyphPairKey, std::pair<int32_t, int32_t>> fShaped;  // advances before, after
  std::map<TGlyphPairKey, int32_t> fFlat;
};

TOracleResult RunOracle(int32_t aGlyphs, const std::map<TGlyphPairKey, int32_t>& aPairs, const TWritten& aBefore,
                        const TWritten& aAfter) {
  testing::TempDir dir;
  const fs::path pairs = dir.path() / "pairs.txt";
  {
    std::ofstream out(pairs);
    for (const auto& [key, value] : aPairs) out << key.first << " " << key.second << "\n";
  }
  std::string args = "'" + std::to_string(aGlyphs) + "', '" + std::to_string(kAdvance) + "', '" + pairs.string() +
                     "', '" + (dir.path() / "font").string() + "'";
  int32_t index = 0;
  for (const TWritten* set : {&aBefore, &aAfter}) {
    for (const std::vector<uint8_t>& bytes : set->fSubTables) {
      const fs::path file = dir.path() / ("sub" + std::to_string(index++) + ".bin");
      WriteFileBytes(file, bytes);
      args += ", '" + file.string() + "'";
    }
    if (set == &aBefore) args += ", '--'";
  }
  const std::vector<uint8_t> oracle = ReadFileBytes(GLYPHTIDE_TEST_DATA + "/kern_shaping_oracle.py");
  const std::string script = "import sys\nsys.argv = ['oracle', " + args + "]\n" + std::string(oracle.begin(), oracle.end());
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output.substr(0, 2000);
  TOracleResult result;
  std::istringstream lines(output);
  std::string word;
  while (lines >> word) {
    int32_t a = 0, b = 0, x = 0, y = 0;
    if (word == "pair") {
      lines >> a >> b >> x >> y;
      result.fShaped[{a, b}] = {x, y};
    } else if (word == "flat") {
      lines >> a >> b >> x;
      result.fFlat[{a, b}] = x;
    }
  }
  return result;
}

int32_t ClassPairs(const TGPOSPairLookup& aLookup) {
  int32_t count = 0;
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i)
    for (const TGPOSPair* pair : aLookup.SubTable(i)->Items())
      if (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()) ++count;
  return count;
}

int32_t ItemCount(const TGPOSPairLookup& aLookup) {
  int32_t count = 0;
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i) count += aLookup.SubTable(i)->Items().Count();
  return count;
}

// fontTools' pairs of the horizontal 'kern' subtables (a pair of several kerns by
// their sum) between glyphs with a code point above 0 (any cmap subtable),
// values other than 0.
std::set<std::tuple<int32_t, int32_t, int32_t>> FontToolsKernPairs(const fs::path& aFont) {
  const std::string script = "from fontTools.ttLib import TTFont\nf = TTFont(r'''" + aFont.string() +
                             "''')\norder = {n: i for i, n in enumerate(f.getGlyphOrder())}\n"
                             "mapped = set()\n"
                             "for t in f['cmap'].tables:\n"
                             "    if t.isUnicode():\n"
                             "        mapped.update(g for c, g in t.cmap.items() if c > 0)\n"
                             "summed = {}\n"
                             "for t in f['kern'].kernTables:\n"
                             "    if t.format == 0 and t.coverage & 0x0F == 1:\n"
                             "        for k, v in t.kernTable.items(): summed[k] = summed.get(k, 0) + v\n"
                             "for (a, b), v in summed.items():\n"
                             "    if v and a in mapped and b in mapped:\n"
                             "        print(order[a], order[b], v)\n";
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output.substr(0, 2000);
  std::set<std::tuple<int32_t, int32_t, int32_t>> pairs;
  std::istringstream lines(output);
  int32_t a = 0, b = 0, v = 0;
  while (lines >> a >> b >> v) pairs.emplace(a, b, v);
  return pairs;
}

class KernClassesOracle : public ::testing::TestWithParam<const char*> {};

TEST_P(KernClassesOracle, AutoClassKeepsEveryPairsAdvance) {
  const fs::path source = GetParam();
  RegisterLookupClasses();  // for the copy of the lookup
  // Without its own GPOS kerning the font keeps the converted lookup.
  testing::TempDir dir;
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.ImportFromFile(WithoutGPOS(source, dir.path()));
  TGPOSPairLookup* flat = ConvertedLookup(font);
  ASSERT_NE(flat, nullptr);
  const std::map<TGlyphPairKey, int32_t> table = TableMap(*flat->SubTable(0));
  TGPOSPairLookup* classes = dynamic_cast<TGPOSPairLookup*>(font.FeatureSet().CloneLookup(flat));
  ASSERT_NE(classes, nullptr);
  classes->SubTable(0)->AutoClass();
  const int32_t classPairs = ClassPairs(*classes);
  const int32_t items = ItemCount(*classes);
  EXPECT_GT(classPairs, 0);
  EXPECT_LT(items, static_cast<int32_t>(table.size()));

  // The flat pairs, written as they came from the table.
  const TWritten before = WriteLookup(*flat);

  // GPOSToKern of the class pairs: the classes reached through 'kern'.
  font.FeatureSet().DeleteLookup(flat);
  flat = nullptr;
  font.FeatureSet().AddLookupToFeature(kLatin, kKern, classes, true);
  TTableKern back;
  TKerningConverter().GPOSToKern(font.FeatureSet(), back);
  std::set<std::tuple<int32_t, int32_t, int32_t>> ours;
  for (int32_t i = 0; i < back.Count(); ++i) ours.emplace(back.Get(i).Left, back.Get(i).Right, back.Get(i).Value);
  EXPECT_EQ(ours, FontToolsKernPairs(source));

  const TWritten after = WriteLookup(*classes);
  // Class pairs stay classes where that writes smaller: never larger.
  EXPECT_LE(after.fBytes, before.fBytes);
  const TOracleResult oracle = RunOracle(font.Count(), table, before, after);
  ASSERT_EQ(oracle.fShaped.size(), table.size());
  int32_t differing = 0;
  int32_t unkerned = 0;
  for (const auto& [key, value] : table) {
    const auto& [x, y] = oracle.fShaped.at(key);
    if (x != y) ++differing;
    if (x != kAdvance + value) ++unkerned;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(unkerned, 0);
  std::map<TGlyphPairKey, int32_t> nonZero;
  for (const auto& [key, value] : table)
    if (value != 0) nonZero.emplace(key, value);
  EXPECT_EQ(oracle.fFlat, nonZero);
  std::cout << source.filename().string() << ": " << table.size() << " glyph pairs in " << before.fBytes
            << " bytes (" << before.fSubTables.size() << " subtables); after AutoClass " << items << " items ("
            << classPairs << " class pairs) in " << after.fBytes << " bytes (" << after.fSubTables.size()
            << " subtables)\n";
}

INSTANTIATE_TEST_SUITE_P(Fonts, KernClassesOracle,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"));

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

// DejaVu Sans' own PairPos subtables of its 'kern' lookups, read into one
// pair lookup named by 'kern': GPOSToKern gives fontTools' flattening of
// the same subtables, restricted as the converter is: subtables that move
// only the first glyph's x advance, values other than 0, glyphs with a code
// point above 0, the first of repeated pairs.
TEST(KernImport, GPOSToKernOfDejaVuSansPairLookupsMatchesFontTools) {
  testing::TempDir dir;
  const fs::path table = dir.path() / "GPOS.bin";
  const std::string script = R"(
from fontTools.ttLib import TTFont
import struct
f = TTFont(r''')" + testing::kDejaVuSans.string() + R"(''')
open(r''')" + table.string() + R"(''', 'wb').write(f.reader['GPOS'])
gpos = f['GPOS'].table
order = {n: i for i, n in enumerate(f.getGlyphOrder())}
mapped = set()
for t in f['cmap'].tables:
    if t.isUnicode():
        mapped.update(g for c, g in t.cmap.items() if c > 0)
kern = sorted({i for r in gpos.FeatureList.FeatureRecord if r.FeatureTag == 'kern' for i in r.Feature.LookupListIndex})
data = f.reader['GPOS']
lookup_list = struct.unpack_from('>H', data, 8)[0]
FIELDS = ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance')
def used(records):
    return {name for r in records if r is not None for name in FIELDS if getattr(r, name, 0)}
seen = set()
for index in kern:
    at = lookup_list + struct.unpack_from('>H', data, lookup_list + 2 + 2 * index)[0]
    kind, _, count = struct.unpack_from('>HHH', data, at)
    for k, sub in enumerate(gpos.LookupList.Lookup[index].SubTable):
        offset = at + struct.unpack_from('>H', data, at + 6 + 2 * k)[0]
        if kind == 9:
            offset += struct.unpack_from('>I', data, offset + 4)[0]
            sub = sub.ExtSubTable
        if sub.LookupType != 2:
            continue
        print('sub', offset)
        pairs = []
        if sub.Format == 1:
            for first, ps in zip(sub.Coverage.glyphs, sub.PairSet):
                for r in ps.PairValueRecord:
                    pairs.append((first, r.SecondGlyph, getattr(r, 'Value1', None), getattr(r, 'Value2', None)))
        else:
            c1 = sub.ClassDef1.classDefs if sub.ClassDef1 else {}
            c2 = sub.ClassDef2.classDefs if sub.ClassDef2 else {}
            seconds = {}
            for g, v in c2.items():
                seconds.setdefault(v, []).append(g)
            for first in sub.Coverage.glyphs:
                row = sub.Class1Record[c1.get(first, 0)].Class2Record
                for k2, r in enumerate(row):
                    for second in seconds.get(k2, []) if k2 else []:
                        pairs.append((first, second, getattr(r, 'Value1', None), getattr(r, 'Value2', None)))
        if used(p[2] for p in pairs) != {'XAdvance'} or used(p[3] for p in pairs):
            continue
        for a, b, v1, v2 in pairs:
            value = getattr(v1, 'XAdvance', 0) or 0
            if value and a in mapped and b in mapped and (a, b) not in seen:
                seen.add((a, b))
                print('pair', order[a], order[b], value)
)";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output.substr(0, 2000);
  std::vector<int64_t> offsets;
  std::set<std::tuple<int32_t, int32_t, int32_t>> expected;
  std::istringstream lines(output);
  std::string word;
  while (lines >> word) {
    if (word == "sub") {
      int64_t offset = 0;
      lines >> offset;
      offsets.push_back(offset);
    } else if (word == "pair") {
      int32_t a = 0, b = 0, v = 0;
      lines >> a >> b >> v;
      expected.emplace(a, b, v);
    }
  }
  ASSERT_FALSE(offsets.empty());
  ASSERT_GT(expected.size(), 1000u);

  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.ImportFromFile(testing::kDejaVuSans);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  set.Clear(true);
  auto made = std::make_unique<TGPOSPairLookup>(&set);
  TGPOSPairLookup* lookup = made.get();
  set.Lookups().Add(std::move(made));
  const std::vector<uint8_t> bytes = ReadFileBytes(table);
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  for (const int64_t offset : offsets) {
    stream.Seek(offset, soBeginning);
    lookup->AddSubTable()->LoadFromFontStream(stream);
  }
  set.AddLookupToFeature(kLatin, kKern, lookup, true);
  TTableKern kern;
  TKerningConverter().GPOSToKern(set, kern);
  std::set<std::tuple<int32_t, int32_t, int32_t>> ours;
  for (int32_t i = 0; i < kern.Count(); ++i) ours.emplace(kern.Get(i).Left, kern.Get(i).Right, kern.Get(i).Value);
  EXPECT_EQ(ours.size(), expected.size());
  EXPECT_EQ(ours, expected);
  std::cout << "DejaVu Sans: " << offsets.size() << " PairPos subtables of 'kern', " << ours.size()
            << " table pairs\n";
}

}  // namespace
}  // namespace glyphtide
