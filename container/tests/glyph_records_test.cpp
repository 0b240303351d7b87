// The glyph's records for moving data between fonts, the project record's
// older sub-versions and the older glyph sections.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "container/glyph_data_record.h"
#include "container/legacy_glyph_streams.h"
#include "container/tests/container_test_support.h"
#include "fontdata/font_stream_helper.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::GiveLayers;

// Glyphs A (a square of 500, note, class, expressions, U+0041 and U+00C0,
// a colour layer of B and an SVG document), B and C, and a palette.
void FillFont(TFontContainer& aFont) {
  testing::EnsureFontData();
  testing::EnsureDefaultMaster(aFont);
  aFont.InitPalette();
  aFont.BeginUpdate();
  // Creation order fixes the indices used in the tests below: A is glyph 0, B is 1 and C is 2.
  // Only A is filled in further, so B and C start without a note, expressions or colour.
  for (const char16_t* name : {u"A", u"B", u"C"}) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate();
  TGlyphContainer& a = *aFont.Glyph(0);
  AddSquare(GiveLayers(a).Outline(), 0, 0, 500);
  GiveLayers(a).Metrics().InitAW(600);
  a.SetGlyphNote(u"note of A");
  a.SetOTType(gotLigature);
  a.SetLigaCompCount(3);
  a.SetAutoAttach(true);
  a.SetExpressionRSB(u"=B");
  aFont.AddCharacter(0x41, 0);
  aFont.AddCharacter(0xC0, 0);
  a.ColorGlyphs().Add(*aFont.Glyph(1), 1);
  a.ColorSVGDocument().WriteBuffer("<svg/>", 6);
}

// Returns a copy, so the result outlives the local stream it was taken from.
std::vector<uint8_t> Bytes(TMemoryStream& aStream) { return aStream.Bytes(); }

// Overwrites four bytes in place, low byte first: 20 becomes 14 00 00 00. The vector is not grown,
// so aAt + 3 must already lie inside it. The cast to uint32_t gives negative values a defined bit
// pattern; -1 becomes four 0xFF bytes.
void PutInt32(std::vector<uint8_t>& aBytes, size_t aAt, int32_t aValue) {
  for (int i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(aValue) >> (8 * i));
}

