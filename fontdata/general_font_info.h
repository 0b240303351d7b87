// One record per face of a font file (names, weight, italic flag, font
// kind), filled from the name and OS/2 tables when font files are examined.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "fontdata/number_list.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TGeneralFontInfoItem : public TObjectEx {
 public:
  const TText& FullFontNameKnownByWindows() const { return FFullFontNameKnownByWindows; }
  const TText& PreferredFontFamilyName() const { return FPreferredFontFamilyName; }
  const TText& FontNameForRegistry() const { return FFontNameForRegistry; }
  const TText& FontFamilyName() const { return FFontFamilyName; }
  const TText& PreferredFontStyle() const { return FPreferredFontStyle; }
  const TText& FontStyle() const { return FFontStyle; }
  const TText& FullFontName() const { return FFullFontName; }
  const TText& Copyright() const { return FCopyright; }

  // The style, full name, typographic names and registry name are stored
  // trimmed; the others as given.
  void SetFullFontNameKnownByWindows(TTextView aValue) { FFullFontNameKnownByWindows = TText(aValue); }
  void SetPreferredFontFamilyName(TTextView aValue) { FPreferredFontFamilyName = Trim(aValue); }
  void SetFontNameForRegistry(TTextView aValue) { FFontNameForRegistry = Trim(aValue); }
  void SetFontFamilyName(TTextView aValue) { FFontFamilyName = TText(aValue); }
  void SetPreferredFontStyle(TTextView aValue) { FPreferredFontStyle = Trim(aValue); }
  void SetFontStyle(TTextView aValue) { FFontStyle = Trim(aValue); }
  void SetFullFontName(TTextView aValue) { FFullFontName = Trim(aValue); }
  void SetCopyright(TTextView aValue) { FCopyright = TText(aValue); }

  bool Selected = false;
  uint16_t FontSelection = 0;
  uint16_t Weight = 0;
  uint8_t Italic = 0;
  bool IsRegular = false;
  bool IsSymbol = false;
  TFontDataType FVFontType = fdtUnknown;

 private:
  TText FFullFontNameKnownByWindows;
  TText FPreferredFontFamilyName;
  TText FFontNameForRegistry;
  TText FFontFamilyName;
  TText FPreferredFontStyle;
  TText FFontStyle;
  TText FFullFontName;
  TText FCopyright;
};

class TGeneralFontInfoList : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TGeneralFontInfoItem& Add();
  // An index outside the list raises EListError.
  TGeneralFontInfoItem& GetGeneralFontInfo(int32_t aIndex) const;
  void Delete(int32_t aIndex);
  void Clear() { fItems.clear(); }
  // Removes every record for which an earlier record has the same family
  // name (exact text), weight and italic flag.
  void RemoveFNTDuplicates();

 private:
  std::vector<std::unique_ptr<TGeneralFontInfoItem>> fItems;
};

}  // namespace glyphtide
