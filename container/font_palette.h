// The colour palettes of a font: each palette a list of colours addressed
// by entry index, with a foreground and a background colour; palette 0
// defines the valid entry indexes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/alpha_color.h"
#include "foundation/streams.h"

namespace glyphtide {

// The entry index of the text (foreground) colour.
inline constexpr int32_t kForegroundPaletteEntry = 0xFFFF;
// The current form of the palette stream records.
inline constexpr int32_t kPaletteStreamVersion = 20;

struct TFontColor {
  TAlphaColor Color = 0;
};

class TFontPalette {
 public:
  TFontPalette() = default;

  int32_t Count() const { return static_cast<int32_t>(fColors.size()); }
  TFontColor& Items(int32_t aIndex);
  const TFontColor& Items(int32_t aIndex) const;
  void Add(TAlphaColor aColor) { fColors.push_back({aColor}); }
  // Index errors outside 0..Count.
  void Insert(int32_t aIndex, TAlphaColor aColor);
  void Delete(int32_t aIndex);
  void Clear() { fColors.clear(); }
  void Assign(const TFontPalette& aPalette);

  // 0 <= aIndex < Count, and the foreground entry.
  bool ValidIndex(int32_t aIndex) const;
  // The foreground colour for its entry; opaque black for other invalid ones.
  TAlphaColor GetColor(int32_t aIndex) const;
  // The entry nearest to aColor by red, green and blue (alpha ignored); the
  // earlier entry on ties, 0 for an empty palette.
  int32_t FindClosestColor(TAlphaColor aColor) const;

  TAlphaColor ForegroundColor = 0xFF000000;
  TAlphaColor BackgroundColor = 0xFFFFFFFF;

  void SaveToStream(TStream& aStream) const;
  // Forms below kPaletteStreamVersion keep big-endian values and older
  // special colours. A count the stream cannot hold raises EReadError.
  void LoadFromStream(TStream& aStream, int32_t aVersion);

 private:
  std::vector<TFontColor> fColors;
};

class TPalettesList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fPalettes.size()); }
  // Index errors outside the list.
  TFontPalette& Items(int32_t aIndex) const;
  TFontPalette& Add();
  TFontPalette& Insert(int32_t aIndex);
  void Delete(int32_t aIndex);
  void Clear() { fPalettes.clear(); }
  void Assign(const TPalettesList& aSource);

  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Palette 0's ValidIndex; false without palettes.
  bool ValidEntryIndex(int32_t aIndex) const { return Count() > 0 && fPalettes[0]->ValidIndex(aIndex); }

  void SaveToStream(TStream& aStream) const;
  // Reads into a fresh list and replaces this one only when all is read.
  void LoadFromStream(TStream& aStream, int32_t aVersion);

 private:
  std::vector<std::unique_ptr<TFontPalette>> fPalettes;
};

// The 19 colours of the palette a font without one gets.
void AddDefaultColors(TFontPalette& aPalette);

}  // namespace glyphtide
