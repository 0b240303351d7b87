// The table directory of the importer: record checks, duplicates, the two
// passes, dropped and kept tables, the required tables, progress and abort.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;
using testing::Show;
using testing::TSfntFixture;

// The importer refers to the font, so fFont must be declared first: it is built before the
// importer and destroyed after it. Both live on the heap, so moving the result leaves that
// reference valid.
struct TImportResult {
  std::unique_ptr<TFontContainer> fFont = std::make_unique<TFontContainer>();
  std::unique_ptr<TOpenTypeImporter> fImporter = std::make_unique<TOpenTypeImporter>(*fFont);
  std::vector<TText> fWarnings;
  TText fError;

  // Counts the warnings that contain the text; a warning containing it twice counts once.
  int32_t CountWarnings(TTextView aText) const {
    int32_t n = 0;
    for (const TText& w : fWarnings) n += w.find(aText) != TText::npos;
    return n;
  }
};

// A FontException becomes fError, while another kind of exception leaves the function and fails
// the test. The importer stays alive in the result, so tests can look at the tables it read.
TImportResult Import(const TSfntFixture& aFixture, TImportContext aContext = TImportContext::Normal) {
  TImportResult result;
  TMemoryStream stream = aFixture.Stream();
  TWarningCapture warnings;
  try {
    result.fImporter->ImportFromStream(stream, aContext);
  } catch (const FontException& e) {
    result.fError = e.Message();
  }
  result.fWarnings = warnings.Warnings();
  return result;
}

TSfntFixture Accents() { return TSfntFixture::FromFile(testing::kAccentsFont); }

// The import starts at the stream's current position, so a complete font whose position is at the
// end counts as empty too.
TEST(ImportDirectory, AnEmptyStreamOrOneAtItsEndFails) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  TMemoryStream empty;
  EXPECT_THROW(importer.ImportFromStream(empty, TImportContext::Normal), FontException);
  TMemoryStream atEnd = Accents().Stream();
  atEnd.SetPosition(atEnd.Size());
  try {
    importer.ImportFromStream(atEnd, TImportContext::Normal);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_EQ(Show(e.Message()), "Stream is empty!");
  }
}

// Both tables are taken out one at a time from an otherwise whole font, so the message must name
// the one that is missing.
TEST(ImportDirectory, HeadAndMaxpAreRequired) {
  const struct {
    const char* fRemoved;
    const char* fMessage;
  } cases[] = {{"head", "The font is not valid, as the head table is missing."},
               {"maxp", "The font is not valid, as the maxp table is missing."}};
  for (const auto& c : cases) {
    TSfntFixture fixture = Accents();
    fixture.Remove(c.fRemoved);
    EXPECT_EQ(Show(Import(fixture).fError), c.fMessage);
  }
}

// The offsets are the start of the file, one byte below the lowest valid offset, and a place far
// past the end. The count of 2 is one warning from each pass over the directory; a bad record does
// not end the import.
TEST(ImportDirectory, RecordsOutsideTheStreamAreWarnedInEachPassAndSkipped) {
  for (uint32_t offset : {0u, 95u, 1u << 30}) {
    TSfntFixture fixture = Accents();
    fixture.Add({"BASE", Bytes(8, 1), offset, {}});
    const TImportResult result = Import(fixture);
    EXPECT_TRUE(result.fError.empty()) << Show(result.fError);
    EXPECT_EQ(result.CountWarnings(u"Invalid table offset: " + IntToText(offset)), 2) << offset;
    EXPECT_TRUE(result.fFont->UnknownTables().empty());
  }
  // Offset 96 is the first valid one.
  TSfntFixture fixture = Accents();
  // The record's offset and length are given outright here, in place of those the fixture would
  // work out from the data.
  fixture.Add({"BASE", Bytes(8, 1), 96u, 8u});
  EXPECT_EQ(Import(fixture).fFont->UnknownTables().size(), 1u);
}

// The second name table is six zero bytes. Had it replaced the first, the family name would be
// lost, so the name check shows which table was kept.
TEST(ImportDirectory, ADuplicateTagIsWarnedAndTheFirstTableKept) {
  TSfntFixture fixture = Accents();
  fixture.Add({"name", Bytes(6, 0), {}, {}});
  const TImportResult result = Import(fixture);
  EXPECT_EQ(result.CountWarnings(u"Duplicate font table: name"), 1);
  EXPECT_EQ(Show(result.fFont->GlobalMetrics().FontName().DefaultName()), "Glyphtide Accents");
}

