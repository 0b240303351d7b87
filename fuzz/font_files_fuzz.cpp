// Quick inspection of a single font and the face list and face copies of a
// collection, from the same bytes; seeds are a small font and a collection
// of two of it.
#include "fontdata/name_table.h"
#include "fontio/open_type_light.h"
#include "fontio/true_type_collection.h"
#include "fontio/true_type_collection_font.h"
#include "fuzz/fuzz_support.h"
#include "tables/head_table.h"
#include "tables/os2_table.h"

namespace glyphtide::fuzz {
namespace {

using TBytes = std::vector<uint8_t>;

// Writes the highest byte first, as sfnt files store numbers. The four bytes must exist already,
// since nothing is appended.
void Put32(TBytes& aBytes, size_t aAt, uint32_t aValue) {
  for (size_t i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<uint8_t>(aValue >> (24 - 8 * i));
}

template <class T>
TBytes Saved(const T& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

// head, name and OS/2 after a directory; offsets from aBase.
TBytes SmallFont(uint32_t aBase) {
  TTableName name;
  // Platform 3, encoding 1 and language 1033 are Windows, Unicode and US English; name 1 is the
  // family and 4 the full name.
  name.SetNameString(3, 1, 1033, 1, u"Fuzz");
  name.SetNameString(3, 1, 1033, 4, u"Fuzz Regular");
  // Listed in ascending order of their tags, as an sfnt directory wants them; capitals sort before
  // small letters.
  const std::vector<std::pair<const char*, TBytes>> tables = {
      {"OS/2", Saved(TTableOS_2())}, {"head", Saved(TTableHead())}, {"name", Saved(name)}};
  // Room for the header and three records, 12 + 48 = 60 bytes, so the first table starts at aBase
  // + 60.
  TBytes font(12 + 16 * tables.size());
  Put32(font, 0, 0x00010000);
  // The table count is a 16-bit number at byte 4; for a count this small its low byte is enough.
  font[5] = static_cast<uint8_t>(tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    const size_t record = 12 + 16 * i;
    for (size_t c = 0; c < 4; ++c) font[record + c] = static_cast<uint8_t>(tables[i].first[c]);
    // The offset has to be taken before the table is appended, while the font's size is still the
    // table's start.
    Put32(font, record + 8, aBase + static_cast<uint32_t>(font.size()));
    // Stores the length without the zeros that pad the table to a multiple of four below.
    Put32(font, record + 12, static_cast<uint32_t>(tables[i].second.size()));
    font.insert(font.end(), tables[i].second.begin(), tables[i].second.end());
    while (font.size() % 4) font.push_back(0);
  }
  return font;
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  aSeeds.Add(SmallFont(0));
  // The header's 12 bytes and two face offsets of four bytes each.
  TBytes collection(20);
  Put32(collection, 0, 0x74746366);
  Put32(collection, 4, 0x00010000);
  Put32(collection, 8, 2);
  for (uint32_t face = 0; face < 2; ++face) {
    Put32(collection, 12 + 4 * face, static_cast<uint32_t>(collection.size()));
    // The base is the same position as the face offset just written, because table offsets in a
    // collection count from the start of the file. For the first face both are 20.
    const TBytes font = SmallFont(static_cast<uint32_t>(collection.size()));
    collection.insert(collection.end(), font.begin(), font.end());
  }
  aSeeds.Add(collection);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TOpenTypeLight light;
    light.ExtractFontInfoFromStream(stream);
  });
  // Each part has its own stream and its own refusal, so bytes that are no single font still reach
  // the collection readers.
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromStream(stream);
  });
  // Each face offset of a collection header, loaded and written alone.
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    // Less than the header and one face offset leaves nothing to load.
    if (aSize < 16) return;
    // Limits the stated count to the offsets that fit after the header, so the reads below stay
    // inside the data: 28 bytes allow (28 - 12) / 4 = 4.
    const uint32_t count =
        std::min<uint32_t>((uint32_t{aData[8]} << 24 | uint32_t{aData[9]} << 16 | uint32_t{aData[10]} << 8 | aData[11]),
                           static_cast<uint32_t>((aSize - 12) / 4));
    // Four faces at most, which bounds the work when many offsets point at the same font.
    for (uint32_t i = 0; i < count && i < 4; ++i) {
      const uint8_t* p = aData + 12 + 4 * i;
      stream.SetPosition(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
      // A refusal inside the loop ends only this face. The next one sets the shared stream's
      // position anew, so it does not matter where this one stopped.
      fuzz::Refusable([&] {
        TTrueTypeCollectionFont face;
        face.LoadFromStream(stream);
        TMemoryStream saved;
        face.SaveToStream(saved);
      });
    }
  });
  return 0;
}
