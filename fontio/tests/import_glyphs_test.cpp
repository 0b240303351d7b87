// Glyphs on import: loca and glyf checks, sfnt versions, member cycles,
// the metric defaults of missing tables and both hmtx passes; composites
// whose metrics follow their first member, read and written again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_options.h"
#include "fontio/import_slant.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/font_file_fixtures.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "outline/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/stat_axis_values.h"
#include "variations/style_attributes.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

using testing::Bytes;
using testing::Show;
using testing::TSfntFixture;

// Holds what an import leaves behind once its importer is gone, with short ways to the default
// master's metrics and the main outlines.
struct TGlyphsImported {
  std::unique_ptr<TFontContainer> fFont = std::make_unique<TFontContainer>();
  std::vector<TText> fWarnings;
  TText fError;

  int32_t CountWarnings(TTextView aText) const {
    int32_t n = 0;
    for (const TText& w : fWarnings) n += w.find(aText) != TText::npos;
    return n;
  }
  // Metrics and Outline dereference without a check, so use them after a successful import: a font
  // without a default master has nothing to return here.
  TVariationMetrics& Metrics() const { return fFont->FontMasters().DefaultMaster()->Metrics(); }
  const TOutlineBase& Outline(int32_t aGlyph) const { return *fFont->Glyph(aGlyph)->MainOutline(); }
};

// The importer ends with this function, so the tests see what the font itself keeps.
// aAllowNonZeroOffset selects the late hmtx pass, which leaves outlines in place. Warnings given
// before an error are returned too.
TGlyphsImported ImportGlyphs(const Bytes& aFont, bool aAllowNonZeroOffset = false) {
  TGlyphsImported result;
  TOpenTypeImporter importer(*result.fFont);
  importer.SetAllowNonZeroOffset(aAllowNonZeroOffset);
  TMemoryStream stream(aFont);
  TWarningCapture warnings;
  try {
    importer.ImportFromStream(stream, TImportContext::Normal);
  } catch (const FontException& e) {
    result.fError = e.Message();
  }
  result.fWarnings = warnings.Warnings();
  return result;
}

TSfntFixture AccentsFont() { return TSfntFixture::FromFile(testing::kAccentsFont); }

// The short loca of the accent font: offsets / 2.
uint32_t LocaEntry(TSfntFixture& aFont, size_t aIndex) { return 2u * testing::GetUInt16(aFont.Table("loca"), 2 * aIndex); }
// A short loca stores half the offset, so the offset must be even: 100 is stored as 50, but 101
// would be as well. Entry i + 1 is also the end of glyph i, so a change affects both neighbours.
void SetLocaEntry(TSfntFixture& aFont, size_t aIndex, uint32_t aOffset) {
  testing::PutUInt16(aFont.Table("loca"), 2 * aIndex, static_cast<uint16_t>(aOffset / 2));
}

// A composite record with one member at offset 0.
Bytes CompositeRecord(uint16_t aMember) {
  // 18 bytes: a 10-byte glyph header whose box stays zero, then flags, member index and two offset
  // words of 2 bytes each. The flag for further members is not set, so the record ends after the
  // first.
  Bytes record(18, 0);
  testing::PutUInt16(record, 0, 0xFFFF);  // numberOfContours -1
  testing::PutUInt16(record, 10, 0x0003);  // words, x/y values
  testing::PutUInt16(record, 12, aMember);
  return record;
}

// Has a Python script write the font into a temporary folder and reads it back before the folder
// object is destroyed. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
Bytes FontToolsFixture(const char* aKind) {
  testing::TempDir dir;
  const auto path = dir.path() / "fixture.ttf";
  std::string output;
  EXPECT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/make_metrics_fixture.py"), {path.string(), aKind},
                               output),
            0)
      << output;
  return ReadFileBytes(path);
}

