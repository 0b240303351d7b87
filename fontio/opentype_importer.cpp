/*
 * Drives one import from start to finish: a file is loaded into memory and passed on as a stream,
 * and the stream is worked through by a fixed list of steps that fill the font container. The
 * container's update bracket surrounds the whole list and is closed on success, abort and failure
 * alike. The steps share the parsed tables in fFontTables, so the directory is read before
 * anything else, and later steps rely on glyphs and values set by earlier ones. An abort request
 * ends the list early without an exception, while errors are stored for the error report and then
 * passed on to the caller.
 */
#include "fontio/opentype_importer.h"

#include <cmath>

#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontdata/name_table.h"
#include "fontdata/warning_collector.h"
#include "fontio/import_slant.h"
#include "fontio/var_importer.h"
#include "foundation/exception_handler.h"
#include "foundation/file_streams.h"
#include "foundation/performance_manager.h"
#include "layout/model/feature_set.h"
#include "tables/cmap_table.h"
#include "tables/gasp_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/meta_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/raw_tables.h"
#include "tables/vhea_table.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/svg_table.h"
#include "tables/vmtx_table.h"

namespace glyphtide {

namespace {

constexpr char16_t kLoadingFont[] = u"Loading Font...";

}  // namespace

TOpenTypeImporter::TOpenTypeImporter(TFontContainer& aFontContainer)
    : fFontContainer(&aFontContainer), fFontTables(std::make_unique<TFontTables>()) {}

// Defined here, where TVarImporter is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TOpenTypeImporter::~TOpenTypeImporter() = default;

void TOpenTypeImporter::ImportFromFile(const std::filesystem::path& aFilename) {
  // Stored before the load, so that a failure to read the file is reported with its name too.
  TExceptionHandler::StoreInfo(u"FileOpen.Font", FromUtf8(aFilename.string()));
  TMemoryStream stream;
  LoadMemoryStreamFromFile(stream, aFilename);
  stream.SetPosition(0);
  ImportFromStream(stream, TImportContext::Normal);
}

void TOpenTypeImporter::ImportFromStream(TStream& aStream, TImportContext aContext) {
  try {
    // Checked before BeginUpdate, so this error leaves no bracket to close, yet it still passes
    // through the report below.
    if (aStream.Position() >= aStream.Size()) RaiseError(u"Stream is empty!");
    fProgressActivity = kLoadingFont;
    DoProgress(1);
    // Taken once at the start: a callback that changes the option during the import cannot
    // withdraw fgnAlways.
    const bool fixAlways = fFixGlyphNames == fgnAlways;
    fFontContainer->BeginUpdate();
    try {
      RunImportSteps(aStream, aContext, fixAlways);
    } catch (...) {
      ReleaseVariationImporter();
      CloseUpdateBracketQuietly();
      throw;
    }
    // Needed on the normal path as well, since an abort returns from the steps while the variation
    // importer may still be held.
    ReleaseVariationImporter();
    // Outside the inner try, so an exception raised here goes straight to the report and the
    // bracket is not closed a second time.
    fFontContainer->EndUpdate(true);
  } catch (const std::exception& e) {
    // A report of its own, then on to the caller, who shows the message.
    const auto* own = dynamic_cast<const Exception*>(&e);
    TExceptionHandler::StoreException(ClassNameOf(typeid(e)) + u": " + (own ? own->Message() : FromUtf8(e.what())));
    throw;
  }
}

// On the way out of a failed import: the bracket is closed, and an error of
// its change report gives way to the import's own.
void TOpenTypeImporter::CloseUpdateBracketQuietly() {
  try {
    fFontContainer->EndUpdate(true);
  } catch (...) {
  }
}

bool TOpenTypeImporter::IsValidTrueType(const std::filesystem::path& aFilename) {
  try {
    const std::vector<uint8_t> file = ReadFileBytes(aFilename);
    TFontReader reader(file);
    reader.Skip(4);  // version, not tested
    const uint16_t numTables = reader.ReadUInt16();
    if (numTables == 0 || !reader.Skip(6)) return false;
    for (uint16_t i = 0; i < numTables; ++i) {
      const TTag tag = reader.ReadTag();
      reader.Skip(4);
      // Held in 64 bits so the sum cannot wrap: offset 0xFFFFFFF0 with length 0x20 would give 0x10
      // in 32 bits and pass the size test.
      const uint64_t offset = reader.ReadUInt32();
      const uint64_t length = reader.ReadUInt32();
      if (reader.Failed() || offset + length > file.size()) return false;
      // The answer falls at the first 'head' record; records after it are not looked at.
      if (tag == TTag("head")) {
        TFontReader head = reader.SubReader(static_cast<size_t>(offset), static_cast<size_t>(length));
        // The magic number follows three 4-byte fields: version, font revision and checksum
        // adjustment. A table shorter than 16 bytes fails the Ok test.
        head.Skip(12);
        return head.ReadUInt32() == kHeadMagicNumber && head.Ok();
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

void TOpenTypeImporter::RunImportSteps(TStream& aStream, TImportContext aContext, bool aFixAlways) {
  TWarningCollector::Clear();
  fFontContainer->ClearAll();
  ReadTableDirectory(aStream);

  TTableMaxp* maxp = FontTableMaxp();
  if (FontTableHead() == nullptr) RaiseError(u"The font is not valid, as the head table is missing.");
  if (maxp == nullptr) RaiseError(u"The font is not valid, as the maxp table is missing.");
  // A count of 0 is taken as a table without names, not as a mismatch. A real mismatch only warns,
  // and the import goes on with maxp's number.
  if (const TTablePost* post = FontTablePost(); post != nullptr && post->Count() != 0 && post->Count() != maxp->fNumGlyphs) {
    TWarningCollector::AddFmt(u"Post numberOfGlyphs (%d) does not equal Maxp numGlyphs (%d).",
                              {post->Count(), static_cast<int>(maxp->fNumGlyphs)});
  }
  // Tested before SetGlyphCount, so an excessive count never reaches the container.
  if (maxp->fNumGlyphs > fLimits.MaxGlyphs)
    RaiseError(u"The font has %d glyphs, more than the %d this import takes.",
               {static_cast<int>(maxp->fNumGlyphs), fLimits.MaxGlyphs});
  if (CheckAbort()) return;

  // Must precede ImportCharacters, which drops mappings to glyph indexes at or above the
  // container's count; with no glyphs yet, every mapping would be lost.
  fFontContainer->SetGlyphCount(maxp->fNumGlyphs);
  ImportCharacters();
  ImportFontWideValues();
  // Removed before the tables are handed over and the axes are read, so neither step finds
  // variation data in a font that comes from a project.
  if (aContext == TImportContext::FromProject) {
    for (const char* tag : {"avar", "cvar", "fvar", "gvar", "HVAR", "MVAR", "STAT", "VVAR"})
      fFontTables->DeleteTableByName(tag);
  }
  HandOverKeptTables();
  ImportGaspRanges();
  ImportVariationAxes();
  ForceDefaultInstance();
  ImportInstanceValues();

  ImportOutlines();
  if (CheckAbort()) return;
  ImportDefaultMasterMetrics();
  // Per-glyph metrics are imported once, either here or near the end, as fAllowNonZeroOffset
  // decides.
  if (!fAllowNonZeroOffset) ImportGlyphMetricsEarly();
  if (CheckAbort()) return;
  if (!ImportVariations()) return;
  ItalicAnglesFromSlantAxes(*fFontContainer);
  fFontContainer->CalcCaretOffsets();
  if (CheckAbort() || CheckAbort()) return;
  // ImportFromStream calls this again afterwards, so it has to accept having nothing left to
  // release.
  ReleaseVariationImporter();
  // A WOFF export gets outlines, metrics and variations, but no colour, layout, glyph naming or
  // font names from this import.
  if (aContext == TImportContext::ForWoffExport) return;

  ImportColour();
  fFontContainer->UpdateIndexes();
  ImportLayout();
  if (CheckAbort()) return;

  NameGlyphs(aContext, aFixAlways);
  if (CheckAbort()) return;
  {
    TTimerScope timer(u"TOpenTypeImporter fFontContainer.SetUseMetricsExpressions");
    fFontContainer->SetUseMetricsExpressions();
  }
  if (CheckAbort()) return;
  if (aContext == TImportContext::Normal) {
    TTimerScope timer(u"TOpenTypeImporter More1");
    ImportNames();
    RememberStyleBits();
    ImportLegacyKerning();
  }
  if (CheckAbort()) return;
  {
    TTimerScope timer(u"TOpenTypeImporter More2");
    if (fAllowNonZeroOffset) ImportGlyphMetricsLate();
  }
  if (CheckAbort()) return;
  TTimerScope timer(u"TOpenTypeImporter fFontContainer.ProcessFontMasters");
  fFontContainer->ProcessFontMasters();
}

// With fgnAuto, a glyf font imported as Normal is named automatically if its post table is absent
// or has count 0; with a count of 250 its own names stay. fgnAlways names in every context that
// gets this far.
void TOpenTypeImporter::NameGlyphs(TImportContext aContext, bool aFixAlways) {
  const bool automatic = aFixAlways || (fFixGlyphNames == fgnAuto && aContext == TImportContext::Normal &&
                                        !fFontWasCFF && !HasPostscriptNames());
  if (automatic) fFontContainer->AutoNameGlyphs();
}

void TOpenTypeImporter::DoProgress(int32_t aPercentage) {
  if (OnProgress) OnProgress(*this, fProgressActivity, aPercentage, false);
}

// Without a handler the import cannot be aborted. The steps answer true with a plain return, so
// ImportFromStream then ends normally and the container keeps what was imported so far.
bool TOpenTypeImporter::CheckAbort() {
  bool abort = false;
  if (OnCheckAbortEx) OnCheckAbortEx(*this, abort);
  return abort;
}

bool TOpenTypeImporter::HasPostscriptNames() const {
  const TTablePost* post = FontTablePost();
  return post != nullptr && post->Count() > 0;
}

TTableHead* TOpenTypeImporter::FontTableHead() const { return fFontTables->TableAs<TTableHead>("head"); }
TTableLoca* TOpenTypeImporter::FontTableLoca() const { return fFontTables->TableAs<TTableLoca>("loca"); }
TTableMaxp* TOpenTypeImporter::FontTableMaxp() const { return fFontTables->TableAs<TTableMaxp>("maxp"); }
TTableHhea* TOpenTypeImporter::FontTableHhea() const { return fFontTables->TableAs<TTableHhea>("hhea"); }
TTableHmtx* TOpenTypeImporter::FontTableHmtx() const { return fFontTables->TableAs<TTableHmtx>("hmtx"); }
TTableVhea* TOpenTypeImporter::FontTableVhea() const { return fFontTables->TableAs<TTableVhea>("vhea"); }
TTableVmtx* TOpenTypeImporter::FontTableVmtx() const { return fFontTables->TableAs<TTableVmtx>("vmtx"); }
TTableCmap* TOpenTypeImporter::FontTableCmap() const { return fFontTables->TableAs<TTableCmap>("cmap"); }
TTableGlyf* TOpenTypeImporter::FontTableGlyf() const { return fFontTables->TableAs<TTableGlyf>("glyf"); }
TTablePost* TOpenTypeImporter::FontTablePost() const { return fFontTables->TableAs<TTablePost>("post"); }
TTableOS_2* TOpenTypeImporter::FontTableOS_2() const { return fFontTables->TableAs<TTableOS_2>("OS/2"); }
TTableName* TOpenTypeImporter::FontTableName() const { return fFontTables->TableAs<TTableName>("name"); }
TTableGasp* TOpenTypeImporter::FontTableGasp() const { return fFontTables->TableAs<TTableGasp>("gasp"); }
TTableMeta* TOpenTypeImporter::FontTableMeta() const { return fFontTables->TableAs<TTableMeta>("meta"); }
TTableKern* TOpenTypeImporter::FontTableKern() const { return fFontTables->TableAs<TTableKern>("kern"); }
TTableCOLR* TOpenTypeImporter::FontTableCOLR() const { return fFontTables->TableAs<TTableCOLR>("COLR"); }
TTableCPAL* TOpenTypeImporter::FontTableCPAL() const { return fFontTables->TableAs<TTableCPAL>("CPAL"); }
// Tags are four bytes long, so the trailing space is part of the name.
TTableSVG* TOpenTypeImporter::FontTableSVG() const { return fFontTables->TableAs<TTableSVG>("SVG "); }

}  // namespace glyphtide
