// Lookup and subtable doubles for the whole-set passes: a GPOS and a GSUB
// lookup whose subtables name one glyph class, carry per-master values (the
// GPOS kind), flag a glyph reached from another and stream all of it.
#pragma once

#include <memory>

#include "container/font_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide::testing {

// A subtable whose class, glyphs and values a test sets directly. Base decides the kind: the same
// code serves GPOS and GSUB, and IsGPOS picks the matching glyph flag.
template <class Base>
class TPassSub : public Base {
 public:
  TPassSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
      : Base(aFeatureSet, aParent), fValues(aFeatureSet) {}

  TGlyphClass* fClass = nullptr;  // a class of the set, or nil
  int32_t fFrom = -1;             // the glyph that must be reached first, -1 for none
  int32_t fTo = -1;               // the glyph it reaches
  // Values per master; the master and layer overrides below hand their work to it.
  TGPOSValueLayers fValues;

  // Not empty even when no class, glyph or value is set.
  bool GetEmpty() const override { return false; }
  // The argument has no effect here; the class is referenced whenever there is one.
  void ReferenceClasses(bool) override {
    if (fClass) fClass->Reference();
  }
  // Drops the pointer when its class goes, so that neither Reference nor a later save reaches a
  // removed class.
  void RemoveClass(TGlyphClass* aClass) override {
    if (fClass == aClass) fClass = nullptr;
  }
  // Returns 1 only when it newly flags fTo, so repeated calls settle at 0. A chain may need
  // several rounds: with subtables 5 to 6 and 4 to 5 in that order and only glyph 4 flagged, the
  // first round flags 5 and the second flags 6.
  int32_t MarkGlyphFlags() override {
    TFontContainer& font = *this->FeatureSet()->FontContainer();
    const TGlyphContainerFlag flag = this->IsGPOS() ? gfOTLFGPOS : gfOTLFGSUB;
    if (fTo < 0 || font.Glyph(fTo)->Flags().Contains(flag)) return 0;
    if (fFrom >= 0 && !font.Glyph(fFrom)->Flags().Contains(flag)) return 0;
    font.Glyph(fTo)->DoFlagChange({flag}, {});
    return 1;
  }
  void DeleteMaster(TFontMaster* aFontMaster) override { fValues.DeleteMaster(aFontMaster); }
  void DeleteVarLayers() override { fValues.DeleteVarLayers(); }
  void ForceDefault(TFontMaster* aMaster) override { fValues.ForceDefault(*aMaster); }
  void ForceIntersections() override { fValues.ForceIntersections(); }
  void Reinterpolate(TFontMaster* aFontMaster) override { fValues.Reinterpolate(*aFontMaster); }

  void AssignTL14(const TAbstractFeatureSetObject& aSource) override {
    Base::AssignTL14(aSource);
    // The cast is unchecked, so the source must be the same kind of subtable.
    const auto& source = static_cast<const TPassSub&>(aSource);
    fClass = nullptr;
    if (source.fClass != nullptr) {
      // The source's class may belong to another set, so its id is looked up among this set's own
      // classes. Those must be in place first; an id with no class here leaves nil.
      TGlyphClassList& classes = this->FeatureSet()->GlyphClasses();
      if (classes.ValidIndex(source.fClass->Id234())) fClass = classes.Items(source.fClass->Id234());
    }
    fFrom = source.fFrom;
    fTo = source.fTo;
    fValues.Assign(source.fValues);
  }
  void SaveToProjectStreamTL14(TStream& aStream) const override {
    Base::SaveToProjectStreamTL14(aStream);
    // Three four-byte numbers follow the base data: class id, fFrom and fTo, then the values. A
    // missing class is written as -1. The loader reads the same order, so a change here needs the
    // same change there.
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fClass ? fClass->Id234() : -1));
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fFrom));
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fTo));
    fValues.SaveToStreamTL14(aStream);
  }
  void LoadFromProjectStreamTL13(TStream& aStream) override {
    Base::LoadFromProjectStreamTL13(aStream);
    const int32_t id = project_stream::ReadInt32(aStream);
    TGlyphClassList& classes = this->FeatureSet()->GlyphClasses();
    // The set's classes must be loaded before its subtables, because the id is resolved at once.
    fClass = classes.ValidIndex(id) ? classes.Items(id) : nullptr;
    fFrom = project_stream::ReadInt32(aStream);
    fTo = project_stream::ReadInt32(aStream);
    fValues.LoadFromStreamTL14(aStream);
  }
};

using TPassGPOSSub = TPassSub<TAbstractGPOSLookupSub>;
using TPassGSUBSub = TPassSub<TAbstractFeatureSetLookupSub>;

// kCode is the type the lookup reports, and Sub is the one class of subtable it makes.
template <class LookupBase, class Sub, TLookupTypeKind kCode>
class TPassLookup : public LookupBase {
 public:
  using LookupBase::LookupBase;
  TLookupTypeKind GetLookupType() const override { return kCode; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<Sub>(this->FeatureSet(), this);
  }
  // Subtable by subtable, the source master's values into the destination master.
  void ImportMaster(TFontMaster* aDstMaster, const TAbstractFeatureSetLookup& aSrcLookup,
                    TFontMaster* aSrcMaster) override {
    // Subtables are paired by index, so those beyond the shorter list stay untouched. Both lookups
    // must hold subtables of type Sub, as the casts below are unchecked.
    const int32_t count = std::min(this->SubTables().Count(), aSrcLookup.SubTables().Count());
    for (int32_t i = 0; i < count; ++i) {
      auto* target = static_cast<Sub*>(this->SubTables().Items(i));
      const auto* source = static_cast<const Sub*>(aSrcLookup.SubTables().Items(i));
      // A source without values for aSrcMaster creates no layer in the destination.
      if (const TGPOSValueLayerMasterPrimary* layer = source->fValues.FindByLayer(aSrcMaster))
        target->fValues.ForceMaster(*aDstMaster, false).Value().Assign(layer->Value());
    }
  }
};

using TPassGPOSLookup = TPassLookup<TAbstractGPOSLookup, TPassGPOSSub, 2>;
using TPassGSUBLookup = TPassLookup<TAbstractGSUBLookup, TPassGSUBSub, 11>;

// Call this before a feature set creates lookups by these class names, so that it gets the
// doubles.
inline void RegisterPassLookups() {
  TLookupClassRegistry::Register(u"TGPOSPairLookup",
                                 [](TOpenTypeFeatureSet* s) { return std::make_unique<TPassGPOSLookup>(s); });
  TLookupClassRegistry::Register(u"TGSUBSingleLookup",
                                 [](TOpenTypeFeatureSet* s) { return std::make_unique<TPassGSUBLookup>(s); });
}

}  // namespace glyphtide::testing