// Glyph 0 is left out, as it is not one of the accents. In these boxes y grows from Top to Bottom,
// so Top is the lower edge of the glyph: the accents lie between 1078 and 1434, the two marks
// below the baseline between -418 and 0.
TEST(ImportGlyphs, TheAccentFontHasTwelveMappedNonEmptyGlyphsInTheirBands) {
  const TGlyphsImported result = ImportGlyphs(AccentsFont().Build());
  ASSERT_TRUE(result.fError.empty()) << Show(result.fError);
  EXPECT_TRUE(result.fWarnings.empty());
  for (int32_t i = 1; i <= 12; ++i) {
    const TOutlineBase& outline = result.Outline(i);
    ASSERT_TRUE(outline.HasContours()) << i;
    const TDoubleRect box = outline.BoundingBox();
    const bool below = i == 7 || i == 8;  // ogonek, cedilla
    EXPECT_GE(box.Top, below ? -418 : 1078) << i;
    EXPECT_LE(box.Bottom, below ? 0 : 1434) << i;
    EXPECT_TRUE(result.fFont->Glyph(i)->IsMapped()) << i;
  }
  EXPECT_EQ(Show(result.fFont->Glyph(6)->Name()), "ring");
  EXPECT_EQ(result.fFont->Glyph(6)->DefaultMetrics()->IntValueAW(), 664);
}

TEST(ImportGlyphs, AGlyphEndingPastGlyfIsWarnedAndLeftEmpty) {
  TSfntFixture fixture = AccentsFont();
  const uint32_t glyfLength = static_cast<uint32_t>(fixture.Table("glyf").size());
  const uint32_t start = LocaEntry(fixture, 12);
  // The font has 13 glyphs and so 14 loca entries; entry 13 is the end of glyph 12, the last one.
  // Glyph 11 ends at entry 12, which is untouched, so its outline must survive.
  SetLocaEntry(fixture, 13, glyfLength + 100);
  const TGlyphsImported result = ImportGlyphs(fixture.Build());
  EXPECT_EQ(result.CountWarnings(u"[fixed] Glyph index 12 offsets not correct: GlyphOffsetBegin " + IntToText(start) +
                                 u" GlyphOffsetEnd " + IntToText(glyfLength + 100)),
            1);
  EXPECT_TRUE(result.Outline(12).IsEmpty());
  EXPECT_TRUE(result.Outline(11).HasContours());
}

TEST(ImportGlyphs, EqualLocaEntriesGiveAnEmptyGlyphWithoutWarning) {
  TSfntFixture fixture = AccentsFont();
  // The end of glyph 12 is set to its start, a length of 0. That is how loca marks a glyph without
  // an outline, hence no warning.
  SetLocaEntry(fixture, 13, LocaEntry(fixture, 12));
  const TGlyphsImported result = ImportGlyphs(fixture.Build());
  EXPECT_TRUE(result.fWarnings.empty());
  EXPECT_TRUE(result.Outline(12).IsEmpty());
}

// In the first font glyph 11 refers to 12 and 12 back to 11: the member of 12 closes the cycle and
// is dropped, that of 11 stays. In the second font 11 refers harmlessly to 10 while 12 refers to
// itself. Both therefore end with one member in glyph 11 and none in glyph 12.
TEST(ImportGlyphs, CompositesReachingThemselvesLoseTheClosingMember) {
  // Glyph 11 -> 12 and 12 -> 11, and glyph 12 -> 12 in a second font.
  for (bool twoGlyphs : {true, false}) {
    TSfntFixture fixture = AccentsFont();
    Bytes& glyf = fixture.Table("glyf");
    const uint32_t start = LocaEntry(fixture, 11);
    // The glyph data is cut where glyph 11 starts, so loca entry 11 stays right. The two 18-byte
    // records then put entry 12 at start + 18 and entry 13 at start + 36.
    glyf.resize(start);
    const Bytes first = CompositeRecord(twoGlyphs ? 12 : 10);
    const Bytes second = CompositeRecord(twoGlyphs ? 11 : 12);
    glyf.insert(glyf.end(), first.begin(), first.end());
    SetLocaEntry(fixture, 12, static_cast<uint32_t>(glyf.size()));
    glyf.insert(glyf.end(), second.begin(), second.end());
    SetLocaEntry(fixture, 13, static_cast<uint32_t>(glyf.size()));
    const TGlyphsImported result = ImportGlyphs(fixture.Build());
    ASSERT_TRUE(result.fError.empty()) << Show(result.fError);
    EXPECT_EQ(result.CountWarnings(u"closes a cycle of members"), 1);
    EXPECT_EQ(result.Outline(11).Elements().Count(), 1);
    EXPECT_EQ(result.Outline(12).Elements().Count(), 0);
    // The cycle is gone: the boxes can be computed.
    EXPECT_NO_THROW(result.Outline(11).BoundingBox());
  }
}