// The inverse of PutInt32. The value is assembled unsigned, so a high byte of 0x80 or more can be
// shifted into place before the final cast restores the sign.
int32_t GetInt32(const std::vector<uint8_t>& aBytes, size_t aAt) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(aBytes[aAt + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

// Probes just four candidates, in ascending order, and keeps those the font maps to aGlyph.
// Expected lists must use the same order, and a code point outside the four would go unnoticed
// until it is added here.
std::vector<int32_t> Codepoints(TFontContainer& aFont, const TGlyphContainer& aGlyph) {
  std::vector<int32_t> result;
  for (int32_t c : {0x41, 0x42, 0xC0, 0x391})
    if (aFont.GlyphIndexByCodepoint(c) == aGlyph.GlyphIndex()) result.push_back(c);
  return result;
}

class GlyphRecordsTest : public ::testing::Test {
 protected:
  // Both fonts get the same content, so every name and code point of the record already exists in
  // the target. Renaming the target's C lets a test tell an untouched glyph from one that took a
  // name out of the source.
  void SetUp() override {
    FillFont(fSource);
    FillFont(fTarget);
    fTarget.Glyph(2)->SetName(u"target C");
  }

  std::vector<uint8_t> DataRecord() {
    TMemoryStream stream;
    SaveGlyphDataToStream(*fSource.Glyph(0), stream);
    return Bytes(stream);
  }
  // Loads the record into one target glyph, C by default, inside an update. The catch branch
  // closes the update before rethrowing, because the damage test reuses fTarget after each failed
  // load. After a successful load the stream must stand at the record's end, whichever groups were
  // selected.
  void LoadData(const std::vector<uint8_t>& aBytes, TGlyphPropertyFlags aFlags, TCharacterPropertyFlag aCodepoints,
                int32_t aGlyph = 2) {
    TMemoryStream stream(aBytes);
    fTarget.BeginUpdate();
    try {
      LoadGlyphDataFromStream(*fTarget.Glyph(aGlyph), stream, aFlags, {}, aCodepoints);
    } catch (...) {
      fTarget.EndUpdate();
      throw;
    }
    fTarget.EndUpdate();
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(aBytes.size()));
  }

  TFontContainer fSource, fTarget;
};

// Code points are not among these groups; LoadData takes their handling as a separate argument.
const TGlyphPropertyFlags kAllGroups{gpfName, gpNoteTagExport, gpType, gpAllLayers, gpExpressions, gpOutlineColor};

TEST_F(GlyphRecordsTest, AGlyphDataRecordCarriesEveryGroup) {
  LoadData(DataRecord(), kAllGroups, cpfAdd);
  const TGlyphContainer& c = *fTarget.Glyph(2);
  // A exists in the target: the name is made unique.
  EXPECT_EQ(c.Name(), u"A.001");
  EXPECT_EQ(c.GlyphNote(), u"note of A");
  EXPECT_EQ(c.OTType(), gotLigature);
  EXPECT_EQ(c.LigaCompCount(), 3);
  EXPECT_TRUE(c.AutoAttach());
  EXPECT_EQ(c.ExpressionRSB(), u"=B");
  ASSERT_EQ(c.ColorGlyphs().Count(), 1);
  // Compares pointers: the colour layer must refer to the target font's own B, not to the B of
  // fSource from which the record was written.
  EXPECT_EQ(c.ColorGlyphs().GetItem(0).Glyph, fTarget.Glyph(1));
  EXPECT_EQ(c.ColorGlyphs().GetItem(0).PaletteEntryIndex, 1);
  EXPECT_EQ(std::string(c.ColorSVGDocument().Bytes().begin(), c.ColorSVGDocument().Bytes().end()), "<svg/>");
}

// With no group selected the record is still consumed in full, since LoadData checks the end
// position. The glyph itself must keep its name and stay without note, expressions, colour and
// code points.
TEST_F(GlyphRecordsTest, UnselectedGroupsLeaveTheGlyphAsItWas) {
  LoadData(DataRecord(), {}, cpfNone);
  const TGlyphContainer& c = *fTarget.Glyph(2);
  EXPECT_EQ(c.Name(), u"target C");
  EXPECT_EQ(c.GlyphNote(), u"");
  EXPECT_EQ(c.OTType(), gotAuto);
  EXPECT_EQ(c.ExpressionRSB(), u"");
  EXPECT_EQ(c.ColorGlyphs().Count(), 0);
  EXPECT_TRUE(c.ColorSVGDocument().Bytes().empty());
  EXPECT_TRUE(Codepoints(fTarget, c).empty());
}

// Source A carries U+0041 and U+00C0, which the target's A already owns. cpfNone and cpfKeep leave
// them there. cpfOverrule moves both to C and drops C's own U+0391, while cpfAdd moves both and
// keeps U+0391.
TEST_F(GlyphRecordsTest, CodePointsFollowTheCharacterFlag) {
  struct TCase {
    TCharacterPropertyFlag Flag;
    std::vector<int32_t> OnC, OnA;
  };
  // The target's C already has U+0391; the target's A has U+0041 and U+00C0.
  const TCase cases[] = {
      {cpfNone, {0x391}, {0x41, 0xC0}},
      {cpfKeep, {0x391}, {0x41, 0xC0}},
      {cpfOverrule, {0x41, 0xC0}, {}},
      {cpfAdd, {0x41, 0xC0, 0x391}, {}},
  };
  const std::vector<uint8_t> record = DataRecord();
  for (const TCase& c : cases) {
    // Loading can move code points away from A, so each case starts from a refilled font. U+0391
    // is then given to C again, as FillFont does not assign it.
    fTarget.ClearAll();
    FillFont(fTarget);
    fTarget.AddCharacter(0x391, 2);
    LoadData(record, {}, c.Flag);
    EXPECT_EQ(Codepoints(fTarget, *fTarget.Glyph(2)), c.OnC) << static_cast<int>(c.Flag);
    EXPECT_EQ(Codepoints(fTarget, *fTarget.Glyph(0)), c.OnA) << static_cast<int>(c.Flag);
  }
  // With cpfKeep a code point nobody has goes to the glyph.
  fTarget.ClearAll();
  FillFont(fTarget);
  // Frees U+00C0 while U+0041 stays with A. The load below may therefore hand C only the free one,
  // which separates cpfKeep from cpfNone.
  fTarget.DeleteCharactersByCodepoint(TIntegerList({0xC0}));
  LoadData(record, {}, cpfKeep);
  EXPECT_EQ(Codepoints(fTarget, *fTarget.Glyph(2)), std::vector<int32_t>({0xC0}));
  EXPECT_EQ(Codepoints(fTarget, *fTarget.Glyph(0)), std::vector<int32_t>({0x41}));
}

// Damaged records raise before the glyph changes.
TEST_F(GlyphRecordsTest, DamagedDataRecordsRaiseAndChangeNothing) {
  // The record opens with a 36-byte header of little-endian integers: its size at 0, then eight
  // block offsets at 4 to 32. The offsets at 24, 28 and 32 lead to the code points, the colour
  // layers and the SVG document. The first block, starting with the name length, follows at 36.
  const std::vector<uint8_t> good = DataRecord();
  const int32_t size = GetInt32(good, 0);
  const int32_t codepoints = GetInt32(good, 24);
  const int32_t svg = GetInt32(good, 32);
  const int32_t color = GetInt32(good, 28);
  struct TCase {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // Each case breaks one rule of the layout. The size must cover the header and fit the stream, so
  // 20 is too small and size + 1 too large. Offsets must lie between 36 and the size and must not
  // descend; the descending case sets the one at 12 to one more than its successor at 16. Counts
  // and lengths must fit into the record, and code points may not be negative.
  const TCase cases[] = {
      {"size past the end", [&](auto& b) { PutInt32(b, 0, size + 1); }},
      {"size inside the header", [&](auto& b) { PutInt32(b, 0, 20); }},
      {"truncated", [&](auto& b) { b.resize(b.size() - 3); }},
      {"offset into the header", [&](auto& b) { PutInt32(b, 4, 8); }},
      {"offset past the end", [&](auto& b) { PutInt32(b, 32, size + 4); }},
      {"descending offsets", [&](auto& b) { PutInt32(b, 12, GetInt32(b, 16) + 1); }},
      {"code point count 0x7FFFFFFF", [&](auto& b) { PutInt32(b, static_cast<size_t>(codepoints), 0x7FFFFFFF); }},
      {"code point -1", [&](auto& b) { PutInt32(b, static_cast<size_t>(codepoints) + 4, -1); }},
      {"name length past the end", [&](auto& b) { PutInt32(b, 36, 0x40000000); }},
      {"colour count past the record", [&](auto& b) { b[static_cast<size_t>(color)] = 0x7F; }},
      {"SVG length past the record", [&](auto& b) { b[static_cast<size_t>(svg)] = 0x7F; }},
  };
  // The target is not refilled between cases, as a failed load has to leave it as it was. A case
  // that did alter it would make the checks of later cases fail too.
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.Damage(bytes);
    EXPECT_THROW(LoadData(bytes, kAllGroups, cpfOverrule), EReadError) << c.Name;
    const TGlyphContainer& glyph = *fTarget.Glyph(2);
    EXPECT_EQ(glyph.Name(), u"target C") << c.Name;
    EXPECT_EQ(glyph.GlyphNote(), u"") << c.Name;
    EXPECT_TRUE(Codepoints(fTarget, glyph).empty()) << c.Name;
    // cpfOverrule would take both code points from A, so finding them still there shows that the
    // error came before any code point was moved.
    EXPECT_EQ(Codepoints(fTarget, *fTarget.Glyph(0)), std::vector<int32_t>({0x41, 0xC0})) << c.Name;
  }
}

TEST_F(GlyphRecordsTest, AnSVGLengthOfMinusOneGivesAnEmptyDocument) {
  std::vector<uint8_t> bytes = DataRecord();
  const auto svg = static_cast<size_t>(GetInt32(bytes, 32));
  // Four 0xFF bytes read as -1 in either byte order. The six bytes of "<svg/>" stay behind the
  // length, so the end check in LoadData also shows that they are skipped.
  for (size_t i = 0; i < 4; ++i) bytes[svg + i] = 0xFF;
  // Old content is needed here: without it an empty document after loading would not prove that
  // the load cleared it.
  fTarget.Glyph(2)->ColorSVGDocument().WriteBuffer("<old/>", 6);
  LoadData(bytes, {gpOutlineColor}, cpfNone);
  EXPECT_TRUE(fTarget.Glyph(2)->ColorSVGDocument().Bytes().empty());
}

TEST_F(GlyphRecordsTest, TheExchangeRecordMovesAnInstanceAndItsScale) {
  TMemoryStream stream;
  SaveInstanceToUniversalStream(*fSource.Glyph(0), stream, *fSource.FontMasters().DefaultMaster());
  const std::vector<uint8_t> bytes = Bytes(stream);
  struct TCase {
    double Scale;
    double Right;
  };
  // The square's right edge lies at 500 in the source, so scale 1 must give 500 and scale 2 must
  // give 1000.
  for (const TCase c : {TCase{1, 500}, TCase{2, 1000}}) {
    TMemoryStream in(bytes);
    TGlyphContainer& target = *fTarget.Glyph(2);
    // Removes the target's layers, so that the outline measured below can come only from this
    // pass's record and not from the previous scale.
    target.Layers()->Clear();
    const TGlyphPropertyFlags flags{gpOutline, gpMetrics, gpAnchors};
    LoadInstanceFromUniversalStream(target, in, *fTarget.FontMasters().DefaultMaster(), false, c.Scale, flags,
                                    {mpLSB, mpRSB, mpAW});
    EXPECT_EQ(in.Position(), static_cast<int64_t>(bytes.size()));
    EXPECT_NEAR(target.BoundingBoxInk(*fTarget.FontMasters().DefaultMaster()).Right, c.Right, 0.5) << c.Scale;
  }
}

TEST_F(GlyphRecordsTest, DamagedExchangeRecordsRaise) {
  TMemoryStream stream;
  SaveInstanceToUniversalStream(*fSource.Glyph(0), stream, *fSource.FontMasters().DefaultMaster());
  const std::vector<uint8_t> good = Bytes(stream);
  // The exchange record starts with two little-endian offsets, the layer's at 0 and the anchors'
  // at 4, so 8 is the lowest valid position. The first two cases keep the good anchor offset and
  // spoil the layer's. The last two put the layer at 8 and spoil the anchors', once with 6, which
  // lies before the layer, and once past the end.
  const int32_t anchors = GetInt32(good, 4);
  struct TCase {
    const char* Name;
    int32_t Layer, Anchors;
  };
  const TCase cases[] = {{"layer inside the header", 4, anchors},
                         {"layer past the end", static_cast<int32_t>(good.size()) + 1, anchors},
                         {"anchors before the layer", 8, 6},
                         {"anchors past the end", 8, static_cast<int32_t>(good.size()) + 1}};
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = good;
    PutInt32(bytes, 0, c.Layer);
    PutInt32(bytes, 4, c.Anchors);
    TMemoryStream in(bytes);
    EXPECT_THROW(LoadInstanceFromUniversalStream(*fTarget.Glyph(2), in, *fTarget.FontMasters().DefaultMaster(), false,
                                                 1, {gpOutline, gpAnchors}, {}),
                 EReadError)
        << c.Name;
  }
}

