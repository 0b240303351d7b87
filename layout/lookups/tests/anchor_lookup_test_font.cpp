/*
 * Turns one GPOS subtable into sorted text lines in two independent ways, from the loaded model
 * and through a Python script run over the bytes, so that a test compares two vectors of strings.
 * A font is built first with one lookup and one empty subtable, which is then filled from bytes
 * and can be written out again. Anchors do not sit in the subtable: loading, writing and mapping
 * meet in the anchor store of the font's feature set, so the font must outlive its subtable.
 */
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "container/glyph_container.h"
#include "foundation/file_streams.h"
#include "foundation/format.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

namespace {

// The kind letter comes first and each value follows one blank: Line({5, 7, 100, -20}, 'm') gives
// "m 5 7 100 -20". Maps are compared as strings, so this spelling has to stay that of the script.
std::string Line(std::initializer_list<int64_t> aValues, char aKind) {
  std::string line(1, aKind);
  for (const int64_t v : aValues) line += " " + std::to_string(v);
  return line;
}

// An anchor that IsValid rejects becomes null, so MarkLines has a single test for leaving a pair
// out.
const TOTGPOSAnchor* Real(const TGlyphAnchors& aStore, const TGlyphContainer* aGlyph, const TAnchorClass* aClass,
                          bool aMark, int32_t aComponent) {
  const TOTGPOSAnchor* anchor = aStore.FindAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
  return TOTGPOSAnchor::IsValid(anchor) ? anchor : nullptr;
}

// Tries each mark against each base and each component; the set swallows the repeats that arise
// when a glyph sits in two classes.
void MarkLines(const TGPOSMarkToXXXLookupSub& aSub, const TGlyphAnchors& aStore, bool aLigature,
               std::set<std::string>& aLines) {
  for (const TGlyphClass* markClass : aSub.Marks())
    for (const TGlyphContainer* mark : markClass->Glyphs()) {
      // The mark decides the anchor class, and the base is then searched for an anchor of that
      // same class; a base without one gives no line.
      const TAnchorClass* anchorClass = aSub.Pairs().AnchorClassByGlyph(mark);
      const TOTGPOSAnchor* markAnchor = Real(aStore, mark, anchorClass, true, 0);
      if (markAnchor == nullptr) continue;
      for (const TGlyphClass* baseClass : aSub.Bases())
        for (const TGlyphContainer* base : baseClass->Glyphs()) {
          // Components count from 0 and are printed for ligatures. Other bases take one pass with
          // component 0, which stays out of the line.
          const int32_t components = aLigature ? base->LigaCompCount() : 1;
          for (int32_t c = 0; c < components; ++c) {
            const TOTGPOSAnchor* baseAnchor = Real(aStore, base, anchorClass, false, c);
            if (baseAnchor == nullptr) continue;
            // The line holds the difference of the two anchors, not their coordinates, so shifting
            // both alike leaves the map unchanged.
            const TPoint d = baseAnchor->Diff(*markAnchor);
            aLines.insert(aLigature ? Line({base->GlyphIndex(), c, mark->GlyphIndex(), d.X, d.Y}, 'l')
                                    : Line({base->GlyphIndex(), mark->GlyphIndex(), d.X, d.Y}, 'm'));
          }
        }
    }
}

}  // namespace

// The lookup classes are registered before AddLookup is asked for one by its type name.
TAnchorLookupFont::TAnchorLookupFont(int32_t aGlyphs, int32_t aType) : fType(aType) {
  RegisterLookupClasses();
  font.SetGlyphCount(aGlyphs);
  for (int32_t i = 0; i < aGlyphs; ++i) font.Items(i)->SetName(u"g" + IntToText(i));
  font.FontMasters().AddDefault();
  lookup = Set().AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(static_cast<uint16_t>(aType)));
  lookup->AddSubTable();
}

TOpenTypeFeatureSet& TAnchorLookupFont::Set() { return font.FeatureSet(); }

TAbstractFeatureSetLookupSub& TAnchorLookupFont::Sub(int32_t aIndex) { return *lookup->SubTables().Items(aIndex); }

