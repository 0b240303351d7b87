/*
 * Stores colour palettes, finds colours in them by index or by nearness, and moves them to and
 * from project streams. A list owns its palettes and reads or writes them through each palette's
 * own stream methods. Saving uses the current form only and writes no version, so the caller has
 * to keep the version and hand it to the loaders. The loaders check the bytes left before they
 * allocate or assign.
 */
#include "container/font_palette.h"

#include <array>

#include "fontdata/color_functions.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/object_list.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// Accepts 0 to aCount - 1. Insertions pass Count() + 1 so that the end is allowed too: with 3
// entries, inserting at 3 appends, while deleting at 3 raises.
void CheckIndex(int32_t aIndex, int32_t aCount) {
  if (aIndex < 0 || aIndex >= aCount)
    RaiseErrorAs<EObjectListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
}

// Opaque colours as 0xAARRGGBB. The position is the entry index in a fresh palette, so reordering
// them changes which colour an index means.
constexpr std::array<TAlphaColor, 19> kDefaultColors = {
    0xFF000000, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF7B00, 0xFFFFD438,
    0xFFFFF000, 0xFF08FF00, 0xFF99FF00, 0xFFB2F23D, 0xFF00FFF0, 0xFF00DDFF, 0xFFA7F5F0,
    0xFF0040FF, 0xFF0088FF, 0xFFBB00FF, 0xFFFF0088, 0xFFFF67B2};

int32_t Channel(TAlphaColor aColor, int aShift) { return static_cast<int32_t>((aColor >> aShift) & 0xFF); }

}  // namespace

TFontColor& TFontPalette::Items(int32_t aIndex) {
  CheckIndex(aIndex, Count());
  return fColors[static_cast<size_t>(aIndex)];
}

const TFontColor& TFontPalette::Items(int32_t aIndex) const {
  CheckIndex(aIndex, Count());
  return fColors[static_cast<size_t>(aIndex)];
}

void TFontPalette::Insert(int32_t aIndex, TAlphaColor aColor) {
  CheckIndex(aIndex, Count() + 1);
  fColors.insert(fColors.begin() + aIndex, {aColor});
}

// Later entries move down by one, so an index stored elsewhere then means the next colour.
void TFontPalette::Delete(int32_t aIndex) {
  CheckIndex(aIndex, Count());
  fColors.erase(fColors.begin() + aIndex);
}

void TFontPalette::Assign(const TFontPalette& aPalette) {
  ForegroundColor = aPalette.ForegroundColor;
  BackgroundColor = aPalette.BackgroundColor;
  fColors = aPalette.fColors;
}

// The foreground entry is valid without being in fColors, so a true result is not enough to call
// Items.
bool TFontPalette::ValidIndex(int32_t aIndex) const {
  return (aIndex >= 0 && aIndex < Count()) || aIndex == kForegroundPaletteEntry;
}

TAlphaColor TFontPalette::GetColor(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) return 0xFF000000;
  // Must precede the array access, since 0xFFFF would index past the stored colours.
  if (aIndex == kForegroundPaletteEntry) return ForegroundColor;
  return fColors[static_cast<size_t>(aIndex)].Color;
}

int32_t TFontPalette::FindClosestColor(TAlphaColor aColor) const {
  // The starting value 196608 is above the largest possible distance, 3 * 255 * 255 = 195075, so
  // the first entry is always taken.
  int32_t best = 0x30000, result = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TAlphaColor entry = fColors[static_cast<size_t>(i)].Color;
    int32_t distance = 0;
    for (const int shift : {16, 8, 0}) {
      const int32_t d = Channel(entry, shift) - Channel(aColor, shift);
      // Squared differences are summed: 0x808080 against 0x7F8082 gives 1 + 0 + 4 = 5.
      distance += d * d;
    }
    if (distance < best) {
      best = distance;
      result = i;
    }
  }
  return result;
}

// This order is what LoadFromStream expects: count, foreground, background, then the entries.
void TFontPalette::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  WriteCardinal(aStream, ForegroundColor);
  WriteCardinal(aStream, BackgroundColor);
  for (const TFontColor& color : fColors) WriteCardinal(aStream, color.Color);
}