// A project glyph record of an older sub-version, made by hand: no layers,
// decoy bytes where newer records keep their expressions, the colour
// layers in the exchange form.
std::vector<uint8_t> OlderProjectRecord(int32_t aVersion) {
  TMemoryStream s;
  // Reserves room for the size, the layer offset and the colour offset, which are known only once
  // the rest is written.
  for (int i = 0; i < 3; ++i) WriteInteger(s, 0);
  WriteInt64(s, 0);
  WriteSizedUnicodeBE(s, u"old");
  WriteSizedUnicodeBE(s, u"old note");
  WriteWord(s, 0);
  WriteCardinal(s, 0);
  WriteWord(s, static_cast<uint16_t>(gotMark));
  WriteWord(s, 2);
  WriteWord(s, 0);
  WriteBoolean(s, false);
  if (aVersion >= 6) {
    for (const char16_t* e : {u"=A", u"", u"", u"", u"", u""}) WriteString(s, e);
  } else {
    // Read as a layer count this would want 5 layers that are not there.
    WriteInteger(s, 5);
    WriteString(s, u"decoy");
  }
  const auto layers = static_cast<int32_t>(s.Position());
  WriteInteger(s, 0);
  const auto color = static_cast<int32_t>(s.Position());
  // The colour block is big-endian: a 16-bit count of 2, then a glyph name and a palette index for
  // each layer, then the SVG length of 4 and its bytes.
  WriteUInt16BE(s, 2);
  WriteSizedUnicodeBE(s, u"B");
  WriteUInt32BE(s, 0xFFFF);
  WriteSizedUnicodeBE(s, u"nobody");
  WriteUInt32BE(s, 1);
  WriteUInt32BE(s, 4);
  s.WriteBuffer("<g/>", 4);
  const auto end = static_cast<int32_t>(s.Position());
  // Goes back to fill in the three reserved integers. Stream positions serve as record offsets
  // here because the record starts at position 0.
  s.SetPosition(0);
  WriteInteger(s, end);
  WriteInteger(s, layers);
  WriteInteger(s, color);
  return s.Bytes();
}

