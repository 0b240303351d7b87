/*
 * Takes an sfnt font apart into a list of tables that a test can edit, and puts the list together
 * again as font bytes. FromFile fills the list from a file's directory; Build writes directory and
 * bodies in list order, so reordering the list moves both. Checksums and search values are not
 * carried over: Build leaves them 0. The overrides for offset, length and table count change only
 * what the directory says, not the bytes laid out.
 */
#include "fontio/tests/sfnt_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fontdata/font_reader.h"
#include "foundation/file_streams.h"

namespace glyphtide::testing {

TSfntFixture TSfntFixture::FromFile(const std::filesystem::path& aFont) {
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, aFont);
  TFontReader reader(file.Bytes());
  TSfntFixture fixture;
  fixture.fVersion = reader.ReadUInt32();
  const uint16_t count = reader.ReadUInt16();
  reader.Skip(6);
  for (uint16_t i = 0; i < count; ++i) {
    const TTag tag = reader.ReadTag();
    reader.Skip(4);
    const uint32_t offset = reader.ReadUInt32();
    const uint32_t length = reader.ReadUInt32();
    const TFontReader table = reader.SubReader(offset, length);
    EXPECT_TRUE(table.Ok()) << aFont << " " << tag.AsString();
    // The bytes are copied, as the file's stream ends with this function.
    fixture.fTables.push_back({tag.AsString(), Bytes(table.Bytes().begin(), table.Bytes().end()), {}, {}});
  }
  EXPECT_TRUE(reader.Ok()) << aFont;
  return fixture;
}

// The first match, or null. The pointer goes into the vector, so adding, removing or moving tables
// invalidates it.
TFixtureTable* TSfntFixture::Find(const std::string& aTag) {
  for (TFixtureTable& table : fTables)
    if (table.fTag == aTag) return &table;
  return nullptr;
}

Bytes& TSfntFixture::Table(const std::string& aTag) {
  TFixtureTable* table = Find(aTag);
  if (table == nullptr) {
    ADD_FAILURE() << "no table " << aTag;
    // Static, so that the returned reference stays valid after the failure is recorded.
    static Bytes none;
    return none;
  }
  return table->fBytes;
}

void TSfntFixture::Remove(const std::string& aTag) {
  std::erase_if(fTables, [&](const TFixtureTable& t) { return t.fTag == aTag; });
}

void TSfntFixture::MoveToFront(const std::string& aTag) {
  auto it = std::find_if(fTables.begin(), fTables.end(), [&](const TFixtureTable& t) { return t.fTag == aTag; });
  // The others keep their order: A B C D with C moved becomes C A B D.
  if (it != fTables.end()) std::rotate(fTables.begin(), it, it + 1);
}

Bytes TSfntFixture::Build() const {
  // Header and directory, zeroed: two tables take 12 + 32 = 44 bytes, and the first body follows
  // at 44.
  Bytes out(12 + 16 * fTables.size());
  PutUInt32(out, 0, fVersion);
  PutUInt16(out, 4, fNumTables.value_or(static_cast<uint16_t>(fTables.size())));
  for (size_t i = 0; i < fTables.size(); ++i) {
    const TFixtureTable& table = fTables[i];
    while (out.size() % 4 != 0) out.push_back(0);
    const size_t record = 12 + 16 * i;
    std::string tag = table.fTag;
    // A short tag is padded with spaces, a longer one cut to four characters.
    tag.resize(4, ' ');
    for (size_t c = 0; c < 4; ++c) out[record + c] = static_cast<uint8_t>(tag[c]);
    PutUInt32(out, record + 8, table.fOffset.value_or(static_cast<uint32_t>(out.size())));
    PutUInt32(out, record + 12, table.fLength.value_or(static_cast<uint32_t>(table.fBytes.size())));
    out.insert(out.end(), table.fBytes.begin(), table.fBytes.end());
  }
  return out;
}

// Big-endian, as sfnt data is. at() throws when the value does not fit; the vector never grows.
void PutUInt16(Bytes& aBytes, size_t aAt, uint16_t aValue) {
  aBytes.at(aAt) = static_cast<uint8_t>(aValue >> 8);
  aBytes.at(aAt + 1) = static_cast<uint8_t>(aValue);
}

void PutUInt32(Bytes& aBytes, size_t aAt, uint32_t aValue) {
  PutUInt16(aBytes, aAt, static_cast<uint16_t>(aValue >> 16));
  PutUInt16(aBytes, aAt + 2, static_cast<uint16_t>(aValue));
}

uint16_t GetUInt16(const Bytes& aBytes, size_t aAt) { return static_cast<uint16_t>(aBytes.at(aAt) << 8 | aBytes.at(aAt + 1)); }

uint32_t GetUInt32(const Bytes& aBytes, size_t aAt) {
  return uint32_t(GetUInt16(aBytes, aAt)) << 16 | GetUInt16(aBytes, aAt + 2);
}

}  // namespace glyphtide::testing
