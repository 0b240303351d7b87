// The item variation store against fontTools on Inter's GDEF and HVAR
// stores: read, written back, decoded by otTables.VarStore to the same
// regions and rows, and resolved by VarStoreInstancer to the same deltas.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "fontdata/font_reader.h"
#include "foundation/file_streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

// The counts in kGDEF and kHVAR belong to the font installed at this path; another build of the
// font may need other numbers.
const std::filesystem::path kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// wght and slnt, both used.
struct TInterAxes {
  // Weight comes first and slant second, the order in which the location tuples below are filled.
  TInterAxes() {
    for (const char* tag : {"wght", "slnt"}) axes.AddVariationAxis().InitByTag(tag);
    axes.RebuildIds();
  }
  TVariationAxes axes;
};

struct TStoreSource {
  const char* table;
  size_t storeOffsetAt;  // where the table keeps the Offset32 of its store
  // What the store must hold once loaded; rows is the sum over its subtables.
  int32_t regions, subtables, rows;
};

const TStoreSource kGDEF{"GDEF", 14, 5, 52, 810};
const TStoreSource kHVAR{"HVAR", 4, 5, 31, 798};

// Only GDEF is told apart and any other name reads HVAR, so a further source needs a branch of its
// own here.
std::vector<uint8_t> TableBytes(const char* aTable) {
  if (std::string(aTable) == "GDEF") return testing::ReadSfntTable(kInter, "GDEF");
  return testing::ReadSfntTable(kInter, "HVAR");
}

bool LoadStore(const TStoreSource& aSource, TItemVariationStore& aStore) {
  const std::vector<uint8_t> table = TableBytes(aSource.table);
  TFontReader reader(table);
  // Offsets inside a store count from the store's own start, hence a reader that begins there and
  // not at the start of the table.
  TFontReader store = reader.SubReaderFrom(reader.PeekUInt32(aSource.storeOffsetAt));
  // The name is taken as exactly four characters, so aSource.table must be at least that long.
  return !table.empty() && aStore.LoadFromStream(store, 2, TText(aSource.table, aSource.table + 4));
}

int32_t RowCount(const TItemVariationStore& aStore) {
  int32_t rows = 0;
  for (const auto& subtable : aStore.ItemVariationDataSubtables()) rows += subtable->DeltaSets.Count();
  return rows;
}

// Coordinates are whole multiples of 1/16384 in -1..1, the steps of the F2Dot14 format, so they
// are exact in a double and neither side has to round them. The fixed seed repeats the same
// locations from run to run.
std::vector<std::pair<double, double>> SeededLocations(int aCount) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> f2dot14(-16384, 16384);
  std::vector<std::pair<double, double>> result;
  for (int i = 0; i < aCount; ++i) result.emplace_back(f2dot14(random) / 16384.0, f2dot14(random) / 16384.0);
  return result;
}

// Prints "regions" and "rows" lines for a store decoded by fontTools from
// argv[1] (the font's own when empty), then one line of rounded deltas per
// location for every row.
constexpr char kDecodeScript[] = R"(
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.varLib.varStore import VarStoreInstancer
font = TTFont(FONT)
axes = font['fvar'].axes
def decode(path, table):
    if not path:
        return font[table].table.VarStore
    store = otTables.VarStore()
    store.decompile(OTTableReader(open(path, 'rb').read()), font)
    return store
for label, path in (('theirs', ''), ('ours', OURS)):
    store = decode(path, TABLE)
    for region in store.VarRegionList.Region:
        print(label, 'region', ' '.join('%d,%d,%d' % (round(a.StartCoord * 16384), round(a.PeakCoord * 16384), round(a.EndCoord * 16384)) for a in region.VarRegionAxis))
    for data in store.VarData:
        print(label, 'data', ','.join(map(str, data.VarRegionIndex)), ';'.join(','.join(map(str, row)) for row in data.Item))
store = font[TABLE].table.VarStore
for wght, slnt in LOCATIONS:
    instancer = VarStoreInstancer(store, axes, {'wght': wght, 'slnt': slnt})
    values = []
    for major, data in enumerate(store.VarData):
        for minor in range(len(data.Item)):
            values.append(str(round(instancer[(major << 16) + minor])))
    print('deltas', ' '.join(values))
)";

std::string PythonList(const std::vector<std::pair<double, double>>& aLocations) {
  std::ostringstream text;
  // Seventeen digits bring a double back unchanged. With the default six, 1/16384 would reach
  // Python as 6.10352e-05, a slightly different location.
  text.precision(17);
  text << "[";
  for (const auto& [w, s] : aLocations) text << "(" << w << "," << s << "),";
  text << "]";
  return text.str();
}

