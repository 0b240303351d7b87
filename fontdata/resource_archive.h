// The archive inside a resource group, little-endian: a 16-bit entry count,
// one directory record per entry (name and source path as 16-bit counted
// 8-bit texts, then the entry's 32-bit offset from the archive's start and
// its 32-bit size), then the entry bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

struct TResourceArchiveEntry {
  std::string fName;
  std::string fSource;  // where the entry came from when packed; informational
  std::vector<uint8_t> fData;
};

struct TResourceArchiveRecord {
  std::string fName;
  std::string fSource;
  uint32_t fOffset = 0;
  uint32_t fSize = 0;
};

// Writes the archive with the entry bytes following the directory without
// gaps, in directory order. Raises EWriteError when the entries do not fit
// the format's counts and offsets.
void WriteResourceArchive(const std::vector<TResourceArchiveEntry>& aEntries, TStream& aArchive);

// Reads the directory records in order; stops at the first record that does
// not fit the archive, so a damaged archive yields only its readable records.
std::vector<TResourceArchiveRecord> ReadResourceArchiveDirectory(const uint8_t* aArchive, size_t aSize);

// The first record named aName (ASCII letters compared without case); none
// when there is no such record or its bytes do not lie inside the archive.
std::optional<TResourceArchiveRecord> FindResourceArchiveRecord(const uint8_t* aArchive, size_t aSize, TTextView aName);

}  // namespace glyphtide
