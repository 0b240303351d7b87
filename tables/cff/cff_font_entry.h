// One font of a CFF font (and one font DICT of a CID font): its Top and
// Private DICT values, charset, charstrings, subroutines, FDSelect and
// FDArray, and the Top and Private DICT readers that fill it.
#pragma once

#include <memory>
#include <vector>

#include "fontdata/int_geometry.h"
#include "fontdata/matrix.h"
#include "tables/cff/cff_char_strings.h"
#include "tables/cff/cff_charset.h"
#include "tables/cff/cff_index.h"

namespace glyphtide {

class TFontContainer;
class TOutlineBase;
class TTableCmap;
class TCFFFontEntry;

using TCFFFontEntryList = std::vector<std::unique_ptr<TCFFFontEntry>>;

class TCFFFDArray : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  int32_t GetCount() const { return static_cast<int32_t>(fEntries.size()); }
  TCFFFontEntry& GetItem(int32_t aIndex) const { return *fEntries[static_cast<size_t>(aIndex)]; }
  // One entry per font DICT of the INDEX at the reader's position;
  // aFontReader is the whole font (offsets in the DICTs refer to it).
  void LoadFromStream(const TFontReader& aFontReader, TFontReader& aReader);
  [[noreturn]] void SaveToStream(TCFFBytes& aOut) const;

 private:
  TCFFFontEntryList fEntries;
};

// The save work of one entry: what goes at the three offsets.
struct TCFFFontEntrySaveStreams {
  TCFFBytes fCharSetStream;
  TCFFBytes fCharStringStream;
  TCFFBytes fEncodingStream;
  TCFFBytes fSubroutineStream;
  TCFFBytes fPrivateDictStream;
};

// The offsets one Top DICT read.
struct TCFFTopDICT {
  int64_t fOffsetCharSet = 0;
  int64_t fOffsetCharStrings = 0;
  int64_t fOffsetFDArray = 0;
  int64_t fOffsetFDSelect = 0;
};

class TCFFFontEntry : public TCFFObject {
 public:
  TCFFFontEntry(TCFFFont* aParent);
  ~TCFFFontEntry() override;

  TText fVersion, fCopyright, fFullFontName, fFamilyName, fWeight;
  TText fFontName;
  bool fIsFixedPitch = false;
  double fItalicAngle = 0;
  int32_t fUnderlinePosition = -100;
  int32_t fUnderlineThickness = 50;
  int32_t fCharStringType = 2;
  TRect fFontBBox;  // left, bottom, right, top; empty by default
  // Charstring units to font units while loading (FontMatrix x UnitsPerEm);
  // the FontMatrix itself while saving.
  TCM Matrix2;
  bool fHasFontMatrix = false;  // read from a DICT
  bool fIsCID = false;
  double fBlueScale = 0.039625;
  double fBlueShift = 7;
  double fBlueFuzz = 1;
  double fExpansionFactor = 0.06;
  bool fForceBold = false;
  int32_t fDefaultWidthX = 0;
  int32_t fNominalWidthX = 0;
  // The font whose glyphs are written; not owned.
  TFontContainer* fFontContainer = nullptr;

  TCFFCharset& CharSet() { return fCharSet; }
  const TCFFCharset& CharSet() const { return fCharSet; }
  TCFFCharStrings& CharStrings() { return fCharStrings; }
  TCFFSubroutines& SubRoutines() { return fSubr; }
  const TCFFSubroutines& SubRoutines() const { return fSubr; }
  TCFFEncoding& Encoding() { return fEncoding; }
  TCFFFDSelect& FDSelect() { return fFDSelect; }
  TCFFFDArray& FDArray() { return fFDArray; }
  const TText& Name() const { return fFontName; }
  void SetName(TTextView aName) { fFontName = TText(aName); }
  int32_t GlyphCount() const { return fCharStrings.GetCount(); }

  // --- cff_dict_reader.cpp
  // Applies one Top DICT (aIsFontDict: one font DICT of an FDArray, which
  // applies FontName, FontMatrix and Private only); then loads the
  // CharStrings, FDArray, FDSelect and charset it points at.
  void LoadFromStream(const TFontReader& aFontReader, std::span<const uint8_t> aDict, bool aIsFontDict = false);

  // --- cff_glyph_outline.cpp
  // Appends the outline of glyph aIndex to aOutline; aCmap resolves the
  // standard-encoding codes of accented composites. Raises FontException
  // for a charstring that cannot be drawn.
  void GetGlyphOutline(int32_t aIndex, const TTableCmap* aCmap, TOutlineBase& aOutline);

  // --- cff_font_writer.cpp
  // The charstring of every glyph of fFontContainer at the font's layer.
  void SaveCharStrings(TCFFBytes& aOut);
  // Charset, charstrings and Private DICT into the save streams, and the
  // Top DICT once into a sink so that its strings enter the String INDEX.
  void PrepareForSave();
  // The Top DICT data; aAssumedOffset is where the Top DICT INDEX starts.
  void SaveDictToStream(TCFFBytes& aOut, int64_t aAssumedOffset);
  void SavePrivateDict(TCFFBytes& aOut) const;
  // Charset, CharStrings and Private DICT, each at its offset (aOut
  // holds everything before them); a mismatch raises.
  void SaveToStream(TCFFBytes& aOut) const;

  int64_t fOffsetCharset = 0;
  int64_t fOffsetCharStrings = 0;
  int64_t fOffsetPrivate = 0;

 private:
  void ReadPrivateDict(const TFontReader& aFontReader, int64_t aSize, int64_t aOffset);
  void LoadReferencedData(const TFontReader& aFontReader, const TCFFTopDICT& aTopDict);
  void ApplyFontMatrix(const double (&aValues)[6]);

  TCFFCharset fCharSet;
  TCFFCharStrings fCharStrings;
  TCFFSubroutines fSubr;
  TCFFEncoding fEncoding;
  TCFFFDSelect fFDSelect;
  TCFFFDArray fFDArray;
  std::unique_ptr<TCFFFontEntrySaveStreams> fSaveStreams;
  int64_t fStartOfPrivateDict = 0;
};

}  // namespace glyphtide
