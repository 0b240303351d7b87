// Typed readers over a memory block: the plain binary reader reads raw
// little-endian values of fixed size; the deserializer reads the tagged
// format of TBinarySerializer with type checks and widening conversions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/serializer_tokens.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EReadException, Exception);

// Every read is checked against the bytes left before anything is copied
// or allocated; a failing read consumes nothing.
class TCustomReader : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EReadException)

  // Reads a borrowed block, which must outlive the reader.
  TCustomReader(const void* aData, int64_t aSize);
  // Reads a block the reader owns.
  explicit TCustomReader(std::vector<uint8_t> aData);

  int64_t Size() const { return fSize; }
  int64_t Position() const { return fPos; }
  int64_t Remaining() const { return fSize - fPos; }

  // Raise "InternalRead: Insufficient data available" and "InternalPeek:
  // Insufficient data available" when fewer than aCount bytes are left.
  void InternalRead(void* aDestination, int64_t aCount);
  void InternalPeek(void* aDestination, int64_t aCount) const;

  virtual char ReadAnsiChar() = 0;
  virtual std::string ReadAnsiString() = 0;
  virtual bool ReadBoolean() = 0;
  virtual uint8_t ReadByte() = 0;
  virtual uint32_t ReadCardinal() = 0;
  // Reads stored raw data into aData; returns the number of bytes stored.
  virtual int64_t ReadData(void* aData, int64_t aSize) = 0;
  virtual double ReadExtended() = 0;
  virtual int32_t ReadInteger() = 0;
  virtual int64_t ReadInt64() = 0;
  virtual std::string ReadRawByteString() = 0;
  virtual int8_t ReadShortInt() = 0;
  virtual float ReadSingle() = 0;
  virtual int16_t ReadSmallInt() = 0;
  virtual char16_t ReadWideChar() = 0;
  virtual TText ReadString() = 0;
  // The UTF-16 text read.
  TText ReadWideString() { return ReadString(); }
  virtual uint16_t ReadWord() = 0;
  virtual uint64_t ReadUInt64() = 0;
  virtual void ReadNull() = 0;

 protected:
  virtual void ReadSeparator(TTokenType aTag) {}
  // Reports the tag and size of the next value; the plain reader leaves
  // the expected tag and a size of 0 in place.
  virtual void ReadTokenType(TTokenType& aTag, int64_t& aSize) {}

 private:
  std::vector<uint8_t> fOwned;
  const uint8_t* fData;
  int64_t fSize;
  int64_t fPos = 0;
};

// Without tags every value reads its own type's width; variable-sized
// values read as empty, so this pair is for fixed-size values only.
class TBinaryReader : public TCustomReader {
 public:
  using TCustomReader::TCustomReader;

  char ReadAnsiChar() override;
  std::string ReadAnsiString() override { return ReadAnsiString(-1); }
  // Reads at most aLimit bytes of the stored text (no limit when negative);
  // the rest of the value is skipped.
  std::string ReadAnsiString(int64_t aLimit);
  bool ReadBoolean() override;
  uint8_t ReadByte() override;
  uint32_t ReadCardinal() override;
  // A stored value larger than aSize raises and writes nothing.
  int64_t ReadData(void* aData, int64_t aSize) override;
  double ReadExtended() override;
  int32_t ReadInteger() override;
  int64_t ReadInt64() override;
  std::string ReadRawByteString() override { return ReadRawByteString(-1); }
  std::string ReadRawByteString(int64_t aLimit);
  int8_t ReadShortInt() override;
  float ReadSingle() override;
  int16_t ReadSmallInt() override;
  char16_t ReadWideChar() override;
  TText ReadString() override;
  uint16_t ReadWord() override;
  uint64_t ReadUInt64() override;
  void ReadNull() override;

 private:
  // The tag and size of the next value; aDefaultSize is the size when the
  // format stores none.
  TTokenType BeginValue(TTokenType aExpected, int64_t& aSize, int64_t aDefaultSize = 0);
  [[noreturn]] void Mismatch(TTokenType aFound, TTokenType aExpected);
  // The integer value of an integer tag, zero- or sign-extended.
  uint64_t ReadUnsignedAs(TTokenType aFound);
  int64_t ReadSignedAs(TTokenType aFound);
  bool IsUnsignedTag(TTokenType aTag) const;
  bool IsSignedTag(TTokenType aTag) const;
  std::string ReadBytes(int64_t aSize, int64_t aLimit);
  template <class T>
  T ReadFixed();
};

class TBinaryDeSerializer : public TBinaryReader {
 public:
  using TBinaryReader::TBinaryReader;

  // The next tag, not consumed.
  TTokenType NextTokenType() const;

 protected:
  // Raises "Expecting "|"" when the next byte is not the separator.
  void ReadSeparator(TTokenType aTag) override;
  void ReadTokenType(TTokenType& aTag, int64_t& aSize) override;
};

}  // namespace glyphtide
