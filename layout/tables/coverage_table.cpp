/*
 * Reads and writes Coverage tables by picking the format and leaving the bytes to the functions in
 * the coverage namespace. Loading appends glyph ids to the list itself and then charges the list's
 * length as layout read work. Saving checks the glyph count first, because both formats store
 * 16-bit counts.
 */
#include "layout/tables/coverage_table.h"

#include "fontdata/font_exception.h"
#include "layout/tables/coverage_formats.h"
#include "layout/tables/layout_read_work.h"

namespace glyphtide {

void TOpenTypeCoverageTable::LoadFromStream(TFontReader& aReader) {
  Clear();
  const uint16_t format = aReader.ReadUInt16();
  if (aReader.Failed()) RaiseError(u"Coverage table: the format lies past the table's end");
  if (format == 1) {
    coverage::ReadFormat1Body(aReader, *this, false);
  } else if (format == 2) {
    coverage::ReadFormat2Body(aReader, *this);
  } else {
    RaiseError(u"Unsupported Coverage table format");
  }
  ChargeLayoutReadWork(static_cast<uint64_t>(Count()));
}

void TOpenTypeCoverageTable::LoadFromStreamFormat1(TFontReader& aReader, bool aStartWithSecondGlyph) {
  coverage::ReadFormat1Body(aReader, *this, aStartWithSecondGlyph);
  // Nothing is cleared in this method, so ids that were in the list before the call are charged
  // too.
  ChargeLayoutReadWork(static_cast<uint64_t>(Count()));
}

namespace {

void CheckWritable(const TOpenTypeCoverageTable& aCoverage) {
  if (aCoverage.Count() > kMaxCoverageGlyphs)
    RaiseFontExceptionFmt(u"Coverage table: %d glyphs exceed the format's limit of %d",
                          {aCoverage.Count(), kMaxCoverageGlyphs});
}

}  // namespace

void TOpenTypeCoverageTable::SaveToStream(TStream& aStream) const {
  CheckWritable(*this);
  // Both formats are built in full to compare real sizes. Three consecutive glyphs take 4 + 3 * 2
  // = 10 bytes in format 1 and 4 + 6 = 10 in format 2.
  const TTableBytes format1 = coverage::BuildFormat1(*this);
  const TTableBytes format2 = coverage::BuildFormat2(*this);
  (format1.Size() < format2.Size() ? format1 : format2).WriteTo(aStream);
}

void TOpenTypeCoverageTable::SaveToStreamFormat1(TStream& aStream) const {
  CheckWritable(*this);
  coverage::BuildFormat1(*this).WriteTo(aStream);
}

}  // namespace glyphtide
