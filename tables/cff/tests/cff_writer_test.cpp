// The CFF writer and the converter: charstring bytes of known outlines,
// merged operator runs, widths, the DICT entries a font gets and omits,
// checked byte for byte and through fontTools' reading of the table.
#include <gtest/gtest.h>

#include <fstream>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontdata/font_exception.h"
#include "fontdata/global_metrics.h"
#include "foundation/file_streams.h"
#include "tables/cff/cff_char_string.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/cff_table.h"
#include "tables/cff/truetype_to_cff_converter.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/var_instance.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

using TPoints = std::vector<std::tuple<double, double, bool>>;

// A font of 1000 units with one master and instance; glyphs are added by AddGlyph.
struct TTestFont {
  TFontContainer Font;
  // The names set here reappear in the expected DICTs: the style name as Weight, the family as
  // FamilyName and the PostScript name as the font's name.
  TTestFont(int32_t aUnitsPerEm = 1000) {
    Font.GlobalMetrics().SetUnitsPerEm(aUnitsPerEm);
    Font.FontMasters().AddDefault().SetName(u"Regular");
    TVarInstance& instance = Font.VarInstances().AddInstance();
    instance.StyleName().SetDefaultName(u"Regular");
    instance.NameFontFamily().SetDefaultName(u"Quill Sans");
    instance.NameFullFontName().SetDefaultName(u"Quill Sans Regular");
    instance.NamePostScript().SetDefaultName(u"QuillSans-Regular");
  }
  // Each contour becomes one cubic CFF path. The bool of a point tells on-curve points from
  // control points, so a curve is two false points followed by a true one.
  TBaseGlyphLayer& AddGlyph(TTextView aName, const std::vector<TPoints>& aContours, double aAdvanceWidth) {
    Font.BeginUpdate();
    TGlyphContainer& glyph = *Font.AddGlyph();
    glyph.SetName(aName);
    Font.EndUpdate();
    TBaseGlyphLayer& layer = *glyph.Layers()->DefaultMaster();
    for (const TPoints& points : aContours) {
      TContour& contour = layer.Outline().Elements().AddPath(bcCubicCFF)->Contour();
      for (const auto& [x, y, on] : points) contour.AddNewPointDouble(x, y, on);
    }
    layer.Outline().Changed();
    layer.Metrics().InitAW(aAdvanceWidth);
    return layer;
  }
};

// Encodes a single layer against chosen Private widths, without building a table. The name "test"
// is what an error message shows as the glyph.
std::string Encode(const TBaseGlyphLayer& aLayer, int32_t aDefaultWidthX, int32_t aNominalWidthX) {
  TCFFFont font;
  TCFFFontEntry& entry = font.AddEntry();
  entry.fDefaultWidthX = aDefaultWidthX;
  entry.fNominalWidthX = aNominalWidthX;
  TCFFBytes out;
  TCFFCharString(&font, &entry, aLayer, u"test").SaveToStream(out);
  return testing::ToHex(out);
}

// Operators of a charstring with their operand counts: "8:48 8:48 ...".
std::string OperatorRuns(const std::string& aHex) {
  // Bytes from 32 up and byte 28 start an operand, the others are operators. An operand is one
  // byte long below 247, two bytes from there and three when led by 28; the extra bytes are
  // skipped so that they are not taken for operators.
  const std::vector<uint8_t> bytes = testing::FromHex(aHex);
  std::string runs;
  int operands = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b >= 32) {
      ++operands;
      if (b >= 247) ++i;
    } else if (b == 28) {
      ++operands;
      i += 2;
    } else {
      runs += (runs.empty() ? "" : " ") + std::to_string(b) + ":" + std::to_string(operands);
      operands = 0;
    }
  }
  return runs;
}

TEST(CFFCharString, SquareWithWidth) {
  TTestFont font;
  const TBaseGlyphLayer& square =
      font.AddGlyph(u"square", {{{0, 0, true}, {0, 500, true}, {500, 500, true}, {500, 0, true}}}, 600);
  // f75c is the width, 600 - 400 = 200, put before the first operator. 8b04 moves vertically by 0,
  // and f888 f888 fc88 07 draws the sides 500 up, 500 right and 500 down in one alternating
  // vlineto. The closing side is left to endchar, 0e.
  EXPECT_EQ(Encode(square, 200, 400), "f75c8b04f888f888fc88070e");
  const TBaseGlyphLayer& empty = font.AddGlyph(u"empty", {}, 200);
  // The advance equals defaultWidthX, so no width is written and endchar stands alone.
  EXPECT_EQ(Encode(empty, 200, 400), "0e");
  // A width that is not the default goes with endchar.
  EXPECT_EQ(Encode(empty, 0, 100), "ef0e");
}

