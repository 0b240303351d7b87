/*
 * Converts between TText and its stored forms: 8-bit characters, big-endian UTF-16 for sfnt data
 * and little-endian UTF-16 for the project stream. The sfnt and ANSI readers go through
 * ReadAvailableBytes, which shortens a request to what is there, while ReadString refuses a short
 * stream. The big-endian writers share WriteUnitsBE and differ in how they limit the text and
 * whether a length goes first.
 */
#include "fontdata/font_stream_text.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fontdata/ansi_code_page.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

// Reads up to aCount bytes, no more than the stream holds.
std::string ReadAvailableBytes(TStream& aStream, int64_t aCount) {
  // A negative count becomes 0 here, so ReadUnicodeBE can pass on a negative length without a test
  // of its own.
  const int64_t count = std::clamp<int64_t>(aCount, 0, aStream.Remaining());
  std::string bytes(static_cast<size_t>(count), '\0');
  // Read reports how much it delivered, and the string shrinks to that.
  if (count > 0) bytes.resize(static_cast<size_t>(aStream.Read(bytes.data(), count)));
  return bytes;
}

void WriteUnitsBE(TStream& aStream, TTextView aText) {
  std::vector<uint8_t> bytes(aText.size() * 2);
  for (size_t i = 0; i < aText.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(aText[i] >> 8);
    bytes[2 * i + 1] = static_cast<uint8_t>(aText[i]);
  }
  aStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

TText ReadPascalString(TStream& aStream) {
  uint8_t length = 0;
  if (!TryReadByte(aStream, length)) return {};
  return FromLatin1(ReadAvailableBytes(aStream, length));
}

void WritePascalString(TStream& aStream, TTextView aText) {
  // 300 characters give length 44, and the text is cut to the same 44 so that prefix and bytes
  // agree.
  const size_t length = aText.size() % 256;
  const std::string bytes = ToLatin1(aText.substr(0, length));
  WriteByte(aStream, static_cast<int32_t>(length));
  aStream.Write(bytes.data(), static_cast<int64_t>(length));
}

TText ReadUnicodeBE(TStream& aStream, int64_t aByteLength) {
  // A length of 7 gives 3 units, so 6 bytes are taken and the seventh stays in the stream.
  const int64_t units = std::min(aByteLength, aStream.Remaining()) / 2;
  const std::string bytes = ReadAvailableBytes(aStream, units * 2);
  TText result(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    // char may be signed; without the casts to uint8_t a low byte such as 0xE9 would spread its
    // sign over the high half.
    result[i] =
        static_cast<char16_t>((static_cast<uint8_t>(bytes[2 * i]) << 8) | static_cast<uint8_t>(bytes[2 * i + 1]));
  }
  return result;
}

void WriteUnicodeBE(TStream& aStream, TTextView aText) { WriteUnitsBE(aStream, aText.substr(0, aText.size() % 65536)); }

TText ReadSizedUnicodeBE(TStream& aStream) {
  uint16_t byteLength = 0;
  if (!TryReadUInt16BE(aStream, byteLength)) return {};
  return ReadUnicodeBE(aStream, byteLength);
}

void WriteSizedUnicodeBE(TStream& aStream, TTextView aText) {
  const TTextView text = aText.substr(0, 32767);
  WriteUInt16BE(aStream, static_cast<int32_t>(text.size() * 2));
  WriteUnitsBE(aStream, text);
}

TText ReadAnsiText(TStream& aStream, int64_t aCount) { return AnsiToText(ReadAvailableBytes(aStream, aCount)); }

void WriteAnsiText(TStream& aStream, TTextView aText) {
  const std::string bytes = TextToAnsi(aText);
  aStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

TText ReadString(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return {};
  // Multiplied as int64_t because count * 2 can exceed int32_t. Testing first keeps a damaged
  // count from asking for gigabytes of memory.
  if (aStream.Remaining() < int64_t{count} * 2) throw EReadError(u"Stream read error");
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TText result(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < result.size(); ++i) result[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return result;
}

void WriteString(TStream& aStream, TTextView aText) {
  // The limit is 1073741823 units, whose 2147483646 bytes still fit an int32_t. The test precedes
  // the count, so a refused text writes nothing.
  if (aText.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
    throw EWriteError(u"Stream write error");
  }
  WriteInteger(aStream, static_cast<int32_t>(aText.size()));
  std::vector<uint8_t> bytes(aText.size() * 2);
  for (size_t i = 0; i < aText.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(aText[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(aText[i] >> 8);
  }
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace glyphtide
