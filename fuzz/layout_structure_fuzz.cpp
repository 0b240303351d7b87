// The project and undo streams of the layout structure: glyph classes,
// class, lookup and feature reference lists, features and scripts, feature
// variations and parameters, and the whole set's project, undo and master
// undo streams, one picked by the first byte, read into the feature set of
// a small font. Seeds are the streams our writers make of that font.
#include <memory>

#include "container/font_container.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/lookup_reference_list.h"
#include "layout/model/feature_variation.h"
#include "layout/model/script.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide::fuzz {
namespace {

// Runs the stream readers of the layout model against a font that MakeFont builds the same way
// each time. For a seed, Write saves one part of that font and the part's number goes in front;
// for an input, the first byte modulo the count picks the case of Read, so byte 18 gives 18 % 15 =
// 3. The numbers thus tie seeds, Write and Read together: a new kind goes before the closing count
// and needs a case in both switches. Nothing is written back after a read.
enum TStructureStream : uint8_t {
  kClassListProject,
  kClassListUndo,
  kClassReferences,
  kClassReferencesUndo,
  kLookupReferences,
  kFeatureReferences,
  kFeatures,
  kScripts,
  kVariations,
  kVariationsUndoAxis,
  kFeatureParams,
  kFeatureParamsOld,
  kSetProject,
  kSetUndo,
  kSetUndoMasters,
  kStructureStreamCount
};

// A font of twelve glyphs on a weight axis with three classes, a pair
// lookup, two features, a script, a feature variation and parameters.
std::unique_ptr<TFontContainer> MakeFont() {
  // Must precede AddLookup below. MakeFont runs for each seed and each input, so the registration
  // has to bear repeated calls.
  RegisterLookupClasses();
  auto font = std::make_unique<TFontContainer>();
  TVariationAxis& wght = font->AddVariationAxis(-1, false);
  wght.InitByTag(TTag("wght"));
  wght.minValue = 100;
  wght.defaultValue = 400;
  wght.maxValue = 900;
  font->ForceDefaultInstance();
  font->SetGlyphCount(12);
  const char16_t* names[] = {u".notdef", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"};
  // The glyphs exist only after SetGlyphCount, and the list holds one name for each of the twelve.
  for (int32_t i = 0; i < 12; ++i) font->Items(i)->SetName(names[i]);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  // The members are glyph indexes below 12. The last class has a run, 4 to 6, and a lone glyph,
  // 11; glyph 0 and glyphs 7 to 10 are in no class.
  const std::initializer_list<int32_t> members[] = {{1, 2}, {3}, {4, 5, 6, 11}};
  const char16_t* classNames[] = {u"ab", u"c", u"tail"};
  for (int k = 0; k < 3; ++k) {
    // The new class belongs to the caller until Add moves it into the list, so it is filled first
    // and the pair lookup below can refer to it only after this loop.
    std::unique_ptr<TGlyphClass> glyphClass = set.GlyphClasses().AddGlyphClass(gcsFont, classNames[k]);
    for (int32_t id : members[k]) glyphClass->AddGlyphByID(id);
    set.GlyphClasses().Add(std::move(glyphClass));
  }
  TOpenTypeFeature* kern = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")), false);
  TOpenTypeFeature* liga = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")), false);
  liga->SetName(u"ligatures");
  TOpenTypeFeatureScript* latn = set.AddScript(TOpenTypeScriptTag(OTSignature("latn")));
  // The default language gets one feature and the second language the other, so the two feature
  // lists of the script differ.
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(kern);
  latn->ForceLanguage(TOpenTypeLanguageTag(OTSignature("TRK ")))->Features().AddRef(liga);
  // The static casts are unchecked: they rely on type 2, pair adjustment in GPOS, giving this
  // lookup class and its subtable class.
  auto* pairs = static_cast<TGPOSPairLookup*>(set.AddLookup(2));
  auto* sub = static_cast<TGPOSPairLookupSub*>(pairs->AddSubTable());
  auto pair = std::make_unique<TGPOSPair>(&set, set.GlyphClasses().Items(0), set.GlyphClasses().Items(1));
  pair->LayersFirst().SetEmpty();
  pair->LayersSecond().SetEmpty();
  sub->Items().Add(std::move(pair));
  kern->Lookups().AddRef(pairs);
  TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
  // The limits are on the axis's own scale of 100 to 900. With the default at 400, 600 corresponds
  // to (600 - 400) / (900 - 400) = 0.4 when normalised, and 900 to 1.
  variation->Conditions().AddConditionUser(&wght, 600, 900);
  variation->Substitutions().AddSubstitution(kern, liga);
  set.FeatureParams().OTLFFeatureParamStylisticSets().AddNaming(1033, 3, u"set three");
  set.FeatureParams().OTLFFeatureParamCharacterVariants().Items(1).Characters().Add(0x41);
  // Comes after the last object is added; one added below this line would miss the renumbering.
  set.RebuildIds();
  // Done last, when the variation's condition already refers to the axis. Each kind of stream, not
  // just the axis undo ones, is therefore written from and read into a font whose weight axis is
  // marked.
  wght.MarkForDeletion();
  return font;
}

// Reference lists, features and scripts are read into temporary lists that are given the set; the
// other kinds load straight into the set or its own parts.
void Read(TStructureStream aKind, TOpenTypeFeatureSet& aSet, TStream& aStream) {
  switch (aKind) {
    case kClassListProject: aSet.GlyphClasses().LoadFromProjectStream(aStream); break;
    case kClassListUndo: aSet.GlyphClasses().LoadFromUndoStream(aStream); break;
    case kClassReferences: TGlyphClassReferenceList(&aSet).LoadFromProjectStream(aStream); break;
    case kClassReferencesUndo: {
      TGlyphClassReferenceList list(&aSet);
      // One reference is put in first, so the undo load meets a list that already has content.
      list.AddRef(aSet.GlyphClasses().Items(0));
      list.LoadFromUndoStream(aStream);
      break;
    }
    case kLookupReferences: TFeatureSetLookupReferenceList(&aSet).LoadFromProjectStream(aStream); break;
    case kFeatureReferences: TOpenTypeFeatureReferenceList(&aSet).LoadFromProjectStream(aStream); break;
    case kFeatures: TOpenTypeFeatureList(&aSet, true).LoadFromProjectStream(aStream); break;
    case kScripts: TOpenTypeFeatureScriptList(&aSet, true).LoadFromProjectStream(aStream); break;
    case kVariations: aSet.Variations().LoadFromProjectStream(aStream); break;
    case kVariationsUndoAxis: aSet.Variations().LoadFromUndoStreamAxis(aStream); break;
    case kFeatureParams: aSet.FeatureParams().LoadFromProjectStreamTL14(aStream); break;
    case kFeatureParamsOld: aSet.FeatureParams().LoadFromProjectStreamTL13(aStream); break;
    case kSetProject: aSet.LoadFromProjectStreamEx(aStream); break;
    case kSetUndo: aSet.LoadFromUndoStream(aStream); break;
    case kSetUndoMasters: aSet.LoadFromUndoStreamMasters(aStream); break;
    case kStructureStreamCount: break;
  }
}

// Counterpart of Read, case by case. The two reference lists are filled up front for the kinds
// that save them; the lookup references come from a new list, so that seed is the stream of an
// empty list.
void Write(TStructureStream aKind, TOpenTypeFeatureSet& aSet, TStream& aStream) {
  TGlyphClassReferenceList classes(&aSet);
  classes.AddRef(aSet.GlyphClasses().Items(1));
  classes.AddRef(aSet.GlyphClasses().Class0());
  TOpenTypeFeatureReferenceList features(&aSet);
  for (TOpenTypeFeature* feature : aSet.Features()) features.AddRef(feature);
  switch (aKind) {
    case kClassListProject: aSet.GlyphClasses().SaveToProjectStream(aStream); break;
    case kClassListUndo: aSet.GlyphClasses().SaveToUndoStream(aStream); break;
    case kClassReferences: classes.SaveToProjectStream(aStream); break;
    case kClassReferencesUndo: classes.SaveToUndoStream(aStream); break;
    case kLookupReferences: TFeatureSetLookupReferenceList(&aSet).SaveToProjectStream(aStream); break;
    case kFeatureReferences: features.SaveToProjectStream(aStream); break;
    case kFeatures: aSet.Features().SaveToProjectStream(aStream); break;
    case kScripts: aSet.Scripts().SaveToProjectStream(aStream); break;
    case kVariations: aSet.Variations().SaveToProjectStream(aStream); break;
    case kVariationsUndoAxis: aSet.Variations().SaveToUndoStreamAxis(aStream); break;
    case kFeatureParams: aSet.FeatureParams().SaveToProjectStream(aStream); break;
    case kFeatureParamsOld: {
      // The older form: flags and a marker around the same parts.
      TMemoryStream parts;
      aSet.FeatureParams().SaveToProjectStream(parts);
      stream_bytes::WriteLittleEndian<1>(aStream, 1);
      aStream.WriteBuffer(parts.Memory(), parts.Size());
      break;
    }
    case kSetProject: aSet.SaveToProjectStreamEx(aStream); break;
    case kSetUndo: aSet.SaveToUndoStream(aStream); break;
    case kSetUndoMasters: aSet.SaveToUndoStreamMasters(aStream); break;
    case kStructureStreamCount: break;
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (uint8_t kind = 0; kind < kStructureStreamCount; ++kind) {
    // A new font for each kind keeps a save from affecting the seeds after it, and gives the same
    // starting state the target reads into.
    std::unique_ptr<TFontContainer> font = MakeFont();
    TMemoryStream stream;
    Write(static_cast<TStructureStream>(kind), font->FeatureSet(), stream);
    // The kind is below the count, so the target's modulo gives it back unchanged.
    aSeeds.Add(kind, stream.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const auto kind = static_cast<fuzz::TStructureStream>(aData[0] % fuzz::kStructureStreamCount);
  // Made anew, so nothing an input changes in the font reaches the next one, and made outside
  // Refusable, so an exception in building it is not taken for a refusal.
  std::unique_ptr<TFontContainer> font = fuzz::MakeFont();
  TMemoryStream stream = fuzz::StreamOf(aData + 1, aSize - 1);
  fuzz::Refusable([&] { fuzz::Read(kind, font->FeatureSet(), stream); });
  return 0;
}
