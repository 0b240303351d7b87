// Single, cursive and mark attachment subtables of font data, and the
// glyph anchor store's and the anchor class list's streams, one picked by
// the first byte, read into a font of 600 glyphs. Seeds are what our
// writers make.
#include <memory>

#include "container/font_container.h"
#include "fuzz/fuzz_support.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"

namespace glyphtide::fuzz {
namespace {

// The first byte of an input, modulo kAnchorStreamCount, selects one of these, and seeds are added
// under the same values. The kinds before kStoreProject also index kLookupTypes, so the two must
// keep the same order, and the count must stay last.
enum TAnchorStream : uint8_t {
  kSingle,
  kCursive,
  kMarkBase,
  kMarkLigature,
  kMarkMark,
  kStoreProject,
  kStoreUndo,
  kStoreUndoMasters,
  kStoreUniversal,
  kStoreUniversalInstance,
  kClassesTL14,
  kClassesTL13,
  kAnchorStreamCount
};

// GPOS lookup types in the order of the enum: single, cursive, mark-to-base, mark-to-ligature and
// mark-to-mark.
constexpr uint16_t kLookupTypes[] = {1, 3, 4, 5, 6};

// A font with one default master and one lookup of the given type. The constructor adds one
// subtable, which the reading, writing and seed code reaches as Items(0).
struct TAnchorFont {
  TFontContainer font;
  TAbstractFeatureSetLookup* lookup = nullptr;
  explicit TAnchorFont(uint16_t aType) {
    RegisterLookupClasses();
    font.SetGlyphCount(600);
    font.FontMasters().AddDefault();
    lookup = font.FeatureSet().AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(aType));
    lookup->AddSubTable();
  }
  TGlyphAnchors& Store() { return font.FeatureSet().Anchors(); }
};

std::vector<uint8_t> Written(TAnchorFont& aFont) {
  aFont.lookup->PrepareForFontSave();
  aFont.lookup->PrepareForSave();
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  // Set before the subtable is saved, because saving receives this optimizer.
  optimizer.fAnchorStore = &aFont.Store().OptimizerView();
  aFont.lookup->SubTables().Items(0)->SaveToFontStream(stream, &optimizer);
  // Runs once the subtable is in the stream, starting where it ended, and before the bytes are
  // taken.
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

void Read(TAnchorStream aKind, const uint8_t* aData, size_t aSize) {
  // Only the first five kinds have an entry in kLookupTypes; the comparison keeps the index inside
  // the array. The store and class streams do not use the lookup, so type 4 merely completes their
  // font.
  TAnchorFont f(aKind < kStoreProject ? kLookupTypes[aKind] : 4);
  TMemoryStream stream = StreamOf(aData, aSize);
  switch (aKind) {
    case kSingle:
    case kCursive:
    case kMarkBase:
    case kMarkLigature:
    case kMarkMark: {
      TOpenTypeFeatureFontStream data;
      data.WriteBuffer(aData, int64_t(aSize));
      // Writing leaves the position behind the data, so it goes back to the start for loading.
      data.Seek(0, soBeginning);
      f.lookup->SubTables().Items(0)->LoadFromFontStream(data);
      // What was read must also write.
      if (!f.lookup->SubTables().Items(0)->GetEmpty()) Written(f);
      break;
    }
    case kStoreProject: f.Store().LoadFromStreamTL14(stream); break;
    case kStoreUndo: f.Store().LoadFromUndoStream(stream); break;
    case kStoreUndoMasters: f.Store().LoadFromUndoStreamMasters(stream); break;
    // The universal seeds are saved from glyph 2 and loaded here into glyph 1.
    case kStoreUniversal: f.Store().LoadFromUniversalStream(stream, *f.font.Glyph(1)); break;
    case kStoreUniversalInstance:
      f.Store().LoadFromUniversalStreamInstance(stream, *f.font.Glyph(1), 2.5, nullptr);
      break;
    case kClassesTL14: f.font.FeatureSet().AnchorClasses().LoadFromStreamTL14(stream); break;
    case kClassesTL13: f.font.FeatureSet().AnchorClasses().LoadFromStreamTL13(stream); break;
    // Not reached, as the kind is a remainder of the count; it keeps the switch complete.
    case kAnchorStreamCount: break;
  }
}

// A font whose glyphs 1 to 30 carry anchors of two classes and the
// entry/exit class, glyphs 40 to 49 mark anchors.
void FillAnchors(TAnchorFont& aFont) {
  TAnchorClassList& classes = aFont.font.FeatureSet().AnchorClasses();
  TAnchorClass* top = classes.CreateClass(u"top");
  TAnchorClass* bottom = classes.CreateClass(u"bottom");
  for (int32_t g = 1; g <= 30; ++g) {
    TGlyphContainer& glyph = *aFont.font.Glyph(g);
    // The remainder passes 0, 1 and 2 in turn, and the coordinates differ from glyph to glyph:
    // glyph 5 passes 2 and gets x 50.
    aFont.Store().ForceAnchor(glyph, top, false, g % 3, nullptr).SetXCoord(int16_t(g * 10));
    aFont.Store().ForceAnchor(glyph, bottom, false, 0, nullptr).SetYCoord(int16_t(-g));
    aFont.Store().ForceEntry(glyph, nullptr).SetXCoord(int16_t(g));
    aFont.Store().ForceExit(glyph, nullptr).SetXCoord(int16_t(500 + g));
  }
  for (int32_t g = 40; g < 50; ++g) {
    // Odd glyphs carry "top" and even ones "bottom"; the mark pairs in WriteFuzzSeeds follow the
    // same parity.
    aFont.Store().ForceAnchor(*aFont.font.Glyph(g), g % 2 ? top : bottom, true, 0, nullptr).SetYCoord(int16_t(g));
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // Each subtable kind gets a fresh font, so nothing from one seed leaks into the next.
  for (uint8_t kind = kSingle; kind < kStoreProject; ++kind) {
    TAnchorFont f(kLookupTypes[kind]);
    FillAnchors(f);
    TOpenTypeFeatureSet& set = f.font.FeatureSet();
    TGlyphClassList& classes = set.GlyphClasses();
    TAbstractFeatureSetLookupSub* sub = f.lookup->SubTables().Items(0);
    if (auto* single = dynamic_cast<TGPOSSingleLookupSub*>(sub)) {
      for (int32_t g = 1; g <= 30; ++g) {
        auto item = std::make_unique<TGPOSSingleItem>(&set, classes.ForceByGlyphId(g));
        // Advances repeat as 1, 2, 3, 0, so the seed has both equal and zero values.
        item->Layers().AddMaster(*f.font.FontMasters().DefaultMaster()).Value().SetXAdvance(int16_t(g % 4));
        single->Items().Add(std::move(item));
      }
    } else if (auto* anchored = dynamic_cast<TGPOSXXXLookupSub*>(sub)) {
      for (int32_t g = 1; g <= 30; ++g) anchored->Bases().AddRef(classes.ForceByGlyphId(g));
      auto* mark = dynamic_cast<TGPOSMarkToXXXLookupSub*>(sub);
      // Mark attachment takes the mark glyphs 40 to 49. Other subtables of this base class have no
      // separate marks, so glyphs 1 to 30 serve on both sides.
      for (int32_t g = mark ? 40 : 1; g < (mark ? 50 : 31); ++g) {
        TGlyphClass* glyphClass = classes.ForceByGlyphId(g);
        anchored->Marks().AddRef(glyphClass);
        // Index 0 is "top" and 1 is "bottom", by their order of creation in FillAnchors; a
        // mismatch would pair marks with a class they have no anchor for.
        if (mark) mark->Pairs().ForceAnchor(glyphClass, set.AnchorClasses().Items(g % 2 ? 0 : 1));
      }
    }
    aSeeds.Add(kind, Written(f));
  }
  // The remaining seeds all come from this one font, each saved to its own stream.
  TAnchorFont f(4);
  FillAnchors(f);
  // Marked before the saves, so that the writers meet a glyph that is due for deletion although it
  // has anchors.
  f.font.Glyph(3)->MarkForDeletion();
  TMemoryStream project, undo, universal, instance, classes;
  // Ids are rebuilt ahead of the first save, so every stream below is written from the same state.
  f.font.FeatureSet().RebuildIds();
  f.Store().SaveToProjectStream(project);
  f.Store().SaveToUndoStream(undo);
  f.Store().SaveToUniversalStream(universal, *f.font.Glyph(2));
  f.Store().SaveToUniversalStreamInstance(instance, *f.font.Glyph(2), *f.font.FontMasters().DefaultMaster());
  f.font.FeatureSet().AnchorClasses().SaveToStreamTL14(classes);
  aSeeds.Add(kStoreProject, project.Bytes());
  aSeeds.Add(kStoreUndo, undo.Bytes());
  aSeeds.Add(kStoreUniversal, universal.Bytes());
  aSeeds.Add(kStoreUniversalInstance, instance.Bytes());
  aSeeds.Add(kClassesTL14, classes.Bytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // An empty input has no byte to pick the kind.
  if (aSize < 1) return 0;
  // With 12 kinds each byte value maps to a valid one: 13 gives 1, kCursive. The kind byte itself
  // is not part of the data passed on.
  const auto kind = static_cast<fuzz::TAnchorStream>(aData[0] % fuzz::kAnchorStreamCount);
  fuzz::Refusable([&] { fuzz::Read(kind, aData + 1, aSize - 1); });
  return 0;
}
