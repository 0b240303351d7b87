/*
 * Appends typed values to one growing block. The typed methods turn their argument into bytes and
 * hand them to WriteValue, which calls the token hook, WriteRaw and the separator hook in that
 * order. The hooks are empty in the base class, so the plain writer emits payloads alone, while
 * TBinarySerializer uses them to frame each value for TBinaryDeSerializer. WriteRaw is where the
 * block grows and fSize advances.
 */
#include "foundation/binary_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace glyphtide {

namespace {

// The little-endian bytes of a fixed-size value.
template <class T>
std::array<uint8_t, sizeof(T)> LittleEndian(T aValue) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::array<uint8_t, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &aValue, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

}  // namespace

// The vector is kept at the full capacity fMaxSize; fSize marks the used part, and the getters
// copy only that.
TCustomWriter::TCustomWriter() : fDataOrg(kBlockSize, 0), fMaxSize(kBlockSize) {}

std::string TCustomWriter::AsRawByteString() const {
  return std::string(reinterpret_cast<const char*>(fDataOrg.data()), static_cast<size_t>(fSize));
}

std::vector<uint8_t> TCustomWriter::GetBytes() const {
  return std::vector<uint8_t>(fDataOrg.begin(), fDataOrg.begin() + fSize);
}

void TCustomWriter::WriteRaw(const void* aData, int64_t aSize) {
  if (aSize <= 0) return;
  if (fMaxSize < fSize + aSize) {
    // One step is enough, since an append of up to 65535 bytes fits into a new 65536-byte block.
    // With 65530 bytes used, appending 10 raises the capacity from 65536 to 131072.
    fMaxSize += aSize > 65535 ? aSize : kBlockSize;
    fDataOrg.resize(static_cast<size_t>(fMaxSize), 0);
  }
  std::memcpy(fDataOrg.data() + fSize, aData, static_cast<size_t>(aSize));
  fSize += aSize;
}

void TBinaryWriter::WriteValue(TTokenType aTag, const void* aData, int64_t aSize) {
  // Comes first so that a value too large for the serializer raises before any of its bytes are
  // appended.
  WriteTokenType(aTag, aSize);
  WriteRaw(aData, aSize);
  WriteSeparator(aTag);
}

// Type fixes the payload width, which has to match what the reader's ReadFixed takes for the same
// tag.
#define GLYPHTIDE_WRITE_FIXED(Name, Type, Tag)   \
  void TBinaryWriter::Name(Type aValue) {        \
    const auto bytes = LittleEndian(aValue);     \
    WriteValue(Tag, bytes.data(), sizeof(Type)); \
  }

GLYPHTIDE_WRITE_FIXED(WriteAnsiChar, char, ttAnsiChar)
GLYPHTIDE_WRITE_FIXED(WriteByte, uint8_t, ttByte)
GLYPHTIDE_WRITE_FIXED(WriteCardinal, uint32_t, ttCardinal)
GLYPHTIDE_WRITE_FIXED(WriteExtended, double, ttExtended)
GLYPHTIDE_WRITE_FIXED(WriteInteger, int32_t, ttInteger)
GLYPHTIDE_WRITE_FIXED(WriteInt64, int64_t, ttInt64)
GLYPHTIDE_WRITE_FIXED(WriteShortInt, int8_t, ttShortInt)
GLYPHTIDE_WRITE_FIXED(WriteSingle, float, ttSingle)
GLYPHTIDE_WRITE_FIXED(WriteSmallInt, int16_t, ttSmallInt)
GLYPHTIDE_WRITE_FIXED(WriteWideChar, char16_t, ttWideChar)
GLYPHTIDE_WRITE_FIXED(WriteWord, uint16_t, ttWord)
GLYPHTIDE_WRITE_FIXED(WriteUInt64, uint64_t, ttUInt64)

#undef GLYPHTIDE_WRITE_FIXED

void TBinaryWriter::WriteNull() {
  WriteTokenType(ttNull, 0);
  WriteSeparator(ttNull);
}

void TBinaryWriter::WriteBoolean(bool aBoolean) {
  const uint8_t byte = aBoolean ? 1 : 0;
  WriteValue(ttBoolean, &byte, 1);
}

void TBinaryWriter::WriteAnsiString(std::string_view aAnsiString) {
  WriteValue(ttAnsiString, aAnsiString.data(), static_cast<int64_t>(aAnsiString.size()));
}

void TBinaryWriter::WriteRawByteString(std::string_view aRawByteString) {
  WriteValue(ttRawByteString, aRawByteString.data(), static_cast<int64_t>(aRawByteString.size()));
}

void TBinaryWriter::WriteData(const void* aData, int64_t aSize) { WriteValue(ttData, aData, aSize); }

void TBinaryWriter::WriteString(TTextView aString) {
  std::vector<uint8_t> bytes;
  bytes.reserve(aString.size() * 2);
  for (const char16_t c : aString) {
    // Splitting each unit low byte first makes the result independent of the host's byte order.
    // The size passed on counts bytes, not characters: "Hi" becomes 48 00 69 00 with size 4.
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  WriteValue(ttString, bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TBinarySerializer::WriteTokenType(TTokenType aTag, int64_t aSize) {
  // The size field has 32 bits, so 4294967295 is the largest size accepted. The test applies to
  // fixed-size tags too, though they store no size.
  if (aSize < 0 || aSize > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    RaiseError(u"WriteTokenType: Value too large for the format");
  }
  const uint8_t tag = static_cast<uint8_t>(aTag);
  WriteRaw(&tag, 1);
  if (HasVariableSize(aTag)) {
    const auto size = LittleEndian(static_cast<uint32_t>(aSize));
    WriteRaw(size.data(), 4);
  }
}

void TBinarySerializer::WriteSeparator(TTokenType) { WriteRaw(&kSerializerSeparator, 1); }

}  // namespace glyphtide