TEST(CFFCharString, ThirtyCurvesShareFourOperators) {
  TTestFont font;
  TPoints points = {{0, 0, true}};
  // Each round adds one curve that rises to 5 and returns to the baseline 10 units further on. Its
  // first and last tangents are slanted, so the shorter operators for horizontal or vertical
  // tangents do not apply.
  for (int i = 0; i < 30; ++i) {
    const double x = 10.0 * i;
    points.insert(points.end(), {{x + 2, 5, false}, {x + 8, 5, false}, {x + 10, 0, true}});
  }
  // The last curve ends at (300, 0), so this point adds a purely vertical line, the 7:1 in the
  // result.
  points.push_back({300, -100, true});
  const TBaseGlyphLayer& layer = font.AddGlyph(u"wave", {points}, 200);
  // A curve takes 6 operands and the Type 2 stack holds 48, so one rrcurveto carries at most 8
  // curves: 30 curves split into 8, 8, 8 and 6, the last with 36 operands.
  EXPECT_EQ(OperatorRuns(Encode(layer, 200, 0)), "4:1 8:48 8:48 8:48 8:36 7:1 14:0");
}

TEST(CFFCharString, WidthsOutsideSixteenBits) {
  TTestFont font;
  // The advance of 40000 is limited to 32767 before nominalWidthX is subtracted, so a width that
  // is too large alone does not fail.
  const TBaseGlyphLayer& wide = font.AddGlyph(u"wide", {{{0, 0, true}, {10, 0, true}}}, 40000);
  // 32767 - 100 = 32667 (1c 7f 9b), then 0 hmoveto... moves by 0 in x: vmoveto 0.
  EXPECT_EQ(Encode(wide, 200, 100).substr(0, 6), "1c7f9b");
  // The width minus nominalWidthX does not fit.
  const TBaseGlyphLayer& narrow = font.AddGlyph(u"narrow", {{{0, 0, true}, {10, 0, true}}}, 30000);
  // Here the advance itself fits, but 30000 - (-10000) = 40000 does not. The message is the number
  // writer's own, with the glyph's name added.
  try {
    Encode(narrow, 200, -10000);
    FAIL() << "40000 written";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Can't store this value 40000 (glyph test)");
  }
  // Coordinates are not limited as the advance is: a line of 40000 units cannot be stored and the
  // glyph is refused.
  const TBaseGlyphLayer& far = font.AddGlyph(u"far", {{{0, 0, true}, {40000, 0, true}}}, 200);
  EXPECT_THROW(Encode(far, 200, 0), FontException);
}

// The converted font's DICTs as fontTools reads them: "key=value" lines.
std::string FontToolsDicts(const TTableCFF& aTable) {
  // The table goes through a temporary file because fontTools runs in a separate Python process.
  // The directory object has to live until the script has finished.
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  testing::TempDir dir;
  const auto file = dir.path() / "font.cff";
  SaveMemoryStreamToFile(stream, file);
  std::string output;
  // Walking rawDict lists just the entries present in the file, so an omitted default is missing
  // from the output, while getattr alone would return the default. The keys are sorted to give a
  // fixed order, and charset, CharStrings and Private are left out because they are not plain
  // values.
  const std::string script = R"(
from fontTools.cffLib import CFFFontSet
cff = CFFFontSet()
cff.decompile(open(')" + file.string() + R"(', 'rb'), None)
top = cff.topDictIndex[0]
print('name=' + cff.fontNames[0])
for k in sorted(top.rawDict):
    if k not in ('charset', 'CharStrings', 'Private'): print('%s=%s' % (k, getattr(top, k)))
for k in sorted(top.Private.rawDict): print('Private.%s=%s' % (k, top.Private.rawDict[k]))
print('glyphs=' + ' '.join(top.charset))
)";
  // A failed script does not stop the test here; its output is shown and returned, and the
  // caller's comparison then fails as well.
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  return output;
}

