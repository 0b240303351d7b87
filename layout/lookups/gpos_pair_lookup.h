// GPOS lookup type 2, pair adjustment: the subtable of pairs with its
// model operations, its binary formats 1 (glyph pairs) and 2 (class pairs)
// and the split of a subtable too large for 16-bit offsets, and the lookup.
//
// Sections: gpos_pair_lookup_sub.cpp (model operations, breaking, values),
// pair_auto_class.cpp (AutoClass), pair_pos_stoppers.cpp,
// gpos_pair_lookup_streams.cpp (project and undo streams),
// gpos_pair_lookup_apply.cpp (shaping), gpos_pair_lookup.cpp (the lookup,
// master import), pair_pos_format1.cpp, pair_pos_format2.cpp (reading and
// writing), pair_pos_split.cpp (format choice, size check, split).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fontdata/font_reader.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

class TGlyphContainer;
class TGPOSPairLookup;
class TGPOSPairLookupSub;
class TPairMatchIndex;

enum class TPairLookupSaveFormat : uint8_t { plsfUndefined, plsfSingle, plsfClasses };
using enum TPairLookupSaveFormat;

// Glyph pairs (first, second) kerned behind a class subtable that it stops.
using TStoppedPairs = std::vector<std::pair<TGlyphContainer*, TGlyphContainer*>>;

struct TOverlappingClasses {
  bool IsOverlapping = false;
  TText Info;
};

