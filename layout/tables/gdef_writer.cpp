/*
 * Assembles the GDEF table in memory and copies it to the target stream in one go. SaveToStream
 * places the parts behind the header in a fixed order: glyph class definition, ligature carets,
 * mark glyph sets, item variation store. Each offset is the header size plus the body bytes
 * written so far, so the header size must be settled before the first part is placed.
 */
#include "layout/tables/gdef_writer.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_stream.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/layout_table_fields.h"
#include "layout/tables/table_optimizer.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

namespace {

constexpr int32_t kClassBase = 1;
constexpr int32_t kClassLigature = 2;
constexpr int32_t kClassMark = 3;
constexpr int32_t kClassComponent = 4;

// The GDEF class of an OpenType glyph type; 0 for none.
int32_t GlyphClassOf(TGlyphOpenTypeType aType) {
  switch (aType) {
    case gotBase: return kClassBase;
    case gotLigature: return kClassLigature;
    case gotMark: return kClassMark;
    case gotComponent: return kClassComponent;
    default: return 0;
  }
}

// Settles glyphs that are listed more than once. A glyph first seen as base (1) and then as mark
// (3) moves to class 3, while one first seen as a mark keeps class 3 whatever follows. A component
// (4) that is given another class raises.
void AddGlyphClass(TOTClassDef& aClassDef, TGlyphID aGlyph, int32_t aClass) {
  const int32_t existing = aClassDef.ClassOf(aGlyph);
  if (existing <= 0) {
    aClassDef.AddSingle(aClass, aGlyph);
  } else if (existing == aClass || existing == kClassMark) {
    // Nothing changes; a mark stays a mark.
  } else if (existing == kClassBase || existing == kClassLigature) {
    aClassDef.MoveToClass(aGlyph, existing, aClass);
  } else {
    TObjectEx::RaiseError(
        u"Cannot add glyphid \"%d\" to class \"%d\" because it is already defined in class \"%d\"",
        {int32_t{aGlyph}, aClass, existing});
  }
}

}  // namespace

TGDEFOpenTypeFeatureSetWriter::TGDEFOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet)
    : fFeatureSet(aFeatureSet) {
  if (!aFeatureSet) RaiseError(u"FeatureSet is not assigned!");
}

void TGDEFOpenTypeFeatureSetWriter::BuildGlyphClassDef(const TOpenTypeFeatureSet& aFeatureSet, TOTClassDef& aClassDef) {
  const TFontContainer* font = aFeatureSet.FontContainer();
  if (!font) return;
  for (int32_t i = 0; i < font->Count(); ++i) {
    const TGlyphContainer* glyph = font->Glyph(i);
    const int32_t glyphClass = GlyphClassOf(glyph->OTTypeUsed());
    if (glyphClass == 0) continue;
    const int32_t id = glyph->GlyphIndex();
    // Checked before the cast to 16 bits, which would otherwise turn glyph 65536 into glyph 0.
    if (id < 0 || id > 0xFFFF) RaiseError(u"The GDEF table cannot hold glyph %d", {id});
    AddGlyphClass(aClassDef, static_cast<TGlyphID>(id), glyphClass);
  }
}

// The carets of the base-side anchor sets of the class "caret".
void TGDEFOpenTypeFeatureSetWriter::WriteLigCaretList(TMemoryStream& aStream) const {
  const TAnchorClass* caret = fFeatureSet->AnchorClasses().FindClass(u"caret");
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (caret == nullptr || font == nullptr) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  std::vector<const TVarAnchorSet*> sets;
  // Walking the font in order keeps the coverage ascending, and sets grows in step with it: the
  // entry at position n belongs to the glyph with coverage index n.
  for (int32_t i = 0; i < font->Count(); ++i) {
    const TVarAnchorSet* set = anchors.FindAnchorSetBase(font->Glyph(i), caret);
    if (set == nullptr) continue;
    if (i > 0xFFFF) RaiseError(u"The GDEF table cannot hold glyph %d", {i});
    coverage.Add(static_cast<TGlyphID>(i));
    sets.push_back(set);
  }
  // The stream stays empty here, and SaveToStream then writes a caret offset of 0.
  if (sets.empty()) return;
  TTableOptimizer optimizer(aStream, 0);
  optimizer.fAnchorStore = &anchors.OptimizerView();
  WriteUInt16BE(aStream, static_cast<int32_t>(optimizer.OptStoreCoverage(aStream, 0, ofuint16, coverage)));
  WriteUInt16BE(aStream, static_cast<int32_t>(sets.size()));
  for (const TVarAnchorSet* set : sets) {
    const int64_t at = aStream.Position();
    WriteUInt16BE(aStream, static_cast<int32_t>(optimizer.OptStoreLigatureGlyph(aStream, at, ofuint16, set)));
  }
  optimizer.ProcessAll(aStream, aStream.Size());
}

