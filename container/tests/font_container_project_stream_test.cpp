/*
 * Saves filled fonts as project streams, inspects or edits the bytes and loads them into other
 * fonts. The header holds the version at byte 0, the font id at byte 4 and a table of section
 * offsets from byte 12, which the helpers use to find the place to read or patch. Header and glyph
 * section integers are little-endian, those of the character and variation sequence sections
 * big-endian, so the accessor must fit the section. Comparing the saved bytes of two fonts, or of
 * one font before and after a load, serves as the broad check that nothing was lost or altered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "container/project_stream_header.h"
#include "container/tests/project_stream_test_support.h"
#include "layout/model/feature.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using testing::FillProjectFont;
using testing::Int32BEAt;
using testing::Int32LEAt;
using testing::ProjectBytes;
using testing::SetInt32BEAt;
using testing::SetInt32LEAt;

// The table has four bytes per section in enum order, so the section with ordinal 3 has its offset
// at 12 + 4 * 3 = 24.
size_t OffsetField(TProjectSection aSection) { return 12 + 4 * static_cast<size_t>(aSection); }

// Offsets count from the start of the stream, and 0 means the section is absent; callers that use
// the result as a position need a section that is present.
size_t SectionAt(const std::vector<uint8_t>& aBytes, TProjectSection aSection) {
  return static_cast<size_t>(Int32LEAt(aBytes, OffsetField(aSection)));
}

// The name of the section holding byte aAt.
std::string SectionName(const std::vector<uint8_t>& aBytes, size_t aAt) {
  // The section with the greatest offset not beyond aAt wins, whatever the enum order. With
  // sections at 80 and 200, byte 210 gives the second one and "(+10)"; a byte before 80 stays in
  // the header.
  std::string name = "the header";
  size_t start = 0;
  for (int i = 0; i < kProjectSectionCount; ++i) {
    const auto section = static_cast<TProjectSection>(i);
    const size_t offset = SectionAt(aBytes, section);
    if (offset != 0 && offset <= aAt && offset >= start) {
      start = offset;
      name = ToUtf8(ProjectSectionName(section));
    }
  }
  return name + " (+" + std::to_string(aAt - start) + ")";
}

// The bytes of aBytes loaded into a font with the stand-in layout section.
void LoadBytes(TFontContainer& aFont, const std::vector<uint8_t>& aBytes) {
  // Must come before the load, which reads the layout section through these hooks. They stay on
  // the font, so saving it again writes that section in the same form.
  testing::UseEmptyLayoutSection(aFont);
  TMemoryStream stream(aBytes);
  aFont.LoadFromProjectStreamEx(stream);
}

TEST(ProjectStream, AThreeGlyphFontWritesTheHeaderGlyphAndCharacterSections) {
  TFontContainer font;
  FillProjectFont(font);
  // An empty list is written as offset 0 rather than as an empty section, which the check of
  // psVariableFonts below relies on.
  font.VariableFonts().Clear();
  const std::vector<uint8_t> bytes = ProjectBytes(font);

  EXPECT_EQ(Int32LEAt(bytes, 0), 20);
  EXPECT_EQ(static_cast<uint32_t>(Int32LEAt(bytes, 4)), font.FontId());
  EXPECT_EQ(Int32LEAt(bytes, OffsetField(psFontNames)), 0);
  EXPECT_EQ(Int32LEAt(bytes, OffsetField(psDefaultMasterNote)), 0);
  EXPECT_EQ(Int32LEAt(bytes, OffsetField(psVariableFonts)), 0);
  // The header ends after 17 offsets, 12 + 17 * 4 = 80, and the axes follow it directly.
  EXPECT_EQ(SectionAt(bytes, psAxes), 80u);
  // Every other section lies after the one before it.
  size_t previousSection = 0;
  for (int i = 0; i < kProjectSectionCount; ++i) {
    const auto section = static_cast<TProjectSection>(i);
    // An optional section may have offset 0, which would break the rising order.
    if (IsOptionalProjectSection(section)) continue;
    EXPECT_GT(SectionAt(bytes, section), previousSection) << ToUtf8(ProjectSectionName(section));
    previousSection = SectionAt(bytes, section);
  }

  // The section starts with its version, the glyph count N and the length of the offset list,
  // which equals N. The list holds the end of each record, counted from the start of the section.
  const size_t glyphs = SectionAt(bytes, psGlyphs);
  EXPECT_EQ(Int32LEAt(bytes, glyphs), 10);
  EXPECT_EQ(Int32LEAt(bytes, glyphs + 4), 3);
  EXPECT_EQ(Int32LEAt(bytes, glyphs + 8), 3);
  // The first record has no start entry of its own: it begins right behind the list, at 12 + 3 * 4
  // = 24. Each later one begins where the one before it ends.
  int32_t previous = 12 + 3 * 4;
  for (size_t i = 0; i < 3; ++i) {
    const int32_t end = Int32LEAt(bytes, glyphs + 12 + 4 * i);
    EXPECT_GT(end, previous) << i;
    // Alignment is that of the position in the whole stream, not of the offset within the section.
    EXPECT_EQ((glyphs + static_cast<size_t>(end)) % 4, 0u) << i;
    // Each record states its own size, padding excluded.
    const int32_t size = Int32LEAt(bytes, glyphs + static_cast<size_t>(previous));
    EXPECT_GT(size, 0);
    EXPECT_LE(previous + size, end);
    // Padding is at most three bytes. A record at 24 with size 41 ends at 65 and may have its slot
    // end at 68, since 69 is greater than 68, but not at 69.
    EXPECT_GT(previous + size + 4, end);
    previous = end;
  }
  EXPECT_EQ(glyphs + static_cast<size_t>(previous), SectionAt(bytes, psCharacters));

  const size_t characters = SectionAt(bytes, psCharacters);
  // The count is followed by pairs of code point and glyph index, eight bytes each. The loop after
  // this reads three pairs, so a wrong count must stop the test here.
  ASSERT_EQ(Int32BEAt(bytes, characters), 3);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t i = 0; i < 3; ++i)
    pairs.emplace_back(Int32BEAt(bytes, characters + 4 + 8 * i), Int32BEAt(bytes, characters + 8 + 8 * i));
  // Code points ascend, and two of them, 0x41 and 0x391, may share glyph 0.
  EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{0x41, 0}, {0x42, 1}, {0x391, 0}}));
}

// Equal bytes alone would not notice a field that is neither written nor read, so the loaded
// fields are compared with the source or with known values as well.
TEST(ProjectStream, AWholeFontRoundTripsToTheSameBytesAndFields) {
  TFontContainer source;
  FillProjectFont(source);
  source.SetIncludesVertical(true);
  const std::vector<uint8_t> bytes = ProjectBytes(source);
  ASSERT_NE(Int32LEAt(bytes, OffsetField(psVariableFonts)), 0);

  TFontContainer loaded;
  // A load replaces the content instead of adding to it; this glyph would otherwise make the count
  // four.
  loaded.AddGlyph()->SetName(u"replaced");
  LoadBytes(loaded, bytes);
  const std::vector<uint8_t> again = ProjectBytes(loaded);
  ASSERT_EQ(again.size(), bytes.size());
  // Stops at the first differing byte and names its section, which is more useful than a dump of
  // two whole vectors.
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(again[i], bytes[i]) << "first difference at " << i << " in " << SectionName(bytes, i);

  EXPECT_EQ(loaded.FontId(), source.FontId());
  EXPECT_TRUE(loaded.IncludesVertical());
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Glyph(0)->Name(), u"A");
  EXPECT_EQ(loaded.Glyph(0)->GlyphNote(), u"note of A");
  EXPECT_EQ(loaded.Glyph(0)->ExpressionRSB(), u"=B");
  EXPECT_EQ(loaded.Glyph(0)->OTType(), gotBase);
  EXPECT_TRUE(loaded.Glyph(0)->AutoAttach());
  EXPECT_EQ(loaded.Glyph(0)->ColorSVGDocument().Bytes(), source.Glyph(0)->ColorSVGDocument().Bytes());
  EXPECT_EQ(loaded.Glyph(0)->Layers()->Count(), 2);
  EXPECT_EQ(loaded.FontMasters().Count(), 2);
  ASSERT_NE(loaded.FontMasters().DefaultMaster(), nullptr);
  EXPECT_EQ(loaded.FontMasters().DefaultMaster()->Name(), u"Regular");
  EXPECT_TRUE(loaded.FontMasters().DefaultMaster()->Selected());
  // The current layer must be the loaded font's own master object, not merely one of the same
  // name.
  EXPECT_EQ(loaded.LayerInstance().Layer(), loaded.FontMasters().DefaultMaster());
  EXPECT_EQ(loaded.VarInstances().Count(), 2);
  EXPECT_TRUE(loaded.VarInstances()[0].Selected());
  EXPECT_FALSE(loaded.VarInstances()[1].Selected());
  EXPECT_EQ(loaded.VariableFonts().Count(), 1);
  EXPECT_EQ(loaded.GaspRanges().Count(), 2);
  ASSERT_EQ(loaded.UnknownTables().size(), 1u);
  EXPECT_EQ(loaded.UnknownTables()[0]->TableTag(), TTag("zzzz"));
  EXPECT_EQ(loaded.UnknownTables()[0]->Stream().Bytes(), source.UnknownTables()[0]->Stream().Bytes());
  ASSERT_EQ(loaded.HintingTables().size(), 1u);
  EXPECT_EQ(loaded.HintingTables()[0]->Stream().Bytes(), source.HintingTables()[0]->Stream().Bytes());
  // The last code point is not in the character section, so the answer for an unmapped one is
  // compared too.
  for (int64_t codepoint : {0x41, 0x42, 0x391, 0x43})
    EXPECT_EQ(loaded.GlyphIndexByCodepoint(codepoint), source.GlyphIndexByCodepoint(codepoint)) << codepoint;

  // B's member is the loaded A, and edits of the copy stay in it.
  const TOutlineElements& members = loaded.Glyph(1)->Layers()->DefaultMaster()->Outline().Elements();
  ASSERT_EQ(members.Count(), 1);
  EXPECT_EQ(members[0]->AsComponent()->Component().Glyph(), loaded.Glyph(0));
  loaded.Glyph(0)->SetName(u"Changed");
  EXPECT_EQ(source.Glyph(0)->Name(), u"A");
}

// Only the version number is patched. The variable fonts offset is still in the header at 12 + 4 *
// 16 = 76, but version 18 must ignore it, while the other sections are found through their offsets
// as before.
TEST(ProjectStream, AnOlderHeaderReadsSixteenOffsets) {
  TFontContainer source;
  FillProjectFont(source);
  std::vector<uint8_t> bytes = ProjectBytes(source);
  ASSERT_NE(Int32LEAt(bytes, OffsetField(psVariableFonts)), 0);
  SetInt32LEAt(bytes, 0, 18);
  TFontContainer loaded;
  LoadBytes(loaded, bytes);
  EXPECT_EQ(loaded.VariableFonts().Count(), 0);
  EXPECT_EQ(loaded.Count(), 3);

  // Version 19 reads the seventeenth.
  SetInt32LEAt(bytes, 0, 19);
  LoadBytes(loaded, bytes);
  EXPECT_EQ(loaded.VariableFonts().Count(), 1);
}

// Saving leaves the note's offset at 0, so the test appends a string to a finished stream and
// points the header at it. No existing section moves, and the other offsets remain valid.
TEST(ProjectStream, TheLegacyNoteGoesToTheDefaultMaster) {
  TFontContainer source;
  FillProjectFont(source);
  std::vector<uint8_t> bytes = ProjectBytes(source);
  TMemoryStream stream(bytes);
  stream.Seek(0, soEnd);
  // Taken before the string is written, when the position is the old length and thus the start of
  // the note.
  const int32_t note = static_cast<int32_t>(stream.Position());
  WriteString(stream, u"from an older stream");
  bytes = stream.Bytes();
  SetInt32LEAt(bytes, OffsetField(psDefaultMasterNote), note);
  TFontContainer loaded;
  LoadBytes(loaded, bytes);
  EXPECT_EQ(loaded.FontMasters().DefaultMaster()->Note(), u"from an older stream");
}

// Each case damages a valid stream; the load fails and the target keeps
// what it had.
struct THostileCase {
  const char* Name;
  // Edits a copy of the valid bytes in place, and may also change their length.
  std::function<void(std::vector<uint8_t>&)> Damage;
};

TEST(ProjectStream, HostileStreamsFailAndLeaveTheTargetUnchanged) {
  TFontContainer source;
  FillProjectFont(source);
  const std::vector<uint8_t> good = ProjectBytes(source);
  const size_t glyphs = SectionAt(good, psGlyphs);
  const size_t characters = SectionAt(good, psCharacters);
  // Entry i of the end list lies at glyphs + 12 + 4 * i, so entry 1 is at glyphs + 16.
  const auto setGlyphEnd = [glyphs](std::vector<uint8_t>& b, size_t i, int32_t v) {
    SetInt32LEAt(b, glyphs + 12 + 4 * i, v);
  };
  // The fixed distances follow from three glyphs. The first record starts at glyphs + 24 with its
  // size, and its layers offset is at glyphs + 28. In the character section the first pair has its
  // code point at + 4 and its glyph at + 8, and the second pair has its glyph at + 16.
  const std::vector<THostileCase> cases = {
      {"version 21", [](auto& b) { SetInt32LEAt(b, 0, 21); }},
      {"version 0", [](auto& b) { SetInt32LEAt(b, 0, 0); }},
      {"offset into the header", [](auto& b) { SetInt32LEAt(b, OffsetField(psMasters), 40); }},
      {"offset past the end", [](auto& b) { SetInt32LEAt(b, OffsetField(psGasp), static_cast<int32_t>(b.size() + 1)); }},
      {"negative offset", [](auto& b) { SetInt32LEAt(b, OffsetField(psTags), -8); }},
      {"required section without offset", [](auto& b) { SetInt32LEAt(b, OffsetField(psCharacters), 0); }},
      {"legacy names into the header", [](auto& b) { SetInt32LEAt(b, OffsetField(psFontNames), 4); }},
      {"N = 0x7FFFFFFF", [&](auto& b) {
         // Both counts get the same value, so a comparison of the two cannot reject the stream and
         // the size itself has to be checked.
         SetInt32LEAt(b, glyphs + 4, 0x7FFFFFFF);
         SetInt32LEAt(b, glyphs + 8, 0x7FFFFFFF);
       }},
      {"negative N", [&](auto& b) {
         SetInt32LEAt(b, glyphs + 4, -1);
         SetInt32LEAt(b, glyphs + 8, -1);
       }},
      {"list longer than N", [&](auto& b) { SetInt32LEAt(b, glyphs + 8, 4); }},
      {"list shorter than N", [&](auto& b) { SetInt32LEAt(b, glyphs + 8, 2); }},
      {"glyph section version 11", [&](auto& b) { SetInt32LEAt(b, glyphs, 11); }},
      {"descending offsets", [&](auto& b) {
         // The first end is read before it is overwritten; the two entries are swapped, so the
         // second record would end before it starts.
         const int32_t first = Int32LEAt(b, glyphs + 12);
         setGlyphEnd(b, 0, Int32LEAt(b, glyphs + 16));
         setGlyphEnd(b, 1, first);
       }},
      {"end offset past the stream", [&](auto& b) { setGlyphEnd(b, 2, static_cast<int32_t>(b.size())); }},
      {"record larger than its slot", [&](auto& b) { SetInt32LEAt(b, glyphs + 24, Int32LEAt(b, glyphs + 24) + 64); }},
      {"record size past the stream", [&](auto& b) { SetInt32LEAt(b, glyphs + 24, 0x7FFFFFF0); }},
      {"layers offset in the record header", [&](auto& b) { SetInt32LEAt(b, glyphs + 28, 4); }},
      {"character mapped to glyph N", [&](auto& b) { SetInt32BEAt(b, characters + 8, 3); }},
      {"character mapped to glyph -1", [&](auto& b) { SetInt32BEAt(b, characters + 16, -1); }},
      {"negative code point", [&](auto& b) { SetInt32BEAt(b, characters + 4, -5); }},
      {"character count past the stream", [&](auto& b) { SetInt32BEAt(b, characters, 0x7FFFFFFF); }},
      {"cut section", [](auto& b) { b.resize(b.size() - 3); }},
      {"cut header", [](auto& b) { b.resize(60); }},
  };
  for (const THostileCase& hostile : cases) {
    SCOPED_TRACE(hostile.Name);
    // Every case starts from the valid bytes, so damage does not add up from one case to the next.
    std::vector<uint8_t> bytes = good;
    hostile.Damage(bytes);
    TFontContainer target;
    testing::EnsureFontData();
    target.ForceDefaultInstance();
    target.AddGlyph()->SetName(u"kept");
    target.AddCharacter(0x20, 0);
    testing::UseEmptyLayoutSection(target);
    // Taken after the layout hooks are set, because both snapshots must write that section alike.
    // A load that fails halfway, after changing something that is saved, shows up as a difference.
    const std::vector<uint8_t> before = ProjectBytes(target);
    TMemoryStream stream(bytes);
    EXPECT_THROW(target.LoadFromProjectStreamEx(stream), Exception);
    EXPECT_EQ(ProjectBytes(target), before);
  }
}

TEST(ProjectStream, StatAxisValuesRoundTripByteIdentical) {
  TFontContainer source;
  FillProjectFont(source);
  TStatAxisValue& bold = source.StyleAttributes().StatAxisValues.AddStatAxisValue();
  bold.format = 1;
  bold.AddAxisValue(&source.VariationAxes().Items(0), 700);
  bold.ValueNames.SetDefaultName(u"Bold");
  TStatAxisValue& range = source.StyleAttributes().StatAxisValues.AddStatAxisValue();
  range.format = 2;
  // Flag value 2 is what Elidable reports after the load.
  range.SetFlags(2);
  range.AddAxisValue(&source.VariationAxes().Items(0), 400);
  range.rangeMinValue.FromDouble(350);
  // An open upper end has to survive as such; it is shown as INF in the text form checked below.
  range.rangeMaxValue.SetIsMax();
  range.ValueNames.SetDefaultName(u"Regular");
  source.StyleAttributes().ElidedFallbackNames.SetDefaultName(u"Normal");
  const std::vector<uint8_t> good = ProjectBytes(source);
  TFontContainer target;
  LoadBytes(target, good);
  EXPECT_EQ(ProjectBytes(target), good);
  const TStatAxisValues& values = target.StyleAttributes().StatAxisValues;
  ASSERT_EQ(values.Count(), 2);
  // The axis is compared by address: the value must refer to the target's own axis, not to that of
  // the source.
  EXPECT_EQ(values[0].axisCombinations.Items(0).axis, &target.VariationAxes().Items(0));
  EXPECT_TRUE(values[1].Elidable());
  EXPECT_EQ(values[1].ValuesToString(), u"wght 400 [350 - INF]");
  EXPECT_EQ(target.StyleAttributes().ElidedFallbackNames.DefaultName(), u"Normal");

  // A count the section cannot hold fails the read.
  std::vector<uint8_t> bytes = good;
  const size_t at = SectionAt(bytes, psStyleAttributes);
  // The count of axis values is the second integer of the section, and it is little-endian, unlike
  // the counts of the character section.
  SetInt32LEAt(bytes, at + 4, 0x7FFFFFFF);
  TFontContainer damaged;
  EXPECT_THROW(LoadBytes(damaged, bytes), Exception);
}

TEST(ProjectStream, AVariationSequenceOfAKnownGlyphIsReadOthersAreSkipped) {
  TFontContainer source;
  FillProjectFont(source);
  const std::vector<uint8_t> good = ProjectBytes(source);
  const size_t at = SectionAt(good, psVariationSequences);
  // Insert one sequence: the count, then base, selector and glyph.
  const auto withSequence = [&](int32_t aGlyph) {
    // The saved section is just a count of four bytes. It is replaced by 16 bytes, so the copy of
    // the rest starts at at + 4 and everything behind moves by 16 - 4 = 12.
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<uint8_t> section(16);
    SetInt32BEAt(section, 0, 1);
    SetInt32BEAt(section, 4, 0x2764);
    SetInt32BEAt(section, 8, 0xFE0F);
    SetInt32BEAt(section, 12, aGlyph);
    bytes.insert(bytes.end(), section.begin(), section.end());
    bytes.insert(bytes.end(), good.begin() + static_cast<std::ptrdiff_t>(at) + 4, good.end());
    for (int i = static_cast<int>(psGasp); i < kProjectSectionCount; ++i) {
      const size_t field = OffsetField(static_cast<TProjectSection>(i));
      // Absent sections keep 0; moving that to 12 would turn them into an offset inside the
      // header.
      if (Int32LEAt(bytes, field) != 0) SetInt32LEAt(bytes, field, Int32LEAt(bytes, field) + 12);
    }
    return bytes;
  };
  TFontContainer skipped;
  // The font has glyphs 0 to 2, so 7 is unknown. The sequence is dropped without failing the load,
  // and the gasp ranges behind it are still read correctly.
  LoadBytes(skipped, withSequence(7));
  EXPECT_EQ(skipped.GaspRanges().Count(), 2);
  EXPECT_EQ(skipped.UniVarSequences().Count(), 0);
  TFontContainer read;
  LoadBytes(read, withSequence(1));
  ASSERT_EQ(read.UniVarSequences().Count(), 1);
  EXPECT_TRUE(read.UniVarSequences().Exists(0x2764, 0xFE0F));
  EXPECT_EQ(read.UniVarSequences().Items(0).Glyph, read.Glyph(1));
  // And saved again in the same form.
  EXPECT_EQ(ProjectBytes(read), withSequence(1));
}

TEST(ProjectStream, WithoutAStandInTheLayoutSectionIsTheFeatureSetsStream) {
  TFontContainer font;
  FillProjectFont(font);
  // Clears the hooks set by the fixture, so that saving and loading go through the feature set
  // itself.
  font.ProjectLayoutSection = {};
  font.FeatureSet().AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")), false)->SetName(u"ligatures");
  TMemoryStream stream;
  font.SaveToProjectStreamEx(stream);
  TFontContainer loaded;
  TMemoryStream saved(stream.Bytes());
  loaded.LoadFromProjectStreamEx(saved);
  ASSERT_EQ(loaded.FeatureSet().Features().Count(), 1);
  EXPECT_EQ(loaded.FeatureSet().Features().First()->Name(), u"ligatures");
  EXPECT_TRUE(loaded.FeatureSet().EqualContent(font.FeatureSet()));

  // A layout section of a version the set does not read: refused, and the
  // font stays as it was.
  TFontContainer source;
  FillProjectFont(source);
  // The section consists of a version number alone, which the hook writes for the source; the
  // loading font has no hooks and reads it with its feature set.
  source.ProjectLayoutSection.Save = [](const TFontContainer&, TStream& aStream) { WriteCardinal(aStream, 12); };
  TMemoryStream standIn(ProjectBytes(source));
  EXPECT_THROW(font.LoadFromProjectStreamEx(standIn), Exception);
  EXPECT_EQ(font.Count(), 3);
  EXPECT_EQ(font.FeatureSet().Features().Count(), 1);
}

TEST(ProjectStream, SavingReportsProgressPerGlyph) {
  TFontContainer font;
  FillProjectFont(font);
  std::vector<int32_t> percentages;
  font.OnProgress = [&](TFontContainer&, TTextView aActivity, int32_t aPercentage, bool) {
    if (aActivity == u"Processing glyph outlines") percentages.push_back(aPercentage);
  };
  ProjectBytes(font);
  // The value is the share of glyphs done before the current one, rounded: 0 / 3, 1 / 3 and 2 / 3
  // give 0, 33 and 67. This activity does not report 100.
  EXPECT_EQ(percentages, (std::vector<int32_t>{0, 33, 67}));
}

}  // namespace
}  // namespace glyphtide