class TGPOSPairLookupSub : public TAbstractGPOSLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSPairLookupSub)
 public:
  // The size a subtable with everything it points at may take.
  static constexpr int64_t kMaxSubTableSize = 0xFFFF;

  TGPOSPairLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSPairLookupSub() override;

  TGPOSPairList& Items() const { return *fItems; }
  bool PairPosFormat1() const { return fPairPosFormat1; }
  void SetPairPosFormat1(bool aValue) { fPairPosFormat1 = aValue; }
  TPairLookupSaveFormat SaveFormat() const { return fSaveFormat; }
  void SetSaveFormat(TPairLookupSaveFormat aValue) { fSaveFormat = aValue; }

  // The object slots.
  bool GetEmpty() const override { return fItems->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void Clear() override { fItems->Clear(); }
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override;
  // Reads the format word at the stream's position and the subtable
  // behind it; a format other than 1 or 2 reads nothing.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;

  // The subtable slots.
  void ForceDefault(TFontMaster* aMaster) override;
  void ForceIntersections() override;
  void DeleteVarLayers() override;
  void DeleteMaster(TFontMaster* aFontMaster) override;
  void Reinterpolate(TFontMaster* aFontMaster) override;
  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override;
  int32_t GetContextInputCount() const override { return 2; }
  int32_t GetItemCount() const override { return fItems->Count(); }
  int32_t GetFullItemCount() const override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  const TGlyphClassIndex* StartGlyphs(const TScriptSegment& aScriptSegment) override;
  int32_t GetMaxContext() const override { return 2; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  // Breaks the classes into glyph items, removes duplicates and merges
  // the items of equal values into class items; what any glyph pair of
  // the lookup kerns stays (pair_auto_class.cpp).
  void AutoClass() override;
  void ClearValues() override;
  void DeleteMarkedGlyphs() override { fItems->DeleteMarkedGlyphs(); }
  bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const override;
  void RemoveInvalidItems() override;
  void ReferenceClasses(bool aIncludeSingle) override { fItems->ReferenceClasses(aIncludeSingle); }
  void RemoveDuplicateItems() override { fItems->RemoveDuplicates(); }
  void PrepareForSave() override;
  void PrepareForFontSave() override;
  void UpdateInternalFlags(TStream& aExtraData) override;
  void LoadFromUndoStreamMasters(TStream& aStream) override;
  void SaveToUndoStreamMasters(TStream& aStream) const override;
  void SortItems() override;
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;

  TValueFormats GetValueFormatsLeft() const;
  TValueFormats GetValueFormatsRight() const { return fItems->GetValueFormatsRight(); }
  bool PairExists(const TGlyphClass& aLeft, const TGlyphClass& aRight) const;
  TGPOSPair* FindPairByClassNames(TTextView aFirstName, TTextView aSecondName) const;
  void RemoveDuplicatePairs();
  void BreakItem(TGPOSPair* aPair, int32_t aIndex);
  void BreakAllItems();

  // Format choice, size check and split (pair_pos_split.cpp).
  // Class subtables whose classes overlap are sorted into class subtables
  // and a glyph-pair subtable ahead (pair_pos_overlaps.cpp) when those
  // write smaller than the glyph pairs; else the subtable breaks into
  // glyph pairs.
  void DetermineSaveFormat();
  void DetermineFormat();
  TOverlappingClasses OverlappingClasses() const;
  // The bytes of the subtable with every table it points at, as written now.
  int64_t MeasureSize();
  // The split subtables are named "AutoSplit_%d" from one process-wide
  // counter; tests set it back.
  static void ResetAutoSplitCounter();
  // Three subtables behind this one take the pairs by the halves of the
  // first and the second class lists; false (and nothing made) when every
  // pair would land in one of them.
  bool SplitInFour();

 private:
  // Reading and writing (pair_pos_format1.cpp, pair_pos_format2.cpp); aSub
  // is the subtable's window, at the byte behind its format word.
  void LoadFormat1(TFontReader& aSub);
  void LoadFormat2(TFontReader& aSub);
  void SaveFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer);
  void SaveFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer);
  // One subtable behind this one takes the later half of the first classes;
  // false (and nothing made) with fewer than two first classes.
  bool SplitByFirstClasses();
  // False (the items as they were) when no class pair can stay one;
  // aMade receives the subtables made beside this one.
  bool SeparateOverlappingPairs(std::vector<TGPOSPairLookupSub*>& aMade);
  int64_t MeasureBrokenSize() const;
  // The bytes of this subtable and those of aMade, each sorted first.
  int64_t MeasureWith(const std::vector<TGPOSPairLookupSub*>& aMade);
  void Rejoin(const std::vector<TGPOSPairLookupSub*>& aMade);
  TGPOSPairLookupSub* CreateSplitSubTable(int32_t aPosition);
  // The glyph pairs a subtable behind kerns after a first glyph of this one
  // that this one does not list; zero-value pairs of those whose first
  // glyph aCovered lacks; the zero pairs into the glyph-pair subtable of a
  // separation (pair_pos_stoppers.cpp).
  TStoppedPairs StoppedPairsBehind() const;
  void AddStoppers(const TStoppedPairs& aStopped, const std::unordered_set<const TGlyphContainer*>& aCovered);
  void StopUncoveredFirsts(const TStoppedPairs& aStopped, const std::vector<TGPOSPairLookupSub*>& aMade);
  TGPOSPairLookupSub* MoveGlyphPairsAhead(const std::unordered_set<const TGlyphContainer*>& aFirstGlyphs);
  // aAction on both layer sets of every pair.
  template <class TAction>
  void ForEachLayers(TAction aAction);
  // The pairs of every class combination of aPair, in class order.
  std::vector<std::unique_ptr<TGPOSPair>> BrokenPairs(const TGPOSPair& aPair) const;

  // Shaping (gpos_pair_lookup_apply.cpp): the match index, checked against
  // the pairs once per pass, and whether a pair has values for its second
  // glyph, found once per pass.
  const TPairMatchIndex& MatchIndex(const TScriptSegment& aScriptSegment);
  bool SecondValuesAvailable();

  std::unique_ptr<TGPOSPairList> fItems;
  bool fPairPosFormat1 = false;
  TPairLookupSaveFormat fSaveFormat = plsfUndefined;
  std::unique_ptr<TPairMatchIndex> fMatchIndex;
  uint64_t fMatchPass = 0;
  int8_t fSecondValues = -1;  // -1: not yet found in this pass
};

class TGPOSPairLookup : public TAbstractGPOSLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSPairLookup)
 public:
  explicit TGPOSPairLookup(TOpenTypeFeatureSet* aFeatureSet) : TAbstractGPOSLookup(aFeatureSet) {}

  static uint32_t GetLogTag();
  // Enters the class with the lookup class registry.
  static void Register();

  TLookupTypeKind GetLookupType() const override { return 2; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  void PrepareForFontSave() override;
  void ImportMaster(TFontMaster* aDstMaster, const TAbstractFeatureSetLookup& aSrcLookup,
                    TFontMaster* aSrcMaster) override;

  TGPOSPairLookupSub* SubTable(int32_t aIndex) const;
  TGPOSPair* FindPairByClassNames(TTextView aFirstName, TTextView aSecondName) const;
};

}  // namespace glyphtide
