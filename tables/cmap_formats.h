// Internal to the cmap subtable: the collector the format readers hand
// their mappings to, and the reader and writer of each format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/table_entries.h"
#include "foundation/format.h"
#include "tables/big_endian_bytes.h"
#include "tables/cmap_variation_sequences.h"

namespace glyphtide {

// Disjoint ranges of codes already mapped; a range added again yields only
// its codes that are new, so a hostile subtable costs at most one visit per
// code however its ranges overlap.
class TCmapCodeRanges {
 public:
  // Calls aNew(first, last) for each gap of [aFirst, aLast] not yet covered,
  // in ascending order, then covers the whole range. True when some code of
  // the range was covered before.
  template <class F>
  bool AddRange(uint32_t aFirst, uint32_t aLast, F&& aNew);

 private:
  template <class F>
  bool AddToMap(uint32_t aFirst, uint32_t aLast, F&& aNew);

  // Ranges that came in ascending order are kept in a vector (the usual
  // case, without an allocation per range); the first range out of order
  // moves them into the map.
  std::vector<std::pair<uint32_t, uint32_t>> fAscending;
  std::map<uint32_t, uint32_t> fRanges;  // first -> last
  bool fUsingMap = false;
};

// The kinds of problems a reader reports once per subtable.
enum class TCmapProblem { cpInvalidGlyph, cpOverlap, cpOutside, cpCount, cpRange, cpSelector, cpLimit, cpLast };

// Receives the mappings of one subtable being read: drops invalid glyphs
// and codes seen before, and reports each kind of problem once. Past
// aMaxMappings mappings it takes no more (warned once).
class TCmapMappingSink {
 public:
  TCmapMappingSink(uint16_t aFormat, uint32_t aInitialNumGlyphs, std::vector<TCharacterToGlyphIndexMapping>& aOut,
                   size_t aMaxMappings = std::numeric_limits<size_t>::max())
      : fFormat(aFormat), fInitialNumGlyphs(aInitialNumGlyphs), fOut(aOut), fMaxMappings(aMaxMappings) {}

  uint16_t Format() const { return fFormat; }
  // False (warned once) for a glyph not below the glyph count, or beyond 16 bits.
  bool ValidGlyph(uint32_t aGlyph);
  // The same test without the warning.
  bool GlyphInRange(uint64_t aGlyph) const {
    return aGlyph <= 0xFFFF && (fInitialNumGlyphs == 0 || aGlyph < fInitialNumGlyphs);
  }
  // Adds the mapping when its glyph is valid; the caller ensures the code is new.
  void Add(uint32_t aCode, uint32_t aGlyph) {
    if (ValidGlyph(aGlyph) && Room()) fOut.push_back(Mapping(aCode, aGlyph));
  }
  // Mappings the subtable may still take.
  size_t RoomLeft() const { return fOut.size() < fMaxMappings ? fMaxMappings - fOut.size() : 0; }
  // Codes of [aFirst, aLast] not mapped before, each through aGlyph(code)
  // (which answers -1 to skip the code); codes mapped before give the
  // overlap warning once.
  template <class F>
  void AddRange(uint32_t aFirst, uint32_t aLast, F&& aGlyph);
  // AddRange for codes whose glyphs are all out of range (aGlyph the
  // first): the same warnings, without a step per code.
  void AddRangeOutOfRange(uint32_t aFirst, uint32_t aLast, uint32_t aGlyph);
  // aText with its arguments, the first time this kind of problem occurs.
  void WarnOnce(TCmapProblem aProblem, TTextView aText, const TFormatArgs& aArgs);
  size_t Count() const { return fOut.size(); }
  // Room for aCount more mappings, so that a large subtable fills its list
  // without reallocations.
  void Reserve(size_t aCount) { fOut.reserve(fOut.size() + std::min(aCount, RoomLeft())); }

