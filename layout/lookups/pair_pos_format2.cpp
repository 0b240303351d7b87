// PairPos format 2: class pairs as a Class1Count x Class2Count matrix of
// value records over two class definitions.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/distinct_classes.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/glyph_id_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

constexpr int64_t kFormat2HeaderSize = 16;

// Class 0 becomes the covered glyphs that no other class holds. A glyph
// that a class lists but the coverage lacks is never kerned by a shaper:
// it leaves its class, so that writing the class back does not cover it.
// aUncovered: covered glyphs whose class lies past the count, which a
// shaper passes on to the next subtable; they leave the coverage.
void FillClass0FromCoverage(TOTClassDef& aClassDef, const TOpenTypeCoverageTable& aCoverage,
                            const std::vector<TGlyphID>& aUncovered) {
  std::vector<bool> covered(65536, false), classified(65536, false);
  for (const TGlyphID glyph : aCoverage) covered[glyph] = true;
  for (const TGlyphID glyph : aUncovered) covered[glyph] = false;
  for (int32_t c = 1; c < aClassDef.ClassCount(); ++c) {
    TOTGlyphClass& glyphs = aClassDef.GetClass(c);
    TOTGlyphClass kept;
    for (const TGlyphID glyph : glyphs)
      if (covered[glyph]) {
        kept.Add(glyph);
        classified[glyph] = true;
      }
    if (kept.Count() != glyphs.Count()) glyphs.Assign(kept);
  }
  TOTGlyphClass& class0 = aClassDef.GetClass(0);
  class0.Clear();
  for (const TGlyphID glyph : aCoverage)
    if (covered[glyph] && !classified[glyph]) class0.Add(glyph);
}

// Second class 0 is every glyph of the font that no class of the ClassDef
// holds (aUnpaired: those of classes past the count, which pair with
// nothing): a shaper applies its records to any such second glyph.
void FillClass0FromFont(TOTClassDef& aClassDef, int32_t aGlyphCount, const std::vector<TGlyphID>& aUnpaired) {
  std::vector<bool> classified(size_t(std::clamp(aGlyphCount, 0, 65536)), false);
  for (int32_t c = 1; c < aClassDef.ClassCount(); ++c)
    for (const TGlyphID glyph : aClassDef.GetClass(c))
      if (glyph < classified.size()) classified[glyph] = true;
  for (const TGlyphID glyph : aUnpaired)
    if (glyph < classified.size()) classified[glyph] = true;
  TOTGlyphClass& class0 = aClassDef.GetClass(0);
  class0.Clear();
  for (size_t glyph = 0; glyph < classified.size(); ++glyph)
    if (!classified[glyph]) class0.Add(static_cast<TGlyphID>(glyph));
}

// Reads a ClassDef (offset 0: every glyph in class 0, so the records of
// other classes go, with a warning) with class values 0 .. aCount - 1. The
// glyphs of values past aCount, which a shaper never kerns through this
// subtable, go to aBeyond with a warning.
void LoadClassDef(const TFontReader& aSub, uint16_t aOffset, uint16_t aCount, TOTClassDef& aClassDef,
                  TTextView aWhat, std::vector<TGlyphID>& aBeyond) {
  if (aOffset == 0) {
    if (aCount > 1)
      TWarningCollector::AddFmt(u"PairPos format 2: the %s offset is 0, so every glyph is in class 0; the records "
                                u"of its other %d classes are left out",
                                {TText(aWhat), aCount - 1});
  } else {
    TFontReader reader = pair_pos_io::TableAt(aSub, aOffset, aWhat);
    aClassDef.LoadFromStream(reader);
  }
  if (aClassDef.ClassCount() > aCount) {
    TOTClassDef kept;
    kept.ClearFull();
    for (int32_t c = 0; c < aClassDef.ClassCount(); ++c) {
      if (c < aCount) {
        kept.ForceClass(c);
        kept.GetClass(c).Assign(aClassDef.GetClass(c));
        continue;
      }
      for (const TGlyphID glyph : aClassDef.GetClass(c)) aBeyond.push_back(glyph);
    }
    aClassDef.Assign(kept);
    TWarningCollector::AddFmt(u"PairPos format 2: %d glyphs of the %s have a class past its count %d; they are "
                              u"not kerned by the subtable",
                              {int64_t(aBeyond.size()), TText(aWhat), aCount});
  }
  if (aCount > 0) aClassDef.ForceClass(aCount - 1);
}

