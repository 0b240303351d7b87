// Helpers of the CFF tests: Type 2 programs from readable text and small
// CFF fonts assembled from their parts.
#pragma once

#include <string>
#include <vector>

#include "tables/cff/cff_numbers.h"

namespace glyphtide::testing {

// "100 0 rmoveto 50 hlineto endchar": numbers (a fraction as 16.16 fixed),
// operator names, "#0a1b" raw bytes.
TCFFBytes Type2(const std::string& aProgram);
// DICT data: numbers (a fraction as a real), "op:N" / "op:12.N" operator
// codes, "#.." raw bytes.
TCFFBytes Dict(const std::string& aText);

struct TCFFFixture {
  std::vector<std::string> Names = {"TestFont"};
  // Top DICT bytes before CharStrings and Private (charset, ROS, FontMatrix...).
  TCFFBytes TopDict;
  std::vector<TCFFBytes> CharStrings = {{14}};
  std::vector<std::string> Strings;
  std::vector<TCFFBytes> GlobalSubrs;
  std::vector<TCFFBytes> LocalSubrs;
  // Private DICT bytes before its Subrs entry.
  TCFFBytes Private;
  // Bytes after everything else (charsets, FDSelects the Top DICT points at).
  TCFFBytes Tail;
  // Where Tail starts, known after Build.
  mutable size_t TailOffset = 0;
};

// Header, Name, Top DICT, String and Global Subr INDEXes, CharStrings,
// Private DICT, local subroutines, Tail. Offsets are 5-byte integers, so
// the layout does not depend on them.
TCFFBytes BuildCFF(const TCFFFixture& aFixture);
// The offset at which Tail will start for this fixture.
size_t TailOffsetOf(const TCFFFixture& aFixture);
// A DICT integer in its 5-byte form.
TCFFBytes Long(int32_t aValue);

}  // namespace glyphtide::testing
