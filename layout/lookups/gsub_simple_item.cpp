/*
 * Classifies simple substitution items and works out which glyphs they stand for when their
 * classes are expanded. An item's type follows from its sequence lengths and one flag, and
 * CombineItemTypes folds such types into one for a list. For expansion, the combination counts
 * give the range of an index, CombinationGlyphs turns the index into input glyphs and
 * OutputGlyphFor picks the matching output. The flat lists keep one entry per input glyph, and the
 * script counter finds the most frequent script.
 */
#include "layout/lookups/gsub_simple_item.h"

#include <algorithm>
#include <array>

#include "container/glyph_container.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

namespace {

// The script GetScriptEnum answers for a glyph without one.
constexpr TOpenTypeScriptTag kUndeterminedScript{TOpenTypeScript(4)};

// Classes of 3 and 4 glyphs give 12. A null or empty class makes the product 0 for good, and an
// empty list gives 0 rather than 1.
int64_t ClassProduct(const TGlyphClassReferenceList& aClasses) {
  if (aClasses.Empty()) return 0;
  int64_t product = 1;
  for (const TGlyphClass* glyphClass : aClasses) {
    product *= glyphClass == nullptr ? 0 : glyphClass->Glyphs().Count();
    // Beyond any limit a caller checks; keeps the product from overflowing.
    product = std::min<int64_t>(product, int64_t(1) << 40);
  }
  return product;
}

}  // namespace

// Folds item types pairwise; the order of the two does not matter. Single gives way to multiple or
// ligature, while alternate combines only with itself. Single and multiple give multiple; a
// ligature after that gives invalid, which no later type can undo. The enumeration values index
// the table, so a new type needs a new row and column.
TGSUBSimpleItemType CombineItemTypes(TGSUBSimpleItemType aCurrent, TGSUBSimpleItemType aNext) {
  using T = TGSUBSimpleItemType;
  // Rows: current; columns: next; both in enumeration order.
  static constexpr std::array<std::array<T, 5>, 5> kTable = {{
      {sitInvalid, sitInvalid, sitInvalid, sitInvalid, sitInvalid},
      {sitInvalid, sitSingle, sitMultiple, sitInvalid, sitLigature},
      {sitInvalid, sitMultiple, sitMultiple, sitInvalid, sitInvalid},
      {sitInvalid, sitInvalid, sitInvalid, sitAlternate, sitInvalid},
      {sitInvalid, sitLigature, sitInvalid, sitInvalid, sitLigature},
  }};
  return kTable[size_t(aCurrent)][size_t(aNext)];
}

// TGSUBSimpleItem

TGSUBSimpleItem::TGSUBSimpleItem(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet), fInput(aFeatureSet), fOutput(aFeatureSet) {}

// The alternate flag counts only with exactly one input class, and there it overrides the output
// count. One input with no output is still multiple.
TGSUBSimpleItemType TGSUBSimpleItem::ItemType() const {
  if (fInput.Count() == 1) {
    if (fFlags.Contains(sifMarkedAsAlternate)) return sitAlternate;
    return fOutput.Count() == 1 ? sitSingle : sitMultiple;
  }
  return fOutput.Count() == 1 ? sitLigature : sitInvalid;
}

bool TGSUBSimpleItem::Matches(const TGSUBSimpleItem& aSingle) const {
  return fInput.Matches(aSingle.fInput) && fOutput.Matches(aSingle.fOutput);
}

bool TGSUBSimpleItem::HasInvalidClass() const {
  const auto missing = [](const TGlyphClass* c) { return c == nullptr; };
  return std::any_of(fInput.begin(), fInput.end(), missing) || std::any_of(fOutput.begin(), fOutput.end(), missing);
}

bool TGSUBSimpleItem::RefersTo(const TGlyphClass* aClass) const {
  return fInput.IndexOf(aClass) >= 0 || fOutput.IndexOf(aClass) >= 0;
}

void TGSUBSimpleItem::ReferenceClasses(bool aIncludeSingle) const {
  fInput.ReferenceClasses(aIncludeSingle);
  fOutput.ReferenceClasses(aIncludeSingle);
}

int64_t TGSUBSimpleItem::InputCombinations() const { return ClassProduct(fInput); }

int64_t TGSUBSimpleItem::OutputCombinations() const { return ClassProduct(fOutput); }