// hmtx cannot be divided into long metrics and bare bearings without hhea's count and maxp's glyph
// count. Moving it and loca ahead of those tables shows that the directory's order does not decide
// when they are interpreted.
TEST(ImportDirectory, HmtxBeforeHheaAndMaxpStillGetsTheirCounts) {
  TSfntFixture fixture = Accents();
  // numberOfHMetrics is the last field of hhea, at byte 34.
  const uint16_t longMetrics = testing::GetUInt16(fixture.Table("hhea"), 34);
  fixture.MoveToFront("hmtx");
  fixture.MoveToFront("loca");
  const TImportResult result = Import(fixture);
  ASSERT_TRUE(result.fError.empty()) << Show(result.fError);
  const TTableHmtx* hmtx = result.fImporter->FontTableHmtx();
  ASSERT_NE(hmtx, nullptr);
  EXPECT_EQ(hmtx->numberOfHMetrics(), longMetrics);
  EXPECT_EQ(hmtx->Count(), 13);
  EXPECT_EQ(hmtx->GetHorizontalMetricsWidth(7), 1084);  // ogonek
  EXPECT_EQ(result.fImporter->FontTableLoca()->NumGlyphs, 13);
  EXPECT_EQ(result.CountWarnings(u"numglyphs loca"), 0);
}

// The record claims 1000 bytes for a table of 10 that ends the stream. The kept table must hold
// exactly those 10 bytes, with no padding up to the claimed length.
TEST(ImportDirectory, ALengthPastTheStreamIsCutAtItsEnd) {
  TSfntFixture fixture = Accents();
  testing::TFixtureTable base{"BASE", Bytes(10, 7), {}, 1000u};
  fixture.Add(base);
  const TImportResult result = Import(fixture);
  ASSERT_EQ(result.fFont->UnknownTables().size(), 1u);
  EXPECT_EQ(result.fFont->UnknownTables()[0]->Stream().Bytes(), Bytes(10, 7));
}

TEST(ImportDirectory, ATableCountBeyondTheStreamIsCutOnce) {
  TSfntFixture fixture = Accents();
  // The count in the header is overstated while the directory keeps its real records, so the
  // importer reads on into the table data as if it were records.
  fixture.fNumTables = 0xFFFF;
  const Bytes font = fixture.Build();
  const TImportResult result = Import(fixture);
  // The header takes 12 bytes and a record 16, so a font of 1212 bytes, for example, has room for
  // (1212 - 12) / 16 = 75 records.
  EXPECT_EQ(result.CountWarnings(u"The table directory lists 65535 tables, but the font holds records for only " +
                                 IntToText(static_cast<int64_t>((font.size() - 12) / 16))),
            1);
  // Bytes read as records give offsets that may or may not be valid, so there is just an upper
  // limit: one warning per record in each of the two passes.
  EXPECT_LE(result.CountWarnings(u"Invalid table offset"), static_cast<int32_t>(2 * (font.size() - 12) / 16));
}

// The added tables each get a different treatment: DSIG and hdmx are dropped, BASE and MATH are
// kept as unknown tables, fpgm goes to the hinting tables, and EMPT vanishes because it has no
// data.
TEST(ImportDirectory, DroppedTablesAreNamedUnknownAndHintingTablesAreKept) {
  TSfntFixture fixture = Accents();
  fixture.Add({"DSIG", Bytes{0, 0, 0, 1, 0, 0, 0, 0}, {}, {}});
  fixture.Add({"hdmx", Bytes(12, 0), {}, {}});
  fixture.Add({"BASE", Bytes{1, 2, 3}, {}, {}});
  fixture.Add({"MATH", Bytes{4, 5}, {}, {}});
  fixture.Add({"fpgm", Bytes{0xB0, 0x00}, {}, {}});
  fixture.Add({"EMPT", Bytes{}, {}, {}});
  const TImportResult result = Import(fixture);
  // hdmx is named; DSIG goes without a word.
  ASSERT_EQ(result.fWarnings.size(), 1u);
  EXPECT_EQ(Show(result.fWarnings[0]), "The table hdmx is not imported: the program neither uses nor keeps it.");
  auto& unknown = result.fFont->UnknownTables();
  ASSERT_EQ(unknown.size(), 2u);  // descending tag order; the empty one is gone
  EXPECT_EQ(unknown[0]->TableTag().AsString(), "MATH");
  EXPECT_EQ(unknown[1]->TableTag().AsString(), "BASE");
  EXPECT_EQ(unknown[1]->Stream().Bytes(), (Bytes{1, 2, 3}));
  ASSERT_EQ(result.fFont->HintingTables().size(), 1u);
  EXPECT_EQ(result.fFont->HintingTables()[0]->TableTag().AsString(), "fpgm");
  // The dropped table is absent from the importer's own list as well, not just from the font.
  EXPECT_EQ(result.fImporter->FontTables().TableByName("DSIG"), nullptr);
}