// Loads a store, writes it out again and lets one Python run answer two questions: whether the
// written bytes decode to the font's own regions and rows, and what deltas fontTools gets at the
// seeded locations. It returns void because the ASSERT macros need that to leave the function
// early.
void CheckAgainstFontTools(const TStoreSource& aSource) {
  TInterAxes inter;
  TItemVariationStore store;
  ASSERT_TRUE(LoadStore(aSource, store)) << aSource.table;
  EXPECT_EQ(store.VariationRegionList().Count(), aSource.regions);
  EXPECT_EQ(store.ItemVariationDataSubtables().Count(), aSource.subtables);
  EXPECT_EQ(RowCount(store), aSource.rows);

  testing::TempDir dir;
  const auto written = dir.path() / "store.bin";
  TMemoryStream output;
  store.SaveToStream(output, inter.axes, u"test");
  // The file has to exist before the script runs, since OURS names it and the script opens it.
  SaveMemoryStreamToFile(output, written);

  const auto locations = SeededLocations(20);
  // FONT, OURS, TABLE and LOCATIONS are the globals kDecodeScript reads, so they are set ahead of
  // it.
  const std::string script = "FONT = r'''" + kInter.string() + "'''\nOURS = r'''" + written.string() +
                             "'''\nTABLE = '" + aSource.table + "'\nLOCATIONS = " + PythonList(locations) + "\n" +
                             kDecodeScript;
  std::string result;
  ASSERT_EQ(testing::RunPython(script, result), 0) << result;
  std::vector<std::string> theirs, ours, deltas;
  for (const std::string& line : testing::SplitLines(result)) {
    // The label is cut off, so that lines from the two stores can be compared as they stand, order
    // included.
    if (line.rfind("theirs ", 0) == 0) theirs.push_back(line.substr(7));
    if (line.rfind("ours ", 0) == 0) ours.push_back(line.substr(5));
    if (line.rfind("deltas ", 0) == 0) deltas.push_back(line.substr(7));
  }
  // One line per region and one per subtable: 5 + 52 = 57 for GDEF and 5 + 31 = 36 for HVAR. This
  // also keeps two empty lists from passing as equal.
  EXPECT_EQ(theirs.size(), static_cast<size_t>(aSource.regions + aSource.subtables));
  EXPECT_EQ(ours, theirs) << "fontTools decodes our bytes to the same regions and rows";

  ASSERT_EQ(deltas.size(), locations.size());
  int32_t compared = 0;
  for (size_t l = 0; l < locations.size(); ++l) {
    std::istringstream expected(deltas[l]);
    const TVarTuple tuple({locations[l].first, locations[l].second});
    // The values on a line carry no index, so these loops must visit subtables and rows in the
    // order of the script's own loops.
    for (int32_t outer = 0; outer < store.ItemVariationDataSubtables().Count(); ++outer)
      for (int32_t inner = 0; inner < store.ItemVariationDataSubtables()[outer].DeltaSets.Count(); ++inner) {
        int32_t value = 0;
        expected >> value;
        // Equality is exact here. The script uses Python's round, which takes halves to even, so
        // GetDelta has to agree on halves as well.
        ASSERT_EQ(store.GetDelta(tuple, outer, inner), value) << outer << "/" << inner << " at " << l;
        ++compared;
      }
  }
  // Shows that no row was passed over: 810 * 20 = 16200 comparisons for GDEF and 798 * 20 = 15960
  // for HVAR.
  EXPECT_EQ(compared, aSource.rows * 20);
}

TEST(ItemVariationStoreFontTools, InterGDEFStore) { CheckAgainstFontTools(kGDEF); }
TEST(ItemVariationStoreFontTools, InterHVARStore) { CheckAgainstFontTools(kHVAR); }