// The classes a read resolves glyph lists to: this set's class of the same
// glyphs (the first in list order that is no single-glyph class), else a
// new font class named from "KernClass". Ids outside the font and repeats
// are left out, so a class holds each glyph once; nil when none is left.
// Linear in the classes.
class TReadClasses {
 public:
  TReadClasses(TGlyphClassList& aClasses, int32_t aGlyphCount)
      : fClasses(aClasses), fSeen(static_cast<size_t>(std::max(aGlyphCount, 0)), false) {
    fPresent.reserve(static_cast<size_t>(aClasses.Count()));
    for (TGlyphClass* glyphClass : aClasses)
      if (!glyphClass->IsSingleClass()) fPresent.emplace_back(Hash(*glyphClass), glyphClass);
    // Stable: of classes with the same glyphs the first in list order is found first.
    std::stable_sort(fPresent.begin(), fPresent.end(),
                     [](const THashed& aOne, const THashed& aOther) { return aOne.first < aOther.first; });
  }
  TGlyphClass* Resolve(const TOTGlyphClass& aGlyphs) {
    fIds.Clear();
    for (const TGlyphID id : aGlyphs)
      if (id < fSeen.size() && !fSeen[id]) {
        fSeen[id] = true;
        fIds.Add(id);
      }
    for (const TGlyphID id : fIds) fSeen[id] = false;
    if (fIds.Empty()) return nullptr;
    std::unique_ptr<TGlyphClass> made = fClasses.AddGlyphClass(gcsFont, u"");
    made->AddGlyphByIDs(fIds);
    const size_t hash = Hash(*made);
    if (TGlyphClass* found = Find(*made, hash)) return found;
    AddMade(hash, made.get());
    return fClasses.AddUniqueAutoNamed(std::move(made), u"KernClass");
  }

 private:
  // Classes are the same when their glyphs' indexes are, in order.
  static size_t Hash(const TGlyphClass& aClass) {
    size_t hash = static_cast<size_t>(aClass.Glyphs().Count());
    for (const TGlyphContainer* glyph : aClass.Glyphs()) hash = hash * 1000003u ^ static_cast<size_t>(glyph->GlyphIndex());
    return hash;
  }
  static bool Same(const TGlyphClass& aOne, const TGlyphClass& aOther) {
    return std::equal(aOne.Glyphs().begin(), aOne.Glyphs().end(), aOther.Glyphs().begin(), aOther.Glyphs().end(),
                      [](const TGlyphContainer* aFirst, const TGlyphContainer* aSecond) {
                        return aFirst->GlyphIndex() == aSecond->GlyphIndex();
                      });
  }
  // The classes present before the read come before the ones it made.
  TGlyphClass* Find(const TGlyphClass& aClass, size_t aHash) const {
    const auto below = [](const THashed& aEntry, size_t aValue) { return aEntry.first < aValue; };
    for (auto it = std::lower_bound(fPresent.begin(), fPresent.end(), aHash, below);
         it != fPresent.end() && it->first == aHash; ++it)
      if (Same(*it->second, aClass)) return it->second;
    if (fMade.empty()) return nullptr;
    const size_t mask = fMade.size() - 1;
    for (size_t at = MadeSlot(aHash); fMade[at].second != nullptr; at = (at + 1) & mask)
      if (fMade[at].first == aHash && Same(*fMade[at].second, aClass)) return fMade[at].second;
    return nullptr;
  }
  // The top bits of the hash times the golden ratio: every bit of the
  // hash moves the slot.
  size_t MadeSlot(size_t aHash) const {
    return static_cast<size_t>((uint64_t{aHash} * 0x9E3779B97F4A7C15u) >> (64 - fMadeBits));
  }
  // Open addressing, at most half full, so that a search ends at a free slot.
  void AddMade(size_t aHash, TGlyphClass* aClass) {
    if (2 * (fMadeCount + 1) > fMade.size()) {
      fMadeBits = fMade.empty() ? 4 : fMadeBits + 1;
      std::vector<THashed> old(size_t{1} << fMadeBits);
      old.swap(fMade);
      fMadeCount = 0;
      for (const THashed& entry : old)
        if (entry.second != nullptr) AddMade(entry.first, entry.second);
    }
    const size_t mask = fMade.size() - 1;
    size_t at = MadeSlot(aHash);
    while (fMade[at].second != nullptr) at = (at + 1) & mask;
    fMade[at] = {aHash, aClass};
    ++fMadeCount;
  }

