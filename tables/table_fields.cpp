/*
 * Flattens four tables into one list of named 64-bit integers. Each overload passes its names and
 * members to the same helper, which puts the table's tag in front and appends to the caller's
 * list, so several tables can be gathered one after another. The names are the keys of the list: a
 * changed spelling makes a different field.
 */
#include "tables/table_fields.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "fontdata/tag.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"

namespace glyphtide {

namespace {

using TNamedValues = std::initializer_list<std::pair<const char*, int64_t>>;

// Nothing is cleared or checked for duplicates here; calling twice for one table lists its fields
// twice. The name "flags" under the tag "head" becomes "head flags".
void Add(const char* aTag, TNamedValues aValues, TTableFields& aFields) {
  for (const auto& [name, value] : aValues) aFields.push_back({std::string(aTag) + " " + name, value});
}

}  // namespace

void AddTableFields(const TTableHead& aHead, TTableFields& aFields) {
  // The revision goes in as its raw integer, so a comparison is exact and no rounding of a decimal
  // value can show up as a change.
  Add("head",
      {{"fontRevision", aHead.fFontRevision.AsRaw()},
       {"flags", aHead.fFlags},
       {"unitsPerEm", aHead.fUnitsPerEm},
       {"created", aHead.Created},
       {"modified", aHead.Modified},
       {"xMin", aHead.xMin},
       {"yMin", aHead.yMin},
       {"xMax", aHead.xMax},
       {"yMax", aHead.yMax},
       {"macStyle", aHead.MacStyle},
       {"lowestRecPPEM", aHead.LowestRecPPEM},
       {"fontDirectionHint", aHead.fFontDirectionHint}},
      aFields);
}

void AddTableFields(const TTableHhea& aHhea, TTableFields& aFields) {
  // The values keep their signs: a descender held as -200 is listed as -200, unlike usWinDescent
  // of OS/2 below.
  Add("hhea",
      {{"ascender", aHhea.Ascender},
       {"descender", aHhea.Descender},
       {"lineGap", aHhea.LineGap},
       {"advanceWidthMax", aHhea.AdvanceWidthMax},
       {"minLeftSideBearing", aHhea.MinLeftSideBearing},
       {"minRightSideBearing", aHhea.MinRightSideBearing},
       {"xMaxExtent", aHhea.xMaxExtent},
       {"caretSlopeRise", aHhea.CaretSlopeRise},
       {"caretSlopeRun", aHhea.CaretSlopeRun},
       {"caretOffset", aHhea.CaretOffset}},
      aFields);
}

void AddTableFields(const TTableOS_2& aOS2, uint16_t aVersion, TTableFields& aFields) {
  // The ten panose members become separate fields with "panose" inside the name, such as "OS/2
  // panose bWeight", so a difference points to one of them.
  const TPanose& p = aOS2.panose;
  // This block is added for every version. The vendor tag is turned into a number because the list
  // holds integers only, and usWinDescent is listed with the opposite sign of the member: a held
  // -210 gives 210. It is widened before the minus, so an unsigned member could not wrap around.
  Add("OS/2",
      {{"xAvgCharWidth", aOS2.xAvgCharWidth},
       {"usWeightClass", aOS2.usWeightClass},
       {"usWidthClass", aOS2.usWidthClass},
       {"fsType", aOS2.fsType},
       {"ySubscriptXSize", aOS2.ySubscriptXSize},
       {"ySubscriptYSize", aOS2.ySubscriptYSize},
       {"ySubscriptXOffset", aOS2.ySubscriptXOffset},
       {"ySubscriptYOffset", aOS2.ySubscriptYOffset},
       {"ySuperscriptXSize", aOS2.ySuperscriptXSize},
       {"ySuperscriptYSize", aOS2.ySuperscriptYSize},
       {"ySuperscriptXOffset", aOS2.ySuperscriptXOffset},
       {"ySuperscriptYOffset", aOS2.ySuperscriptYOffset},
       {"yStrikeoutSize", aOS2.yStrikeoutSize},
       {"yStrikeoutPosition", aOS2.yStrikeoutPosition},
       {"sFamilyClass", aOS2.sFamilyClass},
       {"panose bFamilyType", p.FamilyType},
       {"panose bSerifStyle", p.SerifStyle},
       {"panose bWeight", p.Weight},
       {"panose bProportion", p.Proportion},
       {"panose bContrast", p.Contrast},
       {"panose bStrokeVariation", p.StrokeVariation},
       {"panose bArmStyle", p.ArmStyle},
       {"panose bLetterform", p.Letterform},
       {"panose bMidline", p.Midline},
       {"panose bXHeight", p.XHeight},
       {"ulUnicodeRange1", aOS2.ulUnicodeRange1},
       {"ulUnicodeRange2", aOS2.ulUnicodeRange2},
       {"ulUnicodeRange3", aOS2.ulUnicodeRange3},
       {"ulUnicodeRange4", aOS2.ulUnicodeRange4},
       {"achVendID", TagToUInt32(aOS2.achVendID)},
       {"fsSelection", aOS2.fsSelection},
       {"usFirstCharIndex", aOS2.usFirstCharIndex},
       {"usLastCharIndex", aOS2.usLastCharIndex},
       {"sTypoAscender", aOS2.sTypoAscender},
       {"sTypoDescender", aOS2.sTypoDescender},
       {"sTypoLineGap", aOS2.sTypoLineGap},
       {"usWinAscent", aOS2.usWinAscent},
       {"usWinDescent", -static_cast<int64_t>(aOS2.usWinDescent)}},
      aFields);
  // The tests build on each other: version 0 adds nothing more, version 3 adds this block and the
  // next, version 5 adds all three. The version comes from the caller and not from the table
  // object.
  if (aVersion >= 1)
    Add("OS/2", {{"ulCodePageRange1", aOS2.ulCodePageRange1}, {"ulCodePageRange2", aOS2.ulCodePageRange2}}, aFields);
  if (aVersion >= 2)
    Add("OS/2",
        {{"sxHeight", aOS2.sxHeight},
         {"sCapHeight", aOS2.sCapHeight},
         {"usDefaultChar", aOS2.usDefaultChar},
         {"usBreakChar", aOS2.usBreakChar},
         {"usMaxContext", aOS2.usMaxContext}},
        aFields);
  if (aVersion >= 5)
    Add("OS/2",
        {{"usLowerOpticalPointSize", aOS2.usLowerPointSize}, {"usUpperOpticalPointSize", aOS2.usUpperPointSize}},
        aFields);
}

void AddTableFields(const TTablePost& aPost, TTableFields& aFields) {
  // The italic angle is a raw integer as well, for the same exact comparison as the revision of
  // head.
  Add("post",
      {{"italicAngle", aPost.fItalicAngle.AsRaw()},
       {"underlinePosition", aPost.fUnderlinePosition},
       {"underlineThickness", aPost.fUnderlineThickness},
       {"isFixedPitch", aPost.fIsFixedPitch}},
      aFields);
}

}  // namespace glyphtide