// The same BASE table as in the test above, which is kept by default. The option must be set
// before the import starts.
TEST(ImportDirectory, UnknownTablesAreDroppedWhenNotAllowed) {
  TSfntFixture fixture = Accents();
  fixture.Add({"BASE", Bytes{1, 2, 3}, {}, {}});
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.SetOptionAllowUnknownTables(false);
  TMemoryStream stream = fixture.Stream();
  importer.ImportFromStream(stream, TImportContext::Normal);
  EXPECT_TRUE(font.UnknownTables().empty());
}

// The template editor's read takes the character map alone: the outlines
// and their variations are not read at all (a damaged gvar would end a full
// import), in a TrueType and a CFF font.
TEST(ImportDirectory, ACharacterMapReadLeavesTheOutlineTablesUnread) {
  // The first two bytes are the major version, here 2, and the next two the minor version 0; the
  // reader refuses this, which gives the "(2.0)" in the message below.
  const Bytes badGvar{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const std::filesystem::path& source :
       {testing::kAccentsFont, std::filesystem::path("/usr/share/fonts/opentype/freefont/FreeSerif.otf")}) {
    SCOPED_TRACE(source.string());
    TSfntFixture fixture = TSfntFixture::FromFile(source);
    // The unchanged font must import without error first, so that the later failure can come from
    // the added gvar alone. Its character count is also the measure for the short read.
    const TImportResult plain = Import(fixture);
    ASSERT_EQ(plain.fError, u"");
    fixture.Add({"gvar", badGvar, {}, {}});
    EXPECT_EQ(Show(Import(fixture).fError), "Unknown gvar table version (2.0)") << "a full import reads gvar";
    TImportResult result;
    result.fImporter->SetOutlinesNeeded(false);
    TMemoryStream stream = fixture.Stream();
    EXPECT_NO_THROW(result.fImporter->ImportFromStream(stream, TImportContext::Normal));
    EXPECT_EQ(result.fFont->Characters().Count(), plain.fFont->Characters().Count());
    EXPECT_GT(result.fFont->Characters().Count(), 0);
    // Neither source has all five tables, but gvar was added to both, so its absence here shows it
    // was skipped rather than missing.
    for (const char* tag : {"glyf", "loca", "CFF ", "CFF2", "gvar"})
      EXPECT_EQ(result.fImporter->FontTables().TableByName(tag), nullptr) << tag;
  }
}

// One byte is less than a short entry of two. A loca has one entry more than there are glyphs, so
// taking entries minus one would give -1 here; the count must be 0, and the mismatch with maxp is
// a warning, not an error.
TEST(ImportDirectory, ALocaShorterThanOneEntryHasNoEntries) {
  TSfntFixture fixture = Accents();
  fixture.Table("loca") = Bytes{0};
  const TImportResult result = Import(fixture);
  ASSERT_NE(result.fImporter->FontTableLoca(), nullptr);
  EXPECT_EQ(result.fImporter->FontTableLoca()->NumGlyphs, 0);
  EXPECT_EQ(result.CountWarnings(u"numglyphs loca (0) and maxp (13) are different."), 1);
}

TEST(ImportDirectory, APostGlyphCountOtherThanMaxpIsWarned) {
  TSfntFixture fixture = Accents();
  Bytes& post = fixture.Table("post");
  // 32 bytes are the post header alone. Format 1 needs no more, as its names are the fixed
  // standard set.
  post.resize(32);
  testing::PutUInt32(post, 0, 0x00010000);  // format 1: the 258 standard names
  EXPECT_EQ(Import(fixture).CountWarnings(u"Post numberOfGlyphs (258) does not equal Maxp numGlyphs (13)."), 1);
}

// The first report is left out of the order check, so the value after it may be lower than 1. From
// the second on the percentages must not fall, and 20 must occur but need not be the last. The
// size assertion keeps begin() + 1 within the vector.
TEST(ImportDirectory, ProgressRisesFromOneToTwentyWhileTablesAreRead) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  std::vector<int32_t> seen;
  importer.OnProgress = [&](TOpenTypeImporter&, TTextView aActivity, int32_t aPercentage, bool) {
    EXPECT_EQ(Show(aActivity), "Loading Font...");
    seen.push_back(aPercentage);
  };
  TMemoryStream stream = Accents().Stream();
  importer.ImportFromStream(stream, TImportContext::Normal);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 1);
  EXPECT_TRUE(std::is_sorted(seen.begin() + 1, seen.end()));
  EXPECT_NE(std::find(seen.begin(), seen.end(), 20), seen.end());
}

