// Glyph-name lists: code points with their PostScript glyph names (the
// Adobe Glyph List For New Fonts, the names derived from the character
// database) and the list of legacy names with their newer form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/first_name_index.h"
#include "foundation/streams.h"

namespace glyphtide {

class TGlyphName {
 public:
  int32_t Codepoint = 0;
  TText GlyphName;
};

class TGlyphNames : public TObjectEx {
 public:
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fGlyphNames.size()); }
  const TGlyphName& Items(int32_t aIndex) const { return *fGlyphNames[aIndex]; }
  const TGlyphName& operator[](int32_t aIndex) const { return Items(aIndex); }

  // With aOverride the item of the code point gets the new name; otherwise,
  // and when there is none, a new item is appended (the list's sort flag is
  // left as it is).
  void AddName(int32_t aCodepoint, TTextView aName, bool aOverride);

  // Lines "hex code point;glyph name[;anything]"; bad lines are skipped and
  // nothing raises. The loads replace the list (UTF-8, or the file's
  // byte-order mark); OverrideFromFile renames listed code points and
  // appends new ones.
  void LoadFromStream(TStream& aStreamData);
  void LoadFromFile(const std::filesystem::path& aFilename);
  void OverrideFromFile(const std::filesystem::path& aFilename);
  // OverrideFromFile in two steps: the file's lines read now (none when it
  // cannot be read), applied later.
  static std::vector<TText> ReadOverrideLines(const std::filesystem::path& aFilename);
  void OverrideFromLines(const std::vector<TText>& aLines);

  void SortByCodepoint();
  // Ordinal order of the UTF-16 names; clears the sorted-by-code-point flag.
  void SortByGlyphName();
  bool SortedByCodepoint() const { return fSortedByCodepoint; }

  // The first item of the code point (the leftmost one when sorted), or none.
  const TGlyphName* GetItemByCodepoint(int32_t aCodepoint) const;
  // The code point's name, empty when unlisted.
  TText GetGlyphName(int32_t aCodepoint) const;
  // GetGlyphName as a view of the list's item, valid while the item stands.
  TTextView GlyphNameView(int32_t aCodepoint) const;
  // GetGlyphName, else "u" and at least four upper-case hexadecimal digits
  // for a Unicode scalar value, else empty.
  TText GetGlyphNameEx(int64_t aCharacterMapping) const;

  // The code point of the first item named exactly aGlyphName, else -1.
  int32_t GetUnicodeValueBasic(TTextView aGlyphName) const;
  // GetUnicodeValueBasic, else the name read as a number (decimal, "$" or
  // "0x" hexadecimal), else a "u"/"uni" name with four or more hexadecimal
  // digits of one scalar value; -1 when none of these reads it.
  int32_t GetUnicodeValue(TTextView aGlyphName) const;

  // The code point of the next item in list order (after
  // aPreviousUnicodeValue, or before it backward) whose name contains
  // aSearchString, or equals it with aFindWholeWordsOnly; -1 when none.
  int32_t SearchPartOfName(TTextView aSearchString, int64_t aPreviousUnicodeValue, bool aMatchCase,
                           bool aFindWholeWordsOnly, bool aSearchBackward) const;

  // Sorts by code point and writes a commented "%.4x;%s" line per item.
  // The file is written beside its old version and renamed over it; a
  // failed write raises EInOutError and leaves an old file whole.
  void SaveToFile(const std::filesystem::path& aFilename);
  // With more than one item: sorts by name and writes the neighbours that
  // share a name, or "No dupes!"; write errors raise as for SaveToFile.
  void SaveDupesToFile(const std::filesystem::path& aFilename);

 private:
  void ParseLines(const std::vector<TText>& aLines, bool aOverride);
  TGlyphName* FindItem(int32_t aCodepoint);
  // The first item of each name, built by the first search after a change
  // of names or order; the lock lets threads search one list at once. A
  // copy starts without an index.
  struct TNameIndex {
    TNameIndex() = default;
    TNameIndex(const TNameIndex& /*aSource*/) {}
    TNameIndex& operator=(const TNameIndex& /*aSource*/) {
      Items.Clear();
      Valid = false;
      return *this;
    }
    std::mutex Lock;
    TFirstNameIndex Items;
    bool Valid = false;
  };
  void NamesChanged() { fNameIndex.Valid = false; }
  TTextView NameOfItem(size_t aItem) const { return fGlyphNames[aItem]->GlyphName; }

  std::vector<std::unique_ptr<TGlyphName>> fGlyphNames;
  bool fSortedByCodepoint = false;
  mutable TNameIndex fNameIndex;
};

class TLegacyGlyphName {
 public:
  TText GlyphNameNew;
  TText GlyphNameOld;
};

class TLegacyGlyphNameList : public TObjectEx {
 public:
  // Lines "new name;old name[;comment]", replacing the list; lines without
  // an old name are skipped and nothing raises.
  void LoadFromFile(const std::filesystem::path& aFilename);
  void LoadFromStream(TStream& aStreamData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TLegacyGlyphName& operator[](int32_t aIndex) const { return *fItems[aIndex]; }

  // The new name of the first entry whose old name is aOldGlyphName, else empty.
  TText GetNewGlyphName(TTextView aOldGlyphName) const;

 private:
  void ParseLines(const std::vector<TText>& aLines);

  std::vector<std::unique_ptr<TLegacyGlyphName>> fItems;
};

// The process-wide glyph list (AGLFN), derived list and legacy list, none
// while the font data are not created (see font_data_module.h).
const TGlyphNames* AglfnGlyphList();
const TGlyphNames* DerivedGlyphNames();
const TLegacyGlyphNameList* LegacyGlyphNames();

}  // namespace glyphtide
