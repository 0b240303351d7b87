// The base of every sfnt table object, and the two tables that keep their
// bytes as they are. A table reads itself from, and writes itself to, a
// stream that holds exactly the table's bytes; the stream position at the
// call is the table's first byte. Directory, padding and checksums belong
// to the font reader and writer.
#pragma once

#include <memory>

#include "fontdata/tag.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontTable : public TObjectEx {
 public:
  // The tag as given: at most four characters, not padded.
  explicit TFontTable(const TTag& aTableTag) : fTableTag(aTableTag) {}

  const TTag& TableTag() const { return fTableTag; }

  virtual void LoadFromStream(TStream& aStream) = 0;
  virtual void SaveToStream(TStream& aStream) const = 0;
  virtual bool IsEmpty() const { return false; }

  // Copies aSource's stream form into this table (its SaveToStream, then
  // this table's LoadFromStream); the tag is not copied.
  void Assign(const TFontTable& aSource);
  // For another table: the same bytes from SaveToStream, whatever the tags.
  // For any other object: identity.
  bool Equals(const TObjectEx* aObj) const override;

 private:
  TTag fTableTag;
};

// Creates a table object of a class chosen at run time.
using TFontTableClass = std::unique_ptr<TFontTable> (*)(const TTag& aTableTag);

template <class T>
std::unique_ptr<TFontTable> CreateFontTable(const TTag& aTableTag) {
  return std::make_unique<T>(aTableTag);
}

// Raw table bytes for the tables that keep them in memory.
class TStreamTable : public TFontTable {
 public:
  explicit TStreamTable(const TTag& aTableTag);

  TMemoryStream& MemoryStream() const { return *fStream; }

  void Clear() { fStream->Clear(); }
  // All of aStream from its first byte, whatever its position.
  void LoadFromStream(TStream& aStream) override;
  // All the bytes at aStream's position.
  void SaveToStream(TStream& aStream) const override;
  // aCount bytes from aStream's position; aCount <= 0 copies all of aStream
  // from its first byte. A stream holding fewer bytes raises EReadError
  // before anything is copied.
  void CopyFrom(TStream& aStream, int64_t aCount);

 private:
  std::unique_ptr<TMemoryStream> fStream;
};

// A table the program does not model (unknown or hinting tables), kept
// unchanged so that it is written back and kept in the project stream.
class TTableStream : public TFontTable {
 public:
  explicit TTableStream(const TTag& aTableTag);

  TMemoryStream& Stream() const { return *fStream; }

  // All of aStream from its first byte.
  void LoadFromStream(TStream& aStream) override;
  // All the bytes; nothing for an empty table.
  void SaveToStream(TStream& aStream) const override;
  // Project form: an int32 little-endian byte count, then the bytes. A count
  // <= 0 reads nothing; a count beyond the stream's end raises EReadError
  // before anything is copied, leaving the table empty.
  void LoadFromStreamEx(TStream& aStream);
  void SaveToStreamEx(TStream& aStream) const;

 private:
  std::unique_ptr<TMemoryStream> fStream;
};

}  // namespace glyphtide