  TGlyphClassList& fClasses;
  std::vector<bool> fSeen;
  TGlyphIdList fIds;  // the glyphs of the class being resolved
  // The list's classes by the hash of their glyphs' indexes, sorted by hash.
  using THashed = std::pair<size_t, TGlyphClass*>;
  std::vector<THashed> fPresent;
  // One class per content among those the read made: a table of a power
  // of two slots, nil in a free one.
  std::vector<THashed> fMade;
  size_t fMadeCount = 0;
  int fMadeBits = 0;  // fMade has 2^fMadeBits slots
};

}  // namespace

// Reading

void TGPOSPairLookupSub::LoadFormat2(TFontReader& aSub) {
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const TValueFormats format1 = ValueFormatsFromWord(aSub.ReadUInt16());
  const TValueFormats format2 = ValueFormatsFromWord(aSub.ReadUInt16());
  const uint16_t classDef1Offset = aSub.ReadUInt16();
  const uint16_t classDef2Offset = aSub.ReadUInt16();
  const uint16_t class1Count = aSub.ReadUInt16();
  const uint16_t class2Count = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"PairPos format 2: the header does not fit the %d bytes of the subtable", {aSub.Size()});
  const size_t recordSize = size_t(ValueRecordSize(format1)) + size_t(ValueRecordSize(format2));
  if (recordSize > 0 && !aSub.CheckRecords(size_t(class1Count) * class2Count, recordSize))
    RaiseError(u"PairPos format 2: %d x %d class records do not fit the %d bytes left",
               {class1Count, class2Count, aSub.Remaining()});
  TOpenTypeCoverageTable coverage(FeatureSet());
  TFontReader coverageReader = pair_pos_io::TableAt(aSub, coverageOffset, u"Coverage");
  coverage.LoadFromStream(coverageReader);
  // No records, or every record of empty ValueRecords: nothing to read.
  if (class1Count == 0 || class2Count == 0 || recordSize == 0) return;
  TOTClassDef classDef1, classDef2;
  std::vector<TGlyphID> uncovered, unpaired;
  LoadClassDef(aSub, classDef1Offset, class1Count, classDef1, u"ClassDef1", uncovered);
  FillClass0FromCoverage(classDef1, coverage, uncovered);
  LoadClassDef(aSub, classDef2Offset, class2Count, classDef2, u"ClassDef2", unpaired);

  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const int32_t glyphCount = FeatureSet()->FontContainer()->Count();
  TReadClasses resolved(classes, glyphCount);
  TGPOSValueLayers first(FeatureSet()), second(FeatureSet());
  aSub.Seek(kFormat2HeaderSize);
  std::vector<TGlyphClass*> seconds(class2Count, nullptr);
  bool class0Filled = false;
  const auto secondClass = [&](int32_t aIndex) {
    if (aIndex == 0 && !class0Filled) {
      FillClass0FromFont(classDef2, glyphCount, unpaired);
      class0Filled = true;
    }
    if (seconds[size_t(aIndex)] == nullptr) seconds[size_t(aIndex)] = resolved.Resolve(classDef2.GetClass(aIndex));
    return seconds[size_t(aIndex)];
  };
  // A covered first class whose records are all empty still ends the
  // search for its glyphs: one empty pair keeps it covered.
  int32_t holder = 0;
  const auto holderClass = [&]() -> TGlyphClass* {
    for (holder = std::max(holder, 1); holder < class2Count; ++holder)
      if (TGlyphClass* found = secondClass(holder)) return found;
    return nullptr;
  };
  const auto add = [&](TGlyphClass* aFirst, TGlyphClass* aSecond, bool aEmpty) {
    auto pair = std::make_unique<TGPOSPair>(FeatureSet(), aFirst, aSecond);
    pair->LayersFirst().Assign(first);
    pair->LayersSecond().Assign(second);
    if (aEmpty) {
      pair->LayersFirst().ClearValues();
      pair->LayersSecond().ClearValues();
    }
    fItems->Add(std::move(pair));
  };
  for (int32_t i = 0; i < class1Count; ++i) {
    TGlyphClass* firstClass = resolved.Resolve(classDef1.GetClass(i));
    bool rowHasPair = false;
    for (int32_t j = 0; j < class2Count; ++j) {
      first.ReadValueRecord(aSub, format1);
      second.ReadValueRecord(aSub, format2);
      if (aSub.Failed()) RaiseError(u"PairPos format 2: the class records end early");
      if (first.AllEmpty() && second.AllEmpty()) continue;
      if (firstClass == nullptr) continue;
      if (TGlyphClass* found = secondClass(j)) {
        add(firstClass, found, false);
        rowHasPair = true;
      }
    }
    if (rowHasPair || firstClass == nullptr) continue;
    if (TGlyphClass* found = holderClass()) add(firstClass, found, true);
  }
}

