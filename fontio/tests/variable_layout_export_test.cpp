// Variable exports of a font whose kerning, mark anchors and ligature carets
// differ between masters: GPOS ValueRecords and Anchors with VariationIndex
// devices, GDEF 1.3 carets and its item variation store, checked by
// ots-sanitize and by fontTools' instancer against the model's own
// interpolation; fonts that do not vary and static exports write plain
// values.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

using nlohmann::json;
using testing::Box;

// The user weights the instancer cuts at.
const std::vector<int32_t> kWeights = {100, 250, 400, 650, 900};

// The layout of the font (and of its cut at each weight of WEIGHTS): kerning
// by glyph pair, mark and base anchors, carets, the formats of pair
// subtables, anchors and carets, and the DeltaFormat of every device
// (sorted, a NULL device of a format-3 anchor first); GDEF's version and
// store.
const char kReadLayout[] = R"(
import json, struct
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont

def layout(f):
    out = {'kern': {}, 'mark': {}, 'base': {}, 'carets': {}, 'pairFormats': [], 'anchorFormats': [],
           'caretFormats': [], 'devices': []}
    def dev(d):
        if d is not None: out['devices'].append(d.DeltaFormat)
    def anchor(a):
        out['anchorFormats'].append(a.Format)
        if a.Format == 3:
            out['devices'].append(a.XDeviceTable.DeltaFormat if a.XDeviceTable else None)
            dev(a.YDeviceTable)
        return [a.XCoordinate, a.YCoordinate]
    order = f.getGlyphOrder()
    for lookup in f['GPOS'].table.LookupList.Lookup:
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 9: kind, st = st.ExtensionLookupType, st.ExtSubTable
            if kind == 2: out['pairFormats'].append(st.Format)
            if kind == 2 and st.Format == 1:
                for g, ps in zip(st.Coverage.glyphs, st.PairSet):
                    for r in ps.PairValueRecord:
                        out['kern'][g + ' ' + r.SecondGlyph] = getattr(r.Value1, 'XAdvance', 0) or 0
                        dev(getattr(r.Value1, 'XAdvDevice', None))
            elif kind == 2 and st.Format == 2:
                c1, c2 = st.ClassDef1.classDefs, st.ClassDef2.classDefs
                for g1 in st.Coverage.glyphs:
                    row = st.Class1Record[c1.get(g1, 0)]
                    for g2 in order:
                        r = row.Class2Record[c2.get(g2, 0)]
                        if c2.get(g2, 0):
                            out['kern'][g1 + ' ' + g2] = getattr(r.Value1, 'XAdvance', 0) or 0
                for row in st.Class1Record:
                    for r in row.Class2Record:
                        dev(getattr(r.Value1, 'XAdvDevice', None))
            elif kind == 4:
                for g, r in zip(st.MarkCoverage.glyphs, st.MarkArray.MarkRecord):
                    out['mark'][g] = anchor(r.MarkAnchor)
                for g, r in zip(st.BaseCoverage.glyphs, st.BaseArray.BaseRecord):
                    out['base'][g] = anchor(r.BaseAnchor[0])
    carets = f['GDEF'].table.LigCaretList
    if carets:
        for g, lig in zip(carets.Coverage.glyphs, carets.LigGlyph):
            out['carets'][g] = [c.Coordinate for c in lig.CaretValue]
            for c in lig.CaretValue:
                out['caretFormats'].append(c.Format)
                if c.Format == 3: dev(c.DeviceTable)
    out['devices'].sort(key=lambda d: -1 if d is None else d)
    return out

f = TTFont(FONT)
gdef = f['GDEF'].table
store = getattr(gdef, 'VarStore', None)
result = {'layout': layout(f), 'gdefVersion': struct.unpack('>I', f.reader['GDEF'][:4])[0],
          'store': [len(store.VarRegionList.Region), [d.ItemCount for d in store.VarData]] if store else None,
          'cuts': {}}