// The handler asks for an abort at its first call, so a count of 1 shows that the importer does
// not ask again. The import returns normally instead of throwing, and the font's update bracket is
// closed.
TEST(ImportDirectory, AnAbortEndsTheImportAtTheNextCheckWithoutError) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  int32_t checks = 0;
  importer.OnCheckAbortEx = [&](TObjectEx&, bool& aAbort) {
    ++checks;
    aAbort = true;
  };
  TMemoryStream stream = Accents().Stream();
  importer.ImportFromStream(stream, TImportContext::Normal);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(font.Count(), 0);  // stopped before the glyphs were made
  EXPECT_FALSE(font.IsUpdating());
}

// An update bracket left open by the exception would leave the font in its updating state after
// the import.
TEST(ImportDirectory, TheBracketClosesWhenTheImportRaises) {
  TSfntFixture fixture = Accents();
  fixture.Remove("maxp");
  const TImportResult result = Import(fixture);
  EXPECT_FALSE(result.fError.empty());
  EXPECT_FALSE(result.fFont->IsUpdating());
}

// The font was shown at its old default master; a failed import leaves it
// at no layer rather than at the freed master.
TEST(ImportDirectory, AFailedImportLeavesTheFontAtNoLayer) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  TMemoryStream good = Accents().Stream();
  importer.ImportFromStream(good, TImportContext::Normal);
  // Both assertions secure the starting point: unless the layer is the default master now, the
  // check for null at the end would prove nothing.
  ASSERT_NE(font.LayerInstance().Layer(), nullptr);
  ASSERT_EQ(font.LayerInstance().Layer(), font.FontMasters().DefaultMaster());
  TSfntFixture fixture = Accents();
  fixture.Remove("head");
  TMemoryStream bad = fixture.Stream();
  TWarningCapture warnings;
  // A second importer works on the same font, whose masters the failing import has removed by the
  // time it finds head missing.
  TOpenTypeImporter again(font);
  try {
    again.ImportFromStream(bad, TImportContext::Normal);
    FAIL() << "no error";
  } catch (const FontException& e) {
    EXPECT_EQ(Show(e.Message()), "The font is not valid, as the head table is missing.");
  }
  EXPECT_EQ(font.FontMasters().Count(), 0);
  EXPECT_EQ(font.LayerInstance().Layer(), nullptr);
}

// The glyphs must still arrive, which shows that the context leaves out the names and not the
// whole import.
TEST(ImportDirectory, ForWoffExportReadsNoNames) {
  const TImportResult result = Import(Accents(), TImportContext::ForWoffExport);
  EXPECT_EQ(result.fFont->Count(), 13);
  EXPECT_TRUE(result.fFont->GlobalMetrics().FontName().DefaultName().empty());
}

// Calls the static check on files, without an importer or a font. The lambda overwrites one file
// with each variant, so the variants differ in their bytes and not in their path.
TEST(ImportDirectory, IsValidTrueTypeChecksTheRecordsUpToHead) {
  testing::TempDir dir;
  const auto write = [&](const Bytes& aBytes) {
    const auto path = dir.path() / "font.ttf";
    SaveMemoryStreamToFile(TMemoryStream(aBytes), path);
    return TOpenTypeImporter::IsValidTrueType(path);
  };
  EXPECT_TRUE(TOpenTypeImporter::IsValidTrueType(testing::kAccentsFont));
  EXPECT_FALSE(TOpenTypeImporter::IsValidTrueType(dir.path() / "missing.ttf"));
  TSfntFixture fixture = Accents();
  const Bytes font = fixture.Build();
  // 40 bytes hold the 12-byte header, one whole record of 16 and 12 bytes of the second.
  EXPECT_FALSE(write(Bytes(font.begin(), font.begin() + 40)));  // records cut off
  EXPECT_FALSE(write(Bytes(font.begin(), font.begin() + 200)));  // OS/2, before head, passes the end
  // Byte 12 of head is its magic number, which the check compares.
  testing::PutUInt32(fixture.Table("head"), 12, 0x12345678);
  EXPECT_FALSE(write(fixture.Build()));
  TSfntFixture noTables = Accents();
  // With a count of 0 there is no head record to find, so the answer must be false even though the
  // tables are in the file.
  noTables.fNumTables = 0;
  EXPECT_FALSE(write(noTables.Build()));
}

}  // namespace
}  // namespace glyphtide
