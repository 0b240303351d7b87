// Small font files for the inspection, collection and installed-font
// tests: tables made by the table writers, sfnt files and collections
// assembled from them, and the fontTools oracle of face names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fontio/tests/sfnt_fixture.h"
#include "foundation/text.h"

namespace glyphtide::testing {

inline const std::filesystem::path kFreeSansOtf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
inline const std::filesystem::path kFreeSerifOtf = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";
inline const std::filesystem::path kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A name table with the names given on (3, 1, English US).
Bytes NameTableBytes(const std::vector<std::pair<uint16_t, TText>>& aNames);
// An OS/2 table with that weight and fsSelection.
Bytes OS2TableBytes(uint16_t aWeight, uint16_t aFsSelection);
Bytes HeadTableBytes();
// A cmap header and its encoding records (platform, encoding), no subtables.
Bytes CmapRecordsBytes(const std::vector<std::pair<uint16_t, uint16_t>>& aRecords);

// head, name and OS/2, plus the tags given as 16-byte tables.
TSfntFixture SmallFont(const std::vector<std::string>& aExtraTags = {});

// A collection of the given sfnt fonts, each face's tables stored after
// its own directory; version 1.0 or 2.0 (with zero DSIG fields).
Bytes CollectionOf(const std::vector<Bytes>& aFonts, uint32_t aVersion = 0x00010000);

void WriteFile(const std::filesystem::path& aFile, const Bytes& aBytes);

// fontTools' view of every face of the font files, one line per face:
// "file number|face index|kind|weight|italic|name1|name2|name4|name16|name17"
// (face index -1 for a single font).
std::vector<std::string> FontToolsFaces(const std::vector<std::filesystem::path>& aFonts);

}  // namespace glyphtide::testing
