// Hostile CFF data: every fixture is read and every glyph drawn; the bad
// ones fail with FontException, none reads outside its bytes, recurses
// without end or runs without end (the sanitizer build checks the first).
#include <gtest/gtest.h>

#include <functional>

#include "fontdata/font_exception.h"
#include "outline/outline_base.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/tests/cff_test_support.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

using testing::Dict;
using testing::Long;
using testing::TCFFFixture;
using testing::Type2;

// Concatenates byte strings, so a case can mix encoded DICT operands with raw bytes.
TCFFBytes Join(std::initializer_list<TCFFBytes> aParts) {
  TCFFBytes out;
  for (const TCFFBytes& part : aParts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Encodes a well-formed INDEX with the library's own writer; the malformed ones are spelled out in
// hex through NameIndex.
TCFFBytes IndexOf(const std::vector<TCFFBytes>& aItems) {
  TCFFBytes out;
  WriteCFFIndex(out, aItems);
  return out;
}

std::string Repeated(const std::string& aText, int aCount) {
  std::string text;
  for (int i = 0; i < aCount; ++i) text += aText;
  return text;
}

// A font whose only glyph calls local subroutines.
TCFFBytes WithSubrs(const std::string& aGlyph, const std::vector<std::string>& aSubrs) {
  TCFFFixture fixture;
  fixture.CharStrings = {Type2(aGlyph)};
  // The order of aSubrs is the numbering. With so few subroutines the Type 2 bias is 107, so "-107
  // callsubr" runs the first and "-106 callsubr" the second.
  for (const std::string& subr : aSubrs) fixture.LocalSubrs.push_back(Type2(subr));
  return testing::BuildCFF(fixture);
}

// aDepth subroutines, each calling the next aCalls times; the last draws a line.
TCFFBytes Chain(int aDepth, int aCalls) {
  std::vector<std::string> subrs;
  for (int i = 0; i < aDepth; ++i) {
    std::string subr;
    // Subroutine i calls number i + 1, written with the bias taken off: for i = 0 that is 1 - 107
    // = -106.
    for (int k = 0; k < aCalls; ++k) subr += std::to_string(i + 1 - 107) + " callsubr ";
    // The last subroutine is a bare return, so the calls built for it are discarded and no call
    // leaves the list.
    subrs.push_back(i + 1 < aDepth ? subr + "return" : "return");
  }
  // The glyph's own call is the first level, so Chain(10, 1) nests ten deep and Chain(11, 1)
  // eleven. Chain(10, 1000) stays within the depth limit but would call its last subroutine 1000^9
  // times, so only a limit on the operators run can stop it.
  return WithSubrs("0 0 rmoveto -107 callsubr endchar", subrs);
}

TCFFBytes WithGlyph(const std::string& aGlyph) {
  TCFFFixture fixture;
  fixture.CharStrings = {Type2(aGlyph)};
  return testing::BuildCFF(fixture);
}

// A Top DICT with aDict in front of CharStrings and Private, and aTail
// after everything; aDict(offset of the tail) builds the Top DICT bytes.
TCFFBytes WithTail(const std::function<TCFFBytes(int32_t)>& aDict, const TCFFBytes& aTail, int aGlyphs = 3) {
  TCFFFixture fixture;
  // 14 is endchar, so these glyphs are empty and the cases exercise loading only.
  fixture.CharStrings.assign(static_cast<size_t>(aGlyphs), TCFFBytes{14});
  fixture.Tail = aTail;
  // A first DICT built with offset 0 lets the fixture be measured; the second carries the real
  // offset. aDict must return the same number of bytes both times, or the tail would move away
  // from the offset just computed.
  fixture.TopDict = aDict(0);
  fixture.TopDict = aDict(static_cast<int32_t>(testing::TailOffsetOf(fixture)));
  return testing::BuildCFF(fixture);
}

// A CID font of three glyphs: the FDArray INDEX of aFontDicts, then aFDSelect.
TCFFBytes CID(const std::function<std::vector<TCFFBytes>(int32_t)>& aFontDicts, const TCFFBytes& aFDSelect) {
  return WithTail(
      [&](int32_t aTail) {
        // The FDSelect follows the FDArray directly, so its offset is the tail plus the encoded
        // size of that INDEX. Operator 12.30 (ROS) marks the font as CID, 12.36 gives the FDArray
        // and 12.37 the FDSelect.
        const int32_t fdSelect = aTail + static_cast<int32_t>(IndexOf(aFontDicts(aTail)).size());
        return Join({Dict("0 0 0 op:12.30"), Long(aTail), Dict("op:12.36"), Long(fdSelect), Dict("op:12.37")});
      },
      Join({IndexOf(aFontDicts(0)), aFDSelect}));
}

// The CFF header and a Name INDEX of the given bytes.
TCFFBytes NameIndex(const std::string& aHex) { return Join({{1, 0, 4, 4}, testing::FromHex(aHex)}); }

// Bytes is a function, so a font is built when its case runs, not while the static table is
// initialised.
struct THostileCase {
  const char* Name;
  std::function<TCFFBytes()> Bytes;
  // Where reading stopped and why: "load: <message>" or "glyph <n>:
  // <message>" for the first glyph that cannot be drawn; "" when all is read.
  const char* Failure;
};

// The stage and message of the first FontException of loading the font and
// drawing every glyph; any other exception is named as such.
std::string ReadAll(const TCFFBytes& aBytes) {
  TCFFFont font;
  try {
    font.LoadFromStream(TFontReader(aBytes.data(), aBytes.size()));
  } catch (const FontException& e) {
    return "load: " + ToUtf8(e.Message());
  } catch (const std::exception& e) {
    // No case expects this text, so an exception such as std::out_of_range or std::bad_alloc fails
    // its case.
    return std::string("load, not a FontException: ") + e.what();
  }
  // A file may load without yielding a font; GetItem(0) would then have nothing to return.
  if (font.GetCount() == 0) return "";
  TCFFFontEntry& entry = font.GetItem(0);
  for (int32_t i = 0; i < entry.GlyphCount(); ++i) {
    // A new outline for each glyph, so nothing drawn earlier carries over.
    TOutlineBase outline;
    try {
      entry.GetGlyphOutline(i, nullptr, outline);
    } catch (const FontException& e) {
      return "glyph " + std::to_string(i) + ": " + ToUtf8(e.Message());
    } catch (const std::exception& e) {
      return "glyph " + std::to_string(i) + ", not a FontException: " + e.what();
    }
  }
  return "";
}

// A font DICT whose operator 18 (Private) names zero bytes at offset 0.
const TCFFBytes kFD = Dict("0 0 op:18");

// The subroutine numbers in the messages have the bias added: -106 + 107 = 1 and -200 + 107 = -93,
// where only 0 exists. "0 callgsubr" gives 107, and the empty global list shows as 0..-1.
const THostileCase kCases[] = {
    {"self-calling subroutine", [] { return WithSubrs("-107 callsubr endchar", {"-107 callsubr return"}); }, "glyph 0: Subroutine stack limit exceeded 11"},
    {"10 nested calls", [] { return Chain(10, 1); }, ""},
    {"11 nested calls", [] { return Chain(11, 1); }, "glyph 0: Subroutine stack limit exceeded 11"},
    {"fan-out of 10 levels by 1000", [] { return Chain(10, 1000); }, "glyph 0: The charstring runs too many operators"},
    {"callsubr past the list", [] { return WithSubrs("0 0 rmoveto -106 callsubr endchar", {"return"}); }, "glyph 0: Subroutine 1 out of range (0..0)"},
    {"callsubr negative after the bias", [] { return WithSubrs("-200 callsubr endchar", {"return"}); }, "glyph 0: Subroutine -93 out of range (0..0)"},
    {"callgsubr without global subroutines", [] { return WithGlyph("0 callgsubr endchar"); }, "glyph 0: Subroutine 107 out of range (0..-1)"},
    {"hintmask as the last byte", [] { return WithGlyph("0 10 hstem hintmask"); }, "glyph 0: The hint mask reaches past the end of the charstring"},
    {"put to 40", [] { return WithGlyph("1 40 put endchar"); }, "glyph 0: Transient array index 40 out of range"},
    {"put to -1", [] { return WithGlyph("1 -1 put endchar"); }, "glyph 0: Transient array index -1 out of range"},
    {"49 operands", [] { return WithGlyph(Repeated("1 ", 49) + "rrcurveto endchar"); }, "glyph 0: Stack overflow"},
    {"100 Top DICT operands", [] {
       TCFFFixture fixture;
       // The byte 139 is the DICT integer 0, so this puts 100 operands before one operator.
       for (int i = 0; i < 100; ++i) fixture.TopDict.push_back(139);
       fixture.TopDict.push_back(0);
       return testing::BuildCFF(fixture);
     }, "load: Too many DICT operands"},
    {"INDEX of 0xFFFF items, offSize 4, in 20 bytes", [] { return NameIndex("ffff04" + std::string(26, '0')); }, "load: Invalid CFF INDEX"},
    {"INDEX offsets decrease", [] { return NameIndex("000201010503414243444546"); }, "load: Invalid CFF INDEX"},
    {"INDEX first offset 0", [] { return NameIndex("0001010003414243"); }, "load: Invalid CFF INDEX"},
    {"INDEX ends past the data", [] { return NameIndex("00010101c8414243"); }, "load: Invalid CFF INDEX"},
    {"INDEX offSize 0", [] { return NameIndex("0001000102"); }, "load: Invalid CFF INDEX"},
    {"INDEX offSize 5", [] { return NameIndex("000105000000000100000000024142"); }, "load: Invalid CFF INDEX"},
    {"self-naming FDArray", [] {
       // The font DICT holds an FDArray operator pointing back at the INDEX it is part of. The
       // case expects a full read, so that operator must not be followed.
       return CID([](int32_t aTail) { return std::vector<TCFFBytes>{Join({kFD, Long(aTail), Dict("op:12.36")})}; },
                  {0, 0, 0, 0});
     }, ""},
    {"FDSelect 3 unsorted", [] {
       // Three ranges starting at glyphs 0, 2 and 1, then the sentinel 3; the start 1 after 2
       // breaks the ascending order.
       return CID([](int32_t) { return std::vector<TCFFBytes>{kFD, kFD}; },
                  testing::FromHex("03" "0003" "0000" "00" "0002" "00" "0001" "00" "0003"));
     }, "load: Invalid CFF FDSelect"},
    {"FDSelect 3 sentinel 0", [] {
       // The sentinel ends the last range and should equal the glyph count, here 3; with 0 the
       // range from glyph 0 covers nothing.
       return CID([](int32_t) { return std::vector<TCFFBytes>{kFD}; }, testing::FromHex("03" "0001" "0000" "00" "0000"));
     }, "load: Invalid CFF FDSelect"},
    {"FDSelect naming FD 200", [] {
       // One range over all three glyphs names FD 0xc8 = 200, while the FDArray holds only FD 0.
       return CID([](int32_t) { return std::vector<TCFFBytes>{kFD}; }, testing::FromHex("03" "0001" "0000" "c8" "0003"));
     }, "load: Invalid CFF FDSelect"},
    {"FDSelect 0 naming FD 200", [] {
       // Format 0 has one byte per glyph, so only glyph 1 names FD 200.
       return CID([](int32_t) { return std::vector<TCFFBytes>{kFD}; }, testing::FromHex("00" "00" "c8" "00"));
     }, "load: Invalid CFF FDSelect"},
    {"FDSelect outside the table", [] {
       return WithTail([](int32_t) { return Join({Dict("0 0 0 op:12.30"), Long(1 << 20), Dict("op:12.37")}); }, {});
     }, "load: CFF offset 1048576 outside the table"},
    {"FDArray in a font not marked CID", [] {
       // Without operator 12.30 the font is not CID, so the FDArray operator is refused although
       // its INDEX is well formed.
       return WithTail([](int32_t aTail) { return Join({Long(aTail), Dict("op:12.36")}); }, IndexOf({kFD}));
     }, "load: CFF font not marked containing CID data, yet an FDSelect operator exists"},
    {"Private past the table", [] {
       // The Private operands are size, then offset: ten bytes are claimed where the tail has two.
       return WithTail([](int32_t aTail) { return Join({Dict("10"), Long(aTail), Dict("op:18")}); }, {1, 2});
     }, "load: The CFF Private DICT lies outside the table"},
    {"Subrs at -1000", [] {
       TCFFFixture fixture;
       // The Subrs offset counts from the start of the Private DICT, so -1000 lands before the
       // start of this small font.
       fixture.Private = Dict("-1000 op:19");
       return testing::BuildCFF(fixture);
     }, "load: The CFF local subroutines lie outside the table"},
    {"charset nLeft 0xFFFF", [] {
       // One format 2 range from SID 34 with 0xffff more claims 65,536 glyphs. Only two follow
       // .notdef, so reading has to stop at the glyph count, and the case expects no failure.
       return WithTail([](int32_t aTail) { return Join({Long(aTail), Dict("op:15")}); },
                       testing::FromHex("02" "0022" "ffff"));
     }, ""},
    {"charset past the table", [] {
       // Format 0 needs a two-byte SID for glyphs 1 and 2, but a single byte follows the format.
       return WithTail([](int32_t aTail) { return Join({Long(aTail), Dict("op:15")}); }, testing::FromHex("00" "00"));
     }, "load: Invalid CFF charset"},
    {"the real 1E9999", [] {
       TCFFFixture fixture;
       // 30 starts a real number; its half-bytes read 1, E, 9, 9, 9, 9 and the end mark f. The
       // value is too large for a double.
       fixture.TopDict = Join({{30, 0x1b, 0x99, 0x99, 0xff}, Dict("op:12.2")});
       return testing::BuildCFF(fixture);
     }, "load: Invalid DICT real number"},
    {"Top DICT ending in an escape", [] {
       TCFFFixture fixture;
       // 12 announces a second operator byte. The fixture's own entries come next, so their first
       // byte, 29, the prefix of a long integer, is taken for it and appears in the message.
       fixture.TopDict = {12};
       return testing::BuildCFF(fixture);
     }, "load: Wrong DICT bytes 12 29"},
    {"charstring ending inside a number", [] { return WithGlyph("#1c00"); }, "glyph 0: The charstring ends inside a number"},
    {"unknown two-byte operator", [] { return WithGlyph("#0c26 endchar"); }, "glyph 0: Wrong Type 2 Operator bytes 12 38"},
    {"bad header", [] { return TCFFBytes{5, 0, 4, 4}; }, "load: Invalid CFF header"},
};

TEST(CFFHostile, BadDataFailsCleanly) {
  // EXPECT lets the remaining cases run after a mismatch, and the case name tells which one
  // failed.
  for (const THostileCase& c : kCases) EXPECT_EQ(ReadAll(c.Bytes()), c.Failure) << c.Name;
}

}  // namespace
}  // namespace glyphtide
