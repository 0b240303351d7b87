// The charset (glyph names by glyph index), the Encoding (read and
// written only as a stub) and the FDSelect of a CFF font entry.
#pragma once

#include <vector>

#include "foundation/text.h"
#include "tables/cff/cff_index.h"

namespace glyphtide {

class TCFFCharset : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  int32_t GetCount() const { return static_cast<int32_t>(fGlyphNames.size()); }
  // Empty text for an index outside the charset.
  TText GetGlyphName(int32_t aIndex) const;
  // Grows the list with empty names up to aIndex.
  void SetGlyphName(int32_t aIndex, TTextView aName);
  void Add(TTextView aValue) { fGlyphNames.emplace_back(aValue); }
  void Clear() { fGlyphNames.clear(); }

  // Glyph 0 is ".notdef"; formats 0, 1 and 2 name the others by SID (a CID
  // font by "cid" and the number); other formats name no more glyphs.
  // Names stop at aGlyphCount; data past the table raise "Invalid CFF charset".
  void LoadFromStream(TFontReader& aReader, int32_t aGlyphCount, bool aIsCID);
  // Format 0: the SID of every name from glyph 1 on (new names enter the
  // String INDEX, reduced to PostScript-name characters).
  void SaveToStream(TCFFBytes& aOut) const;

 private:
  std::vector<TText> fGlyphNames;
};

class TCFFEncoding : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  void LoadFromStream(TFontReader& aReader) { aReader.ReadUInt8(); }
  void SaveToStream(TCFFBytes& aOut) const { aOut.insert(aOut.end(), {0, 0}); }
};

class TCFFFDSelect : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  int32_t GetCount() const { return static_cast<int32_t>(fEntries.size()); }
  // The font-DICT index of glyph aIndex; 0 outside the list.
  int32_t GetItem(int32_t aIndex) const;

  // Formats 0 and 3, one entry per glyph; every index must name one of
  // aFDCount font DICTs, format 3's ranges ascend from glyph 0 to a
  // sentinel equal to aGlyphCount. Raises FontException otherwise.
  void LoadFromStream(TFontReader& aReader, int32_t aGlyphCount, int32_t aFDCount);
  [[noreturn]] void SaveToStream(TCFFBytes& aOut) const;

 private:
  std::vector<uint8_t> fEntries;
};

}  // namespace glyphtide
