// ReverseChainSingleSubstFormat1, read into a rule and a single-substitution
// lookup, and written from the flat list of glyph pairs.
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

using gsub_simple_io::WriteUInt16;

constexpr const char16_t* kFormat = u"ReverseChainSingleSubst";

// An offset past the end raises here, so callers get a usable reader and need no check of their
// own.
TFontReader TableAt(const TFontReader& aSub, uint32_t aOffset) {
  TFontReader table = aSub.SubReaderFrom(aOffset);
  if (table.Failed())
    TGSUBRevChainingContextLookupSub::RaiseError(u"%s: the Coverage offset %d lies past the %d bytes of the subtable",
                                                 {TText(kFormat), int64_t(aOffset), int64_t(aSub.Size())});
  return table;
}

// aSub is taken as const and the coverage is read through a reader of its own, so a caller can
// follow an offset in the middle of a sequential read and carry on with its next field.
void ReadCoverage(const TFontReader& aSub, uint32_t aOffset, TOpenTypeCoverageTable& aCoverage) {
  TFontReader reader = TableAt(aSub, aOffset);
  aCoverage.LoadFromStream(reader);
}

// The classes of a counted list of Coverage offsets at aSub's position.
void ReadClassSequence(TFontReader& aSub, TOpenTypeFeatureSet* aFeatureSet, TGlyphClassReferenceList& aList) {
  // The count and its offsets are read from aSub itself, which leaves it at the field behind the
  // list.
  const uint16_t count = aSub.ReadUInt16();
  // Checked before the vector is sized and filled: a count of 3 asks for 3 records of 2 bytes, 6
  // bytes in all.
  if (aSub.Failed() || !aSub.CheckRecords(count, 2))
    TGSUBRevChainingContextLookupSub::RaiseError(u"%s: %d Coverage offsets do not fit the subtable",
                                                 {TText(kFormat), int64_t(count)});
  std::vector<uint16_t> offsets(count);
  aSub.ReadUInt16Array(offsets.data(), offsets.size());
  TGlyphClassList& classes = aFeatureSet->GlyphClasses();
  for (uint16_t offset : offsets) {
    TOpenTypeCoverageTable coverage(aFeatureSet);
    ReadCoverage(aSub, offset, coverage);
    // One glyph refers to that glyph's own class. Any other count, zero included, goes on to a
    // made class, so the list gets one class for each offset, in the same order.
    if (coverage.Count() == 1) {
      aList.AddRef(classes.ForceByGlyphId(coverage.Items(0)));
      continue;
    }
    auto made = std::make_unique<TGlyphClass>(aFeatureSet, gcsFont);
    for (int32_t k = 0; k < coverage.Count(); ++k) made->AddGlyphByID(coverage.Items(k));
    TGlyphClass* result = nullptr;
    // The made class is handed over here, so only result may be used afterwards; it is given a
    // context name only when ForceByClass returns true.
    if (classes.ForceByClass(std::move(made), result)) classes.CreateUniqueContextClassName(*result);
    aList.AddRef(result);
  }
}

// The offset field's own position goes to the optimizer, because the two bytes are written only
// after its call has returned.
void StoreCoverage(TStream& aStream, TTableOptimizer& aOptimizer, const TOpenTypeCoverageTable& aCoverage) {
  WriteUInt16(aStream, aOptimizer.OptStoreCoverage(aStream, aStream.Position(), ofuint16, aCoverage));
}

}  // namespace

void TGSUBRevChainingContextLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  if (sub.Failed() || format != 1) RaiseError(u"Unsupported ReverseChainSingleSubstFormat");
  const uint16_t coverageOffset = sub.ReadUInt16();
  if (sub.Failed()) RaiseError(u"%s: the header does not fit", {TText(kFormat)});
  TOpenTypeCoverageTable coverage(FeatureSet());
  ReadCoverage(sub, coverageOffset, coverage);
  // These two calls and the glyph count after them depend on their order, as each starts where the
  // one before stopped reading.
  ReadClassSequence(sub, FeatureSet(), fRule->BackTrack());
  ReadClassSequence(sub, FeatureSet(), fRule->LookAhead());
  const uint16_t glyphCount = sub.ReadUInt16();
  if (sub.Failed() || !sub.CheckRecords(glyphCount, 2))
    RaiseError(u"%s: %d substitutes do not fit the subtable", {TText(kFormat), int64_t(glyphCount)});
  std::vector<uint16_t> substitutes(glyphCount);
  sub.ReadUInt16Array(substitutes.data(), substitutes.size());
  BuildSubstitutionLookup(coverage, substitutes);
}