void TFontPalette::LoadFromStream(TStream& aStream, int32_t aVersion) {
  std::vector<TFontColor> colors;
  if (aVersion >= kPaletteStreamVersion) {
    const int32_t count = ReadCheckedCount(aStream, 4);
    // Two fixed colours and four bytes per entry: 3 entries need 20 bytes. Checked before the
    // first assignment, so a stream that is too short leaves the palette unchanged.
    RequireStreamBytes(aStream, 8 + int64_t{count} * 4);
    ForegroundColor = ReadCardinal(aStream);
    BackgroundColor = ReadCardinal(aStream);
    colors.resize(static_cast<size_t>(count));
    for (TFontColor& color : colors) color.Color = ReadCardinal(aStream);
  } else {
    // The older form starts with a two-byte count and two four-byte colours.
    RequireStreamBytes(aStream, 10);
    const uint16_t count = ReadUInt16BE(aStream);
    RequireStreamBytes(aStream, 8 + int64_t{count} * 4);
    // Only these two are stored as TColor and need converting; the entries below are already alpha
    // colours.
    ForegroundColor = ColorToAlphaColor(static_cast<TColor>(ReadInt32BE(aStream)));
    BackgroundColor = ColorToAlphaColor(static_cast<TColor>(ReadInt32BE(aStream)));
    colors.resize(count);
    for (TFontColor& color : colors) color.Color = ReadUInt32BE(aStream);
  }
  fColors = std::move(colors);
}

TFontPalette& TPalettesList::Items(int32_t aIndex) const {
  CheckIndex(aIndex, Count());
  return *fPalettes[static_cast<size_t>(aIndex)];
}

// Palettes are allocated singly, so the reference stays valid while the list grows, until that
// palette is deleted or the list is cleared, assigned or reloaded.
TFontPalette& TPalettesList::Add() { return *fPalettes.emplace_back(std::make_unique<TFontPalette>()); }

TFontPalette& TPalettesList::Insert(int32_t aIndex) {
  CheckIndex(aIndex, Count() + 1);
  return **fPalettes.insert(fPalettes.begin() + aIndex, std::make_unique<TFontPalette>());
}

// Destroys the palette. Deleting palette 0 makes the next one decide which entry indexes are
// valid.
void TPalettesList::Delete(int32_t aIndex) {
  CheckIndex(aIndex, Count());
  fPalettes.erase(fPalettes.begin() + aIndex);
}

void TPalettesList::Assign(const TPalettesList& aSource) {
  // Without this test, Clear would empty the source before it is copied.
  if (&aSource == this) return;
  Clear();
  for (const auto& palette : aSource.fPalettes) Add().Assign(*palette);
}

void TPalettesList::SaveToStream(TStream& aStream) const {
  // The count takes 16 bits, so the form has room for at most 65535 palettes.
  WriteUInt16BE(aStream, Count());
  for (const auto& palette : fPalettes) palette->SaveToStream(aStream);
}

void TPalettesList::LoadFromStream(TStream& aStream, int32_t aVersion) {
  RequireStreamBytes(aStream, 2);
  const uint16_t count = ReadUInt16BE(aStream);
  // Even an empty palette takes 12 bytes, or 10 in the older form, so 4 palettes need at least 48
  // or 40. A false count fails here, before any palette is created.
  RequireStreamBytes(aStream, int64_t{count} * (aVersion >= kPaletteStreamVersion ? 12 : 10));
  std::vector<std::unique_ptr<TFontPalette>> palettes;
  for (uint16_t i = 0; i < count; ++i)
    palettes.emplace_back(std::make_unique<TFontPalette>())->LoadFromStream(aStream, aVersion);
  fPalettes = std::move(palettes);
}

// Appends behind existing entries and leaves the foreground and background colours alone.
void AddDefaultColors(TFontPalette& aPalette) {
  for (const TAlphaColor color : kDefaultColors) aPalette.Add(color);
}

}  // namespace glyphtide
