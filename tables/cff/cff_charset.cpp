/*
 * Turns the charset table into one name per glyph and the FDSelect table into one font DICT index
 * per glyph, and writes the charset back. Names pass through the parent font in both directions:
 * loading looks string ids up there, so the String INDEX must already be loaded, and saving may
 * add strings to it, so the charset must be saved before that INDEX.
 */
#include "tables/cff/cff_charset.h"

#include <algorithm>

#include "fontdata/font_exception.h"
#include "fontdata/postscript_names.h"
#include "tables/cff/cff_font.h"

namespace glyphtide {

namespace {

[[noreturn]] void InvalidCharset() { RaiseFontException(u"Invalid CFF charset"); }
[[noreturn]] void InvalidFDSelect() { RaiseFontException(u"Invalid CFF FDSelect"); }

}  // namespace

TText TCFFCharset::GetGlyphName(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount()) return {};
  return fGlyphNames[static_cast<size_t>(aIndex)];
}

void TCFFCharset::SetGlyphName(int32_t aIndex, TTextView aName) {
  if (aIndex < 0) return;
  if (aIndex >= GetCount()) fGlyphNames.resize(static_cast<size_t>(aIndex) + 1);
  fGlyphNames[static_cast<size_t>(aIndex)] = TText(aName);
}

void TCFFCharset::LoadFromStream(TFontReader& aReader, int32_t aGlyphCount, bool aIsCID) {
  Clear();
  if (aGlyphCount <= 0) return;
  fGlyphNames.reserve(static_cast<size_t>(aGlyphCount));
  Add(u".notdef");
  // The number stays 32 bits wide, so first + i cannot wrap to a low string id when a range runs
  // past 65535.
  auto name = [&](uint32_t aNumber) {
    Add(aIsCID ? u"cid" + IntToText(aNumber) : fParent->GetStringBySID(static_cast<int32_t>(aNumber)));
  };
  const uint8_t format = aReader.ReadUInt8();
  if (aReader.Failed()) InvalidCharset();
  if (format == 0) {
    // Glyph 0 is not stored, so 5 glyphs need 4 records, or 8 bytes. Checking them all here lets
    // the loop read without testing Failed.
    if (!aReader.CheckRecords(static_cast<size_t>(aGlyphCount - 1), 2)) InvalidCharset();
    while (GetCount() < aGlyphCount) name(aReader.ReadUInt16());
  } else if (format == 1 || format == 2) {
    while (GetCount() < aGlyphCount) {
      const uint32_t first = aReader.ReadUInt16();
      // This counts the names after the first: first 10 and left 3 name four glyphs, 10 to 13.
      // Each range therefore adds at least one name and the outer loop ends.
      const uint32_t left = format == 1 ? aReader.ReadUInt8() : aReader.ReadUInt16();
      if (aReader.Failed()) InvalidCharset();
      for (uint32_t i = 0; i <= left && GetCount() < aGlyphCount; ++i) name(first + i);
    }
  }
}

void TCFFCharset::SaveToStream(TCFFBytes& aOut) const {
  aOut.push_back(0);
  for (int32_t i = 1; i < GetCount(); ++i) {
    const int32_t sid = fParent->SetStringBySID(FilterPostScriptName(fGlyphNames[static_cast<size_t>(i)]));
    // High byte first: string id 391 becomes the bytes 1 and 135. SetStringBySID raises above
    // 64999, so two bytes are enough.
    aOut.push_back(static_cast<uint8_t>(sid >> 8));
    aOut.push_back(static_cast<uint8_t>(sid & 0xFF));
  }
}

int32_t TCFFFDSelect::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount()) return 0;
  return fEntries[static_cast<size_t>(aIndex)];
}

void TCFFFDSelect::LoadFromStream(TFontReader& aReader, int32_t aGlyphCount, int32_t aFDCount) {
  fEntries.clear();
  const uint8_t format = aReader.ReadUInt8();
  if (aReader.Failed()) InvalidFDSelect();
  if (format == 0) {
    const std::span<const uint8_t> entries = aReader.ReadSpan(static_cast<size_t>(std::max(aGlyphCount, 0)));
    if (aReader.Failed()) InvalidFDSelect();
    fEntries.assign(entries.begin(), entries.end());
  } else if (format == 3) {
    const uint16_t ranges = aReader.ReadUInt16();
    // Two ranges take 8 bytes from here: a 2-byte start and 3 bytes per range. The check asks for
    // 6, so the loop still tests Failed.
    if (!aReader.CheckRecords(ranges, 3) || ranges == 0) InvalidFDSelect();
    uint32_t first = aReader.ReadUInt16();
    if (first != 0) InvalidFDSelect();
    fEntries.reserve(static_cast<size_t>(std::max(aGlyphCount, 0)));
    for (uint16_t i = 0; i < ranges; ++i) {
      const uint8_t fd = aReader.ReadUInt8();
      const uint32_t next = aReader.ReadUInt16();
      // The end of one range is the start of the next. With 8 glyphs, start 0, then fd 1 up to 5
      // and fd 0 up to 8 give five entries of 1 and three of 0. Requiring next > first keeps next
      // - first from wrapping.
      if (aReader.Failed() || next <= first || next > static_cast<uint32_t>(aGlyphCount)) InvalidFDSelect();
      fEntries.insert(fEntries.end(), next - first, fd);
      first = next;
    }
    if (first != static_cast<uint32_t>(aGlyphCount)) InvalidFDSelect();
  } else {
    RaiseError(u"Unsupported FDSelect format!");
  }
  for (const uint8_t fd : fEntries)
    if (fd >= aFDCount) InvalidFDSelect();
}

void TCFFFDSelect::SaveToStream(TCFFBytes&) const { RaiseError(u"Writing of CID fonts not supported yet!"); }

}  // namespace glyphtide