if 'fvar' in f:
    for w in WEIGHTS:
        result['cuts'][str(w)] = layout(instantiateVariableFont(TTFont(FONT), {'wght': w}))
print(json.dumps(result))
)";

// wght 100 .. 400 .. 900 with masters Light (100), Regular (400, default)
// and Bold (900). Kerning A V by glyphs and V, f_i before A by classes, the
// mark acutecomb on A and V (V's anchor varies only in y), two carets in
// f_i (mapped at U+FB01 so that it is exported).
class VariableLayoutExport : public ::testing::Test {
 protected:
  // Glyphs and masters have to exist before BuildLayout runs: it looks glyphs up by name, throws
  // when one is missing, and hangs its values on the three master pointers set here.
  void SetUp() override {
    RegisterLookupClasses();
    fFont.GlobalMetrics().SetUnitsPerEm(1000);
    fFont.GlobalMetrics().FontName().SetDefaultName(u"Vary Layout");
    // The user range 100..400..900 maps to -1..0..1, with each side of the default scaled on its
    // own. Weight 250 becomes (250 - 400) / 300 = -0.5 and weight 650 becomes (650 - 400) / 500 =
    // 0.5. The master tuples below sit at the three corner points of this scale.
    TVariationAxis& weight = fFont.VariationAxes().AddVariationAxis();
    weight.InitByTag("wght");
    weight.minValue = 100;
    weight.defaultValue = 400;
    weight.maxValue = 900;
    fFont.VariationAxes().RebuildIds();
    TFontMasters& masters = fFont.FontMasters();
    // The pointer is kept while two more masters are appended, so the fixture relies on the
    // masters staying at their addresses.
    fRegular = &masters.AppendMaster(TVarTuple{0.0}, true);
    fRegular->SetName(u"Regular");
    masters.SetDefaultMaster(*fRegular);
    fLight = &masters.AppendMaster(TVarTuple{-1.0}, true);
    fLight->SetName(u"Light");
    fBold = &masters.AppendMaster(TVarTuple{1.0}, true);
    fBold->SetName(u"Bold");
    TGlyphContainer& a = testing::AddTestGlyph(fFont, u"A", {0x41}, Box(0, 0, 400, 700, 500));
    testing::SetTestLayer(fFont, a, u"Bold", Box(0, 0, 600, 700, 700));
    testing::AddTestGlyph(fFont, u"V", {0x56}, Box(0, 0, 450, 700, 500));
    testing::AddTestGlyph(fFont, u"acutecomb", {0x301}, Box(50, 500, 150, 600, 0));
    testing::AddTestGlyph(fFont, u"f_i", {0xFB01}, Box(0, 0, 550, 700, 600));
    BuildLayout();
  }

  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // Throws rather than returning null, because the callers dereference or pass on the result
  // unchecked; a misspelt glyph name then fails the test at once.
  TGlyphContainer* G(const char16_t* aName) {
    TGlyphContainer* glyph = nullptr;
    if (!fFont.GlyphByName(aName, glyph)) throw std::runtime_error("no glyph");
    return glyph;
  }
  TGlyphClass* Single(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // Builds a user class from glyph names. The raw pointer is taken before the move, since
  // glyphClass is empty once the class list has taken ownership.
  TGlyphClass* Class(const char16_t* aName, std::initializer_list<const char16_t*> aGlyphs) {
    std::unique_ptr<TGlyphClass> glyphClass = Set().GlyphClasses().AddGlyphClass(gcsUser, aName);
    for (const char16_t* glyph : aGlyphs) glyphClass->AddGlyphByID(G(glyph)->GlyphIndex());
    TGlyphClass* result = glyphClass.get();
    Set().GlyphClasses().Add(std::move(glyphClass));
    return result;
  }
  // Sets one anchor for one master. Glyph, anchor class, mark flag, index and master together pick
  // the anchor, so calling it again with the same five replaces the coordinates; MakeStatic
  // depends on that. The index tells apart several anchors of one class on one glyph, such as the
  // two carets of f_i.
  void Anchor(const char16_t* aGlyph, TAnchorClass* aClass, bool aMark, TFontMaster* aMaster, int16_t aX, int16_t aY,
              int32_t aIndex = 0) {
    TOTGPOSAnchor& anchor = Set().Anchors().ForceAnchor(*G(aGlyph), aClass, aMark, aIndex, aMaster);
    anchor.SetXCoord(aX);
    anchor.SetYCoord(aY);
  }

  void BuildLayout() {
    const TOpenTypeScriptTag latn(OTSignature("latn"));
    auto* kern = dynamic_cast<TGPOSPairLookup*>(Set().AddLookup(u"TGPOSPairLookup"));
    auto& pairs = dynamic_cast<TGPOSPairLookupSub&>(*kern->AddSubTable());
    auto pair = std::make_unique<TGPOSPair>(&Set(), Single(u"A"), Single(u"V"));
    // The move below hands over the pair's pointer and not the pair itself, so the address of its
    // layers stays good for MakeStatic and ModelAt.
    fKern = &pair->LayersFirst();
    // Light and Bold lie at different distances from Regular (+20 and -40), so mixing up the two
    // regions would change the interpolated results.
    for (const auto& [master, value] : {std::pair{fRegular, -50}, {fLight, -30}, {fBold, -90}})
      fKern->AddMaster(*master).Value().SetXAdvance(static_cast<int16_t>(value));
    // The second glyph gets a default-master record with no value set; the kerning is carried by
    // the first glyph's advance, which is also the one the script reads.
    pair->LayersSecond().AddMaster(*fRegular);
    pairs.Items().Add(std::move(pair));
    // A pair of classes: a format-2 subtable, devices counted from its start.
    auto& classes = dynamic_cast<TGPOSPairLookupSub&>(*kern->AddSubTable());
    // The first glyphs here, V and f_i, do not overlap with A, the first glyph of the subtable
    // above. A shaper stops at the first subtable that applies, so neither subtable can hide the
    // other. The class pair stands for two glyph pairs, V A and f_i A.
    auto classPair = std::make_unique<TGPOSPair>(&Set(), Class(u"Left", {u"V", u"f_i"}), Class(u"Right", {u"A"}));
    fClassKern = &classPair->LayersFirst();
    for (const auto& [master, value] : {std::pair{fRegular, -20}, {fLight, -10}, {fBold, -60}})
      fClassKern->AddMaster(*master).Value().SetXAdvance(static_cast<int16_t>(value));
    classPair->LayersSecond().AddMaster(*fRegular);
    classes.Items().Add(std::move(classPair));
    Set().AddLookupToFeature(latn, TOpenTypeFeatureTagRec(OTSignature("kern")), kern, false);

    TAbstractFeatureSetLookup* mark = Set().AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(4));
    auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*mark->AddSubTable());
    TAnchorClass* top = Set().AnchorClasses().CreateClass(u"top");
    sub.Bases().AddRef(Single(u"A"));
    sub.Bases().AddRef(Single(u"V"));
    sub.Marks().AddRef(Single(u"acutecomb"));
    sub.Pairs().ForceAnchor(Single(u"acutecomb"), top);
    // Both coordinates differ between the masters, so this anchor needs two devices, as does A's
    // below.
    Anchor(u"acutecomb", top, true, fRegular, 100, 500);
    Anchor(u"acutecomb", top, true, fLight, 90, 480);
    Anchor(u"acutecomb", top, true, fBold, 130, 520);
    Anchor(u"A", top, false, fRegular, 250, 700);
    Anchor(u"A", top, false, fLight, 240, 690);
    Anchor(u"A", top, false, fBold, 350, 720);
    // x is 225 in all three masters and just y moves. This gives the format-3 anchor with a NULL x
    // device that the variable test expects, and brings the anchor devices to 2 + 2 + 1 = 5.
    Anchor(u"V", top, false, fRegular, 225, 700);
    Anchor(u"V", top, false, fLight, 225, 680);
    Anchor(u"V", top, false, fBold, 225, 740);
    Set().AddLookupToFeature(latn, TOpenTypeFeatureTagRec(OTSignature("mark")), mark, false);

