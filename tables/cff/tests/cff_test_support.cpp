/*
 * Turns short readable programs into charstring and DICT bytes and assembles small CFF fonts from
 * a fixture's parts. BuildCFF and TailOffsetOf both start from LayoutOf, which encodes the parts
 * that need no absolute offset, and both take the CharStrings position from CharStringsOffset.
 * This works because the offsets are written with Long in a fixed five bytes, so the Top DICT's
 * size is known before its values are. A change to the order or size of a part must therefore be
 * made in the layout, the offset sums and BuildCFF together.
 */
#include "tables/cff/tests/cff_test_support.h"

#include <cmath>
#include <map>
#include <sstream>

#include "tables/cff/cff_index.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide::testing {

namespace {

// Operators that need the escape byte 12 are stored as 1200 plus their second byte, so flex, 1235,
// is written as 12 35.
const std::map<std::string, int> kType2Codes = {
    {"hstem", 1},        {"vstem", 3},       {"vmoveto", 4},     {"rlineto", 5},     {"hlineto", 6},
    {"vlineto", 7},      {"rrcurveto", 8},   {"callsubr", 10},   {"return", 11},     {"endchar", 14},
    {"hstemhm", 18},     {"hintmask", 19},   {"cntrmask", 20},   {"rmoveto", 21},    {"hmoveto", 22},
    {"vstemhm", 23},     {"rcurveline", 24}, {"rlinecurve", 25}, {"vvcurveto", 26},  {"hhcurveto", 27},
    {"callgsubr", 29},   {"vhcurveto", 30},  {"hvcurveto", 31},  {"dotsection", 1200}, {"abs", 1209},
    {"add", 1210},       {"and", 1203},      {"put", 1220},      {"get", 1221},      {"hflex", 1234},
    {"flex", 1235},      {"hflex1", 1236},   {"flex1", 1237},    {"ifelse", 1222}};

void Raw(TCFFBytes& aOut, const std::string& aHex) {
  const std::vector<uint8_t> bytes = FromHex(aHex);
  aOut.insert(aOut.end(), bytes.begin(), bytes.end());
}

void Code(TCFFBytes& aOut, int aCode) {
  if (aCode >= 1200) {
    aOut.push_back(12);
    aOut.push_back(static_cast<uint8_t>(aCode - 1200));
  } else {
    aOut.push_back(static_cast<uint8_t>(aCode));
  }
}

void Append(TCFFBytes& aOut, const TCFFBytes& aBytes) { aOut.insert(aOut.end(), aBytes.begin(), aBytes.end()); }

TCFFBytes StringItems(const std::vector<std::string>& aStrings) {
  std::vector<TCFFBytes> items;
  for (const std::string& s : aStrings) items.emplace_back(s.begin(), s.end());
  TCFFBytes out;
  WriteCFFIndex(out, items);
  return out;
}

TCFFBytes Index(const std::vector<TCFFBytes>& aItems) {
  TCFFBytes out;
  WriteCFFIndex(out, aItems);
  return out;
}

}  // namespace

// Words are tried as raw bytes, operator name, fraction and integer, in that order; an unknown
// name ends up in std::stoi, which throws.
TCFFBytes Type2(const std::string& aProgram) {
  TCFFBytes out;
  std::istringstream words(aProgram);
  std::string word;
  while (words >> word) {
    if (word[0] == '#') {
      Raw(out, word.substr(1));
    } else if (const auto found = kType2Codes.find(word); found != kType2Codes.end()) {
      Code(out, found->second);
    } else if (word.find('.') != std::string::npos) {
      const double value = std::stod(word);
      // The fraction is scaled by 65536 and written high byte first behind 255: 0.5 becomes 32768,
      // the bytes ff 00 00 80 00.
      const auto fixed = static_cast<int32_t>(std::llround(value * 65536));
      out.push_back(255);
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>((fixed >> shift) & 0xFF));
    } else {
      const int32_t value = std::stoi(word);
      // Only up to 1131 either way is the DICT writer used, as both encodings agree there. Larger
      // numbers take the 28 form, because 29, the lead byte of a long DICT integer, is callgsubr
      // in a charstring.
      if (value < -1131 || value > 1131) {
        out.push_back(28);
        out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
      } else {
        WriteCFFDictInteger(out, value);
      }
    }
  }
  return out;
}

