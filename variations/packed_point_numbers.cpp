/*
 * Reads and writes a set of point numbers as a count followed by runs of differences, each run
 * holding either bytes or words. The running sum carries over from one run to the next, so the
 * numbers must not descend when saved. A single zero byte in place of the count stands for every
 * point, and an empty list is written the same way.
 */
#include "variations/packed_point_numbers.h"

#include <limits>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"

namespace glyphtide {

namespace {

// A difference above this starts a word run.
constexpr int32_t kByteRunLimit = 128;
// The low seven bits of a run's control byte hold its length minus one, so 0x7F means 128 numbers.
constexpr int32_t kMaxPointRun = 128;

bool IsWordDifference(int64_t aDifference) { return aDifference > kByteRunLimit; }

}  // namespace

bool TPackedPointNumbers::LoadFromFontStream(TFontReader& aReader) {
  const uint8_t first = aReader.ReadUInt8();
  if (aReader.Failed()) return false;
  if (first == 0) {
    fUseAll = true;
    return true;
  }
  // A set top bit makes the count two bytes long: 0x81 0x05 gives 0x105, or 261.
  const int32_t count = first < 0x80 ? first : ((first & 0x7F) << 8) | aReader.ReadUInt8();
  // Every number takes at least one byte.
  if (aReader.Failed() || !aReader.CheckRecords(static_cast<size_t>(count), 1)) return false;
  int64_t sum = 0;
  const int32_t target = Count() + count;
  while (Count() < target) {
    const uint8_t control = aReader.ReadUInt8();
    const bool words = (control & 0x80) != 0;
    const int32_t length = (control & 0x7F) + 1;
    if (aReader.Failed() || !aReader.CheckRecords(static_cast<size_t>(length), words ? 2 : 1)) return false;
    for (int32_t i = 0; i < length; ++i) {
      sum += words ? aReader.ReadUInt16() : aReader.ReadUInt8();
      // The sum is kept in 64 bits so that it can be tested before it is narrowed for the list.
      if (sum > std::numeric_limits<int32_t>::max()) {
        aReader.MarkFailed();
        return false;
      }
      Add(static_cast<int32_t>(sum));
    }
  }
  return true;
}

void TPackedPointNumbers::SaveToFontStream(TStream& aStream) const {
  if (fUseAll || Empty()) {
    WriteByte(aStream, 0);
    return;
  }
  const int32_t count = Count();
  if (count > kMaxPackedPointCount)
    RaiseFontExceptionFmt(u"Too many point numbers (%d) for one tuple variation", {count});
  if (count < 0x80) {
    WriteByte(aStream, count);
  } else {
    WriteByte(aStream, (count >> 8) + 0x80);
    WriteByte(aStream, count & 0xFF);
  }
  const std::vector<int32_t>& numbers = Values();
  int32_t index = 0;
  int32_t previous = 0;
  while (index < count) {
    // The first difference fixes the width of the run, so the inner loop takes at least one number
    // or raises, and the outer loop moves on. Points 3, 10 and 300 differ by 3, 7 and 290: a byte
    // run 01 03 07, then a word run 80 01 22.
    const bool words = IsWordDifference(int64_t(numbers[index]) - previous);
    int32_t end = index;
    int32_t last = previous;
    while (end < count && end - index < kMaxPointRun) {
      const int64_t difference = int64_t(numbers[end]) - last;
      if (difference < 0 || difference > 0xFFFF)
        RaiseFontExceptionFmt(u"Point number %d cannot follow %d in packed point numbers", {numbers[end], last});
      if (IsWordDifference(difference) != words) break;
      last = numbers[end++];
    }
    WriteByte(aStream, (words ? 0x80 : 0) + (end - index - 1));
    for (int32_t i = index; i < end; ++i) {
      const int32_t difference = numbers[i] - previous;
      if (words) WriteUInt16BE(aStream, difference);
      else WriteByte(aStream, difference);
      previous = numbers[i];
    }
    index = end;
  }
}

// Writes the set to a scratch stream and measures it, so it raises for the same numbers as
// SaveToFontStream.
int32_t TPackedPointNumbers::CalcDataSize() const {
  TMemoryStream stream;
  SaveToFontStream(stream);
  return static_cast<int32_t>(stream.Size());
}

void TPackedPointNumbers::AssignEx(const TPackedPointNumbers& aSource) {
  Assign(aSource);
  fUseAll = aSource.fUseAll;
}

bool TPackedPointNumbers::MatchesEx(const TPackedPointNumbers& aOther) const {
  if (fUseAll) return aOther.fUseAll;
  return Matches(aOther);
}

void TPackedPointNumbers::Reset() {
  Clear();
  fUseAll = false;
}

}  // namespace glyphtide
