// The tagged binary format of the serializer, read value by value as its
// tags announce them.
#include "foundation/binary_reader.h"
#include "foundation/binary_writer.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
// Walks a token stream by peeking at the next tag and calling the read method that fits it, until
// no bytes remain. The decoded values are dropped, as only the reading matters. The seed is a
// single stream with values of many types in a row, which gives the loop a well-formed start for
// many of its branches.
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TBinarySerializer writer;
  writer.WriteAnsiChar('q');
  writer.WriteAnsiString("Quorvane");
  writer.WriteBoolean(true);
  writer.WriteByte(200);
  writer.WriteCardinal(0xDEADBEEF);
  writer.WriteData("\x01\x02\x03", 3);
  writer.WriteExtended(2.5);
  writer.WriteInteger(-7);
  writer.WriteInt64(-1234567890123);
  writer.WriteRawByteString("raw");
  writer.WriteShortInt(-3);
  writer.WriteSingle(1.5f);
  writer.WriteSmallInt(-300);
  writer.WriteWideChar(u'\u00E9');
  // The emoji lies above U+FFFF and so takes two UTF-16 units.
  writer.WriteString(u"Glyphtide \U0001F600");
  writer.WriteWord(65000);
  writer.WriteUInt64(1ull << 60);
  writer.WriteNull();
  aSeeds.Add(writer.GetBytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TBinaryDeSerializer reader(aData, int64_t(aSize));
    uint8_t buffer[256];
    // Nothing in the loop itself moves the position, so it ends only if the calls below consume
    // bytes or throw.
    while (reader.Remaining() > 0) {
      switch (reader.NextTokenType()) {
        case ttAnsiChar: reader.ReadAnsiChar(); break;
        case ttAnsiString: reader.ReadAnsiString(); break;
        case ttBoolean: reader.ReadBoolean(); break;
        case ttByte: reader.ReadByte(); break;
        case ttCardinal: reader.ReadCardinal(); break;
        // The size given is that of the buffer, not of the stored block, which is 3 bytes in the
        // seed.
        case ttData: reader.ReadData(buffer, sizeof buffer); break;
        case ttExtended: reader.ReadExtended(); break;
        case ttInteger: reader.ReadInteger(); break;
        case ttInt64: reader.ReadInt64(); break;
        case ttRawByteString: reader.ReadRawByteString(); break;
        case ttShortInt: reader.ReadShortInt(); break;
        case ttSingle: reader.ReadSingle(); break;
        case ttSmallInt: reader.ReadSmallInt(); break;
        case ttWideChar: reader.ReadWideChar(); break;
        case ttString: case ttWideString: reader.ReadString(); break;
        case ttWord: reader.ReadWord(); break;
        case ttUInt64: reader.ReadUInt64(); break;
        case ttNull: reader.ReadNull(); break;
        default: reader.ReadInteger(); break;  // an unknown tag: the reader refuses it
      }
    }
  });
  return 0;
}
