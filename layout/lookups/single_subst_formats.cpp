// SingleSubst formats 1 (one delta for every covered glyph) and 2 (a
// substitute per covered glyph), read and written.
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

using gsub_simple_io::WriteUInt16;

}  // namespace

// Reads the format and hands the same reader on, so each loader starts at the coverage offset. An
// unknown format raises here.
void TGSUBSingleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  if (sub.Failed()) RaiseError(u"SingleSubst: the subtable holds no format");
  if (format == 1)
    LoadFormat1(sub);
  else if (format == 2)
    LoadFormat2(sub);
  else
    RaiseError(u"Unknown Single Substitution Table format");
}

// Turns the delta into explicit glyph pairs: one item per glyph for a small coverage, otherwise
// one item with an input and an output class.
void TGSUBSingleLookupSub::LoadFormat1(TFontReader& aSub) {
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const int16_t delta = aSub.ReadInt16();
  if (aSub.Failed()) RaiseError(u"SingleSubst format 1: the header does not fit the %d bytes", {int64_t(aSub.Size())});
  TFontReader coverageReader =
      gsub_simple_io::TableAt(*this, aSub, coverageOffset, u"SingleSubst format 1", u"Coverage");
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.LoadFromStream(coverageReader);
  const TFontContainer& font = *FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  // Glyph ids wrap at 16 bits. Glyph 10 with delta -20 gives 65526, and glyph 65530 with delta 10
  // gives 4. Adding 65536 first keeps the sum positive, since % in C++ would otherwise return a
  // negative remainder.
  const auto substituteOf = [&](int32_t aGlyph) { return (aGlyph + delta + 65536) % 65536; };
  // The choice uses the full coverage count, before glyphs that are not in the font are dropped.
  if (coverage.Count() < kMinClassItemGlyphs) {
    for (int32_t k = 0; k < coverage.Count(); ++k) {
      const int32_t glyph = coverage.Items(k), substitute = substituteOf(glyph);
      // Both ends of the pair must exist in the font. Pairs dropped in this branch are not counted
      // or reported, unlike in the class branch below.
      if (!font.ValidGlyphId(glyph) || !font.ValidGlyphId(substitute)) continue;
      auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
      item->Input().AddRef(classes.ForceByGlyphId(glyph));
      item->Output().AddRef(classes.ForceByGlyphId(substitute));
      Items().Add(std::move(item));
    }
    return;
  }
  auto input = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
  auto output = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
  int32_t skipped = 0;
  for (int32_t k = 0; k < coverage.Count(); ++k) {
    const int32_t glyph = coverage.Items(k), substitute = substituteOf(glyph);
    // Glyph 0 in place of a missing glyph would substitute .notdef.
    if (!font.ValidGlyphId(glyph) || !font.ValidGlyphId(substitute)) {
      // Skipping the pair as a whole keeps the two classes in step: a glyph is added to the input
      // only together with its substitute.
      ++skipped;
      continue;
    }
    input->AddGlyphByID(glyph);
    output->AddGlyphByID(substitute);
  }
  if (skipped > 0)
    TWarningCollector::AddFmt(
        u"SingleSubst format 1: %d covered glyphs whose glyph or substitute is not in the font are skipped", {skipped});
  // With no valid pair left, the two classes are discarded here and neither an item nor a class is
  // added.
  if (input->Glyphs().Empty()) return;
  auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
  for (std::unique_ptr<TGlyphClass>* made : {&input, &output}) {
    TGlyphClass* result = nullptr;
    // ForceByClass takes over the class and returns through result the one to refer to, so the
    // moved pointers are not used again. A name is created only when it returns true. The address
    // of the loop's pointer tells the input side from the output side.
    if (classes.ForceByClass(std::move(*made), result)) classes.CreateUniqueAutoClassName(*result, u"SubstClass");
    (made == &input ? item->Input() : item->Output()).AddRef(result);
  }
  Items().Add(std::move(item));
}

void TGSUBSingleLookupSub::LoadFormat2(TFontReader& aSub) {
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const uint16_t glyphCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"SingleSubst format 2: the header does not fit the %d bytes", {int64_t(aSub.Size())});
  // Checked before the array is allocated: 300 substitutes need 600 bytes.
  if (!aSub.CheckRecords(glyphCount, 2))
    RaiseError(u"SingleSubst format 2: %d substitutes do not fit the %d bytes left",
               {int64_t(glyphCount), int64_t(aSub.Remaining())});
  std::vector<uint16_t> substitutes(glyphCount);
  aSub.ReadUInt16Array(substitutes.data(), substitutes.size());
  TFontReader coverageReader =
      gsub_simple_io::TableAt(*this, aSub, coverageOffset, u"SingleSubst format 2", u"Coverage");
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.LoadFromStream(coverageReader);
  if (coverage.Count() != glyphCount)
    TWarningCollector::AddFmt(u"SingleSubst format 2: %d covered glyphs but %d substitutes; the extra ones are skipped",
                              {coverage.Count(), int64_t(glyphCount)});
  const TFontContainer& font = *FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  // Only positions present on both sides form a pair: 4 covered glyphs with 6 substitutes give at
  // most 4 items.
  const int32_t pairs = std::min<int32_t>(coverage.Count(), glyphCount);
  Items().Reserve(Items().Count() + pairs);
  for (int32_t k = 0; k < pairs; ++k) {
    // The same k indexes coverage and substitutes, so skipping an invalid pair does not shift the
    // ones after it.
    const int32_t glyph = coverage.Items(k), substitute = substitutes[size_t(k)];
    if (!font.ValidGlyphId(glyph) || !font.ValidGlyphId(substitute)) continue;
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().AddRef(classes.ForceByGlyphId(glyph));
    item->Output().AddRef(classes.ForceByGlyphId(substitute));
    Items().Add(std::move(item));
  }
}

// Flattens the items into glyph pairs, then writes either one delta or a substitute for each pair.
void TGSUBSingleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TFlatItemList flat;
  GetFlatList(flat);
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const TFlatListItem& pair : flat) coverage.Add(static_cast<TGlyphID>(pair.Left->GlyphIndex()));
  // Raised before the first write, so a coverage that is too large leaves no partial subtable in
  // the stream.
  if (coverage.Count() > kMaxCoverageGlyphs)
    RaiseError(u"SingleSubst: %d covered glyphs do not fit one subtable", {coverage.Count()});
  const bool delta = CanUseDeltaFormat(flat);
  const int64_t start = aStream.Position();
  WriteUInt16(aStream, delta ? 1 : 2);
  WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  if (delta) {
    // The first pair supplies the delta for the whole subtable, so CanUseDeltaFormat may accept
    // only lists whose pairs all agree on it. Left 10 and right 7 give -3, whose low 16 bits,
    // 0xFFFD, LoadFormat1 reads back as -3. An empty list gives 0.
    const int32_t value = flat.empty() ? 0 : flat.front().Right->GlyphIndex() - flat.front().Left->GlyphIndex();
    WriteUInt16(aStream, static_cast<uint32_t>(value));
    return;
  }
  gsub_simple_io::WriteCount<TGSUBSingleLookupSub>(aStream, int64_t(flat.size()), u"SingleSubst glyphCount");
  // Substitutes go out in the flat list's order, the order in which the coverage was filled,
  // because the reader pairs them by position.
  for (const TFlatListItem& pair : flat) WriteUInt16(aStream, static_cast<uint32_t>(pair.Right->GlyphIndex()));
}

}  // namespace glyphtide
