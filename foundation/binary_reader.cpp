/*
 * Decodes typed values from a memory block in a fixed sequence: BeginValue settles the tag and
 * size, the payload is read according to that tag, and ReadSeparator closes the value. The plain
 * reader inherits empty hooks, so the tag stays the expected one and each method takes its own
 * type's branch. TBinaryDeSerializer overrides the hooks to consume the stored tag, size and
 * separator, which is what brings the conversion branches into play. The read position moves in
 * InternalRead alone, so values must be read in the order they were written.
 */
#include "foundation/binary_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace glyphtide {

// A negative size counts as an empty block.
TCustomReader::TCustomReader(const void* aData, int64_t aSize)
    : fData(static_cast<const uint8_t*>(aData)), fSize(std::max<int64_t>(0, aSize)) {}

// fOwned has to stay declared before fData and fSize, which are initialised from it after aData
// has been moved away.
TCustomReader::TCustomReader(std::vector<uint8_t> aData)
    : fOwned(std::move(aData)), fData(fOwned.data()), fSize(static_cast<int64_t>(fOwned.size())) {}

void TCustomReader::InternalRead(void* aDestination, int64_t aCount) {
  // Comparing with the bytes left, not adding aCount to fPos, keeps a huge count from overflowing.
  // With 10 bytes and fPos at 8, a count of 3 exceeds the 2 left and raises before fPos changes.
  if (aCount < 0 || aCount > fSize - fPos) RaiseError(u"InternalRead: Insufficient data available");
  // An empty block may have a null data pointer, which must not reach memcpy even for zero bytes.
  if (aCount == 0) return;
  std::memcpy(aDestination, fData + fPos, static_cast<size_t>(aCount));
  fPos += aCount;
}

void TCustomReader::InternalPeek(void* aDestination, int64_t aCount) const {
  if (aCount < 0 || aCount > fSize - fPos) RaiseError(u"InternalPeek: Insufficient data available");
  if (aCount > 0) std::memcpy(aDestination, fData + fPos, static_cast<size_t>(aCount));
}

