/*
 * Converts a delta list to and from the packed run form of OpenType variation tables, where a
 * control byte gives the kind and length of the values after it. Saving scans runs of one kind,
 * joins neighbours where a separate control byte would not pay, then writes the result; loading
 * expands runs until enough values are there.
 */
#include "variations/packed_deltas.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxDeltaRun = 64;
// Two joined runs stay below a full run.
constexpr int32_t kMaxJoinedRun = 63;

enum class TDeltaKind : uint8_t { dkZero, dkByte, dkWord };
using enum TDeltaKind;

TDeltaKind KindOf(int32_t aValue) {
  if (aValue == 0) return dkZero;
  return aValue >= -128 && aValue <= 127 ? dkByte : dkWord;
}

struct TDeltaRun {
  TDeltaKind kind = dkZero;
  int32_t length = 0;  // 0: no run
};

// The length is at least 1 for an index inside the list, which is what keeps SaveToStream moving
// forward; past the end it is 0.
TDeltaRun RunAt(const std::vector<int32_t>& aValues, size_t aIndex) {
  if (aIndex >= aValues.size()) return {};
  TDeltaRun run{KindOf(aValues[aIndex]), 1};
  while (aIndex + run.length < aValues.size() && run.length < kMaxDeltaRun &&
         KindOf(aValues[aIndex + run.length]) == run.kind)
    ++run.length;
  return run;
}

// Whether aNext, the run at aNextIndex, joins aCurrent: a run of its kind;
// a single zero between byte runs and a single byte value between word runs
// join too.
bool Joins(const std::vector<int32_t>& aValues, const TDeltaRun& aCurrent, const TDeltaRun& aNext, size_t aNextIndex) {
  if (aCurrent.kind == dkZero) return false;
  if (aNext.kind == aCurrent.kind) return true;
  // 5, 0, 7 costs 5 bytes as three runs and 4 as one byte run; 300, 5, 400 costs 8 and 7. Two
  // zeros in a row would gain nothing.
  const TDeltaKind single = aCurrent.kind == dkByte ? dkZero : dkByte;
  if (aNext.kind != single || aNext.length != 1) return false;
  const TDeltaRun after = RunAt(aValues, aNextIndex + 1);
  return after.length > 0 && after.kind == aCurrent.kind;
}

// Values take the width of the run, not their own, so an absorbed zero or byte value is written
// like its neighbours. Control bytes hold the length less one: 3 zeros give 0x82, 2 words 0x41.
void WriteRun(TStream& aStream, const std::vector<int32_t>& aValues, size_t aStart, const TDeltaRun& aRun) {
  switch (aRun.kind) {
    case dkZero:
      WriteByte(aStream, 0x80 + aRun.length - 1);
      return;
    case dkWord:
      WriteByte(aStream, 0x40 + aRun.length - 1);
      for (int32_t i = 0; i < aRun.length; ++i) WriteInt16BE(aStream, aValues[aStart + i]);
      return;
    case dkByte:
      WriteByte(aStream, aRun.length - 1);
      for (int32_t i = 0; i < aRun.length; ++i) WriteInt8(aStream, aValues[aStart + i]);
      return;
  }
}

}  // namespace

bool TPackedDeltas::LoadFromStream(TFontReader& aReader, int32_t aTotal) {
  const int64_t wanted = 2 * static_cast<int64_t>(aTotal);
  // A control byte yields at most 64 values.
  const int64_t missing = wanted - Count();
  // Rounded up: 130 missing values need at least (130 + 63) / 64 = 3 control bytes, so a window
  // that is too short fails before the list grows.
  if (missing > 0 && !aReader.CheckRecords(static_cast<size_t>((missing + kMaxDeltaRun - 1) / kMaxDeltaRun), 1))
    return false;
  while (Count() < wanted) {
    const uint8_t control = aReader.ReadUInt8();
    const int32_t length = (control & 0x3F) + 1;
    if (aReader.Failed()) return false;
    if (control & 0x80) {
      for (int32_t i = 0; i < length; ++i) Add(0);
      continue;
    }
    const bool words = (control & 0x40) != 0;
    if (!aReader.CheckRecords(static_cast<size_t>(length), words ? 2 : 1)) return false;
    for (int32_t i = 0; i < length; ++i) Add(words ? aReader.ReadInt16() : aReader.ReadInt8());
  }
  return true;
}

void TPackedDeltas::SaveToStream(TStream& aStream) const {
  const std::vector<int32_t>& values = Values();
  // Checked for the whole list first, so a raise leaves the stream untouched.
  for (int32_t value : values)
    if (value < -32768 || value > 32767) RaiseFontExceptionFmt(u"Delta %d does not fit packed deltas", {value});
  size_t index = 0;
  while (index < values.size()) {
    TDeltaRun run = RunAt(values, index);
    for (;;) {
      const size_t next = index + run.length;
      const TDeltaRun nextRun = RunAt(values, next);
      if (nextRun.length == 0 || run.length + nextRun.length > kMaxJoinedRun) break;
      if (!Joins(values, run, nextRun, next)) break;
      run.length += nextRun.length;
    }
    WriteRun(aStream, values, index, run);
    index += run.length;
  }
}

}  // namespace glyphtide
