/*
 * Copies a table out of its stream and reads fixed layouts from the copy. Padding enlarges the
 * buffer but leaves fSize at the original length, and the layout reader compares its position
 * after each read with that length to tell real fields from padding.
 */
#include "tables/table_bytes.h"

#include <cstring>

#include "fontdata/font_exception.h"
#include "fontdata/warning_collector.h"

namespace glyphtide {

TTableBytes::TTableBytes(TStream& aStream) {
  const int64_t remaining = aStream.Remaining();
  if (remaining <= 0) return;
  fBytes.resize(static_cast<size_t>(remaining));
  // Trims the buffer to the count Read reports, so a short read leaves no filler behind.
  fBytes.resize(static_cast<size_t>(aStream.Read(fBytes.data(), remaining)));
  fSize = fBytes.size();
}

bool TTableBytes::RequireLayout(size_t aLayoutSize, const TTag& aTableTag) {
  if (fBytes.size() >= aLayoutSize) return true;
  WarnTableTooShort(aTableTag, fSize, aLayoutSize);
  fBytes.resize(aLayoutSize, 0);
  return false;
}

TTag TLayoutReader::ReadTag() {
  const TTag tag = fReader.ReadTag();
  // In a 6-byte table padded to 10, a tag at offset 4 ends at 8, past the 6 real bytes, and so
  // reads as zeros.
  return fReader.Position() <= fSize ? tag : TTag(std::string_view("\0\0\0\0", 4));
}

void TLayoutReader::ReadBytes(uint8_t* aDestination, size_t aCount) {
  if (!fReader.ReadBytes(aDestination, aCount) || fReader.Position() > fSize) std::memset(aDestination, 0, aCount);
}

void WarnTableTooShort(const TTag& aTableTag, size_t aSize, size_t aNeeded) {
  TWarningCollector::AddFmt(u"Integrity: %s table too short (%d of %d bytes); the missing values read 0.",
                            {TagToString(aTableTag), static_cast<long long>(aSize), static_cast<long long>(aNeeded)});
}

void CheckTableTag(const TTag& aTag, const TTag& aOwnTag, TTextView aClassName) {
  if (!(aTag == aOwnTag)) RaiseFontExceptionFmt(u"Creating Fonttable %s with tag %s", {aClassName, TagToString(aTag)});
}

}  // namespace glyphtide
