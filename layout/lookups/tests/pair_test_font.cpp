/*
 * Builds pair positioning models for tests and brings the model and fontTools' reading of its
 * bytes into the same map type, so that a test can compare them directly. A test makes a
 * TPairTestFont, fills a subtable through Class, Single and AddPair, and passes it to
 * WriteSubTable; the bytes then go to ReadSubTable or FontToolsMap, while ModelMap flattens a
 * subtable held in memory. Class and AddPair hand what they build to lists inside the font and
 * return borrowed pointers, so the font must outlive them.
 */
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/pair_test_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

// The order of the steps matters. The lookup is requested by its class name, so the lookup classes
// are registered first, and the default master must exist before AddPair dereferences it.
TPairTestFont::TPairTestFont(int32_t aGlyphs, int32_t aSubTables) {
  RegisterLookupClasses();
  font.SetGlyphCount(aGlyphs);
  for (int32_t i = 0; i < aGlyphs; ++i) font.Items(i)->SetName(u"g" + IntToText(i));
  font.FontMasters().AddDefault();
  lookup = dynamic_cast<TGPOSPairLookup*>(Set().AddLookup(u"TGPOSPairLookup"));
  for (int32_t i = 0; i < aSubTables; ++i) lookup->AddSubTable();
}

TOpenTypeFeatureSet& TPairTestFont::Set() { return font.FeatureSet(); }

TGPOSPairLookupSub& TPairTestFont::Sub(int32_t aIndex) { return *lookup->SubTable(aIndex); }

TGlyphClass* TPairTestFont::Single(int32_t aGlyphId) { return Set().GlyphClasses().ForceByGlyphId(aGlyphId); }

TGlyphClass* TPairTestFont::Class(std::initializer_list<int32_t> aGlyphIds) {
  return Class(std::vector<int32_t>(aGlyphIds));
}

TGlyphClass* TPairTestFont::Class(const std::vector<int32_t>& aGlyphIds) {
  // The class is filled while still owned here, and its raw pointer is taken before std::move
  // empties the owner. The unique name is requested once the class is in the list.
  auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  for (const int32_t id : aGlyphIds) made->AddGlyphByID(id);
  TGlyphClass* result = made.get();
  Set().GlyphClasses().Add(std::move(made));
  Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"User");
  return result;
}

TGPOSPair* TPairTestFont::AddPair(TGPOSPairLookupSub& aSub, TGlyphClass* aFirst, TGlyphClass* aSecond,
                                  int16_t aXAdvance, int16_t aSecondXPlacement) {
  auto pair = std::make_unique<TGPOSPair>(&Set(), aFirst, aSecond);
  TFontMaster& master = *font.FontMasters().DefaultMaster();
  // The two arguments land in different halves of the map value: -30 and 5 become entry 2, the
  // first glyph's XAdvance, and entry 4, the second glyph's XPlacement.
  pair->LayersFirst().AddMaster(master).Value().SetXAdvance(aXAdvance);
  pair->LayersSecond().AddMaster(master).Value().SetXPlacement(aSecondXPlacement);
  TGPOSPair* result = pair.get();
  aSub.Items().Add(std::move(pair));
  return result;
}

std::vector<uint8_t> WriteSubTable(TGPOSPairLookupSub& aSub) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  aSub.SaveToFontStream(stream, &optimizer);
  // Position() is read after the save, so the optimizer is told where the subtable's own writing
  // stopped. Calling it earlier would pass the wrong place.
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

void ReadSubTable(TGPOSPairLookupSub& aSub, const std::vector<uint8_t>& aBytes, int64_t aOffset) {
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  // Writing leaves the stream behind the last byte, so the seek is needed even for offset 0.
  stream.Seek(aOffset, soBeginning);
  aSub.LoadFromFontStream(stream);
}

TPairMap ModelMap(const TGPOSPairLookupSub& aSub) {
  TPairMap map;
  for (const TGPOSPair* pair : aSub.Items()) {
    const auto value = [](const TGPOSValueLayers& aLayers, int32_t aField) {
      const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
      // A value without a layer for the default master counts as zero in its four fields.
      if (layer == nullptr) return 0;
      const TOTGPOSValue& v = layer->Value();
      const int16_t fields[4] = {v.XPlacement(), v.YPlacement(), v.XAdvance(), v.YAdvance()};
      // The cast keeps both returns of the lambda at one type; a bare int16_t would clash with the
      // 0 returned above.
      return int32_t(fields[aField]);
    };
    TPairValues values{};
    for (int32_t f = 0; f < 4; ++f) {
      values[size_t(f)] = value(pair->LayersFirst(), f);
      values[size_t(f) + 4] = value(pair->LayersSecond(), f);
    }
    // The values are spread over the cross product of both classes: 2 first and 3 second glyphs
    // give 6 entries. emplace leaves an existing key alone, which is what lets the earlier pair in
    // the list decide.
    for (const TGlyphContainer* first : pair->ClassFirst()->Glyphs())
      for (const TGlyphContainer* second : pair->ClassSecond()->Glyphs())
        map.emplace(std::make_pair(first->GlyphIndex(), second->GlyphIndex()), values);
  }
  return map;
}

std::string OracleScript() {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/pair_pos_oracle.py");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TPairMap FontToolsMap(const std::vector<uint8_t>& aBytes, int64_t aOffset, int32_t aGlyphs, int32_t* aClass2Zero) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "table.bin";
  WriteFileBytes(file, aBytes);
  std::string output;
  // The oracle runs as script text rather than as a file with arguments, so sys.argv is set in a
  // line put ahead of it.
  const std::string script = "import sys\nsys.argv = ['oracle', 'decode', '" + file.string() + "', '" +
                             std::to_string(aOffset) + "', '" + std::to_string(aGlyphs) + "']\n" + OracleScript();
  const int code = RunPython(script, output);
  // A fatal ASSERT needs a function returning void, so a failed run is recorded here and the
  // parsing below still goes through the output.
  EXPECT_EQ(code, 0) << "fontTools could not read the subtable:\n" << output;
  TPairMap map;
  std::istringstream lines(output);
  std::string word;
  // The output is read as words. A record is ten numbers, first glyph, second glyph and eight
  // values, so "3 5 0 0 -30 0 0 0 0 0" maps the pair 3, 5 to an XAdvance of -30. The word
  // class2zero starts a two-word record instead.
  while (lines >> word) {
    if (word == "class2zero") {
      int32_t zero = 0;
      lines >> zero;
      // The count is read even when the caller passes null, otherwise it would be taken for the
      // first glyph of the next record.
      if (aClass2Zero != nullptr) *aClass2Zero = zero;
      continue;
    }
    const int32_t first = std::stoi(word);
    int32_t second = 0;
    TPairValues values{};
    lines >> second;
    for (int32_t& v : values) lines >> v;
    map.emplace(std::make_pair(first, second), values);
  }
  return map;
}

}  // namespace glyphtide::testing