// Pairs by position: coverage glyphs 5 and 9 with substitutes 20 and 21 give 5 to 20 and 9 to 21.
// Unequal counts raise before a lookup is added to the feature set.
void TGSUBRevChainingContextLookupSub::BuildSubstitutionLookup(const TOpenTypeCoverageTable& aCoverage,
                                                               const std::vector<uint16_t>& aSubstitutes) {
  if (aCoverage.Count() != int32_t(aSubstitutes.size()))
    RaiseError(u"ReverseChainingContext: Coverage(%d) and substition(%d) counts do not match!",
               {aCoverage.Count(), int64_t(aSubstitutes.size())});
  auto* lookup = dynamic_cast<TGSUBSingleLookup*>(FeatureSet()->AddTempRevLookup(u"TGSUBSingleLookup"));
  if (lookup == nullptr) RaiseError(u"%s: single substitution lookups are not registered", {TText(kFormat)});
  TAbstractFeatureSetLookupSub* single = lookup->AddSubTable();
  auto& items = dynamic_cast<TGSUBSingleLookupSub&>(*single).Items();
  fRule->SubstTables().Add(lookup, -1);
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const TFontContainer& font = *FeatureSet()->FontContainer();
  int32_t skipped = 0;
  for (int32_t i = 0; i < aCoverage.Count(); ++i) {
    const int32_t glyph = aCoverage.Items(i), substitute = aSubstitutes[size_t(i)];
    // A pair is dropped as a whole, and since both sides share the index i, the pairs behind it
    // stay aligned.
    if (!font.ValidGlyphId(glyph) || !font.ValidGlyphId(substitute)) {
      ++skipped;
      continue;
    }
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().AddRef(classes.ForceByGlyphId(glyph));
    item->Output().AddRef(classes.ForceByGlyphId(substitute));
    items.Add(std::move(item));
  }
  if (skipped > 0)
    TWarningCollector::AddFmt(u"%s: %d pairs whose glyph or substitute is not in the font are skipped",
                              {TText(kFormat), skipped});
}

// Writes the fields in the order LoadFromFontStream reads them, coverages as offsets obtained from
// the optimizer.
void TGSUBRevChainingContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream,
                                                        TTableOptimizer* aOptimizer) {
  if (aOptimizer == nullptr) RaiseError(u"%s: writing needs the table optimizer", {TText(kFormat)});
  // Unprepared, the pairs come from the records as they stand.
  TFlatItemList unprepared;
  // The rebuilt pairs go into a local list that lives until the end of this call, which pairs may
  // then refer to.
  if (!fPreparedForExport) RebuildFlatList(unprepared);
  const TFlatItemList& pairs = fPreparedForExport ? fList : unprepared;
  WriteUInt16(aStream, 1);
  TOpenTypeCoverageTable coverage(FeatureSet());
  // A shaper finds the substitute by coverage index, and coverage glyphs ascend by id. The list
  // therefore has to ascend by left glyph without repeats, as the substitutes below follow its
  // order.
  for (const TFlatListItem& pair : pairs) coverage.Add(static_cast<TGlyphID>(pair.Left->GlyphIndex()));
  StoreCoverage(aStream, *aOptimizer, coverage);
  for (const TGlyphClassReferenceList* list : {&fRule->BackTrack(), &fRule->LookAhead()}) {
    gsub_simple_io::WriteCount<TGSUBRevChainingContextLookupSub>(aStream, list->Count(), u"glyphCount");
    for (const TGlyphClass* glyphClass : *list) {
      TOpenTypeCoverageTable classCoverage(FeatureSet());
      // A null class still writes the offset of an empty coverage, which keeps the number of
      // offsets equal to the count before them.
      if (glyphClass != nullptr) glyphClass->BuildCoverageTable(classCoverage);
      StoreCoverage(aStream, *aOptimizer, classCoverage);
    }
  }
  gsub_simple_io::WriteCount<TGSUBRevChainingContextLookupSub>(aStream, int64_t(pairs.size()), u"glyphCount");
  for (const TFlatListItem& pair : pairs) WriteUInt16(aStream, static_cast<uint32_t>(pair.Right->GlyphIndex()));
}

}  // namespace glyphtide
