// MarkBasePos, MarkMarkPos and MarkLigPos format 1: the mark array, the base
// array and the ligature array. Reading parses and checks the whole
// subtable into records before the font changes (anchor classes, glyph
// classes, anchors, ligature component counts).
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/warning_collector.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/anchor_table_io.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

using anchor_table_io::TAnchorRead;

// After ReadMarkArray has returned, Class is below the subtable's ClassCount, so the import
// indexes its per-class vectors with it unchecked.
struct TMarkRead {
  TGlyphID Glyph = 0;
  uint16_t Class = 0;
  TAnchorRead Anchor;
};

// A base or ligature glyph: its anchors by component, then class.
struct TBaseRead {
  TGlyphID Glyph = 0;
  uint16_t ComponentCount = 1;
  // Borrowed from AnchorTables of the same read; several ligatures may point at one table. The
  // anchor of component k and class c is entry k * ClassCount + c: with 3 classes, component 1 and
  // class 2 give entry 5.
  const std::vector<TAnchorRead>* Anchors = nullptr;  // ComponentCount x class count
};

// Owns everything parsed from one subtable. The anchor tables are held by pointer, so growth of
// AnchorTables leaves the addresses kept in Bases valid. ClassCount has to be set before the array
// readers run, because they check and size by it.
struct TMarkSubtableRead {
  uint16_t ClassCount = 0;
  std::vector<TMarkRead> Marks;
  std::vector<TBaseRead> Bases;
  // The anchors of base records and of shared LigatureAttach tables.
  std::vector<std::unique_ptr<std::vector<TAnchorRead>>> AnchorTables;
};

TOpenTypeCoverageTable ReadCoverage(TOpenTypeFeatureSet* aSet, const TFontReader& aSub, uint16_t aOffset,
                                    TTextView aWhat) {
  TOpenTypeCoverageTable coverage(aSet);
  TFontReader reader = anchor_table_io::WindowAt(aSub, aOffset, aWhat);
  coverage.LoadFromStream(reader);
  return coverage;
}

// Adds to a running total and raises once it passes the limit; a total equal to kMaxAnchorSlots is
// still accepted. The total is 64-bit because one ligature alone can add the product of two 16-bit
// counts.
void CheckSlots(int64_t& aSlots, int64_t aMore) {
  aSlots += aMore;
  if (aSlots > anchor_table_io::kMaxAnchorSlots)
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: the mark subtable would give more than %d anchors",
                                    {anchor_table_io::kMaxAnchorSlots});
}

// Record i belongs to the glyph at place i of the coverage, which is why a count that differs from
// the coverage's is refused instead of cut to the shorter one.
void ReadMarkArray(const TFontReader& aArray, const TOpenTypeCoverageTable& aCoverage, bool aVariable,
                   TMarkSubtableRead& aRead) {
  // The copy walks the records while aArray stays at the start of the array, from which the anchor
  // offsets count.
  TFontReader array = aArray;
  const uint16_t markCount = array.ReadUInt16();
  if (array.Failed() || markCount != aCoverage.Count())
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: MarkCount does not match CoverageCount");
  // A record takes 4 bytes, a class and an anchor offset. Checking them all here, before the
  // resize, means the reads in the loop need no check of their own.
  if (!array.CheckRecords(markCount, 4))
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: %d MarkRecords do not fit the MarkArray", {markCount});
  aRead.Marks.resize(markCount);
  for (uint16_t i = 0; i < markCount; ++i) {
    TMarkRead& mark = aRead.Marks[i];
    mark.Glyph = aCoverage.Items(i);
    mark.Class = array.ReadUInt16();
    const uint16_t offset = array.ReadUInt16();
    // The class later picks an entry of markGroups and of anchorClasses, both ClassCount long, so
    // a larger one must not get past this point.
    if (mark.Class >= aRead.ClassCount)
      TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: mark class %d of MarkRecord %d is not below the class count %d",
                                      {mark.Class, i, aRead.ClassCount});
    mark.Anchor = anchor_table_io::ReadAnchorAt(aArray, offset, aVariable, u"mark");
  }
}

