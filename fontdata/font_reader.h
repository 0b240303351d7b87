// The one reader of font bytes: big-endian values over a window of memory.
//
// Every read checks what is left in the window. A read that does not fit
// answers 0 (or an empty value), consumes nothing and sets the sticky
// failure flag, which the caller checks once after a run of reads. A
// sub-reader sees only its own window inside its parent's, so a table or
// subtable can never read outside itself; it carries the nesting depth so
// that offsets pointing back at their own header end at a fixed limit.
//
// The reader does not own the bytes: they must outlive it and its
// sub-readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "fontdata/tag.h"

namespace glyphtide {

// Nesting limit of sub-readers: well above real fonts (layout subtables
// behind extensions, composite glyphs), low enough to end any cycle.
inline constexpr int kMaxFontReaderDepth = 64;

class TFontReader {
 public:
  // An empty window: every read fails.
  TFontReader() = default;
  explicit TFontReader(std::span<const uint8_t> aBytes) : fData(aBytes.data()), fSize(aBytes.size()) {}
  TFontReader(const uint8_t* aData, size_t aSize) : fData(aData), fSize(aData ? aSize : 0) {}

  // The window.
  const uint8_t* Data() const { return fData; }
  size_t Size() const { return fSize; }
  std::span<const uint8_t> Bytes() const { return {fData, fSize}; }
  // Where the window starts in the outermost reader's bytes (for messages).
  size_t Origin() const { return fOrigin; }
  int Depth() const { return fDepth; }

  size_t Position() const { return fPos; }
  size_t Remaining() const { return fSize - fPos; }
  bool AtEnd() const { return fPos == fSize; }

  bool Failed() const { return fFailed; }
  bool Ok() const { return !fFailed; }
  void MarkFailed() { fFailed = true; }

  // Moves to aOffset from the window's start; false (and failed) past its end.
  bool Seek(size_t aOffset) {
    if (aOffset > fSize) return Fail();
    fPos = aOffset;
    return true;
  }
  bool Skip(size_t aCount) {
    if (aCount > Remaining()) return Fail();
    fPos += aCount;
    return true;
  }

  // True when aCount bytes are left; does not change the failure flag.
  bool CanRead(size_t aCount) const { return aCount <= Remaining(); }
  // True when aCount records of aRecordSize bytes are left, without overflow
  // in the product; false sets the failure flag.
  bool CheckRecords(size_t aCount, size_t aRecordSize) {
    if (aRecordSize != 0 && aCount > Remaining() / aRecordSize) return Fail();
    return true;
  }

  uint8_t ReadUInt8() {
    if (Remaining() < 1) return FailValue<uint8_t>();
    return fData[fPos++];
  }
  int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
  uint16_t ReadUInt16() {
    if (Remaining() < 2) return FailValue<uint16_t>();
    const uint8_t* p = fData + fPos;
    fPos += 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
  }
  int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
  uint32_t ReadUInt24() {
    if (Remaining() < 3) return FailValue<uint32_t>();
    const uint8_t* p = fData + fPos;
    fPos += 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  uint32_t ReadUInt32() {
    if (Remaining() < 4) return FailValue<uint32_t>();
    const uint8_t* p = fData + fPos;
    fPos += 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  uint64_t ReadUInt64() {
    if (Remaining() < 8) return FailValue<uint64_t>();
    const uint64_t high = ReadUInt32();
    return high << 32 | ReadUInt32();
  }
  // LONGDATETIME: seconds since 1904-01-01, signed.
  int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }

  // 16.16 Fixed as stored (see FixedToDouble).
  int32_t ReadFixed() { return ReadInt32(); }
  // 2.14 as stored (see F2Dot14ToDouble).
  int16_t ReadF2Dot14Raw() { return ReadInt16(); }
  double ReadF2Dot14() { return static_cast<double>(ReadInt16()) / 16384.0; }
  // Four bytes as a tag of length 4.
  TTag ReadTag() {
    if (Remaining() < 4) {
      Fail();
      return TTag();
    }
    const char* p = reinterpret_cast<const char*>(fData + fPos);
    fPos += 4;
    return TTag(std::string_view(p, 4));
  }

  // Copies aCount bytes; on failure copies nothing.
  bool ReadBytes(void* aDestination, size_t aCount) {
    if (aCount > Remaining()) return Fail();
    if (aCount) std::memcpy(aDestination, fData + fPos, aCount);
    fPos += aCount;
    return true;
  }
  // The next aCount bytes in place; empty on failure.
  std::span<const uint8_t> ReadSpan(size_t aCount) {
    if (aCount > Remaining()) {
      Fail();
      return {};
    }
    std::span<const uint8_t> result(fData + fPos, aCount);
    fPos += aCount;
    return result;
  }

  // Values at an offset from the window's start, the position unchanged.
  uint16_t PeekUInt16(size_t aOffset) const {
    if (aOffset > fSize || fSize - aOffset < 2) return 0;
    return static_cast<uint16_t>(fData[aOffset] << 8 | fData[aOffset + 1]);
  }
  uint32_t PeekUInt32(size_t aOffset) const {
    if (aOffset > fSize || fSize - aOffset < 4) return 0;
    const uint8_t* p = fData + aOffset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }

  // The aLength bytes at aOffset from this window's start, one level deeper.
  // A window outside this one, or past the depth limit, gives an empty reader
  // that has failed; this reader is left as it was.
  TFontReader SubReader(size_t aOffset, size_t aLength) const {
    if (aOffset > fSize || aLength > fSize - aOffset || fDepth >= kMaxFontReaderDepth) return FailedChild();
    return Child(aOffset, aLength);
  }
  // From aOffset to the end of this window.
  TFontReader SubReaderFrom(size_t aOffset) const {
    if (aOffset > fSize) return FailedChild();
    return SubReader(aOffset, fSize - aOffset);
  }
  // Reads a 16- or 32-bit offset and gives the window from there to the end
  // of aBase (offsets in layout tables count from the start of the table
  // that holds them). A zero offset gives an empty reader that has not
  // failed; callers treat it as "absent".
  TFontReader ReadOffset16From(const TFontReader& aBase) { return FromOffset(aBase, ReadUInt16()); }
  TFontReader ReadOffset32From(const TFontReader& aBase) { return FromOffset(aBase, ReadUInt32()); }

 private:
  bool Fail() {
    fFailed = true;
    return false;
  }
  template <typename T>
  T FailValue() {
    fFailed = true;
    return T(0);
  }
  TFontReader Child(size_t aOffset, size_t aLength) const {
    TFontReader child(fData + aOffset, aLength);
    child.fOrigin = fOrigin + aOffset;
    child.fDepth = fDepth + 1;
    return child;
  }
  TFontReader FailedChild() const {
    TFontReader child;
    child.fFailed = true;
    child.fDepth = fDepth + 1;
    return child;
  }
  TFontReader FromOffset(const TFontReader& aBase, size_t aOffset) {
    if (fFailed) return FailedChild();
    if (aOffset == 0) {
      TFontReader absent;
      absent.fDepth = aBase.fDepth + 1;
      return absent;
    }
    return aBase.SubReaderFrom(aOffset);
  }

  const uint8_t* fData = nullptr;
  size_t fSize = 0;
  size_t fPos = 0;
  size_t fOrigin = 0;
  int fDepth = 0;
  bool fFailed = false;
};

}  // namespace glyphtide
