// The common base of the anchor-based subtables: the glyph classes that
// attach and that are attached to.
#include <algorithm>

#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/model/explorer_items.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

// The methods below dereference both lists without a null test and rely on their being created
// here.
TGPOSXXXLookupSub::TGPOSXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent),
      fBases(std::make_unique<TGlyphClassReferenceList>(aFeatureSet)),
      fMarks(std::make_unique<TGlyphClassReferenceList>(aFeatureSet)) {}

TGPOSXXXLookupSub::~TGPOSXXXLookupSub() = default;

void TGPOSXXXLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  // The base part, then bases, then marks: SaveToProjectStreamTL14 writes in this same order, so a
  // change to one needs the same change in the other.
  TAbstractGPOSLookupSub::LoadFromProjectStreamTL13(aStream);
  fBases->LoadFromProjectStream(aStream);
  fMarks->LoadFromProjectStream(aStream);
}

void TGPOSXXXLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractGPOSLookupSub::SaveToProjectStreamTL14(aStream);
  fBases->SaveToProjectStream(aStream);
  fMarks->SaveToProjectStream(aStream);
}

void TGPOSXXXLookupSub::Clear() {
  fBases->Clear();
  fMarks->Clear();
}

void TGPOSXXXLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignTL14(aSource);
  // A cast to a reference throws std::bad_cast when the source is another kind of object; the base
  // part has been assigned by then.
  const auto& source = dynamic_cast<const TGPOSXXXLookupSub&>(aSource);
  fBases->AssignTL14(*source.fBases);
  fMarks->AssignTL14(*source.fMarks);
}

int32_t TGPOSXXXLookupSub::GetItemCount() const {
  // Multiplied in 64 bits, then capped: 70000 base glyphs and 40000 mark glyphs give 2800000000,
  // which is reported as INT32_MAX.
  const int64_t count = int64_t(fBases->GetTotalGlyphCount()) * fMarks->GetTotalGlyphCount();
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

void TGPOSXXXLookupSub::ReferenceClasses(bool aIncludeSingle) {
  fBases->ReferenceClasses(aIncludeSingle);
  fMarks->ReferenceClasses(aIncludeSingle);
}

namespace {

// aSecond: the mark side, whose entries fill the second class and glyph.
void AddSideEntries(TOTLFExplorerGroup& aGroup, const TGlyphClassReferenceList& aClasses, bool aSecond,
                    TGlyphContainer* aGlyph, TGlyphClass* aGlyphClass) {
  const auto add = [&](TGlyphClass* aClass) {
    TOTLFExplorerGPOSXXX& entry = aGroup.AddItem<TOTLFExplorerGPOSXXX>();
    if (aSecond)
      entry.SetSecond(aClass, aGlyph);
    else
      entry.SetFirst(aClass, aGlyph);
  };
  for (TGlyphClass* glyphClass : aClasses) {
    if (glyphClass == nullptr) continue;
    // aGlyph and aGlyphClass are separate criteria, and either may be null. A class that meets
    // both gets two entries, one from each test.
    if (aGlyph != nullptr && glyphClass->Glyphs().IndexOf(aGlyph) >= 0) add(glyphClass);
    if (aGlyphClass != nullptr && glyphClass == aGlyphClass) add(glyphClass);
  }
}

}  // namespace

void TGPOSXXXLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                      TGlyphClass* aGlyphClass) {
  // Base entries come before mark entries. The flag alone decides which half of an entry is
  // filled.
  AddSideEntries(aOTLFExplorerGroup, *fBases, false, aGlyph, aGlyphClass);
  AddSideEntries(aOTLFExplorerGroup, *fMarks, true, aGlyph, aGlyphClass);
}

}  // namespace glyphtide