void ReadBaseArray(const TFontReader& aArray, const TOpenTypeCoverageTable& aCoverage, bool aVariable,
                   TMarkSubtableRead& aRead) {
  TFontReader array = aArray;
  const uint16_t baseCount = array.ReadUInt16();
  if (array.Failed() || baseCount != aCoverage.Count())
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: BaseCount does not match CoverageCount");
  // A base record has no fixed size: it is one 16-bit offset per mark class, so 3 classes make 6
  // bytes a record.
  if (!array.CheckRecords(baseCount, size_t(2) * aRead.ClassCount))
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: %d BaseRecords do not fit the BaseArray", {baseCount});
  int64_t slots = 0;
  for (uint16_t i = 0; i < baseCount; ++i) {
    // Counted before the record's table is allocated, so the limit also bounds the memory a large
    // BaseCount can ask for.
    CheckSlots(slots, aRead.ClassCount);
    auto anchors = std::make_unique<std::vector<TAnchorRead>>(aRead.ClassCount);
    for (uint16_t c = 0; c < aRead.ClassCount; ++c)
      (*anchors)[c] = anchor_table_io::ReadAnchorAt(aArray, array.ReadUInt16(), aVariable, u"base");
    // The address is taken before the move below; passing ownership to AnchorTables does not move
    // the table itself. A base glyph counts as one component, which lets bases and ligatures share
    // the import loop.
    aRead.Bases.push_back({aCoverage.Items(i), 1, anchors.get()});
    aRead.AnchorTables.push_back(std::move(anchors));
  }
}

// Each LigatureAttach is read once, however many ligatures share it.
void ReadLigatureArray(const TFontReader& aArray, const TOpenTypeCoverageTable& aCoverage, bool aVariable,
                       TMarkSubtableRead& aRead) {
  TFontReader array = aArray;
  const uint16_t ligatureCount = array.ReadUInt16();
  if (array.Failed() || ligatureCount != aCoverage.Count())
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: LigatureCount does not match CoverageCount");
  if (!array.CheckRecords(ligatureCount, 2))
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: %d LigatureAttach offsets do not fit the LigatureArray",
                                    {ligatureCount});
  // By offset within the LigatureArray: the component count and the anchors already read there.
  // The anchors belong to aRead, not to this map.
  std::unordered_map<uint16_t, std::pair<uint16_t, const std::vector<TAnchorRead>*>> attaches;
  int64_t slots = 0;
  for (uint16_t i = 0; i < ligatureCount; ++i) {
    const uint16_t offset = array.ReadUInt16();
    auto found = attaches.find(offset);
    if (found == attaches.end()) {
      TFontReader attach = anchor_table_io::WindowAt(aArray, offset, u"LigatureAttach");
      const uint16_t componentCount = attach.ReadUInt16();
      if (attach.Failed() || !attach.CheckRecords(componentCount, size_t(2) * aRead.ClassCount))
        TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: %d ComponentRecords do not fit LigatureAttach %d",
                                        {componentCount, i});
      // Laid out component by component, one anchor per class in each, the order in which the
      // offsets stand in the table.
      auto anchors = std::make_unique<std::vector<TAnchorRead>>(size_t(componentCount) * aRead.ClassCount);
      for (size_t k = 0; k < anchors->size(); ++k)
        (*anchors)[k] = anchor_table_io::ReadAnchorAt(attach, attach.ReadUInt16(), aVariable, u"ligature");
      found = attaches.emplace(offset, std::make_pair(componentCount, anchors.get())).first;
      aRead.AnchorTables.push_back(std::move(anchors));
    }
    // Counted for every ligature, shared table or not, because the import sets the anchors on each
    // glyph separately: 1000 ligatures that share a table of 2 components and 3 classes count as
    // 6000.
    CheckSlots(slots, int64_t(found->second.first) * aRead.ClassCount);
    aRead.Bases.push_back({aCoverage.Items(i), found->second.first, found->second.second});
  }
}

// The glyph of a covered id; an id outside the font is skipped with a warning.
TGlyphContainer* CoveredGlyph(const TFontContainer& aFont, TGlyphID aId) {
  if (aFont.ValidGlyphId(aId)) return aFont.Glyph(aId);
  TWarningCollector::AddFmt(u"Mark attachment: glyph id %d of a coverage is not in the font; skipped", {int32_t(aId)});
  return nullptr;
}

}  // namespace