// The rows cross the version number with the outline tables present. An unfamiliar version is a
// warning when glyf is there and an error when no outlines are. The message prints the version as
// two 16-bit halves: 0x7472 is 29810 and 0x7565 is 30053.
TEST(ImportGlyphs, SfntVersions) {
  const struct {
    uint32_t fVersion;
    bool fKeepGlyf;
    const char* fAddedTable;
    const char* fError;  // "" when the import succeeds
    const char* fWarning;
  } cases[] = {
      {0x74727565, true, nullptr, "", "Unknown font format (version number 29810.30053)."},
      {0x00010000, false, nullptr, "The font contains an unknown sfnt version (version number 1.0).", nullptr},
      {0x4F54544F, false, "CFF ", "Invalid CFF header", nullptr},
      {0x544F4F54, false, "CFF ", "Invalid CFF header", nullptr},
      {0x4F54544F, false, "CFF2",
       "The font contains an unsupported CFF2 table. Do visit our website to see if a more recent version supports "
       "it.",
       nullptr},
      {0x4F54544F, false, nullptr, "The font is not valid, as maxp, CFF, post and/ or hmtx table(s) are missing!",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fVersion);
    TSfntFixture fixture = AccentsFont();
    fixture.fVersion = c.fVersion;
    // Without glyf and loca the font has no TrueType outlines, so the version and the added table
    // decide what happens.
    if (!c.fKeepGlyf) {
      fixture.Remove("glyf");
      fixture.Remove("loca");
    }
    // Sixteen bytes of 1 are no valid CFF header, so that error message shows that the importer
    // went as far as reading the CFF table.
    if (c.fAddedTable) fixture.Add({c.fAddedTable, Bytes(16, 1), {}, {}});
    const TGlyphsImported result = ImportGlyphs(fixture.Build());
    EXPECT_EQ(Show(result.fError), c.fError);
    // Rows with a null warning leave the warnings unchecked.
    if (c.fWarning) EXPECT_EQ(result.CountWarnings(FromUtf8(c.fWarning)), 1);
    if (c.fKeepGlyf) EXPECT_TRUE(result.Outline(1).HasContours());
  }
}

TEST(ImportGlyphs, CffFontsAreReadByTheirTablesWhateverTheSfntVersionSays) {
  // FreeSans.otf with the sfnt version of TrueType outlines: OTS takes it
  // (with a warning) and HarfBuzz shapes it; its CFF outlines are read.
  std::ifstream in(testing::kFreeSansOtf, std::ios::binary);
  const Bytes original((std::istreambuf_iterator<char>(in)), {});
  // A missing file would give no bytes at all; the test stops here rather than patch an empty
  // vector.
  ASSERT_GT(original.size(), 1000u);
  Bytes patched = original;
  // The version is the first four bytes of the file; the directory and the tables stay as they
  // were.
  testing::PutUInt32(patched, 0, 0x00010000);
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "version-one.otf";
  testing::WriteFile(file, patched);
  // OTS and HarfBuzz act as controls from outside: the patched file is one that other programs
  // accept and shape like the source.
  ASSERT_EQ(testing::RunOts(file), "ots 0");
  EXPECT_EQ(testing::ShapedPositions(file, "latn", "Aq"), testing::ShapedPositions(testing::kFreeSansOtf, "latn", "Aq"));

  const TGlyphsImported read = ImportGlyphs(patched);
  ASSERT_TRUE(read.fError.empty()) << Show(read.fError);
  EXPECT_EQ(read.CountWarnings(u"The font's sfnt version (version number 1.0) is not 'OTTO', but it has CFF outlines "
                               u"and no glyf table: its CFF outlines are read."),
            1);
  // The unpatched font imported the same way is the measure: the wrong version must change neither
  // the number of glyphs nor the number of elements in each outline.
  const TGlyphsImported expected = ImportGlyphs(original);
  ASSERT_EQ(read.fFont->Count(), expected.fFont->Count());
  int32_t drawn = 0;
  for (int32_t i = 0; i < read.fFont->Count(); ++i) {
    ASSERT_EQ(read.Outline(i).Elements().Count(), expected.Outline(i).Elements().Count()) << i;
    drawn += read.Outline(i).HasContours();
  }
  // Two imports that both lost their outlines would agree as well, so many glyphs must really have
  // contours.
  EXPECT_GT(drawn, 1000);
}

