// Internal: the byte transfer under the stream primitives.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/streams.h"

namespace glyphtide::stream_bytes {

// Reads up to N bytes into a zeroed buffer; returns the bytes read.
template <int N>
int64_t ReadInto(TStream& aStream, uint8_t (&aBuffer)[N]) {
  // Zeroing first gives a short read a defined result: the bytes the stream lacks count as 0. With
  // only 12 34 left, ReadBigEndian<4> yields 0x12340000 and ReadLittleEndian<4> yields 0x3412.
  std::memset(aBuffer, 0, N);
  return aStream.Read(aBuffer, N);
}

// Reads N bytes or reports a short stream, restoring the position.
template <int N>
bool TryReadInto(TStream& aStream, uint8_t (&aBuffer)[N]) {
  const int64_t start = aStream.Position();
  if (ReadInto(aStream, aBuffer) == N) return true;
  aStream.SetPosition(start);
  return false;
}

// N may be at most 8, since earlier bytes would be shifted out of the 64-bit value.
template <int N>
uint64_t FromBigEndian(const uint8_t (&aBuffer)[N]) {
  uint64_t value = 0;
  for (int i = 0; i < N; ++i) value = (value << 8) | aBuffer[i];
  return value;
}

template <int N>
uint64_t FromLittleEndian(const uint8_t (&aBuffer)[N]) {
  uint64_t value = 0;
  for (int i = N - 1; i >= 0; --i) value = (value << 8) | aBuffer[i];
  return value;
}

template <int N>
void WriteBigEndian(TStream& aStream, uint64_t aValue) {
  uint8_t buffer[N];
  // Filled from the last byte backwards, low byte first, so bits above N bytes are dropped: N = 2
  // and 0x12345 write 23 45.
  for (int i = N - 1; i >= 0; --i, aValue >>= 8) buffer[i] = static_cast<uint8_t>(aValue);
  aStream.Write(buffer, N);
}

template <int N>
void WriteLittleEndian(TStream& aStream, uint64_t aValue) {
  uint8_t buffer[N];
  for (int i = 0; i < N; ++i, aValue >>= 8) buffer[i] = static_cast<uint8_t>(aValue);
  aStream.Write(buffer, N);
}

// A short stream isn't reported here; callers that must notice one need TryReadBigEndian.
template <int N>
uint64_t ReadBigEndian(TStream& aStream) {
  uint8_t buffer[N];
  ReadInto(aStream, buffer);
  return FromBigEndian(buffer);
}

template <int N>
uint64_t ReadLittleEndian(TStream& aStream) {
  uint8_t buffer[N];
  ReadInto(aStream, buffer);
  return FromLittleEndian(buffer);
}

template <int N, class T>
bool TryReadBigEndian(TStream& aStream, T& aValue) {
  uint8_t buffer[N];
  const bool ok = TryReadInto(aStream, buffer);
  // A failed read gives T{}, not the partly filled value. The cast to T supplies the sign: FF FE
  // read with N = 2 into an int16_t becomes -2.
  aValue = ok ? static_cast<T>(FromBigEndian(buffer)) : T{};
  return ok;
}

}  // namespace glyphtide::stream_bytes