 private:
  // False (warned once) when full.
  bool Room();
  void WarnOverlap(uint32_t aFirst, uint32_t aLast);
  static TCharacterToGlyphIndexMapping Mapping(uint32_t aCode, uint32_t aGlyph) {
    TCharacterToGlyphIndexMapping mapping;
    mapping.Character = static_cast<int32_t>(aCode);
    mapping.GlyphIndex = static_cast<uint16_t>(aGlyph);
    return mapping;
  }

  uint16_t fFormat;
  uint32_t fInitialNumGlyphs;
  std::vector<TCharacterToGlyphIndexMapping>& fOut;
  size_t fMaxMappings;
  TCmapCodeRanges fSeen;
  bool fWarned[static_cast<int>(TCmapProblem::cpLast)] = {};
};

template <class F>
bool TCmapCodeRanges::AddRange(uint32_t aFirst, uint32_t aLast, F&& aNew) {
  if (!fUsingMap) {
    if (fAscending.empty() || aFirst > fAscending.back().second) {
      aNew(aFirst, aLast);
      if (!fAscending.empty() && aFirst == fAscending.back().second + 1) {
        fAscending.back().second = aLast;
      } else {
        fAscending.emplace_back(aFirst, aLast);
      }
      return false;
    }
    fRanges.insert(fAscending.begin(), fAscending.end());
    fAscending.clear();
    fUsingMap = true;
  }
  return AddToMap(aFirst, aLast, aNew);
}

template <class F>
bool TCmapCodeRanges::AddToMap(uint32_t aFirst, uint32_t aLast, F&& aNew) {
  bool overlapped = false;
  uint32_t first = aFirst, last = aLast;
  auto it = fRanges.upper_bound(aFirst);
  if (it != fRanges.begin()) {
    auto before = std::prev(it);
    if (before->second >= aFirst || (aFirst > 0 && before->second == aFirst - 1)) it = before;
  }
  uint32_t next = aFirst;  // first code of the range not yet visited
  bool done = false;
  while (it != fRanges.end() && !done && it->first <= aLast + 1) {
    const uint32_t rangeFirst = it->first, rangeLast = it->second;
    if (rangeLast >= aFirst && rangeFirst <= aLast) overlapped = true;
    if (rangeFirst > next) aNew(next, rangeFirst - 1);
    if (rangeLast >= aLast) done = true;
    if (rangeLast >= next) next = rangeLast + 1;
    first = std::min(first, rangeFirst);
    last = std::max(last, rangeLast);
    it = fRanges.erase(it);
  }
  if (!done && next <= aLast) aNew(next, aLast);
  fRanges.emplace(first, last);
  return overlapped;
}

template <class F>
void TCmapMappingSink::AddRange(uint32_t aFirst, uint32_t aLast, F&& aGlyph) {
  const bool overlapped = fSeen.AddRange(aFirst, aLast, [&](uint32_t aFrom, uint32_t aTo) {
    for (uint32_t code = aFrom; Room(); ++code) {
      const int64_t glyph = aGlyph(code);
      if (glyph >= 0) Add(code, static_cast<uint32_t>(glyph));
      if (code == aTo) break;
    }
  });
  if (overlapped) WarnOverlap(aFirst, aLast);
}

// The readers: aSubTable is the window from the subtable's format field to
// the end of the cmap table, positioned after the format field.
void ReadCmapFormat0(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage);
void ReadCmapFormat2(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage);
void ReadCmapFormat4(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage);
void ReadCmapFormat6(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage);
void ReadCmapFormat12(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage);
void ReadCmapFormat14(TFontReader& aSubTable, TCmapMappingSink& aSink, TUnicodeVariationSequences& aOut);

// The writers: aMappings sorted by character, one mapping per character.
// Each appends the whole subtable, format field included.
void WriteCmapFormat0(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut);
void WriteCmapFormat2(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut);
void WriteCmapFormat4(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut);
void WriteCmapFormat6(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut);
void WriteCmapFormat12(uint16_t aFormat, std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                       TBigEndianBytes& aOut);
void WriteCmapFormat14(const std::vector<TVariationSequence>& aSequences, TBigEndianBytes& aOut);

}  // namespace glyphtide