// The message lists the whole set of tables needed for TrueType outlines and does not single out
// the one that is missing.
TEST(ImportGlyphs, HmtxIsRequiredForGlyfOutlines) {
  TSfntFixture fixture = AccentsFont();
  fixture.Remove("hmtx");
  EXPECT_EQ(Show(ImportGlyphs(fixture.Build()).fError),
            "The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!");
}

TEST(ImportGlyphs, WithoutBit1TheOutlineMovesToTheHmtxBearing) {
  TSfntFixture fixture = AccentsFont();
  Bytes& head = fixture.Table("head");
  // Byte 16 of head holds the flags. Bit 1, value 2, says that the left side bearing equals the
  // outline's xMin, so it must be cleared before a different bearing can count.
  testing::PutUInt16(head, 16, testing::GetUInt16(head, 16) & ~2u);
  Bytes& hmtx = fixture.Table("hmtx");
  // A long hmtx entry is 4 bytes, the advance and then the bearing, so the bearing of glyph 1 is
  // at byte 6. Raising it by 50 must move the outline 50 units to the right.
  const int16_t xMin = static_cast<int16_t>(testing::GetUInt16(hmtx, 4 * 1 + 2));  // grave: lsb = xMin
  testing::PutUInt16(hmtx, 4 * 1 + 2, static_cast<uint16_t>(xMin + 50));
  const TGlyphsImported early = ImportGlyphs(fixture.Build());
  EXPECT_DOUBLE_EQ(early.Outline(1).BoundingBox().Left, xMin + 50);
  EXPECT_EQ(early.fFont->Glyph(1)->DefaultMetrics()->IntValueHmxtLSB(), xMin + 50);
  EXPECT_DOUBLE_EQ(early.Outline(2).BoundingBox().Left, 241);  // acute, lsb = xMin: unmoved

  // The late pass keeps the outline where it is.
  const TGlyphsImported late = ImportGlyphs(fixture.Build(), true);
  // In the late pass the box still starts at xMin although hmtx says xMin + 50, while the advance
  // is read from hmtx as before.
  EXPECT_DOUBLE_EQ(late.Outline(1).BoundingBox().Left, xMin);
  EXPECT_EQ(late.fFont->Glyph(1)->DefaultMetrics()->IntValueAW(), 664);
}

