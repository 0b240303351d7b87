/*
 * Gives tables copying and comparing through their stream form, and implements the two raw tables
 * that each wrap one TMemoryStream. Assign and Equals rely on the virtual SaveToStream and
 * LoadFromStream, so a derived table gets both without code of its own. The raw tables empty
 * themselves before a counted read, so a count larger than the source leaves them empty.
 */
#include "fontdata/font_table.h"

#include "fontdata/font_stream_blocks.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

// Copies exactly aCount bytes from aSource's position into aTarget, or
// raises EReadError before copying when fewer remain.
void CopyExactly(TMemoryStream& aTarget, TStream& aSource, int64_t aCount) {
  if (aSource.Remaining() < aCount) throw EReadError(u"Stream read error");
  aTarget.CopyFrom(aSource, aCount);
}

}  // namespace

void TFontTable::Assign(const TFontTable& aSource) {
  TMemoryStream buffer;
  aSource.SaveToStream(buffer);
  // Saving leaves the position behind the last byte, while a table expects its first byte at the
  // position of the call.
  buffer.SetPosition(0);
  LoadFromStream(buffer);
}

bool TFontTable::Equals(const TObjectEx* aObj) const {
  const auto* other = dynamic_cast<const TFontTable*>(aObj);
  // A null pointer or an object that is not a table ends here with false.
  if (!other) return aObj == this;
  TMemoryStream mine;
  TMemoryStream theirs;
  SaveToStream(mine);
  other->SaveToStream(theirs);
  return SameMemoryStreamContent(mine, theirs);
}

TStreamTable::TStreamTable(const TTag& aTableTag) : TFontTable(aTableTag), fStream(std::make_unique<TMemoryStream>()) {}

void TStreamTable::LoadFromStream(TStream& aStream) { fStream->LoadFromStream(aStream); }

void TStreamTable::SaveToStream(TStream& aStream) const { fStream->SaveToStream(aStream); }

void TStreamTable::CopyFrom(TStream& aStream, int64_t aCount) {
  Clear();
  if (aCount <= 0) {
    aStream.SetPosition(0);
    aCount = aStream.Size();
  }
  if (aCount > 0) CopyExactly(*fStream, aStream, aCount);
}

TTableStream::TTableStream(const TTag& aTableTag) : TFontTable(aTableTag), fStream(std::make_unique<TMemoryStream>()) {}

void TTableStream::LoadFromStream(TStream& aStream) { fStream->LoadFromStream(aStream); }

void TTableStream::SaveToStream(TStream& aStream) const {
  if (fStream->Size() > 0) fStream->SaveToStream(aStream);
}

void TTableStream::LoadFromStreamEx(TStream& aStream) {
  fStream->Clear();
  const int32_t count = ReadInteger(aStream);
  // The guard matters because CopyFrom takes a count of 0 as the whole source stream.
  if (count > 0) CopyExactly(*fStream, aStream, count);
}

void TTableStream::SaveToStreamEx(TStream& aStream) const {
  WriteInteger(aStream, static_cast<int32_t>(fStream->Size()));
  fStream->SaveToStream(aStream);
}

}  // namespace glyphtide