// The stream must stand at the start of the subtable, since the header's offsets count from there.
// Everything up to the base or ligature array is only parsed, and the checks raise there, so a
// malformed table leaves no half-made classes or anchors behind. The second half turns the records
// into anchor classes, glyph anchors, mark and base classes, and pairs.
void TGPOSMarkToXXXLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  // A position behind the end of the stream leaves the subtable as it is, without an error.
  if (size < 0) return;
  const TFontReader sub(aStream.Memory() + start, static_cast<size_t>(size));
  // A second reader for the header, so that sub stays at the start for the offsets below.
  TFontReader header = sub;
  const uint16_t format = header.ReadUInt16();
  const uint16_t markCoverageOffset = header.ReadUInt16();
  const uint16_t baseCoverageOffset = header.ReadUInt16();
  TMarkSubtableRead read;
  read.ClassCount = header.ReadUInt16();
  const uint16_t markArrayOffset = header.ReadUInt16();
  const uint16_t baseArrayOffset = header.ReadUInt16();
  // One check covers all the header reads above, and it comes before the format check so that a
  // cut header is not reported as an unsupported format.
  if (header.Failed()) RaiseError(u"Invalid GPOS table: the mark attachment header is cut");
  if (format != 1) RaiseError(u"Unsupported Mark To Base format %d", {format});
  TFontContainer& font = *FeatureSet()->FontContainer();
  const bool variable = font.IsVariable();
  const TOpenTypeCoverageTable markCoverage = ReadCoverage(FeatureSet(), sub, markCoverageOffset, u"mark coverage");
  const TOpenTypeCoverageTable baseCoverage = ReadCoverage(FeatureSet(), sub, baseCoverageOffset, u"base coverage");
  // Relies on the class count read from the header, against which each mark's class is checked.
  ReadMarkArray(anchor_table_io::WindowAt(sub, markArrayOffset, u"MarkArray"), markCoverage, variable, read);
  const TFontReader baseArray = anchor_table_io::WindowAt(sub, baseArrayOffset, u"BaseArray");
  if (IsLigature())
    ReadLigatureArray(baseArray, baseCoverage, variable, read);
  else
    ReadBaseArray(baseArray, baseCoverage, variable, read);

  // Checked: now the font changes.
  TGlyphAnchors& store = FeatureSet()->Anchors();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const bool m2b = IsMarkToBase();
  // Entry c stands for mark class c of the table, for the marks as well as for the anchor columns
  // of the bases.
  const std::vector<TAnchorClass*> anchorClasses = FeatureSet()->AnchorClasses().CreateUniqueClasses(read.ClassCount);
  anchor_table_io::TFreshAnchorSetter setter(store, true);
  const pair_pos_io::TFastSingles fast(classes);

  // The marks by class, only those that are in the font; a class whose marks are all missing keeps
  // an empty group.
  std::vector<std::vector<TGlyphContainer*>> markGroups(read.ClassCount);
  for (const TMarkRead& mark : read.Marks) {
    TGlyphContainer* glyph = CoveredGlyph(font, mark.Glyph);
    if (glyph == nullptr) continue;
    markGroups[mark.Class].push_back(glyph);
    setter.Set(*glyph, anchorClasses[mark.Class], true, 0, mark.Anchor);
  }
  for (uint16_t c = 0; c < read.ClassCount; ++c) {
    const std::vector<TGlyphContainer*>& group = markGroups[c];
    // A lone mark uses the class of its glyph instead of a made one. An empty group adds neither a
    // mark class nor a pair, although its anchor class exists already.
    if (group.size() < 2) {
      for (TGlyphContainer* glyph : group) {
        TGlyphClass* single = classes.ForceByGlyphId(glyph->GlyphIndex());
        fMarks->AddRef(single);
        fPairs->ForceAnchor(single, anchorClasses[c]);
      }
      continue;
    }
    std::unique_ptr<TGlyphClass> markClass = classes.AddGlyphClass(gcsFont, u"");
    for (const TGlyphContainer* glyph : group) markClass->AddGlyphByID(glyph->GlyphIndex());
    TGlyphClass* added = nullptr;
    // The made class is given away here and must not be used afterwards; added is the class to go
    // on with. It gets a name only when ForceByClass returns true, so otherwise the class keeps
    // the name it has.
    if (classes.ForceByClass(std::move(markClass), added)) classes.CreateUniqueM2XClassName(*added, m2b, false);
    fMarks->AddRef(added);
    fPairs->ForceAnchor(added, anchorClasses[c]);
  }

  std::vector<TGlyphContainer*> bases;
  bases.reserve(read.Bases.size());
  for (const TBaseRead& base : read.Bases) {
    TGlyphContainer* glyph = CoveredGlyph(font, base.Glyph);
    // Missing glyphs stay in the list as null, so the loops below have to pass over them and the
    // size of the list is not the number of usable bases.
    bases.push_back(glyph);
    if (glyph == nullptr) continue;
    // The count is only raised: a glyph with 3 components keeps them when the table has 2, and one
    // with 1 goes up to 3 when the table has 3. This comes before the anchors, which are set for
    // components up to ComponentCount - 1.
    if (IsLigature() && glyph->LigaCompCount() < base.ComponentCount) glyph->SetLigaCompCount(base.ComponentCount);
    for (uint16_t component = 0; component < base.ComponentCount; ++component)
      for (uint16_t c = 0; c < read.ClassCount; ++c)
        setter.Set(*glyph, anchorClasses[c], false, component,
                   (*base.Anchors)[size_t(component) * read.ClassCount + c]);
  }
  // Counts the glyphs found, not the records: a coverage of 3 ids with 2 outside the font leaves
  // one base, which gets the class of its glyph like a lone mark.
  const int64_t validBases = std::count_if(bases.begin(), bases.end(), [](const TGlyphContainer* g) { return g; });
  if (validBases < 2) {
    for (const TGlyphContainer* glyph : bases)
      if (glyph != nullptr) fBases->AddRef(classes.ForceByGlyphId(glyph->GlyphIndex()));
  } else {
    std::unique_ptr<TGlyphClass> baseClass = classes.AddGlyphClass(gcsFont, u"");
    for (const TGlyphContainer* glyph : bases)
      if (glyph != nullptr) baseClass->AddGlyphByID(glyph->GlyphIndex());
    TGlyphClass* added = nullptr;
    if (classes.ForceByClass(std::move(baseClass), added)) classes.CreateUniqueM2XClassName(*added, m2b, true);
    fBases->AddRef(added);
  }
}