TCFFBytes Dict(const std::string& aText) {
  TCFFBytes out;
  std::istringstream words(aText);
  std::string word;
  while (words >> word) {
    if (word[0] == '#') {
      // The op: test has to come before the one for a fraction, since op:12.7 contains a point
      // too. That word becomes code 1207 and then the bytes 12 7.
      Raw(out, word.substr(1));
    } else if (word.rfind("op:", 0) == 0) {
      const std::string code = word.substr(3);
      Code(out, code.rfind("12.", 0) == 0 ? 1200 + std::stoi(code.substr(3)) : std::stoi(code));
    } else if (word.find_first_of(".E") != std::string::npos) {
      WriteCFFDictReal(out, std::stod(word));
    } else {
      WriteCFFDictInteger(out, std::stoi(word));
    }
  }
  return out;
}

TCFFBytes Long(int32_t aValue) {
  // Shifting the unsigned copy gives the two's complement bytes of a negative value: -1 becomes 1d
  // ff ff ff ff.
  const auto raw = static_cast<uint32_t>(aValue);
  return {29, uint8_t(raw >> 24), uint8_t(raw >> 16), uint8_t(raw >> 8), uint8_t(raw)};
}

namespace {

struct TLayout {
  TCFFBytes Head;  // header, Name INDEX
  TCFFBytes Rest;  // String and Global Subr INDEXes
  TCFFBytes CharStrings, Private, Subrs;
  size_t TopDictSize = 0;
};

TLayout LayoutOf(const TCFFFixture& aFixture) {
  TLayout layout;
  // Major version 1, minor version 0, a header of 4 bytes and an offset size of 4.
  layout.Head = {1, 0, 4, 4};
  Append(layout.Head, StringItems(aFixture.Names));
  Append(layout.Rest, StringItems(aFixture.Strings));
  Append(layout.Rest, Index(aFixture.GlobalSubrs));
  layout.CharStrings = Index(aFixture.CharStrings);
  layout.Private = aFixture.Private;
  if (!aFixture.LocalSubrs.empty()) {
    // The Subrs offset counts from the start of the Private DICT, and the subroutines follow it
    // directly, so the offset equals the DICT's full size. That includes this entry's own 6 bytes,
    // five for the number and one for operator 19: a Private of 3 bytes gives 9.
    const auto privateSize = static_cast<int32_t>(layout.Private.size() + 6);
    Append(layout.Private, Long(privateSize));
    layout.Private.push_back(19);
    layout.Subrs = Index(aFixture.LocalSubrs);
  }
  // CharStrings takes one long integer and its operator, 6 bytes; Private takes two long integers
  // and its operator, 11 bytes.
  layout.TopDictSize = aFixture.TopDict.size() + 6 + 11;
  return layout;
}

// Header and Name INDEX, Top DICT INDEX (one item per name, all equal), strings, gsubrs.
size_t CharStringsOffset(const TCFFFixture& aFixture, const TLayout& aLayout) {
  // An INDEX's size depends on the number and sizes of its items, not on their contents, so
  // zero-filled DICTs of the right size will do.
  std::vector<TCFFBytes> dicts(aFixture.Names.size(), TCFFBytes(aLayout.TopDictSize));
  return aLayout.Head.size() + Index(dicts).size() + aLayout.Rest.size();
}

}  // namespace

// Lets a Top DICT entry point into Tail before the font is built. The entry must already have its
// final length, which Long guarantees whatever the offset turns out to be.
size_t TailOffsetOf(const TCFFFixture& aFixture) {
  const TLayout layout = LayoutOf(aFixture);
  return CharStringsOffset(aFixture, layout) + layout.CharStrings.size() + layout.Private.size() +
         layout.Subrs.size();
}

TCFFBytes BuildCFF(const TCFFFixture& aFixture) {
  const TLayout layout = LayoutOf(aFixture);
  const size_t charStrings = CharStringsOffset(aFixture, layout);
  const size_t privateOffset = charStrings + layout.CharStrings.size();
  TCFFBytes dict = aFixture.TopDict;
  Append(dict, Long(static_cast<int32_t>(charStrings)));
  dict.push_back(17);
  // Private takes its size first and its offset second.
  Append(dict, Long(static_cast<int32_t>(layout.Private.size())));
  Append(dict, Long(static_cast<int32_t>(privateOffset)));
  dict.push_back(18);
  TCFFBytes out = layout.Head;
  Append(out, Index(std::vector<TCFFBytes>(aFixture.Names.size(), dict)));
  Append(out, layout.Rest);
  Append(out, layout.CharStrings);
  Append(out, layout.Private);
  Append(out, layout.Subrs);
  // Recorded just before Tail is appended, so it matches what TailOffsetOf works out for the same
  // fixture.
  aFixture.TailOffset = out.size();
  Append(out, aFixture.Tail);
  return out;
}

}  // namespace glyphtide::testing