// Input comes before output, in the order the save method writes them. The item index and flags
// are not in the stream.
void TGSUBSimpleItem::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  fInput.LoadFromProjectStream(aStream);
  fOutput.LoadFromProjectStream(aStream);
}

void TGSUBSimpleItem::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  fInput.SaveToProjectStream(aStream);
  fOutput.SaveToProjectStream(aStream);
}

// For combination 4 of 6, a class of 3 glyphs gives its first glyph under the positional and
// ligature rules and null under the alternate rule. A class of 6 gives glyph 4 under all three.
TGlyphContainer* OutputGlyphFor(const TGlyphClass& aClass, int64_t aCombination, int64_t aCombinations,
                                TOutputGlyphRule aRule) {
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  const int64_t size = glyphs.Count();
  if (size == 0) return nullptr;
  switch (aRule) {
    case ogrPositional:
      return glyphs.Items(aCombination < size ? int32_t(aCombination) : 0);
    case ogrAlternate:
      if (size == 1) return glyphs.Items(0);
      return aCombination < size ? glyphs.Items(int32_t(aCombination)) : nullptr;
    case ogrLigature:
      return glyphs.Items(size == aCombinations && aCombination < size ? int32_t(aCombination) : 0);
  }
  return nullptr;
}

// Reads aIndex as a number whose digits have the class sizes as bases, last position first. With
// classes of 2 and 3 glyphs, index 4 gives 4 % 3 = 1 for the last position, then 4 / 3 = 1 and 1 %
// 2 = 1 for the first. A null or empty class must be ruled out beforehand, as its count is the
// divisor.
std::vector<TGlyphContainer*> CombinationGlyphs(const TGlyphClassReferenceList& aClasses, int64_t aIndex) {
  std::vector<TGlyphContainer*> glyphs(size_t(aClasses.Count()));
  for (int32_t p = aClasses.Count() - 1; p >= 0; --p) {
    const TGlyphContainerList& members = aClasses.Items(p)->Glyphs();
    glyphs[size_t(p)] = members.Items(int32_t(aIndex % members.Count()));
    aIndex /= members.Count();
  }
  return glyphs;
}


// TFlatItemList

void TFlatItemList::AddUnique(TGlyphContainer* aLeft, TGlyphContainer* aRight) {
  // The clamp keeps a negative glyph index from turning into a huge unsigned one.
  const size_t index = size_t(std::max(aLeft->GlyphIndex(), 0));
  if (index >= fSeen.size()) fSeen.resize(index + 1, false);
  if (fSeen[index]) return;
  fSeen[index] = true;
  push_back({aLeft, aRight});
}

void TFlatItemList::SortByGlyphId() {
  std::stable_sort(begin(), end(), [](const TFlatListItem& a, const TFlatListItem& b) {
    return a.Left->GlyphIndex() < b.Left->GlyphIndex();
  });
}

// TFlatItemListMultiple

void TFlatItemListMultiple::AddUnique(TGlyphContainer* aLeft, const TGSUBSimpleItem* aItem) {
  const size_t index = size_t(std::max(aLeft->GlyphIndex(), 0));
  if (index >= fSeen.size()) fSeen.resize(index + 1, false);
  if (fSeen[index]) return;
  fSeen[index] = true;
  push_back({aLeft, aItem});
}

void TFlatItemListMultiple::SortByGlyphId() {
  std::stable_sort(begin(), end(), [](const TFlatListItemMultiple& a, const TFlatListItemMultiple& b) {
    return a.Left->GlyphIndex() < b.Left->GlyphIndex();
  });
}

// TScriptCountList

void TScriptCountList::AddScript(TOpenTypeScriptTag aScript) {
  // Scripts stay in order of first appearance, which settles ties in MostPopularScript.
  for (TScriptCount& entry : *this)
    if (entry.Script == aScript) {
      ++entry.Count;
      return;
    }
  push_back({aScript, 1});
}

// The pointer goes into the vector, so a later AddScript that appends may invalidate it.
const TScriptCount* TScriptCountList::FindScript(TOpenTypeScriptTag aScript) const {
  for (const TScriptCount& entry : *this)
    if (entry.Script == aScript) return &entry;
  return nullptr;
}

TOpenTypeScriptTag TScriptCountList::MostPopularScript() const {
  if (empty()) return kUndeterminedScript;
  const TScriptCount* best = &front();
  for (const TScriptCount& entry : *this)
    if (entry.Count > best->Count) best = &entry;
  return best->Script;
}

}  // namespace glyphtide
