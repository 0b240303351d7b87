// (Chained) context, reverse chaining and extension subtables as font data,
// and context subtables' project and undo records, one kind picked by the
// first byte, read into a font of 600 glyphs whose lookup list holds a
// single substitution and the lookup itself; what font data gave must
// resolve, prepare and write. Seeds are subtables our writers make.
#include <memory>

#include "container/font_container.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/extension_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"

namespace glyphtide::fuzz {
namespace {

// The index in this array is the kind in the selector byte. Changing the order would turn the
// existing seeds into data for other lookups.
constexpr const char16_t* kLookupClasses[] = {u"TGSUBChainedContextLookup", u"TGSUBContextLookup",
                                              u"TGPOSChainedContextLookup", u"TGSUBRevChainingContextLookup",
                                              u"TGSUBExtensionLookup"};
// Must equal the length of the array above, as the entry takes the kind modulo this number and
// then uses it as an index.
constexpr int kKinds = 5;
// The last name only counts the streams; it is the divisor that splits the selector byte into kind
// and stream.
enum TContextStream : uint8_t { kFontData, kProject, kUndo, kContextStreamCount };

struct TContextFont {
  TFontContainer font;
  // Points to the lookup added to this font's feature set, so it is of use only as long as the
  // font is. A copy of this struct would still point into the first font.
  TAbstractFeatureSetLookup* lookup = nullptr;
  explicit TContextFont(int aKind) {
    // The lookups below are created by class name, so the classes have to be registered before the
    // first AddLookup.
    RegisterLookupClasses();
    font.SetGlyphCount(600);
    font.FontMasters().AddDefault();
    TOpenTypeFeatureSet& set = font.FeatureSet();
    // Added first, so it is lookup 0, the target that context rules can call; the lookup under
    // test becomes number 1. Its one item replaces glyph 1 by glyph 2.
    auto* single = dynamic_cast<TGSUBSingleLookup*>(set.AddLookup(u"TGSUBSingleLookup"));
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().AddRef(set.GlyphClasses().ForceByGlyphId(1));
    item->Output().AddRef(set.GlyphClasses().ForceByGlyphId(2));
    dynamic_cast<TGSUBSingleLookupSub*>(single->AddSubTable())->Items().Add(std::move(item));
    lookup = set.AddLookup(kLookupClasses[aKind]);
    lookup->AddSubTable();
    // Runs after both lookups and their subtables are there, so the ids take in all of them.
    set.RebuildIds();
  }
};

std::vector<uint8_t> Written(TAbstractFeatureSetLookup& aLookup) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i) {
    TAbstractFeatureSetLookupSub* sub = aLookup.SubTables()[i];
    // Subtables of this class are passed over, so a lookup that holds nothing else adds no
    // subtable to the stream.
    if (dynamic_cast<TAbstractContextLookupSub*>(sub) != nullptr) continue;
    sub->SaveToFontStream(stream, &optimizer);
  }
  // Comes after the loop, because the optimizer is handed to every subtable first and then works
  // up to the position where the last one ended.
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

void ReadFontData(TContextFont& aFont, const uint8_t* aData, size_t aSize) {
  TOpenTypeFeatureSet& set = aFont.font.FeatureSet();
  TOpenTypeFeatureFontStream data;
  data.WriteBuffer(aData, int64_t(aSize));
  data.Seek(0, soBeginning);
  // Subtable 0 exists already, as the font's constructor adds one to each lookup under test.
  aFont.lookup->SubTables()[0]->LoadFromFontStream(data);
  TAbstractFeatureSetLookup* lookup = aFont.lookup;
  std::unique_ptr<TAbstractFeatureSetLookup> wrapped;
  if (auto* extension = dynamic_cast<TAbstractExtensionLookup*>(lookup)) {
    // An extension subtable only wraps another lookup, and the steps below are meant for that one.
    // The local pointer owns it until the function ends; with nothing wrapped there is nothing
    // left to check.
    wrapped = extension->ReleaseTable();
    if (wrapped == nullptr) return;
    lookup = wrapped.get();
  }
  set.MoveRevToActualLookups();
  // From here on the lookup goes through the stages in turn: references, internal stream,
  // preparation, ids and at last the writing, which needs the results of the earlier ones.
  lookup->ResolveReferences(nullptr);
  lookup->SaveToInternalStream();
  lookup->PrepareForFontSave();
  lookup->PrepareForSave();
  set.RebuildIds();
  // The bytes are dropped; what counts is that data which was read can be written too.
  Written(*lookup);
}

void Read(TContextStream aKind, TContextFont& aFont, const uint8_t* aData, size_t aSize) {
  TMemoryStream stream = StreamOf(aData, aSize);
  TAbstractFeatureSetLookupSub& sub = *aFont.lookup->SubTables()[0];
  switch (aKind) {
    case kFontData: ReadFontData(aFont, aData, aSize); break;
    case kProject: sub.LoadFromProjectStreamTL13(stream); break;
    case kUndo: aFont.lookup->LoadFromUndoStream(stream); break;
    case kContextStreamCount: break;
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // Stops before kind 4, so the extension lookup gets no seed here.
  for (int kind = 0; kind < 4; ++kind) {
    if (kind == 1) continue;  // context subtables are written as chained ones
    TContextFont f(kind);
    TOpenTypeFeatureSet& set = f.font.FeatureSet();
    TGlyphClassList& list = set.GlyphClasses();
    TAbstractFeatureSetLookup* single = set.Lookups().Items(0);
    if (auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(f.lookup->SubTables()[0])) {
      // Makes eight rules, for i = 1, 5, 9 up to 29. The highest glyph used is 29 + 50 = 79, well
      // inside the font's 600.
      for (int32_t i = 1; i < 30; i += 4) {
        TContextRule* rule = sub->AddRule();
        rule->BackTrack().AddRef(list.ForceByGlyphId(i + 50));
        rule->Input().AddRef(list.ForceByGlyphId(i));
        // Every second rule takes class 0 as its second input: i = 1, 9, 17 and 25 leave 1 modulo
        // 8, while i = 5 takes glyph 6. That mixes class 0 with single glyphs in one subtable.
        rule->Input().AddRef(i % 8 == 1 ? list.Class0() : list.ForceByGlyphId(i + 1));
        rule->LookAhead().AddRef(list.ForceByGlyphId(i + 2));
        rule->SubstTables().Add(single, 0);
      }
    } else if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(f.lookup->SubTables()[0])) {
      reverse->Rule().BackTrack().AddRef(list.ForceByGlyphId(7));
      reverse->Rule().LookAhead().AddRef(list.ForceByGlyphId(8));
      reverse->Rule().SubstTables().Add(single, -1);
    }
    set.RebuildIds();
    // The reverse of the split in the fuzz entry: kind 2 as project stream gives 2 * 3 + 1 = 7,
    // and 7 / 3 = 2 with remainder 1 leads back to both.
    aSeeds.Add(uint8_t(kind * kContextStreamCount + kFontData), Written(*f.lookup));
    TMemoryStream project;
    f.lookup->SubTables()[0]->SaveToProjectStreamTL14(project);
    aSeeds.Add(uint8_t(kind * kContextStreamCount + kProject), project.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  // A byte of 20 gives 20 / 3 = 6, then 6 % 5 = 1 for the kind, and 20 % 3 = 2 for the undo
  // stream.
  const int kind = (aData[0] / fuzz::kContextStreamCount) % fuzz::kKinds;
  const auto stream = static_cast<fuzz::TContextStream>(aData[0] % fuzz::kContextStreamCount);
  // Built outside the refusable part, so an exception while setting up the font is not taken for
  // refused input.
  fuzz::TContextFont font(kind);
  fuzz::Refusable([&] { fuzz::Read(stream, font, aData + 1, aSize - 1); });
  return 0;
}