    // Carets are stored as anchors of a class named caret, which no lookup here refers to. Their x
    // is the caret position; y stays 0 and is not compared.
    TAnchorClass* caret = Set().AnchorClasses().CreateClass(u"caret");
    Anchor(u"f_i", caret, false, fRegular, 300, 0);
    Anchor(u"f_i", caret, false, fLight, 280, 0);
    Anchor(u"f_i", caret, false, fBold, 420, 0);
    // Index 1 adds a second caret to the same glyph and class instead of overwriting the first.
    Anchor(u"f_i", caret, false, fRegular, 450, 0, 1);
    Anchor(u"f_i", caret, false, fLight, 440, 0, 1);
    Anchor(u"f_i", caret, false, fBold, 500, 0, 1);
  }

  // The other masters' values become the default master's.
  void MakeStatic() {
    for (TFontMaster* master : {fLight, fBold}) {
      // -50 and -20 repeat Regular's values from BuildLayout and must change along with them, or
      // the font would still vary.
      fKern->ForceMaster(*master, false).Value().SetXAdvance(-50);
      fClassKern->ForceMaster(*master, false).Value().SetXAdvance(-20);
      for (const char16_t* glyph : {u"acutecomb", u"A", u"V", u"f_i"}) {
        const bool isMark = TText(glyph) == u"acutecomb";
        TAnchorClass* anchorClass = Set().AnchorClasses().FindClass(TText(glyph) == u"f_i" ? u"caret" : u"top");
        // Regular's anchor is the source for the other masters. The lookup needs the same class
        // and mark flag as BuildLayout used, because the result is dereferenced without a check.
        const TOTGPOSAnchor* regular = Set().Anchors().FindAnchor(G(glyph), anchorClass, isMark, 0, fRegular);
        Anchor(glyph, anchorClass, isMark, master, regular->XCoord(), regular->YCoord());
        // The copy above covers index 0, so the second caret is set by hand to Regular's 450.
        if (TText(glyph) == u"f_i") Anchor(glyph, anchorClass, false, master, 450, 0, 1);
      }
    }
  }

  // The model's values at a user weight: "kern", "mark", "base", "carets"
  // as the oracle lists them.
  json ModelAt(int32_t aWeight) {
    // Turns the user weight into the normalized tuple through the font's own axes, so the model is
    // asked at the same scale its masters are placed on: 650 gives 0.5.
    TVarCoordinates coordinates;
    coordinates.Add(static_cast<float>(aWeight));
    TVarTuple tuple;
    fFont.VariationAxes().SetTuple(tuple, coordinates);
    const TLayerInterpolated layer(tuple);
    // Interpolates the whole anchor set of a glyph at the layer and then picks one item by index.
    // The coordinates are copied into JSON while the instance is still held.
    const auto anchorAt = [&](const char16_t* aGlyph, const char16_t* aClass, bool aMark, int32_t aIndex = 0) {
      const TVarAnchorSet* set =
          Set().Anchors().FindAnchorSet(G(aGlyph), Set().AnchorClasses().FindClass(aClass), aMark);
      const auto instance = set->AnchorsLayers().InstanceNeededEx(layer);
      const TOTGPOSAnchor* anchor = instance->Layer().Anchors().Items(aIndex);
      return json::array({anchor->XCoord(), anchor->YCoord()});
    };
    json model;
    model["kern"]["A V"] = fKern->InstanceNeededEx(layer)->Value().XAdvance();
    // One class value is listed under two glyph pairs because the script expands the class
    // subtable to glyph names.
    const int16_t classKern = fClassKern->InstanceNeededEx(layer)->Value().XAdvance();
    model["kern"]["V A"] = classKern;
    model["kern"]["f_i A"] = classKern;
    model["mark"]["acutecomb"] = anchorAt(u"acutecomb", u"top", true);
    model["base"]["A"] = anchorAt(u"A", u"top", false);
    model["base"]["V"] = anchorAt(u"V", u"top", false);
    model["carets"]["f_i"] = json::array({anchorAt(u"f_i", u"caret", false)[0], anchorAt(u"f_i", u"caret", false, 1)[0]});
    return model;
  }

  // Writes the font, checks it with ots-sanitize and returns what the script read back. aLayer
  // names the location of a static export and stays null for a variable one. Repeated calls in one
  // test write to the same path.
  json Export(TExportVar aExportVar, const TBaseLayer* aLayer = nullptr) {
    TCustomTTFExportOptions options;
    options.ExportVar = aExportVar;
    options.IncludeGlyphNames = gnsProduction;
    TOpenTypeExporter exporter(fFont, options, aLayer);
    const std::filesystem::path file = fDir.path() / "VaryLayout.ttf";
    exporter.ExportToFile(file);
    // An EXPECT and not an ASSERT, as gtest's fatal assertions need a function returning void; the
    // script still runs after a failure here.
    EXPECT_EQ(testing::RunOts(file), "ots 0");
    std::string weights = "WEIGHTS = [";
    // Yields WEIGHTS = [100,250,400,650,900,], where Python accepts the trailing comma. The line
    // goes ahead of the script, which reads WEIGHTS as a global.
    for (int32_t w : kWeights) weights += std::to_string(w) + ",";
    // The script prints its JSON last, so just the final line is parsed and any earlier output is
    // ignored.
    const std::vector<std::string> lines =
        testing::SplitLines(testing::RunFontTools(file, weights + "]\n" + kReadLayout));
    if (lines.empty()) throw std::runtime_error("fontTools printed nothing");
    return json::parse(lines.back());
  }

  // Every number of aActual within 1 unit of aExpected's.
  static void ExpectNear(const json& aExpected, const json& aActual, const std::string& aWhere) {
    // One unit of tolerance leaves room for rounding, as the instancer and the model may round
    // interpolated values differently.
    if (aExpected.is_number()) {
      ASSERT_TRUE(aActual.is_number()) << aWhere << ": " << aActual;
      EXPECT_NEAR(aExpected.get<double>(), aActual.get<double>(), 1.0) << aWhere;
      return;
    }
    if (aExpected.is_array()) {
      // Lengths must match, so a lost or extra caret fails here even when the others agree.
      ASSERT_EQ(aExpected.size(), aActual.size()) << aWhere << ": " << aActual;
      for (size_t i = 0; i < aExpected.size(); ++i) ExpectNear(aExpected[i], aActual[i], aWhere);
      return;
    }
    // Walks the expected keys alone. Extra entries in aActual, such as the format and device
    // lists, are allowed, which lets a model be compared directly with a whole layout.
    for (const auto& [key, value] : aExpected.items()) {
      // Has to come before the lookup below: operator[] on a const json object must not be given a
      // missing key.
      ASSERT_TRUE(aActual.contains(key)) << aWhere << " " << key;
      ExpectNear(value, aActual[key], aWhere + " " + key);
    }
  }

  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
  TFontContainer fFont;
  // These pointers refer to objects held by fFont and are filled in by SetUp; the tests do not
  // free them.
  TFontMaster* fRegular = nullptr;
  TFontMaster* fLight = nullptr;
  TFontMaster* fBold = nullptr;
  TGPOSValueLayers* fKern = nullptr;
  TGPOSValueLayers* fClassKern = nullptr;
};

