// Typed writers into a growing memory block: the plain binary writer puts
// the little-endian payloads back to back, the serializer adds a type tag,
// a size for variable-sized values and a separator after every value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/serializer_tokens.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EWriteException, Exception);

class TCustomWriter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EWriteException)

  static constexpr int64_t kBlockSize = 65536;

  // Starts with an empty, zero-filled block of 64 KB.
  TCustomWriter();

  int64_t Size() const { return fSize; }
  // The capacity of the block: grows by 64 KB, or by the size of a single
  // append larger than 65535 bytes.
  int64_t Capacity() const { return fMaxSize; }
  std::string AsRawByteString() const;
  std::vector<uint8_t> GetBytes() const;

  virtual void WriteRaw(const void* aData, int64_t aSize);
  virtual void WriteTokenType(TTokenType aTag, int64_t aSize) {}
  virtual void WriteSeparator(TTokenType aTag) {}

  virtual void WriteNull() = 0;
  virtual void WriteAnsiChar(char aAnsiChar) = 0;
  // 8-bit texts: the bytes as they stand (the program writes Latin-1).
  virtual void WriteAnsiString(std::string_view aAnsiString) = 0;
  virtual void WriteBoolean(bool aBoolean) = 0;
  virtual void WriteByte(uint8_t aByte) = 0;
  virtual void WriteCardinal(uint32_t aCardinal) = 0;
  virtual void WriteData(const void* aData, int64_t aSize) = 0;
  virtual void WriteExtended(double aExtended) = 0;
  virtual void WriteInteger(int32_t aInteger) = 0;
  virtual void WriteInt64(int64_t aInt64) = 0;
  virtual void WriteRawByteString(std::string_view aRawByteString) = 0;
  virtual void WriteShortInt(int8_t aShortInt) = 0;
  virtual void WriteSingle(float aSingle) = 0;
  virtual void WriteSmallInt(int16_t aSmallInt) = 0;
  virtual void WriteWideChar(char16_t aWideChar) = 0;
  virtual void WriteString(TTextView aString) = 0;
  virtual void WriteWord(uint16_t aWord) = 0;
  virtual void WriteUInt64(uint64_t aUInt64) = 0;

 private:
  std::vector<uint8_t> fDataOrg;
  int64_t fSize = 0;
  int64_t fMaxSize = 0;
};

class TBinaryWriter : public TCustomWriter {
 public:
  void WriteNull() override;
  void WriteAnsiChar(char aAnsiChar) override;
  void WriteAnsiString(std::string_view aAnsiString) override;
  void WriteBoolean(bool aBoolean) override;
  void WriteByte(uint8_t aByte) override;
  void WriteCardinal(uint32_t aCardinal) override;
  void WriteData(const void* aData, int64_t aSize) override;
  void WriteExtended(double aExtended) override;
  void WriteInteger(int32_t aInteger) override;
  void WriteInt64(int64_t aInt64) override;
  void WriteRawByteString(std::string_view aRawByteString) override;
  void WriteShortInt(int8_t aShortInt) override;
  void WriteSingle(float aSingle) override;
  void WriteSmallInt(int16_t aSmallInt) override;
  void WriteWideChar(char16_t aWideChar) override;
  void WriteString(TTextView aString) override;
  void WriteWord(uint16_t aWord) override;
  void WriteUInt64(uint64_t aUInt64) override;

 private:
  void WriteValue(TTokenType aTag, const void* aData, int64_t aSize);
};

// Each value: the tag byte, a 32-bit little-endian size for the tags "A",
// "U", "W", "r" and "x", the payload, then the separator "|".
class TBinarySerializer : public TBinaryWriter {
 public:
  // Raises EWriteException for a value of 4 GiB or more.
  void WriteTokenType(TTokenType aTag, int64_t aSize) override;
  void WriteSeparator(TTokenType aTag) override;
};

}  // namespace glyphtide
