// LigatureSubst format 1: per covered first component a LigatureSet of
// Ligature tables.
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

constexpr char16_t kFormat[] = u"LigatureSubst";

}  // namespace

// Walks from the coverage to one LigatureSet per covered glyph and from there to its Ligature
// tables, adding one item per usable Ligature. Items keep the order of the file, which matters
// because earlier ligatures of a set take precedence.
void TGSUBLigatureLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  if (sub.Failed() || format != 1) RaiseError(u"ReadSubTableLigature: Only SubstFormat 1 is supported!");
  gsub_simple_io::TCoveredSets sets(FeatureSet());
  gsub_simple_io::ReadCoveredSets(*this, sub, kFormat,
                                  u"Expecting coverage table to be the same size as number of Ligature Sets", sets);
  const TFontContainer& font = *FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  int32_t skipped = 0;
  for (int32_t i = 0; i < sets.Coverage.Count(); ++i) {
    // The covered glyph at index i is the first component of every ligature in set i.
    const int32_t first = sets.Coverage.Items(i);
    TFontReader set = gsub_simple_io::TableAt(*this, sub, sets.Offsets[size_t(i)], kFormat, u"LigatureSet");
    const std::vector<uint16_t> offsets = gsub_simple_io::ReadGlyphArray<TGSUBLigatureLookupSub>(set, u"LigatureSet");
    for (const uint16_t offset : offsets) {
      TFontReader ligature = gsub_simple_io::TableAt(*this, set, offset, kFormat, u"Ligature");
      const uint16_t glyph = ligature.ReadUInt16();
      const uint16_t componentCount = ligature.ReadUInt16();
      // The count includes the first component, which is not stored in the Ligature: a count of 3
      // is followed by two glyph ids, 4 bytes. Zero is tested first because subtracting 1 from it
      // would wrap around to a huge number.
      if (ligature.Failed() || (componentCount > 0 && !ligature.CheckRecords(componentCount - 1u, 2)))
        RaiseError(u"LigatureSubst: a Ligature of %d components does not fit the %d bytes of its table",
                   {int64_t(componentCount), int64_t(ligature.Size())});
      std::vector<uint16_t> components(componentCount > 0 ? componentCount - 1u : 0u);
      ligature.ReadUInt16Array(components.data(), components.size());
      // A Ligature with a count of 0 passes the size check above and is skipped here instead of
      // failing the load.
      bool valid = componentCount > 0 && font.ValidGlyphId(first) && font.ValidGlyphId(glyph);
      for (const uint16_t component : components) valid = valid && font.ValidGlyphId(component);
      // Glyph 0 in place of a missing glyph would ligate or produce .notdef.
      if (!valid) {
        ++skipped;
        continue;
      }
      auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
      item->Output().AddRef(classes.ForceByGlyphId(glyph));
      // The input is the sequence to match, so the covered glyph goes in before the other
      // components.
      item->Input().AddRef(classes.ForceByGlyphId(first));
      for (const uint16_t component : components) item->Input().AddRef(classes.ForceByGlyphId(component));
      Items().Add(std::move(item));
    }
  }
  if (skipped > 0)
    TWarningCollector::AddFmt(
        u"LigatureSubst: %d Ligatures without components or with glyphs that are not in the font are skipped",
        {skipped});
}

// Writes the format, the coverage offset, the set count and one offset per LigatureSet, leaving
// the storage of coverage and sets to aOptimizer, which must be given.
void TGSUBLigatureLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TFlatItemListLigature flat;
  GetFlatList(flat);
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (size_t i = 0; i < flat.size(); ++i)
    if (i == 0 || flat[i].Left != flat[i - 1].Left) coverage.Add(static_cast<TGlyphID>(flat[i].Left->GlyphIndex()));
  const int64_t start = aStream.Position();
  gsub_simple_io::WriteUInt16(aStream, 1);
  // The offset field lies 2 bytes after the start of the subtable, just behind the format number.
  gsub_simple_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  gsub_simple_io::WriteCount<TGSUBLigatureLookupSub>(aStream, coverage.Count(), u"LigatureSubst ligatureSetCount");
  size_t next = 0;
  while (next < flat.size()) {
    TSimpleItemRefs set;
    const TGlyphContainer* first = flat[next].Left;
    // Runs end at the same change of Left as in the coverage loop, which keeps sets and covered
    // glyphs in step: items starting with f, f, t give two sets, of two ligatures and one.
    for (; next < flat.size() && flat[next].Left == first; ++next) set.push_back(flat[next].Item.get());
    gsub_simple_io::WriteUInt16(aStream, aOptimizer->OptStoreLigatureSet(aStream, aStream.Position(), ofuint16, set));
  }
}

}  // namespace glyphtide