TEST_F(VariableLayoutExport, TheInstancerFindsTheModelsValuesAtEveryWeight) {
  const json out = Export(evVariable);
  EXPECT_EQ(out["gdefVersion"], 0x00010003);
  // Light and Bold: two regions; one data subtable per set of columns.
  ASSERT_FALSE(out["store"].is_null());
  EXPECT_EQ(out["store"][0], 2);
  const json& variable = out["layout"];
  // Two kerning values, five anchor coordinates (V's x does not vary: a
  // NULL device) and two carets.
  EXPECT_EQ(variable["devices"], json({nullptr, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000}));
  // Subtables are listed in lookup order: the glyph pair first, then the class pair.
  EXPECT_EQ(variable["pairFormats"], json({1, 2}));
  // One mark anchor and two base anchors, each varying in at least one coordinate.
  EXPECT_EQ(variable["anchorFormats"], json({3, 3, 3}));
  EXPECT_EQ(variable["caretFormats"], json({3, 3}));
  // Read without instancing, the tables of a variable font hold the default master's values, so
  // they must match the model at 400.
  ExpectNear(ModelAt(400), variable, "default");
  // Covers the three masters, where deltas apply in full or not at all, and one point inside each
  // half of the axis.
  for (int32_t weight : kWeights) {
    const json model = ModelAt(weight);
    const json& cut = out["cuts"][std::to_string(weight)];
    ExpectNear(model, cut, "wght " + std::to_string(weight));
    // With the only axis pinned, the instancer folds the deltas into plain values and no device
    // may remain.
    EXPECT_EQ(cut["devices"], json::array()) << weight;
  }
  // Between the masters the model interpolates: 650 lies halfway to Bold.
  EXPECT_EQ(ModelAt(650)["kern"]["A V"], -70);
  // 250 lies halfway to Light: -50 + 0.5 * 20 = -40. These fixed numbers check the model itself,
  // since the comparisons above just show that model and file agree.
  EXPECT_EQ(ModelAt(250)["kern"]["A V"], -40);
}

