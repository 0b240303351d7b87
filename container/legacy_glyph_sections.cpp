/*
 * Walks the older stream's two glyph sections and hands each record to the single-glyph loaders,
 * pairing records with glyphs by index. The outline section carries a list of end offsets and is
 * repositioned after each record; the properties section has none, so each record begins where the
 * previous one stopped. Both check version and count before BeginUpdate, and both close the update
 * bracket on success and on failure.
 */
#include "container/legacy_glyph_streams.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

[[noreturn]] void RaiseSectionError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Older glyph section with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

// The records' ends, after the list, ascending and inside the stream.
void CheckEndOffsets(const TIntegerList& aEnds, int64_t aSectionStart, int64_t aListEnd, int64_t aStreamSize) {
  // Ends count from the section's start, so the first may not lie before the list's own length.
  // With a list ending 20 bytes in, ends 20, 50, 90 pass and 19 raises. Sums are 64-bit, so a
  // large end cannot wrap.
  int64_t previous = aListEnd - aSectionStart;
  for (int32_t end : aEnds) {
    if (end < previous || aSectionStart + end > aStreamSize) RaiseSectionError(u"record end", end);
    previous = end;
  }
}

}  // namespace

void LoadGlyphOutlinesFromStreamTL13(TFontContainer& aFont, TStream& aStream, bool aUpdate) {
  // Taken before the version is read, because the end offsets include the version and the list.
  const int64_t start = aStream.Position();
  RequireStreamBytes(aStream, 4);
  const auto version = static_cast<int32_t>(ReadUInt32BE(aStream));
  if (version < 1 || version > kLegacyGlyphVersionMax) RaiseSectionError(u"version", version);
  TIntegerList ends;
  ends.LoadFromStreamTL13(aStream);
  // Fewer records than glyphs is accepted; the glyphs beyond the list are left alone.
  if (ends.Count() > aFont.Count()) RaiseSectionError(u"glyph count", ends.Count());
  CheckEndOffsets(ends, start, aStream.Position(), aStream.Size());
  aFont.BeginUpdate();
  try {
    // A separate pass, so that every listed glyph is marked as loading before the first outline
    // goes in.
    for (int32_t i = 0; i < ends.Count(); ++i) aFont.Glyph(i)->DoStateChange({gsLoading}, {});
    for (int32_t i = 0; i < ends.Count(); ++i) {
      LoadGlyphOutlineFromProjectStreamTL13(*aFont.Glyph(i), aStream, version);
      if (aStream.Position() > start + ends[i]) RaiseSectionError(u"record overrunning its end", i);
      // Skips whatever the loader left unread, so the next record starts at its listed place. If a
      // record ends at 90 and reading stopped at 84, six bytes are passed over.
      aStream.SetPosition(start + ends[i]);
    }
  } catch (...) {
    // Outlines loaded before the failure stay, so the bracket is closed and the composite
    // connections are set up in the same order as on success before the error goes on.
    aFont.EndUpdate(aUpdate);
    aFont.InitCompositeConnections();
    throw;
  }
  aFont.EndUpdate(aUpdate);
  aFont.InitCompositeConnections();
}

void LoadGlyphPropsFromStreamTL13(TFontContainer& aFont, TStream& aStream, int32_t aGlyphCount) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  // Version 0 ends the section after these four bytes, before aGlyphCount is even checked.
  if (version == 0) return;
  if (version < 1 || version > kLegacyGlyphVersionMax) RaiseSectionError(u"version", version);
  if (aGlyphCount < 0 || aGlyphCount > aFont.Count()) RaiseSectionError(u"glyph count", aGlyphCount);
  RequireStreamBytes(aStream, 4);
  aStream.Seek(4, soCurrent);
  aFont.BeginUpdate();
  try {
    for (int32_t i = 0; i < aGlyphCount; ++i) LoadPropertiesFromStreamTL13(*aFont.Glyph(i), aStream, version);
  } catch (...) {
    aFont.EndUpdate(true);
    throw;
  }
  aFont.EndUpdate(true);
}

}  // namespace glyphtide