// The header and the base or ligature array are written in place. The coverages, the mark array,
// the LigatureAttach tables and the anchors go through the optimizer, whose result is written as
// the offset. The size check comes before the first field of the header.
void TGPOSMarkToXXXLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TAbstractGPOSLookupSub::SaveToFontStream(aStream, aOptimizer);
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  std::unique_ptr<TGlyphClass> marks = classes.AddGlyphClass(gcsAuto, u"");
  std::unique_ptr<TGlyphClass> bases = classes.AddGlyphClass(gcsAuto, u"");
  fMarks->GetFlatClass(*marks, true);
  fBases->GetFlatClass(*bases, true);
  // Coverage tables are ordered by glyph id, and the base records below are written in the order
  // of this list, so record i matches coverage entry i only after the sort.
  marks->SortByGlyphId();
  bases->SortByGlyphId();
  const TAnchorClassRefs used = fPairs->CollectAnchorClasses();
  const TAnchorClassRefs& refs = used;
  // Numbers the anchor classes by their place in the list, 0 up to the class count less one; the
  // base records write their anchors in this same order. Ids from an earlier save are overwritten.
  for (size_t i = 0; i < used.size(); ++i) const_cast<TAnchorClass*>(used[i])->SetId(static_cast<int32_t>(i));
  // The header takes 12 bytes and the base count 2. Each base adds one offset per anchor class,
  // each ligature a single one: 100 bases with 3 classes give 14 + 100 * 3 * 2 = 614, 100
  // ligatures give 214. With 4 classes 8190 bases still fit at 65534, and 8191 raise.
  const int64_t inlineSize = 14 + int64_t(bases->Glyphs().Count()) * (IsLigature() ? 1 : int64_t(used.size())) * 2;
  if (inlineSize > 0xFFFF)
    RaiseError(u"The mark attachment subtable \"%s\" of lookup \"%s\" is too large for 16-bit offsets",
               {Name(), Parent() ? Parent()->Name() : TText()});

  TOpenTypeCoverageTable markCoverage(FeatureSet());
  TOpenTypeCoverageTable baseCoverage(FeatureSet());
  marks->BuildCoverageTable(markCoverage);
  bases->BuildCoverageTable(baseCoverage);
  const int64_t start = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, 1);
  // The second argument is the place of the offset field itself: 2 and 4 for the coverages, 8 for
  // the mark array, as the class count stands at 6.
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, markCoverage));
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 4, ofuint16, baseCoverage));
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(used.size()));
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreMarkArray(aStream, start + 8, ofuint16, *fPairs, *marks, refs));
  // The base or ligature array follows the header directly, and the header is six 16-bit fields,
  // 12 bytes.
  pair_pos_io::WriteUInt16(aStream, 12);

  const int64_t savedBase = aOptimizer->fSubOffset;
  // Offsets inside the array count from the array's start, not from the subtable's, so the
  // optimizer's origin is moved for the loop and put back after it. Anything stored against the
  // subtable has to come before this line.
  aOptimizer->fSubOffset = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(bases->Glyphs().Count()));
  for (const TGlyphContainer* glyph : bases->Glyphs()) {
    // A ligature has one offset here, to its LigatureAttach; the anchors by component and class
    // are inside that table.
    if (IsLigature()) {
      pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreLigatureAttach(aStream, aStream.Position(), ofuint16, glyph, refs));
      continue;
    }
    for (const TAnchorClass* anchorClass : used)
      pair_pos_io::WriteUInt16(
          aStream, aOptimizer->OptStoreAnchorEx(aStream, aStream.Position(), ofuint16, glyph, anchorClass, false, 0));
  }
  aOptimizer->fSubOffset = savedBase;
}

}  // namespace glyphtide