TEST_F(GlyphRecordsTest, OlderProjectRecordsFindTheirLayersAndExchangeFormColour) {
  // The two versions lie on either side of 6, where the expressions were added to the record.
  for (int32_t version : {5, 7}) {
    TGlyphContainer& glyph = *fTarget.Glyph(0);
    // Version 5 carries no expressions and must leave this one alone, while version 7 must replace
    // it with "=A".
    glyph.SetExpressionLSB(u"=C");
    // The glyph needs a layer beforehand, or the count of 0 checked after loading would not show
    // that the record's empty list replaced it.
    ASSERT_EQ(glyph.Layers()->Count(), 1);
    const std::vector<uint8_t> bytes = OlderProjectRecord(version);
    TMemoryStream in(bytes);
    fTarget.BeginUpdate();
    glyph.LoadGlyphFromStreamTL14(in, version);
    fTarget.EndUpdate();
    EXPECT_EQ(in.Position(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(glyph.Name(), u"old");
    EXPECT_EQ(glyph.OTType(), gotMark);
    EXPECT_EQ(glyph.Layers()->Count(), 0) << version;
    EXPECT_EQ(glyph.ExpressionLSB(), version >= 6 ? u"=A" : u"=C") << version;
    // "nobody" names no glyph; the foreground entry stays.
    ASSERT_EQ(glyph.ColorGlyphs().Count(), 1) << version;
    // A already had a layer of B with palette entry 1. One layer with entry 0xFFFF means that the
    // record's list replaced the old one instead of being appended to it.
    EXPECT_EQ(glyph.ColorGlyphs().GetItem(0).Glyph, fTarget.Glyph(1));
    EXPECT_EQ(glyph.ColorGlyphs().GetItem(0).PaletteEntryIndex, 0xFFFF);
    EXPECT_EQ(glyph.ColorSVGDocument().Bytes().size(), 4u);
    // Loading left the glyph without layers; the next pass asserts that it has one again.
    GiveLayers(glyph);
  }
}

// B has neither colour layers nor an SVG document. Its colour block shrinks to two 32-bit zeros, 8
// bytes in all, so the colour offset stored at byte 8 must equal the record size minus 8.
TEST_F(GlyphRecordsTest, AProjectRecordWithoutColourEndsWithTwoZeroCounts) {
  TMemoryStream stream;
  fSource.Glyph(1)->SaveGlyphToStreamTL14(stream);
  const std::vector<uint8_t> bytes = Bytes(stream);
  ASSERT_EQ(GetInt32(bytes, 0), static_cast<int32_t>(bytes.size()));
  // Keeps bytes.end() - 8 inside the vector for the comparison below.
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(GetInt32(bytes, 8), static_cast<int32_t>(bytes.size()) - 8);
}

// A damaged project record raises; what follows the record in the stream
// is never read as part of it.
TEST_F(GlyphRecordsTest, DamagedProjectRecordsRaise) {
  TMemoryStream stream;
  fSource.Glyph(0)->SaveGlyphToStreamTL14(stream);
  const std::vector<uint8_t> good = Bytes(stream);
  const auto size = static_cast<int32_t>(good.size());
  // The header is the one OlderProjectRecord builds: size at 0, layer offset at 4, colour offset
  // at 8, with content from byte 12 on.
  const int32_t layers = GetInt32(good, 4);
  const int32_t color = GetInt32(good, 8);
  struct TCase {
    const char* Name;
    int32_t Size, Layers, Color;
  };
  // Each row keeps two good header values and spoils the third. A size of color + 2 leaves only
  // two bytes of the colour block inside the record.
  const TCase cases[] = {{"layers into the header", size, 8, color},
                         {"colour past the end", size, layers, size + 1},
                         {"colour before the layers", size, layers, layers - 2},
                         {"size past the stream", size + 64, layers, color},
                         {"colour block cut off by the size", color + 2, layers, color}};
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = good;
    PutInt32(bytes, 0, c.Size);
    PutInt32(bytes, 4, c.Layers);
    PutInt32(bytes, 8, c.Color);
    // Bytes after the record that a reader running past its end would take.
    bytes.insert(bytes.end(), 32, 0x11);
    TMemoryStream in(bytes);
    fTarget.BeginUpdate();
    EXPECT_THROW(fTarget.Glyph(2)->LoadGlyphFromStreamTL14(in, 10), EReadError) << c.Name;
    // EXPECT_THROW catches the exception, so this runs in each case and keeps the update calls
    // paired.
    fTarget.EndUpdate();
  }
}

// An older properties record: name, tag, class, components, metrics,
// export options, auto attach, three expressions.
std::vector<uint8_t> PropertiesRecord(int32_t aVersion, int32_t aTag, int32_t aClass) {
  // Fields accumulate: each version writes those of the versions before it, then its own. Version
  // 1 is just name and tag. The tag counts from 1, with 0 also accepted, and the second of the
  // four metrics, 700, is the advance width.
  TMemoryStream s;
  WriteSizedUnicodeBE(s, u"legacy");
  WriteInteger(s, aTag);
  if (aVersion >= 2) {
    WriteInteger(s, aClass);
    WriteInteger(s, 4);
  }
  if (aVersion >= 3)
    for (int32_t v : {30, 700, 50, 1000}) WriteUInt32BE(s, static_cast<uint32_t>(v));
  if (aVersion >= 4) WriteUInt16BE(s, 1);
  if (aVersion >= 5) WriteBoolean(s, true);
  if (aVersion >= 6)
    for (const char16_t* e : {u"=A", u"", u"=B"}) WriteSizedUnicodeBE(s, e);
  return s.Bytes();
}

TEST_F(GlyphRecordsTest, OlderPropertiesReadWhatTheirVersionHolds) {
  for (int32_t version = 1; version <= kLegacyGlyphVersionMax; ++version) {
    TGlyphContainer& glyph = *fTarget.Glyph(1);
    // The record holds only three expressions and this is not one of them, so it has to survive
    // the load in every version.
    glyph.SetExpressionTSB(u"=T");
    TMemoryStream in(PropertiesRecord(version, 1, 2));
    fTarget.BeginUpdate();
    LoadPropertiesFromStreamTL13(glyph, in, version);
    fTarget.EndUpdate();
    // Nothing may be left over: the loader must read exactly the fields that this version writes.
    EXPECT_EQ(in.Remaining(), 0) << version;
    EXPECT_EQ(glyph.Name(), u"legacy");
    // Tag 1 in the record is index 0 in the glyph.
    EXPECT_EQ(glyph.TagObject().TagIndex(), 0);
    EXPECT_EQ(glyph.OTType(), version >= 2 ? gotLigature : gotAuto) << version;
    EXPECT_EQ(glyph.LigaCompCount(), version >= 2 ? 4 : 2) << version;
    if (version >= 3) EXPECT_EQ(glyph.DefaultMetrics()->ValueAW(), 700) << version;
    EXPECT_EQ(glyph.AutoAttach(), version >= 5) << version;
    EXPECT_EQ(glyph.ExpressionLSB(), version >= 6 ? u"=A" : u"") << version;
    EXPECT_EQ(glyph.ExpressionAW(), version >= 6 ? u"=B" : u"") << version;
    EXPECT_EQ(glyph.ExpressionTSB(), u"=T") << version;
    // Starts each version with fresh glyphs. Otherwise the class set by version 2 would still be
    // there for version 3 and hide a field that was not read.
    fTarget.ClearAll();
    FillFont(fTarget);
  }
}

TEST_F(GlyphRecordsTest, OlderPropertiesWithAClassOrTagOutOfRangeRaise) {
  const int32_t tags = fTarget.Tags().Count();
  struct TCase {
    const char* Name;
    int32_t Version, Tag, Class;
  };
  // Valid classes end at 5, and 0x1FF fails because its low byte is 255. As tags count from 1,
  // tags is the last valid value and tags + 1 the first beyond it. The version 0x7FFFFFFF record
  // contains all the fields, so only the version check can reject it.
  const TCase cases[] = {{"class 6", 2, 0, 6},   {"class 0x1FF", 2, 0, 0x1FF},
                         {"tag -1", 2, -1, 0},   {"tag past the list", 2, tags + 1, 0},
                         {"version 0", 0, 0, 0}, {"version 0x7FFFFFFF", 0x7FFFFFFF, 0, 0}};
  for (const TCase& c : cases) {
    TMemoryStream in(PropertiesRecord(c.Version, c.Tag, c.Class));
    EXPECT_THROW(LoadPropertiesFromStreamTL13(*fTarget.Glyph(1), in, c.Version), EReadError) << c.Name;
    // The name comes first in the record, yet it must not be applied until the version, tag and
    // class have been accepted.
    EXPECT_EQ(fTarget.Glyph(1)->Name(), u"B") << c.Name;
  }
  // Only the low byte of the class counts.
  TMemoryStream in(PropertiesRecord(2, 0, 0x103));
  // The low byte of 0x103 is 3, which is gotMark.
  LoadPropertiesFromStreamTL13(*fTarget.Glyph(1), in, 2);
  EXPECT_EQ(fTarget.Glyph(1)->OTType(), gotMark);
}

// The older properties section: little-endian version, 4 ignored bytes, records.
std::vector<uint8_t> PropertiesSection(int32_t aVersion, int32_t aRecords) {
  TMemoryStream s;
  WriteInteger(s, aVersion);
  // The ignored bytes are not zero, so a loader that took them for a count would go wrong visibly.
  WriteInteger(s, 12345);
  for (int32_t i = 0; i < aRecords; ++i) {
    const std::vector<uint8_t> record = PropertiesRecord(aVersion, 0, 1);
    s.WriteBuffer(record.data(), static_cast<int64_t>(record.size()));
  }
  return s.Bytes();
}

TEST_F(GlyphRecordsTest, TheOlderPropertiesSection) {
  // A section of version 0 is an empty one: no records follow, and the load must neither raise nor
  // change a glyph, although the caller asks for 3.
  TMemoryStream empty(PropertiesSection(0, 0));
  LoadGlyphPropsFromStreamTL13(fTarget, empty, 3);
  EXPECT_EQ(fTarget.Glyph(0)->Name(), u"A");
  TMemoryStream two(PropertiesSection(6, 2));
  LoadGlyphPropsFromStreamTL13(fTarget, two, 2);
  EXPECT_EQ(two.Remaining(), 0);
  EXPECT_EQ(fTarget.Glyph(0)->Name(), u"legacy");
  // The section loader keeps duplicate names, whereas the glyph data record makes a name unique.
  EXPECT_EQ(fTarget.Glyph(1)->Name(), u"legacy");
  EXPECT_EQ(fTarget.Glyph(2)->Name(), u"target C");
  // The section stores no record count, so the caller's argument is what gets checked: 4 exceeds
  // the three glyphs of the font, and -1 is negative.
  for (int32_t count : {4, -1}) {
    TMemoryStream more(PropertiesSection(6, 2));
    EXPECT_THROW(LoadGlyphPropsFromStreamTL13(fTarget, more, count), EReadError) << count;
  }
  TMemoryStream huge(PropertiesSection(0x7FFFFFFF, 0));
  EXPECT_THROW(LoadGlyphPropsFromStreamTL13(fTarget, huge, 1), EReadError);
  // Checked after three failed loads, so an update left open by any of them would show here.
  EXPECT_FALSE(fTarget.IsUpdating());
}

// The older outline section: big-endian version and end-offset list, then
// per glyph an empty outline and, before version 2, its side bearing and advance.
std::vector<uint8_t> OutlineSection(uint32_t aVersion, std::vector<int32_t> aAdvances,
                                    std::function<void(std::vector<int32_t>&)> aEnds = nullptr) {
  TMemoryStream records;
  std::vector<int32_t> ends;
  // End offsets count from the section's start, so the version, the count and the list itself are
  // included. For two version 1 glyphs the list ends at 16 and each record takes 2 + 4 + 4 = 10
  // bytes, giving ends of 26 and 36.
  const int64_t listBytes = 4 + 4 + 4 * static_cast<int64_t>(aAdvances.size());
  for (int32_t advance : aAdvances) {
    WriteUInt16BE(records, 0);
    if (aVersion <= 1) {
      WriteUInt32BE(records, 0);
      WriteUInt32BE(records, static_cast<uint32_t>(advance));
    }
    ends.push_back(static_cast<int32_t>(listBytes + records.Position()));
  }
  // Lets a test spoil the end offsets while the record bytes stay correct.
  if (aEnds) aEnds(ends);
  TMemoryStream s;
  WriteUInt32BE(s, aVersion);
  WriteUInt32BE(s, static_cast<uint32_t>(ends.size()));
  for (int32_t end : ends) WriteUInt32BE(s, static_cast<uint32_t>(end));
  s.WriteBuffer(records.Bytes().data(), static_cast<int64_t>(records.Bytes().size()));
  return s.Bytes();
}

TEST_F(GlyphRecordsTest, TheOlderOutlineSectionReadsEachListedGlyph) {
  TMemoryStream in(OutlineSection(1, {640, 720}));
  LoadGlyphOutlinesFromStreamTL13(fTarget, in, true);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(fTarget.Glyph(0)->DefaultMetrics()->ValueAW(), 640);
  EXPECT_EQ(fTarget.Glyph(1)->DefaultMetrics()->ValueAW(), 720);
  // A held the square from FillFont, so 0 elements means that the empty outline of the record
  // replaced it.
  EXPECT_EQ(fTarget.Glyph(0)->MainOutline()->Elements().Count(), 0);
  EXPECT_FALSE(fTarget.Glyph(0)->States().Contains(gsLoading));
}

TEST_F(GlyphRecordsTest, DamagedOlderOutlineSectionsRaise) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // With two glyphs the good ends are 26 and 36. An end of 4 points into the list, 136 lies past
  // the stream, and swapping gives 36 before 26. Taking 2 off the first end leaves 24, too short
  // for a record that reaches 26. Four records are one more than the font has glyphs.
  const TCase cases[] = {
      {"version 0", OutlineSection(0, {640})},
      {"version 0x7FFFFFFF", OutlineSection(0x7FFFFFFF, {640})},
      {"more records than glyphs", OutlineSection(1, {1, 2, 3, 4})},
      {"end into the list", OutlineSection(1, {640, 720}, [](auto& e) { e[0] = 4; })},
      {"end past the stream", OutlineSection(1, {640, 720}, [](auto& e) { e[1] += 100; })},
      {"descending ends", OutlineSection(1, {640, 720}, [](auto& e) { std::swap(e[0], e[1]); })},
      {"record longer than its end", OutlineSection(1, {640, 720}, [](auto& e) { e[0] -= 2; })},
  };
  for (const TCase& c : cases) {
    TMemoryStream in(c.Bytes);
    EXPECT_THROW(LoadGlyphOutlinesFromStreamTL13(fTarget, in, false), EReadError) << c.Name;
    // A load that raises must close its own update, as the same font serves the next case.
    EXPECT_FALSE(fTarget.IsUpdating()) << c.Name;
  }
}

}  // namespace
}  // namespace glyphtide