// The em is 1000 units. The letters give an x-height of 480, and without them it falls back to
// half the em, 500. The cap height is 700 either way, because 0.7 of the em equals the height of
// the letters, so it is the x-height that tells the two sources apart.
TEST(ImportGlyphs, WithoutOS2TheLettersGiveXHeightAndCapHeight) {
  const TGlyphsImported letters = ImportGlyphs(FontToolsFixture("with-letters"));
  ASSERT_TRUE(letters.fError.empty()) << Show(letters.fError);
  EXPECT_EQ(letters.Metrics().xHeight(), 480);
  EXPECT_EQ(letters.Metrics().CapHeight(), 700);
  // hhea's values stand in for the OS/2 ones.
  EXPECT_EQ(letters.Metrics().TypoAscender(), 800);
  EXPECT_EQ(letters.Metrics().TypoDescender(), -200);
  EXPECT_EQ(letters.Metrics().WinAscent(), 800);
  // The value is negative because hhea's descender is taken over with its sign.
  EXPECT_EQ(letters.Metrics().WinDescent(), -200);
  // No vhea: half the em up and down.
  EXPECT_EQ(letters.Metrics().VertTypoAscender(), 500);
  EXPECT_EQ(letters.Metrics().VertTypoDescender(), -500);
  EXPECT_FALSE(letters.fFont->IncludesVertical());

  const TGlyphsImported none = ImportGlyphs(FontToolsFixture("without-letters"));
  EXPECT_EQ(none.Metrics().xHeight(), 500);
  EXPECT_EQ(none.Metrics().CapHeight(), 700);
}

// The em is 2048 units, so the defaults are 0.5 * 2048 = 1024 for the x-height and 0.7 * 2048 =
// 1433.6, rounded to 1434, for the cap height. The ascender of hhea and the typographic one of
// OS/2 differ, 1901 and 1556, which shows that neither replaces the other.
TEST(ImportGlyphs, HheaAndPostFeedTheDefaultMaster) {
  const TGlyphsImported result = ImportGlyphs(AccentsFont().Build());
  const TFontMaster& master = *result.fFont->FontMasters().DefaultMaster();
  EXPECT_EQ(master.MetricsEx().Ascender(), 1901);
  EXPECT_EQ(master.MetricsEx().Descender(), -483);
  EXPECT_EQ(result.Metrics().TypoAscender(), 1556);  // OS/2
  EXPECT_EQ(result.Metrics().xHeight(), 1024);        // OS/2 says 0, no 'x'
  EXPECT_EQ(result.Metrics().CapHeight(), 1434);      // 0.7 em
}

TEST(ImportGlyphs, GaspRangesGoToTheContainerAndTheDefaultMaster) {
  TSfntFixture fixture = AccentsFont();
  // Version 1 and two ranges, in 16-bit words: up to 8 ppem behaviour 2, up to 0xFFFF, the end
  // mark of the table, behaviour 3.
  fixture.Add({"gasp", Bytes{0, 1, 0, 2, 0, 8, 0, 2, 0xFF, 0xFF, 0, 3}, {}, {}});
  const TGlyphsImported result = ImportGlyphs(fixture.Build());
  TGaspRanges& ranges = result.fFont->GaspRanges();
  ASSERT_EQ(ranges.Count(), 2);
  EXPECT_EQ(ranges[0]->RangeMaxPPEM, 8);
  EXPECT_EQ(ranges[0]->RangeGaspBehavior, 2);
  EXPECT_EQ(ranges[1]->RangeMaxPPEM, 0xFFFF);
  EXPECT_EQ(ranges[1]->RangeGaspBehavior, 3);
  // The master's gasp values are the upper limits of the ranges, by the same index as in the
  // container.
  EXPECT_EQ(result.Metrics().GetGasp(0), 8);
  EXPECT_EQ(result.Metrics().GetGasp(1), 0xFFFF);
}