void TGDEFOpenTypeFeatureSetWriter::SaveToStream(TStream& aStream) {
  fStartPos = aStream.Position();
  // The carets may add rows to the store, so they come before the version.
  TMemoryStream ligCarets;
  WriteLigCaretList(ligCarets);
  const TItemVariationStore* store = VariationStore();
  const bool withStore = store != nullptr;
  // A version 1.3 header contains the mark glyph sets field, so a store brings in this part even
  // when there are no filter classes; its set count is then 0.
  const bool withMarkSets = withStore || fFeatureSet->FilterClasses().Count() > 0;
  // Six 16-bit fields make 12 bytes, the mark glyph sets offset makes 14 and the 32-bit store
  // offset makes 18.
  const int64_t headerSize = withStore ? 18 : withMarkSets ? 14 : 12;
  TMemoryStream body;
  TOTClassDef classDef;
  BuildGlyphClassDef(*fFeatureSet, classDef);
  int64_t glyphClassDefOffset = 0;
  if (classDef.ClassCount() > 1) {
    glyphClassDefOffset = headerSize;
    classDef.SaveToStream(body);
  }
  // With a 14-byte header and a 20-byte class definition the carets start at 34. Without carets
  // the offset is 0, which marks the part as absent.
  const int64_t ligCaretListOffset = ligCarets.Size() > 0 ? headerSize + body.Size() : 0;
  ligCarets.SaveToStream(body);
  const int64_t markGlyphSetsDefOffset = headerSize + body.Size();
  if (withMarkSets) WriteMarkGlyphSetsDef(body);
  const int64_t itemVarStoreOffset = headerSize + body.Size();
  // A store implies a font container, because VariationStore returns nullptr without one.
  if (withStore) store->SaveToStream(body, fFeatureSet->FontContainer()->VariationAxes(), u"GDEF");

  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, withStore ? 3 : withMarkSets ? 2 : 0);
  // Either 0 or the header size, so at most 18; the later offsets depend on the content and go
  // through the field writer that takes a name.
  WriteUInt16BE(table, static_cast<int32_t>(glyphClassDefOffset));
  WriteUInt16BE(table, 0);  // attachListOffset
  WriteUInt16Field(table, ligCaretListOffset, u"GDEF", u"header ligCaretListOffset");
  WriteUInt16BE(table, 0);  // markAttachClassDefOffset
  if (withMarkSets) WriteUInt16Field(table, markGlyphSetsDefOffset, u"GDEF", u"header markGlyphSetsDefOffset");
  if (withStore) WriteUInt32BE(table, static_cast<uint32_t>(itemVarStoreOffset));
  body.SaveToStream(table);
  // This is the first write to aStream, so an exception raised while the parts are built leaves it
  // unchanged.
  aStream.SetPosition(fStartPos);
  table.SaveToStream(aStream);
  aStream.Seek(0, soEnd);
}

const TItemVariationStore* TGDEFOpenTypeFeatureSetWriter::VariationStore() const {
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (font == nullptr || font->ItemVariationStore().IsEmpty()) return nullptr;
  return &font->ItemVariationStore();
}

void TGDEFOpenTypeFeatureSetWriter::WriteMarkGlyphSetsDef(TStream& aStream) const {
  const TGlyphClassReferenceList& sets = fFeatureSet->FilterClasses();
  TMemoryStream coverages;
  TMemoryStream head;
  WriteUInt16BE(head, 1);
  WriteUInt16Field(head, sets.Count(), u"GDEF", u"MarkGlyphSetsDef markGlyphSetCount");
  // Format and count take 4 bytes and each set adds a 32-bit offset, counted from the start of
  // this part. Two sets give a head of 12: the first coverage sits at 12 and, if it takes 10
  // bytes, the second at 22.
  const int64_t headSize = 4 + 4 * int64_t{sets.Count()};
  // The position in this list is the number a lookup stores as its mark filtering set, so the
  // order must not change.
  for (const TGlyphClass* set : sets) {
    WriteUInt32BE(head, static_cast<uint32_t>(headSize + coverages.Size()));
    TOpenTypeCoverageTable glyphs(fFeatureSet);
    set->BuildCoverageTable(glyphs);
    // A glyph listed twice in the class is covered once.
    TOpenTypeCoverageTable coverage(fFeatureSet);
    // Compares only with the last glyph kept, so it relies on equal ids standing next to each
    // other.
    for (const TGlyphID glyph : glyphs)
      if (coverage.Empty() || coverage.Items(coverage.Count() - 1) != glyph) coverage.Add(glyph);
    coverage.SaveToStream(coverages);
  }
  head.SaveToStream(aStream);
  coverages.SaveToStream(aStream);
}

}  // namespace glyphtide