TEST_F(VariableLayoutExport, ValuesThatDoNotVaryWriteNoStore) {
  // The axis and the masters stay in place and the export is still a variable one; what goes away
  // is the difference between the masters' layout values.
  MakeStatic();
  const json out = Export(evVariable);
  // GDEF 1.3 is the version that adds the variation store, so with nothing to store the header
  // goes back to 1.0.
  EXPECT_EQ(out["gdefVersion"], 0x00010000);
  EXPECT_TRUE(out["store"].is_null());
  const json& layout = out["layout"];
  // Equal values in all masters must give no devices at all, rather than devices with zero deltas;
  // anchors and carets accordingly use format 1.
  EXPECT_EQ(layout["devices"], json::array());
  EXPECT_EQ(layout["anchorFormats"], json({1, 1, 1}));
  EXPECT_EQ(layout["caretFormats"], json({1, 1}));
  ExpectNear(ModelAt(400), layout, "default");
}

TEST_F(VariableLayoutExport, AStaticExportWritesThePlainValuesOfItsLocation) {
  // Pairs a master with its user weight. The two must name the same location, as the master drives
  // the export and the weight drives the model.
  struct TCase {
    TFontMaster* fMaster;
    int32_t fWeight;
  };
  // Both cases differ from the default, so an export that wrote Regular's values would fail: A V
  // must be -90 for Bold and -30 for Light, not -50.
  for (const TCase& c : {TCase{fBold, 900}, TCase{fLight, 100}}) {
    const json out = Export(evSingleInstance, c.fMaster);
    EXPECT_EQ(out["gdefVersion"], 0x00010000) << c.fWeight;
    EXPECT_TRUE(out["store"].is_null()) << c.fWeight;
    const json& layout = out["layout"];
    EXPECT_EQ(layout["devices"], json::array()) << c.fWeight;
    EXPECT_EQ(layout["anchorFormats"], json({1, 1, 1})) << c.fWeight;
    // A static export has no cuts to look at; its own tables already hold the values of the chosen
    // location.
    ExpectNear(ModelAt(c.fWeight), layout, "static " + std::to_string(c.fWeight));
  }
}

}  // namespace
}  // namespace glyphtide
