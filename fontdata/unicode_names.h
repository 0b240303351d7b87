// The Unicode character database: the program's reading of UnicodeData.txt,
// one TUnicodeMapping per listed code point, sorted by code point, with the
// canonical decomposition pairs used for composition.
#pragma once

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "fontdata/unicode_mapping.h"
#include "foundation/streams.h"

namespace glyphtide {

class TIntegerList;

class TCanonical {
 public:
  int32_t fUnicodeValue = 0;
  int32_t fDecompositionMapping1 = 0;
  int32_t fDecompositionMapping2 = 0;
};

class TCanonicals : public TObjectEx {
 public:
  void Add(const TCanonical& aCanonical);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TCanonical& operator[](int32_t aIndex) const { return fItems[aIndex]; }

  // The first pair of the code point, or none.
  const TCanonical* ByCodePoint(int32_t aCodePoint) const;
  // The first pair with both mappings equal (the composition of two code
  // points into one), or none.
  const TCanonical* Find(int32_t aDecompositionMapping1, int32_t aDecompositionMapping2) const;

 private:
  std::vector<TCanonical> fItems;
  std::unordered_map<int32_t, size_t> fByCodePoint;
  std::unordered_map<uint64_t, size_t> fByMappings;
};

class TUnicodeNames : public TObjectEx {
 public:
  // Raises EFOpenError when the file cannot be opened.
  void LoadFromFile(const std::filesystem::path& aFilename);
  // Reads the text from the stream's position and replaces the entries.
  void LoadFromStream(TStream& aData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodeMapping& operator[](int32_t aIndex) const { return fItems[aIndex]; }
  const std::vector<TUnicodeMapping>& Items() const { return fItems; }
  const TCanonicals& Canonicals() const { return fCanonicals; }

  // The entry of the code point, or none. Code points inside the ranges
  // that the file gives by their first and last code point (ideographs,
  // Hangul syllables, ...) have no entry of their own.
  const TUnicodeMapping* GetUnicodeCodePointInfo(int32_t aIndex) const;
  const TUnicodeMapping* UnicodeCodePointInfo(int32_t aIndex) const { return GetUnicodeCodePointInfo(aIndex); }
  // The "<..., First>" entry of the range holding the code point, or none;
  // answers such code points without an entry per character.
  const TUnicodeMapping* GetUnicodeRangeInfo(int32_t aIndex) const;

  // The name of the code point, empty when it has no entry.
  TText GetUnicode(int64_t aIndex) const;
  TText Unicode(int64_t aIndex) const { return GetUnicode(aIndex); }

  // "Latin capital letter A" for U+0041; empty when unknown. For a symbol
  // font, values above EFFF are first taken through the ANSI code page.
  TText GetCharacterDescription(int64_t aCharMapping, bool aIsSymbol) const;
  // The description of the character's general category; empty for symbol
  // fonts and unknown code points.
  TText GetCharacterGeneralCategory(int64_t aCharMapping, bool aIsSymbol) const;

  // The code point of the next entry (after aPreviousUnicodeValue, or before
  // it when searching backward) whose name contains aSearchString, or equals
  // it with aFindWholeWordsOnly; -1 when none.
  int32_t SearchPartOfName(TTextView aSearchString, int64_t aPreviousUnicodeValue, bool aMatchCase,
                           bool aFindWholeWordsOnly, bool aSearchBackward) const;

 private:
  void ParseUnicodeData(const std::vector<TText>& aLines);
  void BuildCanonicals();

  std::vector<TUnicodeMapping> fItems;
  TCanonicals fCanonicals;
  // Indexes of the "First" entries of the ranges, with their last code point.
  std::vector<std::pair<size_t, int32_t>> fRanges;
};

// The process-wide character database, none while the font data are not
// created (see font_data_module.h).
const TUnicodeNames* UnicodeNames();

// True for blanks, controls, format characters and the other code points
// that show no ink. Uses aNames, else the process-wide database.
bool IsInvisibleCodepoint(int64_t aValue, const TUnicodeNames* aNames = UnicodeNames());

// True when both code points have an entry of the same general category;
// a code point without an entry (or without a database) differs from all.
bool SameGeneralCategory(int32_t aCodePoint1, int32_t aCodePoint2, const TUnicodeNames* aNames = UnicodeNames());

// Sorts the code points by canonical combining class, ascending; entries of
// equal class keep their order. A code point without an entry compares
// equal to every other, so nothing moves across it.
void NFCReorder(TIntegerList& aList, const TUnicodeNames* aNames = UnicodeNames());

// The Arabic modifier combining marks U+0654, 0655, 0658, 06DC, 06E3, 06E7,
// 06E8, 08D3 and 08F3.
bool IsArabicModifierMark(int32_t aCodepoint);

// Reorders the marks after the base (the first entry) for Arabic shaping,
// after NFCReorder: shaddas (class 33) first, then the modifier marks of
// class 230 and then of class 220 to the front of their run. Code points
// without an entry count as class 0. The list must not be empty.
void ReorderArabicMarks(TIntegerList& aList, const TUnicodeNames* aNames = UnicodeNames());

}  // namespace glyphtide
