// Test fonts assembled from tables: a directory written in the order the
// test gives, each record pointing at its table unless the test moves it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/streams.h"
#include "glyphtide_tool_paths.h"

namespace glyphtide::testing {

using Bytes = std::vector<uint8_t>;

// The accent font the build made (resources/make_accents.py).
inline const std::filesystem::path kAccentsFont = GLYPHTIDE_ACCENTS_FONT;

struct TFixtureTable {
  std::string fTag;
  Bytes fBytes;
  std::optional<uint32_t> fOffset;  // the record's offset instead of the table's
  std::optional<uint32_t> fLength;  // the record's length instead of the table's
};

class TSfntFixture {
 public:
  // Every table of an sfnt file, in directory order.
  static TSfntFixture FromFile(const std::filesystem::path& aFont);

  TFixtureTable* Find(const std::string& aTag);
  Bytes& Table(const std::string& aTag);  // fails the test when absent
  void Remove(const std::string& aTag);
  void Add(TFixtureTable aTable) { fTables.push_back(std::move(aTable)); }
  // Moves the record of aTag to the front of the directory.
  void MoveToFront(const std::string& aTag);
  std::vector<TFixtureTable>& Tables() { return fTables; }

  uint32_t fVersion = 0x00010000;
  std::optional<uint16_t> fNumTables;  // numTables instead of the record count

  Bytes Build() const;
  TMemoryStream Stream() const { return TMemoryStream(Build()); }

 private:
  std::vector<TFixtureTable> fTables;
};

void PutUInt16(Bytes& aBytes, size_t aAt, uint16_t aValue);
void PutUInt32(Bytes& aBytes, size_t aAt, uint32_t aValue);
uint16_t GetUInt16(const Bytes& aBytes, size_t aAt);
uint32_t GetUInt32(const Bytes& aBytes, size_t aAt);

}  // namespace glyphtide::testing