// Inter's advance deltas per glyph, collected and grouped afresh: every
// glyph resolves to Inter's own delta; the sizes are printed beside Inter's
// store and fontTools' optimize().
TEST(ItemVariationStoreFontTools, GroupingInterAdvances) {
  TInterAxes inter;
  TItemVariationStore original;
  ASSERT_TRUE(LoadStore(kHVAR, original));
  const std::vector<uint8_t> hvar = TableBytes("HVAR");
  TFontReader table(hvar);
  // The offset of the advance map; 0 means the table has none.
  const uint32_t mapOffset = table.PeekUInt32(8);
  const std::vector<uint8_t> hmtxCount = testing::ReadSfntTable(kInter, "maxp");
  // The bytes come from maxp, despite the variable's name; the glyph count is the 16-bit field at
  // offset 4.
  const int32_t glyphs = TFontReader(hmtxCount).PeekUInt16(4);
  ASSERT_GT(glyphs, 0);
  // The advance map (or the identity into subtable 0).
  std::vector<std::pair<int32_t, int32_t>> indexes;
  if (mapOffset != 0) {
    TFontReader map = table.SubReaderFrom(mapOffset);
    const uint8_t format = map.ReadUInt8();
    const uint8_t entryFormat = map.ReadUInt8();
    // Format 0 stores a 16-bit count, the other format a 32-bit one.
    const int32_t count = format == 0 ? map.ReadUInt16() : static_cast<int32_t>(map.ReadUInt32());
    // The entry format packs the bytes per entry and the bits of the inner index, each less one.
    // For 0x15 that is 2 bytes and 6 inner bits, so an entry of 0x0143 splits into outer 5 and
    // inner 3.
    const int32_t size = ((entryFormat >> 4) & 3) + 1;
    const int32_t innerBits = (entryFormat & 0x0F) + 1;
    for (int32_t g = 0; g < count; ++g) {
      uint32_t value = 0;
      for (int32_t b = 0; b < size; ++b) value = value << 8 | map.ReadUInt8();
      indexes.emplace_back(static_cast<int32_t>(value >> innerBits), static_cast<int32_t>(value & ((1u << innerBits) - 1)));
    }
    // The reads are checked before the last entry is repeated for the glyphs past the end of the
    // map, which is how the format treats them.
    ASSERT_TRUE(map.Ok());
    while (static_cast<int32_t>(indexes.size()) < glyphs) indexes.push_back(indexes.back());
  } else {
    for (int32_t g = 0; g < glyphs; ++g) indexes.emplace_back(0, g);
  }

  TItemVariationStore store;
  // Adding the regions in their original order keeps their indexes, so the region numbers copied
  // into the entries below mean the same in both stores.
  for (int32_t r = 0; r < original.VariationRegionList().Count(); ++r)
    store.ForceRegion(original.VariationRegionList().Items(r));
  TDeltaSetIndexMap advances;
  for (const auto& [outer, inner] : indexes) {
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    const TItemVariationDataSubtable& subtable = original.ItemVariationDataSubtables()[outer];
    for (int32_t k = 0; k < subtable.RegionIndexes.Count(); ++k) {
      const int32_t delta = subtable.DeltaSets[inner][k];
      // Zero deltas are left out, so glyphs that vary in the same regions can share a group, and a
      // glyph with no change at all becomes an empty entry.
      if (delta == 0) continue;
      entry->fRegionIndexes.Add(subtable.RegionIndexes[k]);
      entry->fDeltaSet.Add(delta);
    }
    // The map gets the address of the record before its indexes are settled; processing fills them
    // in, and only then are they looked up or saved.
    advances.Add(&store.CollectVariation(std::move(entry)).fValueRecord);
  }
  store.ProcessCollectedEntries();

  const auto locations = SeededLocations(20);
  for (size_t g = 0; g < indexes.size(); ++g) {
    const TVarValueRecord& record = advances.Items(static_cast<int32_t>(g));
    for (const auto& [w, s] : locations) {
      const TVarTuple tuple({w, s});
      // The subtables and row numbers may differ from Inter's; only the resolved delta of each
      // glyph has to be the same.
      ASSERT_EQ(store.GetDelta(tuple, record.deltaSetOuterIndex, record.deltaSetInnerIndex),
                original.GetDelta(tuple, indexes[g].first, indexes[g].second))
          << "glyph " << g;
    }
  }

  TMemoryStream ours, theirs, map;
  store.SaveToStream(ours, inter.axes, u"HVAR");
  // The original store goes through the same writer, so the two sizes differ by grouping alone and
  // not by how the bytes are written.
  original.SaveToStream(theirs, inter.axes, u"HVAR");
  advances.SaveToStream(map);
  std::string result;
  // The import of fontTools.varLib.varStore is needed although the script never names it again: it
  // attaches optimize() to the VarStore class.
  const std::string script = "from fontTools.ttLib import TTFont\n"
                             "from fontTools.ttLib.tables.otBase import OTTableWriter\n"
                             "import fontTools.varLib.varStore\n"
                             "font = TTFont(r'''" + kInter.string() + "''')\n"
                             "store = font['HVAR'].table.VarStore\n"
                             "store.optimize()\n"
                             "w = OTTableWriter()\n"
                             "store.compile(w, font)\n"
                             "print(len(w.getAllData()), len(store.VarData))\n";
  ASSERT_EQ(testing::RunPython(script, result), 0) << result;
  std::cout << "[ grouping ] Inter HVAR store " << theirs.Size() << " bytes in "
            << original.ItemVariationDataSubtables().Count() << " subtables; ours " << ours.Size() << " bytes in "
            << store.ItemVariationDataSubtables().Count() << " subtables (advance map " << map.Size()
            << " bytes); fontTools optimize() bytes and subtables: " << result;
  // A loose bound that catches only a badly failed grouping; the exact sizes are in the printed
  // line.
  EXPECT_LT(ours.Size(), theirs.Size() * 2);
}

}  // namespace
}  // namespace glyphtide
