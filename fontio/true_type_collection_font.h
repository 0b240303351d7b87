// One face of a TrueType/OpenType collection: its table directory read
// from the collection file, its names for the face list, and the face
// written out as a standalone sfnt font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontdata/general_font_info.h"
#include "fontdata/tag.h"
#include "fontdata/font_exception.h"
#include "foundation/streams.h"

namespace glyphtide {

class TTableHead;
class TTableName;
class TTableOS_2;

class TTrueTypeCollectionFont : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  TTrueTypeCollectionFont();
  ~TTrueTypeCollectionFont() override;

  // Reads the face whose offset table starts at the stream position: every
  // table's bytes, head, name and OS/2 also parsed. A table reaching past
  // the stream, tables longer together than the stream, a tag given twice
  // or a head shorter than 54 bytes raise FontException "This is not a
  // valid font file." and leave no table.
  void LoadFromStream(TStream& aFontStream);
  // Reads only what naming needs and appends one face record to aList;
  // answers the table bytes read.
  uint64_t ExtractFontNameFromStream(TStream& aFontStream, TGeneralFontInfoList& aList);
  // The loaded face as a single font at aStream's position: the tables in
  // the TrueType layout order, each padded and checksummed, and the head's
  // checkSumAdjustment making the font sum to 0xB1B0AFBA.
  void SaveToStream(TStream& aStream) const;
  // Written beside the file and renamed over it once complete.
  void SaveToFile(const std::filesystem::path& aFilename) const;

  struct TRawTable {
    TTag Tag;  // four characters
    std::vector<uint8_t> Bytes;
  };

  uint32_t Version() const { return FVersion; }
  int32_t NumberOfTables() const { return static_cast<int32_t>(FontTables.size()); }
  // The tables as read, in tag order.
  const std::vector<TRawTable>& Tables() const { return FontTables; }
  bool TrueTypeBasedOutlines() const { return fTrueTypeBasedOutlines; }
  TTableHead* FontTableHead() const { return fHead.get(); }
  TTableOS_2* FontTableOS_2() const { return fOS2.get(); }
  TTableName* FontTableName() const { return fName.get(); }

 private:
  void Clear();

  // The order in which the tables' bytes are laid out.
  std::vector<size_t> LayoutOrder() const;

  uint32_t FVersion = 0;
  // Kept as bytes rather than in a TFontTables, whose lookups are linear:
  // a face may list 65,535 tables.
  std::vector<TRawTable> FontTables;
  std::vector<TText> PreferredTableOffsetOrderStringList;
  bool fTrueTypeBasedOutlines = false;
  std::unique_ptr<TTableHead> fHead;
  std::unique_ptr<TTableOS_2> fOS2;
  std::unique_ptr<TTableName> fName;
};

}  // namespace glyphtide
