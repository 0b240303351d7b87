// A CFF font as the 'CFF ' table holds it: its font entries, the String
// INDEX and the global subroutines. Reading keeps the first font of the
// set; writing needs exactly one entry.
#pragma once

#include <memory>

#include "tables/cff/cff_font_entry.h"
#include "tables/cff/cff_strings.h"

namespace glyphtide {

// The last string id a CFF font may use.
inline constexpr int32_t kCFFMaxStringID = 64999;

class TBaseLayerInstance;

class TCFFFont : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  TCFFFont();
  ~TCFFFont() override;

  int32_t GetCount() const { return static_cast<int32_t>(fFonts.size()); }
  TCFFFontEntry& GetItem(int32_t aIndex) const { return *fFonts[static_cast<size_t>(aIndex)]; }
  TCFFFontEntry& AddEntry();
  void Clear() { fFonts.clear(); }

  int32_t UnitsPerEm() const { return fUnitsPerEm; }
  void SetUnitsPerEm(int32_t aValue) { fUnitsPerEm = aValue; }
  TCFFStringIndex& NonStdStrings() { return fNonStdStrings; }
  TCFFSubroutines& SubrsGlobal() { return fSubrsGlobal; }
  const TCFFSubroutines& SubrsGlobal() const { return fSubrsGlobal; }
  // The design-space location whose glyph layers are written.
  TBaseLayerInstance& LayerInstance() const { return *fLayerInstance; }

  // Negative: empty; 0..390 standard; 391 + n the n-th String INDEX entry (empty when none).
  TText GetStringBySID(int32_t aSID) const;
  // A standard string's SID, else 391 + its String INDEX number.
  int32_t SetStringBySID(TTextView aString);

  // The whole font from the reader's first byte (UnitsPerEm set before).
  void LoadFromStream(const TFontReader& aReader);
  void SaveToStream(TCFFBytes& aOut);

 private:
  TCFFFontEntryList fFonts;
  TCFFStringIndex fNonStdStrings;
  TCFFSubroutines fSubrsGlobal;
  int32_t fUnitsPerEm = 1000;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
};

}  // namespace glyphtide
