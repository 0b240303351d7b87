// Which table object the font reader makes of each tag of a table
// directory: the modelled tables, raw-byte tables (kept for the outline,
// layout, variation and colour readers), tables dropped without a trace,
// and the unknown tables kept as they are.
#pragma once

#include <memory>

#include "fontdata/font_table.h"

namespace glyphtide {

// Unknown tables (BASE, MATH, bitmaps, AAT, ...), kept byte for byte and
// handed to the font container.
class TTableUnknown : public TTableStream {
 public:
  explicit TTableUnknown(const TTag& aTag) : TTableStream(aTag) {}
  bool IsEmpty() const override;
};

// cvt, fpgm and prep, kept byte for byte and handed to the font container.
class TTableHinting : public TTableStream {
 public:
  explicit TTableHinting(const TTag& aTag) : TTableStream(aTag) {}
  bool IsEmpty() const override;
};

// Tables read by readers that do not exist yet (CFF2): their bytes, so
// that the import can tell they are there.
class TTableUnread : public TStreamTable {
 public:
  explicit TTableUnread(const TTag& aTag) : TStreamTable(aTag) {}
  bool IsEmpty() const override;
};

struct TImportTableOptions {
  // Without outlines, glyf, loca, CFF, CFF2 and gvar are dropped unread.
  bool fOutlinesNeeded = true;
  bool fAllowUnknownTables = true;
};

// The object for a directory record's tag; nullptr when the table is
// dropped. The tag is compared exactly ("cvt " is known, "cvt" is not).
std::unique_ptr<TFontTable> CreateImportTable(const TTag& aTag, const TImportTableOptions& aOptions);

// head, hhea, maxp and vhea: the tables other tables need before loading.
bool IsFirstPassTable(const TTag& aTag);
// A known table the program neither models nor keeps (hdmx, LTSH, cvar,
// ...), whose loss an import names; DSIG and PCLT go without a word.
bool IsDroppedTableToName(const TTag& aTag);

}  // namespace glyphtide