// Glyphs, names and metrics must be complete before this call, since the calculated properties,
// such as the average width and the bounding box, are taken from the font at this moment. The
// table is returned so that the call can be nested.
TTableCFF& Converted(TTestFont& aFont, TTableCFF& aTable) {
  TFontContainer& font = aFont.Font;
  const TCalculatedProperties properties = font.CalcCalculatedProperties(*font.FontMasters().DefaultMaster());
  TTrueTypeToCFFConverter(font, *font.FontMasters().DefaultMaster(), properties, aTable).Convert();
  return aTable;
}

TEST(CFFConverter, DefaultsAreOmitted) {
  TTestFont font;
  font.AddGlyph(u".notdef", {}, 500);
  font.AddGlyph(u"A", {{{0, 0, true}, {300, 700, true}, {600, 0, true}}}, 600);
  // The CFF position is the middle of the line, so -100 with a thickness of 50 is written as -100
  // - 25 = -125. The thickness itself equals the CFF default and does not appear.
  font.Font.FontMasters().DefaultMaster()->Metrics().SetUnderlinePosition(-100);
  font.Font.FontMasters().DefaultMaster()->Metrics().SetUnderlineThickness(50);
  TTableCFF table;
  const std::string dicts = FontToolsDicts(Converted(font, table));
  // The whole text is compared, so an extra entry fails the test as surely as a missing one.
  // nominalWidthX is the average of the advances 500 and 600, and FontMatrix is absent because
  // 1000 units per em is the default.
  EXPECT_EQ(dicts,
            "name=QuillSans-Regular\n"
            "FamilyName=Quill Sans\nFontBBox=[0, 0, 600, 700]\nFullName=Quill Sans Regular\n"
            "UnderlinePosition=-125\nWeight=Regular\nversion=0.000\n"
            "Private.BlueValues=[-15, 0]\nPrivate.defaultWidthX=200\nPrivate.nominalWidthX=550\n"
            "glyphs=.notdef A\n");
}