// The steps after the outlines, each on a value the font's tables leave
// open: the caret offset of the oblique default master from 'I' (its slanted
// bearings 50 and 349.79), the linked metrics of a use-my-metrics composite,
// and the name and colour of the unnamed default master; the variation
// sequence and the STAT value are kept.
TEST(ImportGlyphs, CaretOffsetsLinkedMetricsAndMasterNamesAreDerived) {
  const TGlyphsImported result = ImportGlyphs(FontToolsFixture("italic-steps"));
  ASSERT_TRUE(result.fError.empty()) << Show(result.fError);
  const TFontMaster& master = *result.fFont->FontMasters().DefaultMaster();
  EXPECT_EQ(master.MetricsEx().ItalicAngle(), -12);
  EXPECT_EQ(result.Metrics().CaretOffset(), -150);

  // Glyphs are found by code point, so the test does not depend on the order in which the script
  // wrote them.
  const TGlyphContainer& composite = *result.fFont->Glyph(result.fFont->GlyphIndexByCodepoint(0xC1));
  EXPECT_EQ(Show(composite.ExpressionLSB()), "base()");
  EXPECT_EQ(Show(composite.ExpressionAW()), "base()");
  // The contrast to the composite: a glyph that is not linked to another's metrics gets no
  // expression.
  const TGlyphContainer& plain = *result.fFont->Glyph(result.fFont->GlyphIndexByCodepoint('A'));
  EXPECT_TRUE(plain.ExpressionLSB().empty());

  EXPECT_EQ(Show(master.Name()), "Oblique");
  EXPECT_NE(master.Color(), 0u);

  ASSERT_EQ(result.fFont->UniVarSequences().Count(), 1);  // the default (U+0041, U+FE00)
  // A default sequence has no glyph of its own and must lead to the one the character map gives
  // for 'A', so the same object is expected.
  EXPECT_EQ(result.fFont->UniVarSequences().Items(0).Glyph, &plain);
  // The static font's STAT: its axis unused, its value kept.
  const TVariationAxis* slant = result.fFont->VariationAxes().FindByTag(TTag("slnt"));
  // The axis comes from STAT although the font does not vary. It is kept as unused so that the
  // axis value has something to refer to; the value -12 is also the master's italic angle.
  ASSERT_NE(slant, nullptr);
  EXPECT_FALSE(slant->axisUsed);
  const TStatAxisValues& values = result.fFont->StyleAttributes().StatAxisValues;
  ASSERT_EQ(values.Count(), 1);
  ASSERT_EQ(values[0].axisCombinations.Count(), 1);
  EXPECT_EQ(values[0].axisCombinations.Items(0).axis, slant);
  EXPECT_EQ(values[0].axisCombinations.Items(0).value, -12);
}

// The oblique fixture's use-my-metrics composites get "base()" expressions,
// which the import's own bracket evaluates: the slanted side bearing of 'I'
// is fractional, and the members, side bearing and advance must still be
// the file's, also for the composite whose first member is nested.
TEST(ImportGlyphs, LinkedCompositesKeepTheMembersAndMetricsOfTheFile) {
  const TGlyphsImported result = ImportGlyphs(FontToolsFixture("linked-members"));
  ASSERT_TRUE(result.fError.empty()) << Show(result.fError);
  // The expected facts of one composite: its code point, bearing, advance, and the x and y offset
  // of each member in order.
  struct Case {
    char32_t code;
    double lsb, aw;
    std::vector<std::pair<double, double>> offsets;
  };
  const Case cases[] = {
      {0xCD, 40, 400, {{0, 0}, {300, 0}}},
      {0xE001, 50, 800, {{0, 0}, {450, 0}}},
  };
  for (const Case& c : cases) {
    const TGlyphContainer& glyph = *result.fFont->Glyph(result.fFont->GlyphIndexByCodepoint(c.code));
    EXPECT_EQ(Show(glyph.ExpressionLSB()), "base()") << Show(glyph.Name());
    EXPECT_EQ(Show(glyph.ExpressionAW()), "base()") << Show(glyph.Name());
    // Compared as doubles rather than rounded integers, so that a fraction left over from
    // evaluating the slanted bearing would be seen.
    EXPECT_DOUBLE_EQ(glyph.DefaultMetrics()->ValueLSB(), c.lsb) << Show(glyph.Name());
    EXPECT_DOUBLE_EQ(glyph.DefaultMetrics()->ValueAW(), c.aw) << Show(glyph.Name());
    const TOutlineComponents& members = glyph.MainOutline()->Elements().OutlineComponents();
    // The members are compared by index below, so a wrong count has to end the test first.
    ASSERT_EQ(members.Count(), static_cast<int32_t>(c.offsets.size())) << Show(glyph.Name());
    for (int32_t i = 0; i < members.Count(); ++i) {
      EXPECT_DOUBLE_EQ(members.Items(i)->offsetX, c.offsets[size_t(i)].first) << Show(glyph.Name()) << " " << i;
      EXPECT_DOUBLE_EQ(members.Items(i)->offsetY, c.offsets[size_t(i)].second) << Show(glyph.Name()) << " " << i;
    }
  }
}

