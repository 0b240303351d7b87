// The class section of the project stream and the class undo record.
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Name and comment lengths, the source byte and the glyph count.
constexpr int64_t kMinClassRecordSize = 4 + 4 + 1 + 4;
// Kind byte and position.
constexpr int64_t kMinUndoEntrySize = 1 + 4;

// Each undo entry starts with one of these values, which decides how LoadFromUndoStream reads the
// rest. A removed class carries its whole project record, while a class that only loses glyphs
// carries the short record of those glyphs.
enum : uint8_t { kUndoClassRemoved = 1, kUndoClassLosesGlyphs = 2 };

}  // namespace

// Loads in two passes that mirror SaveToProjectStream: first every class record, then every
// subclass section. The second pass starts once all classes are in the list and RebuildIds has
// run, so a subclass section is read against the complete list.
void TGlyphClassList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kMinClassRecordSize, u"glyph class");
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsUndefined);
    TGlyphClass* added = glyphClass.get();
    // The list takes ownership before the record is read, so added stays usable after the move.
    Add(std::move(glyphClass));
    added->LoadFromProjectStreamTL13(aStream);
  }
  RebuildIds();
  for (int32_t i = 0; i < count; ++i) Items(i)->SubClasses().LoadFromProjectStream(aStream);
  if (FeatureSet()->Version() < 5) UpgradeSingleClasses();
}

void TGlyphClassList::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TGlyphClass* glyphClass : *this) glyphClass->SaveToProjectStreamTL14(aStream);
  for (TGlyphClass* glyphClass : *this) glyphClass->SubClasses().SaveToProjectStream(aStream);
}

// The number of entries is known only after the loop, so a zero is written first and overwritten
// at the end. The stream must therefore be seekable, and its position goes back to the end for
// whatever is written next.
void TGlyphClassList::SaveToUndoStream(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  stream_bytes::WriteLittleEndian<4>(aStream, 0);
  uint32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphClass* glyphClass = Items(i);
    const TGlyphClassFlags flags = glyphClass->Flags();
    if (!flags.Contains(kgfHasGlyphsDeleting)) continue;
    const bool removed = flags.Contains(kgfMarkedForDeletion);
    stream_bytes::WriteLittleEndian<1>(aStream, removed ? kUndoClassRemoved : kUndoClassLosesGlyphs);
    // Positions are those in the list while the marked classes are still in it, in ascending
    // order. With A B C D and entries for B at 1 and D at 3, loading into A C gives A B C, then A
    // B C D; another order would put classes in wrong places.
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(i));
    if (removed)
      glyphClass->SaveToProjectStreamTL14(aStream);
    else
      glyphClass->SaveToUndoStream(aStream);
    ++count;
  }
  const int64_t endPosition = aStream.Position();
  aStream.SetPosition(countPosition);
  stream_bytes::WriteLittleEndian<4>(aStream, count);
  aStream.SetPosition(endPosition);
}

void TGlyphClassList::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinUndoEntrySize, u"glyph class undo entry");
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t kind = project_stream::ReadUInt8(aStream);
    const int32_t position = project_stream::ReadInt32(aStream);
    if (kind == kUndoClassRemoved) {
      // Insertion may also append, so a position equal to Count() is accepted here, whereas the
      // other kind needs an existing class and rejects it.
      if (position < 0 || position > Count())
        TOpenTypeFeatureSet::RaiseError(u"Undo/Redo data corrupted: Invalid class index %d", {position});
      auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsUndefined);
      glyphClass->LoadFromProjectStreamTL13(aStream);
      Insert(position, std::move(glyphClass));
    } else if (kind == kUndoClassLosesGlyphs) {
      if (position < 0 || position >= Count())
        TOpenTypeFeatureSet::RaiseError(u"Undo/Redo data corrupted: Invalid class index %d", {position});
      Items(position)->LoadFromUndoStream(aStream);
    } else {
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo data corrupted: Invalid class entry kind %d", {kind});
    }
  }
}

void TGlyphClassList::UpgradeSingleClasses() {
  for (TGlyphClass* glyphClass : *this) {
    const TGlyphClassSource source = glyphClass->Source();
    // Classes from the font or the user keep their source even when they hold exactly one glyph.
    if (glyphClass->Glyphs().Count() == 1 && source != gcsFont && source != gcsUser) glyphClass->SetSource(gcsSingle);
  }
}

}  // namespace glyphtide