TEST(CFFConverter, UnitsPerEmNamesAndBoldness) {
  TTestFont font(2048);
  font.AddGlyph(u".notdef", {}, 500);
  TVarInstance& instance = font.Font.GetDefaultVarInstance();
  // FullName is cut after 26 characters, which drops exactly the four digits.
  instance.NameFullFontName().SetDefaultName(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // 30 characters
  instance.SetWeightClass(700);
  TTableCFF table;
  const std::string dicts = FontToolsDicts(Converted(font, table));
  // 1 / 2048 is 0.00048828125 and is written with six significant digits.
  EXPECT_NE(dicts.find("FontMatrix=[0.000488281, 0"), std::string::npos) << dicts;
  EXPECT_NE(dicts.find(", 0.000488281, 0"), std::string::npos) << dicts;
  EXPECT_NE(dicts.find("FullName=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"), std::string::npos) << dicts;
  EXPECT_NE(dicts.find("Private.ForceBold=1"), std::string::npos) << dicts;

  TTestFont regular;
  regular.AddGlyph(u".notdef", {}, 500);
  // Bit 5 of the selection, the bold bit, is enough for ForceBold without a bold weight class.
  regular.Font.GetDefaultVarInstance().SetSelection(1u << 5);
  TTableCFF boldBit;
  EXPECT_NE(FontToolsDicts(Converted(regular, boldBit)).find("Private.ForceBold=1"), std::string::npos);
  TTestFont plain;
  plain.AddGlyph(u".notdef", {}, 500);
  TTableCFF none;
  // With neither a bold weight nor the bold bit, the entry is left out, not written as 0.
  EXPECT_EQ(FontToolsDicts(Converted(plain, none)).find("ForceBold"), std::string::npos);
}

// An import keeps the style-map family only where it differs from the font
// name: the FamilyName then comes from the typographic family or the font
// name, as name id 1 does.
TEST(CFFConverter, FamilyNameFallsBackAsNameIdOneDoes) {
  TTestFont font;
  font.AddGlyph(u".notdef", {}, 500);
  TVarInstance& instance = font.Font.GetDefaultVarInstance();
  // The family set by TTestFont would win over the others, so it is cleared first. The later step
  // clears the typographic family too, leaving only the font name.
  instance.NameFontFamily().Clear();
  instance.NameTypographicFamily().SetDefaultName(u"Quill Serif");
  font.Font.GlobalMetrics().FontName().SetDefaultName(u"Quill");
  TTableCFF typographic;
  EXPECT_NE(FontToolsDicts(Converted(font, typographic)).find("FamilyName=Quill Serif\n"), std::string::npos);
  instance.NameTypographicFamily().Clear();
  TTableCFF fontName;
  EXPECT_NE(FontToolsDicts(Converted(font, fontName)).find("FamilyName=Quill\n"), std::string::npos);
}

TEST(CFFConverter, OnlyNamesLoseTheirBlanks) {
  TTestFont font;
  font.AddGlyph(u".notdef", {}, 500);
  font.Font.GlobalMetrics().NameCopyright().SetDefaultName(u"Copyright (c) 2024 Ann Lee\u00e9");
  font.Font.GetDefaultVarInstance().NamePostScript().SetDefaultName(u"Quill(Sans) Bold");
  TTableCFF table;
  const std::string dicts = FontToolsDicts(Converted(font, table));
  EXPECT_NE(dicts.find("name=QuillSansBold\n"), std::string::npos) << dicts;
  EXPECT_NE(dicts.find("Copyright=Copyright (c) 2024 Ann Lee\n"), std::string::npos) << dicts;
  EXPECT_NE(dicts.find("FamilyName=Quill Sans\n"), std::string::npos) << dicts;
}

// String ids are 16 bits in the charset and end at 64999: the string past
// the last is refused by name, never wrapped onto a standard string.
TEST(CFFStrings, StringIdsEndAt64999) {
  TCFFFont font;
  int32_t last = 0;
  // New ids start at 391, so 64609 strings fill the range 391 to 64999 completely.
  for (int32_t i = 0; i < 64609; ++i)
    last = font.SetStringBySID(u"g" + IntToText(i));
  EXPECT_EQ(last, 64999);
  EXPECT_EQ(font.SetStringBySID(u"g7"), 391 + 7);  // known strings keep their ids
  EXPECT_EQ(font.SetStringBySID(u"Bold"), 384);
  // The index is full now, yet the two calls above succeeded, as only a string without an id needs
  // a new entry.
  try {
    font.SetStringBySID(u"uni4E00");
    ADD_FAILURE() << "no error";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()),
              "The CFF String INDEX is full: \"uni4E00\" would take string id 65000, past the last one (64999); a "
              "CFF font names at most 64609 glyphs and font names beside the 391 standard strings.");
  }
}

TEST(CFFTable, ReadsBackWhatItWrote) {
  TTestFont font;
  font.AddGlyph(u".notdef", {}, 500);
  font.AddGlyph(u"a b(c)", {{{0, 0, true}, {0, 500, true}, {250, 600, false}, {500, 500, false}, {500, 0, true}}},
                620);
  TTableCFF table;
  Converted(font, table);
  TMemoryStream stream;
  table.SaveToStream(stream);
  // Writing leaves the position at the end of the stream, so it is rewound before reading.
  stream.SetPosition(0);
  TTableCFF read;
  read.LoadFromStream(stream);
  ASSERT_EQ(read.GlyphCount(), 2);
  EXPECT_EQ(testing::Show(read.GlyphName(1)), "abc");  // PostScript-name characters only
  // Glyph 2 does not exist, and its name is empty instead of an error.
  EXPECT_EQ(read.GlyphName(2), u"");
  TOutlineBase outline;
  read.GetGlyphOutlines(1, nullptr, outline);
  ASSERT_EQ(outline.Elements().Count(), 1);
  const TContour& contour = outline.Elements()[0]->AsPath()->Contour();
  // The five points come back without a copy of the start point at the end, although the closing
  // line is not stored as a point.
  ASSERT_EQ(contour.Count(), 5);
  EXPECT_EQ(contour.Items(2)->Coordinate.X, 250);
  EXPECT_FALSE(contour.Items(2)->OnCurve);
  EXPECT_EQ(contour.Items(4)->Coordinate.X, 500);
  // The constructor refuses the CFF2 tag, so the error comes before any data is read.
  EXPECT_THROW(TTableCFF(TTag("CFF2")), FontException);
}

}  // namespace
}  // namespace glyphtide