// Writing

void TGPOSPairLookupSub::SaveFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TGlyphClassReferenceList firsts(FeatureSet()), seconds(FeatureSet());
  fItems->GetClassLists(firsts, seconds);
  firsts.Delete(0);
  firsts.Sort4PairAdjustmentFormat2();

  TOTClassDef classDef1, classDef2;
  classDef1.ClearFull();
  for (const TGlyphClass* glyphClass : firsts) classDef1.AddFromGlyphClass(*glyphClass);
  for (int32_t i = 1; i < seconds.Count(); ++i) classDef2.AddFromGlyphClass(*seconds.Items(i));

  std::vector<TGlyphID> covered;
  for (const TGlyphClass* glyphClass : firsts)
    for (const TGlyphContainer* glyph : glyphClass->Glyphs()) covered.push_back(static_cast<TGlyphID>(glyph->GlyphIndex()));
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.Reserve(covered.size());
  for (const TGlyphID glyph : covered) coverage.Add(glyph);

  const TValueFormats format1 = GetValueFormatsLeft();
  const TValueFormats format2 = GetValueFormatsRight();
  const int64_t start = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, 2);
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  pair_pos_io::WriteUInt16(aStream, ValueFormatWord(format1));
  pair_pos_io::WriteUInt16(aStream, ValueFormatWord(format2));
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreClassDefinition(aStream, start + 8, ofuint16, classDef1));
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreClassDefinition(aStream, start + 10, ofuint16, classDef2));
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(firsts.Count()));
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(seconds.Count()));

  // The record of each class pair is the first pair of the list whose
  // classes hold the same glyphs (FindPair), found through the positions.
  TDistinctClasses firstIndex(firsts), secondIndex(seconds);
  std::map<std::pair<int32_t, int32_t>, const TGPOSPair*> records;
  for (const TGPOSPair* pair : *fItems)
    records.emplace(std::make_pair(firstIndex.IndexOf(*pair->ClassFirst()), secondIndex.IndexOf(*pair->ClassSecond())),
                    pair);
  for (int32_t i = 0; i < firsts.Count(); ++i)
    for (int32_t j = 0; j < seconds.Count(); ++j) {
      const auto found = records.find({i, j});
      if (found == records.end()) {
        WriteEmptyValueRecord(aStream, format1);
        WriteEmptyValueRecord(aStream, format2);
        continue;
      }
      WriteValueRecord(aStream, format1, found->second->LayersFirst(), aOptimizer);
      WriteValueRecord(aStream, format2, found->second->LayersSecond(), aOptimizer);
    }
}

}  // namespace glyphtide