// Goes through a byte array because the payload may sit at any alignment. The stored bytes 34 12
// give 0x1234 on either byte order, since a big-endian host reverses them first.
template <class T>
T TBinaryReader::ReadFixed() {
  static_assert(std::is_trivially_copyable_v<T>);
  uint8_t bytes[sizeof(T)];
  InternalRead(bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

TTokenType TBinaryReader::BeginValue(TTokenType aExpected, int64_t& aSize, int64_t aDefaultSize) {
  // Both presets must come before the hook: the plain reader's ReadTokenType leaves them as they
  // are, and they then decide which branch the caller takes and how much it reads.
  TTokenType tag = aExpected;
  aSize = aDefaultSize;
  ReadTokenType(tag, aSize);
  return tag;
}

// Must not return: callers leave their result variable unset in the branch that ends here.
void TBinaryReader::Mismatch(TTokenType aFound, TTokenType aExpected) {
  RaiseError(u"Unable to convert \"%s\" to \"%s\"",
             {TText(1, static_cast<char16_t>(aFound)), TText(1, static_cast<char16_t>(aExpected))});
}

bool TBinaryReader::IsUnsignedTag(TTokenType aTag) const {
  return aTag == ttByte || aTag == ttWord || aTag == ttCardinal || aTag == ttUInt64;
}

bool TBinaryReader::IsSignedTag(TTokenType aTag) const {
  return aTag == ttShortInt || aTag == ttSmallInt || aTag == ttInteger || aTag == ttInt64;
}

// Signed tags share the case of their width and are zero-extended, so a stored ShortInt of -1
// comes back as 255. That is harmless only where the caller narrows to the same width. Any other
// tag falls into the 8-byte default, so callers check for an integer tag first.
uint64_t TBinaryReader::ReadUnsignedAs(TTokenType aFound) {
  switch (aFound) {
    case ttByte:
    case ttShortInt:
      return ReadFixed<uint8_t>();
    case ttWord:
    case ttSmallInt:
      return ReadFixed<uint16_t>();
    case ttCardinal:
    case ttInteger:
      return ReadFixed<uint32_t>();
    default:
      return ReadFixed<uint64_t>();
  }
}

int64_t TBinaryReader::ReadSignedAs(TTokenType aFound) {
  switch (aFound) {
    case ttShortInt:
      return ReadFixed<int8_t>();
    case ttSmallInt:
      return ReadFixed<int16_t>();
    case ttInteger:
      return ReadFixed<int32_t>();
    case ttInt64:
      return ReadFixed<int64_t>();
    // Unsigned tags keep their value here, except a UInt64 of 2^63 or more, which turns negative.
    default:
      return static_cast<int64_t>(ReadUnsignedAs(aFound));
  }
}

// Consumes all aSize bytes whatever the limit, so that the position ends at the separator. With 10
// stored bytes and a limit of 4, it returns 4 and reads the other 6 into a scratch string.
std::string TBinaryReader::ReadBytes(int64_t aSize, int64_t aLimit) {
  // Checked before the strings are allocated: a damaged size field could otherwise request close
  // to 4 GiB.
  if (aSize > Remaining()) RaiseError(u"InternalRead: Insufficient data available");
  const int64_t count = aLimit >= 0 ? std::min(aSize, aLimit) : aSize;
  std::string bytes(static_cast<size_t>(count), '\0');
  InternalRead(bytes.data(), count);
  std::string skipped(static_cast<size_t>(aSize - count), '\0');
  InternalRead(skipped.data(), aSize - count);
  return bytes;
}

char TBinaryReader::ReadAnsiChar() {
  int64_t size;
  const TTokenType tag = BeginValue(ttAnsiChar, size);
  if (tag != ttAnsiChar) Mismatch(tag, ttAnsiChar);
  const char value = ReadFixed<char>();
  ReadSeparator(ttAnsiChar);
  return value;
}

std::string TBinaryReader::ReadAnsiString(int64_t aLimit) {
  int64_t size;
  const TTokenType tag = BeginValue(ttAnsiString, size);
  std::string value;
  if (tag == ttAnsiString) {
    value = ReadBytes(size, aLimit);
  } else if (tag == ttAnsiChar) {
    value = std::string(1, ReadFixed<char>());
  } else {
    Mismatch(tag, ttAnsiString);
  }
  ReadSeparator(ttAnsiString);
  return value;
}

bool TBinaryReader::ReadBoolean() {
  int64_t size;
  const TTokenType tag = BeginValue(ttBoolean, size);
  if (tag != ttBoolean) Mismatch(tag, ttBoolean);
  // Any nonzero byte counts as true.
  const bool value = ReadFixed<uint8_t>() != 0;
  ReadSeparator(ttBoolean);
  return value;
}

uint8_t TBinaryReader::ReadByte() {
  int64_t size;
  const TTokenType tag = BeginValue(ttByte, size);
  if (tag != ttByte && tag != ttShortInt) Mismatch(tag, ttByte);
  const uint8_t value = ReadFixed<uint8_t>();
  ReadSeparator(ttByte);
  return value;
}

int8_t TBinaryReader::ReadShortInt() {
  int64_t size;
  const TTokenType tag = BeginValue(ttShortInt, size);
  // The byte is reinterpreted, not range-checked: a stored Byte of 200 reads as -56.
  if (tag != ttByte && tag != ttShortInt) Mismatch(tag, ttShortInt);
  const int8_t value = ReadFixed<int8_t>();
  ReadSeparator(ttShortInt);
  return value;
}

uint32_t TBinaryReader::ReadCardinal() {
  int64_t size;
  const TTokenType tag = BeginValue(ttCardinal, size);
  // 64-bit tags are refused, as their values might not fit into 32 bits.
  if (tag != ttByte && tag != ttShortInt && tag != ttCardinal && tag != ttInteger && tag != ttWord &&
      tag != ttSmallInt) {
    Mismatch(tag, ttCardinal);
  }
  const auto value = static_cast<uint32_t>(ReadUnsignedAs(tag));
  ReadSeparator(ttCardinal);
  return value;
}

int32_t TBinaryReader::ReadInteger() {
  int64_t size;
  const TTokenType tag = BeginValue(ttInteger, size);
  int32_t value;
  // ttInteger can take the unsigned path because its width equals the result's, so the bits
  // survive the cast. A Cardinal above 2147483647 wraps: 4294967295 reads as -1.
  if (tag == ttCardinal || tag == ttInteger || tag == ttByte || tag == ttWord) {
    value = static_cast<int32_t>(ReadUnsignedAs(tag));
  } else if (tag == ttShortInt || tag == ttSmallInt) {
    value = static_cast<int32_t>(ReadSignedAs(tag));
  } else {
    Mismatch(tag, ttInteger);
  }
  ReadSeparator(ttInteger);
  return value;
}

int64_t TBinaryReader::ReadInt64() {
  int64_t size;
  const TTokenType tag = BeginValue(ttInt64, size);
  int64_t value;
  if (tag == ttUInt64 || tag == ttInt64 || tag == ttByte || tag == ttWord || tag == ttCardinal) {
    value = static_cast<int64_t>(ReadUnsignedAs(tag));
  } else if (tag == ttShortInt || tag == ttSmallInt || tag == ttInteger) {
    value = ReadSignedAs(tag);
  } else {
    Mismatch(tag, ttInt64);
  }
  ReadSeparator(ttInt64);
  return value;
}

uint64_t TBinaryReader::ReadUInt64() {
  int64_t size;
  const TTokenType tag = BeginValue(ttUInt64, size);
  if (!IsUnsignedTag(tag) && !IsSignedTag(tag)) Mismatch(tag, ttUInt64);
  const uint64_t value = ReadUnsignedAs(tag);
  ReadSeparator(ttUInt64);
  return value;
}

int16_t TBinaryReader::ReadSmallInt() {
  int64_t size;
  const TTokenType tag = BeginValue(ttSmallInt, size);
  int16_t value;
  // Only tags of at most 16 bits are accepted; a Word of 65535 reads as -1.
  if (tag == ttWord || tag == ttSmallInt || tag == ttByte) {
    value = static_cast<int16_t>(ReadUnsignedAs(tag));
  } else if (tag == ttShortInt) {
    value = static_cast<int16_t>(ReadSignedAs(tag));
  } else {
    Mismatch(tag, ttSmallInt);
  }
  ReadSeparator(ttSmallInt);
  return value;
}

uint16_t TBinaryReader::ReadWord() {
  int64_t size;
  const TTokenType tag = BeginValue(ttWord, size);
  if (tag != ttWord && tag != ttSmallInt && tag != ttByte && tag != ttShortInt) Mismatch(tag, ttWord);
  const auto value = static_cast<uint16_t>(ReadUnsignedAs(tag));
  ReadSeparator(ttWord);
  return value;
}

double TBinaryReader::ReadExtended() {
  int64_t size;
  const TTokenType tag = BeginValue(ttExtended, size);
  double value;
  if (tag == ttExtended) {
    value = ReadFixed<double>();
  } else if (tag == ttSingle) {
    value = ReadFixed<float>();
  } else if (IsUnsignedTag(tag)) {
    value = static_cast<double>(ReadUnsignedAs(tag));
  } else if (IsSignedTag(tag)) {
    value = static_cast<double>(ReadSignedAs(tag));
  } else {
    Mismatch(tag, ttExtended);
  }
  ReadSeparator(ttExtended);
  return value;
}

float TBinaryReader::ReadSingle() {
  int64_t size;
  const TTokenType tag = BeginValue(ttSingle, size);
  float value;
  // A stored ttExtended is refused, so a double is not silently narrowed. Integers beyond 2^24 may
  // be rounded: 16777217 becomes 16777216.
  if (tag == ttSingle) {
    value = ReadFixed<float>();
  } else if (IsUnsignedTag(tag)) {
    value = static_cast<float>(ReadUnsignedAs(tag));
  } else if (IsSignedTag(tag)) {
    value = static_cast<float>(ReadSignedAs(tag));
  } else {
    Mismatch(tag, ttSingle);
  }
  ReadSeparator(ttSingle);
  return value;
}

char16_t TBinaryReader::ReadWideChar() {
  int64_t size;
  const TTokenType tag = BeginValue(ttWideChar, size);
  char16_t value;
  if (tag == ttWideChar) {
    value = ReadFixed<char16_t>();
  } else if (tag == ttAnsiChar) {
    // Read as uint8_t so that 0xE9 widens to U+00E9; a signed char would be extended to 0xFFE9.
    value = ReadFixed<uint8_t>();
  } else {
    Mismatch(tag, ttWideChar);
  }
  ReadSeparator(ttWideChar);
  return value;
}

TText TBinaryReader::ReadString() {
  int64_t size;
  const TTokenType tag = BeginValue(ttString, size);
  TText value;
  if (tag == ttString || tag == ttWideString) {
    // An odd last byte is consumed with the value and dropped.
    const std::string bytes = ReadBytes(size, -1);
    value.resize(bytes.size() / 2);
    for (size_t i = 0; i < value.size(); ++i) {
      // Pairs the bytes low one first, so AC 20 gives 0x20AC. The casts to uint8_t keep a byte of
      // 0x80 or more from spilling ones into the high half.
      value[i] =
          static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
  } else if (tag == ttAnsiString) {
    value = FromLatin1(ReadBytes(size, -1));
  } else if (tag == ttAnsiChar) {
    value = TText(1, ReadFixed<uint8_t>());
  } else if (tag == ttWideChar) {
    value = TText(1, ReadFixed<char16_t>());
  } else {
    Mismatch(tag, ttString);
  }
  ReadSeparator(ttString);
  return value;
}

std::string TBinaryReader::ReadRawByteString(int64_t aLimit) {
  int64_t size;
  const TTokenType tag = BeginValue(ttRawByteString, size);
  if (tag != ttRawByteString) Mismatch(tag, ttRawByteString);
  std::string value = ReadBytes(size, aLimit);
  ReadSeparator(ttRawByteString);
  return value;
}

int64_t TBinaryReader::ReadData(void* aData, int64_t aSize) {
  int64_t size;
  // Without a stored size the plain reader reads the caller's size.
  const TTokenType tag = BeginValue(ttData, size, aSize);
  if (tag != ttData) Mismatch(tag, ttData);
  // Must precede the copy, which would otherwise run past the caller's buffer. A smaller value is
  // accepted: 6 stored bytes read into 8 return 6 and leave the last 2 untouched.
  if (size > aSize) {
    RaiseError(u"ReadData: Stored data of %d bytes do not fit into %d bytes",
               {static_cast<long long>(size), static_cast<long long>(aSize)});
  }
  InternalRead(aData, size);
  ReadSeparator(ttData);
  return size;
}

void TBinaryReader::ReadNull() {
  int64_t size;
  const TTokenType tag = BeginValue(ttNull, size);
  if (tag != ttNull) Mismatch(tag, ttNull);
  ReadSeparator(ttNull);
}

TTokenType TBinaryDeSerializer::NextTokenType() const {
  uint8_t tag;
  // Peeking leaves the position alone, so the next read sees the same tag. At the end of the data
  // this raises.
  InternalPeek(&tag, 1);
  return static_cast<TTokenType>(tag);
}

void TBinaryDeSerializer::ReadSeparator(TTokenType) {
  uint8_t separator;
  InternalRead(&separator, 1);
  // Every value ends with the same byte, whatever its tag, so a mismatch shows that the reader is
  // out of step with the stored sizes.
  if (separator != kSerializerSeparator) RaiseError(u"Expecting \"|\"");
}

void TBinaryDeSerializer::ReadTokenType(TTokenType& aTag, int64_t& aSize) {
  uint8_t tag;
  InternalRead(&tag, 1);
  aTag = static_cast<TTokenType>(tag);
  // Replaces the caller's default even for tags that store no size. An unknown tag byte is not
  // refused here but by the calling method's own tag test.
  aSize = 0;
  if (HasVariableSize(aTag)) {
    uint8_t size[4];
    InternalRead(size, 4);
    // Each byte is widened to uint32_t before shifting, as a top byte of 0x80 or more would
    // overflow a signed int. The bytes 00 01 00 00 give 256.
    aSize = static_cast<int64_t>(static_cast<uint32_t>(size[0]) | static_cast<uint32_t>(size[1]) << 8 |
                                 static_cast<uint32_t>(size[2]) << 16 | static_cast<uint32_t>(size[3]) << 24);
  }
}

}  // namespace glyphtide