// The subtable is saved first and the optimiser then continues from the position where it ended.
// The result starts at offset 0.
std::vector<uint8_t> WriteAnchorSubTable(TAbstractFeatureSetLookupSub& aSub) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  optimizer.fAnchorStore = &aSub.FeatureSet()->Anchors().OptimizerView();
  aSub.SaveToFontStream(stream, &optimizer);
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

// The whole buffer is loaded, not a slice, because a subtable states no length of its own and its
// offsets reach tables behind it. The seek is needed even for offset 0, since writing moved the
// position.
void ReadAnchorSubTable(TAbstractFeatureSetLookupSub& aSub, const std::vector<uint8_t>& aBytes, int64_t aOffset) {
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  stream.Seek(aOffset, soBeginning);
  aSub.LoadFromFontStream(stream);
}

// The order is that of strings, not numbers: "m 10 3 0 0" comes before "m 9 3 0 0". A subtable of
// another kind gives an empty map.
std::vector<std::string> AnchorModelMap(TAnchorLookupFont& aFont, int32_t aSubIndex) {
  std::set<std::string> lines;
  const TGlyphAnchors& store = aFont.Set().Anchors();
  TAbstractFeatureSetLookupSub& sub = aFont.Sub(aSubIndex);
  if (const auto* single = dynamic_cast<const TGPOSSingleLookupSub*>(&sub)) {
    std::set<int32_t> seen;
    for (const TGPOSSingleItem* item : single->Items())
      for (const TGlyphContainer* glyph : item->GlyphClass()->Glyphs()) {
        // A glyph held by two items gets one line, with the values of the item that comes first.
        if (!seen.insert(glyph->GlyphIndex()).second) continue;
        const TOTGPOSValue& v = item->Layers().DefaultMaster()->Value();
        lines.insert(Line({glyph->GlyphIndex(), v.XPlacement(), v.YPlacement(), v.XAdvance(), v.YAdvance()}, 's'));
      }
  } else if (const auto* cursive = dynamic_cast<const TGPOSCursiveLookupSub*>(&sub)) {
    const auto add = [&](const TGlyphClassReferenceList& aList, bool aEntry) {
      for (const TGlyphClass* glyphClass : aList)
        for (const TGlyphContainer* glyph : glyphClass->Glyphs())
          if (const TOTGPOSAnchor* a = aEntry ? store.FindEntry(glyph, nullptr) : store.FindExit(glyph, nullptr))
            if (!a->IsNULL()) lines.insert(Line({glyph->GlyphIndex(), a->XCoord(), a->YCoord()}, aEntry ? 'e' : 'x'));
    };
    // Entry anchors are looked up for the glyphs of Marks() and exit anchors for those of Bases();
    // swapping the two would exchange the 'e' and 'x' lines.
    add(cursive->Marks(), true);
    add(cursive->Bases(), false);
  } else if (const auto* mark = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(&sub)) {
    MarkLines(*mark, store, dynamic_cast<const TGPOSMarkToLigatureLookupSub*>(&sub) != nullptr, lines);
  }
  return {lines.begin(), lines.end()};
}

std::string AnchorOracleScript() {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/anchor_pos_oracle.py");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arguments are set in Python ahead of the script's text, because the script is passed as text
// and has no command line. The lines keep the order in which the script printed them.
std::vector<std::string> AnchorFontToolsMap(const std::vector<uint8_t>& aBytes, int64_t aOffset, int32_t aGlyphs,
                                            int32_t aType) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "table.bin";
  WriteFileBytes(file, aBytes);
  std::string output;
  const std::string script = "import sys\nsys.argv = ['oracle', 'decode', '" + file.string() + "', '" +
                             std::to_string(aOffset) + "', '" + std::to_string(aGlyphs) + "', '" +
                             std::to_string(aType) + "']\n" + AnchorOracleScript();
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; the
  // lines printed so far are still returned.
  EXPECT_EQ(RunPython(script, output), 0) << "fontTools could not read the subtable:\n" << output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace glyphtide::testing