// The export flattens 'barIacute' to 'bar', 'I', 'acute': its "base()"
// expressions would then name 'bar', advance 400. fontTools finds the
// source's decomposed points and horizontal metrics in the written font.
TEST(ImportGlyphs, LinkedCompositesAreWrittenAsTheFileHasThem) {
  // Import and export run inside a block, so the exporter, importer and font are gone before the
  // written file is read.
  testing::TempDir dir;
  const auto source = dir.path() / "source.ttf";
  const auto exported = dir.path() / "exported.ttf";
  WriteFileBytes(source, FontToolsFixture("linked-members"));
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(source);
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(exported);
  }
  // The script compares decomposed points, so a nested composite and its flattened form count as
  // the same if their points land in the same places. On a difference it prints both sets of facts
  // instead of "same", which then appear in the failure message.
  const std::string output = testing::RunFontTools(exported, "from fontTools.ttLib import TTFont\n"
                                                             "def facts(f, code):\n"
                                                             "    name = f.getBestCmap()[code]\n"
                                                             "    points = f['glyf'][name].getCoordinates(f['glyf'])[0]\n"
                                                             "    return [tuple(p) for p in points], tuple(f['hmtx'][name])\n"
                                                             "source, written = TTFont(r'" + source.string() + "'), TTFont(FONT)\n"
                                                             "for code in (0xCD, 0xE001):\n"
                                                             "    a, b = facts(source, code), facts(written, code)\n"
                                                             "    print(hex(code), 'same' if a == b else f'{b} source {a}')\n");
  EXPECT_EQ(output, "0xcd same\n0xe001 same\n");
}

// Builds the font by hand instead of importing one, so ItalicAnglesFromSlantAxes is tested alone.
// The slant axis is the second, which makes index 1 of a master's coordinates its slant.
TEST(ImportSlant, PrimaryMastersTakeTheirSlntCoordinateAsItalicAngle) {
  TFontContainer font;
  font.VariationAxes().AddVariationAxis().InitByTag(TTag("wght"));
  TVariationAxis& slant = font.VariationAxes().AddVariationAxis();
  slant.InitByTag(TTag("slnt"));
  font.VariationAxes().RebuildIds();
  TFontMaster& upright = font.FontMasters().AddDefault();
  TFontMaster& oblique = font.FontMasters().AddMaster();
  TVarCoordinates coordinates;
  // Coordinates follow the order in which the axes were added: 700 belongs to the weight and -9.5
  // to the slant.
  coordinates.Add(700);
  coordinates.Add(-9.5);
  oblique.SetCoordinates(coordinates);
  ItalicAnglesFromSlantAxes(font);
  EXPECT_EQ(oblique.MetricsEx().ItalicAngle(), -9.5);
  // The test gives this master no coordinates, so its angle is compared with whatever its own
  // slant coordinate is, and the next line checks that it has one for both axes.
  EXPECT_EQ(upright.MetricsEx().ItalicAngle(), upright.Coordinates()[1]);
  EXPECT_EQ(upright.Coordinates().Count(), 2);

  slant.axisUsed = false;
  // Set back to 0 so that the angle from the first call cannot stand in for a result. The slant
  // coordinate is still -9.5, and a call that ignored axisUsed would write it again.
  oblique.MetricsEx().SetItalicAngle(0);
  ItalicAnglesFromSlantAxes(font);
  EXPECT_EQ(oblique.MetricsEx().ItalicAngle(), 0) << "an unused axis gives nothing";
}

}  // namespace
}  // namespace glyphtide
