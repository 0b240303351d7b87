/*
 * Maps the OS/2 table between its versioned byte layout and the font's data model. Loading reads
 * the fields in file order, gives defaults to those the version lacks and then raises old versions
 * to 4. Three import methods split the fields among the global metrics, the variation metrics and
 * a variation instance, and ExportData gathers them again together with calculated values.
 * SaveToStream writes as many fields as Version calls for, so Version has to be settled before it
 * runs.
 */
#include "tables/os2_table.h"

#include "fontdata/font_stream.h"
#include "fontdata/general_font_info.h"
#include "fontdata/global_metrics.h"
#include "fontdata/sfnt_values.h"
#include "tables/table_bytes.h"
#include "variations/var_instance.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Each size extends the one before: two 32-bit code page ranges add 8 bytes, five 16-bit fields
// add 10, and two optical sizes add 4.
constexpr size_t kSizeVersion0 = 78;
constexpr size_t kSizeVersion1 = 86;
constexpr size_t kSizeVersion2 = 96;
constexpr size_t kSizeVersion5 = 100;
// LoadFromStream raises lower versions to this one, so the rest of the program meets a loaded
// table with the version 4 fields present.
constexpr uint16_t kLowestHeldVersion = 4;
constexpr uint16_t kDefaultWeight = 400;
constexpr uint16_t kMaxWeight = 1000;
// This and the bit constants below are bit numbers used as shift counts, not masks.
constexpr uint32_t kSymbolCodePageBit = 31;
constexpr uint16_t kUseTypoMetricsBit = 7;
constexpr uint16_t kRegularBit = 6;
constexpr uint16_t kItalicBit = 0;

// Cuts to 16 bits without clamping, so 32768 would become -32768.
int16_t Low16(int32_t aValue) { return static_cast<int16_t>(aValue); }

// Loading and saving both apply this, so the two flips cancel: a stored 200 is held as -200 and
// written as 200 again.
int16_t Negated(int16_t aValue) { return static_cast<int16_t>(-static_cast<int32_t>(aValue)); }

// The array starts as zeros, so any byte that ReadBytes does not fill stays 0.
TPanose ReadPanose(TLayoutReader& aReader) {
  uint8_t b[10] = {};
  aReader.ReadBytes(b, sizeof b);
  return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]};
}

}  // namespace

// Versions 2 to 4 share one layout, and versions above 5 are treated as version 5. LoadFromStream
// relies on this size to know how many bytes to require.
size_t OS2LayoutSize(uint16_t aVersion) {
  if (aVersion == 0) return kSizeVersion0;
  if (aVersion == 1) return kSizeVersion1;
  if (aVersion < 5) return kSizeVersion2;
  return kSizeVersion5;
}

TTableOS_2::TTableOS_2(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "OS/2", u"TTableOS_2"); }

void TTableOS_2::LoadFromStream(TStream& aStreamData) {
  TTableBytes bytes(aStreamData);
  // Peeked without consuming it, because the required size depends on it; the layout reader then
  // starts at the version again.
  const uint16_t version = bytes.Reader().PeekUInt16(0);
  bytes.RequireLayout(OS2LayoutSize(version), TableTag());
  TLayoutReader reader(bytes);
  Version = reader.ReadUInt16();
  xAvgCharWidth = reader.ReadInt16();
  usWeightClass = reader.ReadUInt16();
  // Weights from 1 to 1000 are kept as read; 0 or 1001 turns into 400.
  if (usWeightClass == 0 || usWeightClass > kMaxWeight) usWeightClass = kDefaultWeight;
  usWidthClass = reader.ReadUInt16();
  fsType = reader.ReadUInt16();
  ySubscriptXSize = reader.ReadInt16();
  ySubscriptYSize = reader.ReadInt16();
  ySubscriptXOffset = reader.ReadInt16();
  ySubscriptYOffset = reader.ReadInt16();
  ySuperscriptXSize = reader.ReadInt16();
  ySuperscriptYSize = reader.ReadInt16();
  ySuperscriptXOffset = reader.ReadInt16();
  ySuperscriptYOffset = reader.ReadInt16();
  yStrikeoutSize = reader.ReadInt16();
  yStrikeoutPosition = reader.ReadInt16();
  sFamilyClass = reader.ReadInt16();
  panose = ReadPanose(reader);
  ulUnicodeRange1 = reader.ReadUInt32();
  ulUnicodeRange2 = reader.ReadUInt32();
  ulUnicodeRange3 = reader.ReadUInt32();
  ulUnicodeRange4 = reader.ReadUInt32();
  achVendID = reader.ReadTag();
  fsSelection = reader.ReadUInt16();
  usFirstCharIndex = reader.ReadUInt16();
  usLastCharIndex = reader.ReadUInt16();
  sTypoAscender = reader.ReadInt16();
  sTypoDescender = reader.ReadInt16();
  sTypoLineGap = reader.ReadInt16();
  usWinAscent = reader.ReadInt16();
  // The file stores the descent as a positive distance below the baseline, while it is held here
  // with the opposite sign. SaveToStream turns it back, so code that sets this field must use the
  // held sign.
  usWinDescent = Negated(reader.ReadInt16());

  // From here on, fields depend on the version in the file. Each missing group gets fixed values,
  // so nothing from an earlier load remains in the object.
  const bool hasCodePages = Version >= 1;
  ulCodePageRange1 = hasCodePages ? reader.ReadUInt32() : 0;
  ulCodePageRange2 = hasCodePages ? reader.ReadUInt32() : 0;
  const bool hasHeights = Version >= 2;
  sxHeight = hasHeights ? reader.ReadInt16() : 0;
  sCapHeight = hasHeights ? reader.ReadInt16() : 0;
  usDefaultChar = hasHeights ? reader.ReadUInt16() : 0;
  usBreakChar = hasHeights ? reader.ReadUInt16() : 0;
  usMaxContext = hasHeights ? reader.ReadUInt16() : 0;
  const bool hasOpticalSizes = Version >= 5;
  usLowerPointSize = hasOpticalSizes ? reader.ReadUInt16() : 0;
  // Without optical sizes the pair becomes 0 to 0xFFFF, the widest range the two fields can
  // express.
  usUpperPointSize = hasOpticalSizes ? reader.ReadUInt16() : 0xFFFF;

  // Must follow the version tests above and precede the raise below. For a version 1 file,
  // FileVersion keeps 1 while Version becomes 4, and a direct save then writes 96 bytes with zeros
  // for the heights and character fields. Version 5 stays 5.
  FileVersion = Version;
  if (Version < kLowestHeldVersion) Version = kLowestHeldVersion;
}

// The field order has to match LoadFromStream exactly, as nothing in the output marks where a
// field begins.
void TTableOS_2::SaveToStream(TStream& aStreamData) const {
  WriteUInt16BE(aStreamData, Version);
  WriteInt16BE(aStreamData, xAvgCharWidth);
  WriteUInt16BE(aStreamData, usWeightClass);
  WriteUInt16BE(aStreamData, usWidthClass);
  WriteUInt16BE(aStreamData, fsType);
  WriteInt16BE(aStreamData, ySubscriptXSize);
  WriteInt16BE(aStreamData, ySubscriptYSize);
  WriteInt16BE(aStreamData, ySubscriptXOffset);
  WriteInt16BE(aStreamData, ySubscriptYOffset);
  WriteInt16BE(aStreamData, ySuperscriptXSize);
  WriteInt16BE(aStreamData, ySuperscriptYSize);
  WriteInt16BE(aStreamData, ySuperscriptXOffset);
  WriteInt16BE(aStreamData, ySuperscriptYOffset);
  WriteInt16BE(aStreamData, yStrikeoutSize);
  WriteInt16BE(aStreamData, yStrikeoutPosition);
  WriteInt16BE(aStreamData, sFamilyClass);
  WritePanose(aStreamData, panose);
  WriteUInt32BE(aStreamData, ulUnicodeRange1);
  WriteUInt32BE(aStreamData, ulUnicodeRange2);
  WriteUInt32BE(aStreamData, ulUnicodeRange3);
  WriteUInt32BE(aStreamData, ulUnicodeRange4);
  WriteTag(aStreamData, achVendID);
  WriteUInt16BE(aStreamData, fsSelection);
  WriteUInt16BE(aStreamData, usFirstCharIndex);
  WriteUInt16BE(aStreamData, usLastCharIndex);
  WriteInt16BE(aStreamData, sTypoAscender);
  WriteInt16BE(aStreamData, sTypoDescender);
  WriteInt16BE(aStreamData, sTypoLineGap);
  WriteInt16BE(aStreamData, usWinAscent);
  WriteInt16BE(aStreamData, Negated(usWinDescent));
  // The early returns produce the sizes of OS2LayoutSize: version 0 stops after 78 bytes, version
  // 1 after 86, versions 2 to 4 after 96.
  if (Version == 0) return;
  WriteUInt32BE(aStreamData, ulCodePageRange1);
  WriteUInt32BE(aStreamData, ulCodePageRange2);
  if (Version < 2) return;
  WriteInt16BE(aStreamData, sxHeight);
  WriteInt16BE(aStreamData, sCapHeight);
  WriteUInt16BE(aStreamData, usDefaultChar);
  WriteUInt16BE(aStreamData, usBreakChar);
  WriteUInt16BE(aStreamData, usMaxContext);
  if (Version < 5) return;
  WriteUInt16BE(aStreamData, usLowerPointSize);
  WriteUInt16BE(aStreamData, usUpperPointSize);
}

// Takes the settings that apply to the font as a whole. The style values go through
// VarInstanceImport and the vertical metrics through VariationMetricsImport.
void TTableOS_2::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.SetFontEmbedding(fsType);
  aGlobalMetrics.SetCodePageRange1(ulCodePageRange1);
  aGlobalMetrics.SetCodePageRange2(ulCodePageRange2);
  aGlobalMetrics.SetUnicodeRange1(ulUnicodeRange1);
  aGlobalMetrics.SetUnicodeRange2(ulUnicodeRange2);
  aGlobalMetrics.SetUnicodeRange3(ulUnicodeRange3);
  aGlobalMetrics.SetUnicodeRange4(ulUnicodeRange4);
  aGlobalMetrics.SetVendID(achVendID);
  // The shift binds tighter than the mask, so 0x00C0 gives 1 and 0x0040 gives 0.
  aGlobalMetrics.SetUseTypoMetrics((fsSelection >> kUseTypoMetricsBit & 1) != 0);
  // The target is optional, and this gives it a value even when the table held 0 or its version
  // had no such field.
  aGlobalMetrics.ReadValues().DefaultChar = usDefaultChar;
}

void TTableOS_2::VariationMetricsImport(TVariationMetrics& aMetrics) const {
  aMetrics.SetTypoAscender(sTypoAscender);
  aMetrics.SetTypoDescender(sTypoDescender);
  aMetrics.SetTypoLineGap(sTypoLineGap);
  aMetrics.SetWinAscent(usWinAscent);
  // Passed on with the held, negated sign; ExportData takes it back in the same form.
  aMetrics.SetWinDescent(usWinDescent);
  aMetrics.SetxHeight(sxHeight);
  aMetrics.SetCapHeight(sCapHeight);
  aMetrics.SetSubscriptXSize(ySubscriptXSize);
  aMetrics.SetSubscriptYSize(ySubscriptYSize);
  aMetrics.SetSubscriptXOffset(ySubscriptXOffset);
  aMetrics.SetSubscriptYOffset(ySubscriptYOffset);
  aMetrics.SetSuperscriptXSize(ySuperscriptXSize);
  aMetrics.SetSuperscriptYSize(ySuperscriptYSize);
  aMetrics.SetSuperscriptXOffset(ySuperscriptXOffset);
  aMetrics.SetSuperscriptYOffset(ySuperscriptYOffset);
  aMetrics.SetStrikeoutSize(yStrikeoutSize);
  aMetrics.SetStrikeoutPosition(yStrikeoutPosition);
}

void TTableOS_2::VarInstanceImport(TVarInstance& aVarInstance) const {
  aVarInstance.SetWidthClass(usWidthClass);
  aVarInstance.SetWeightClass(usWeightClass);
  aVarInstance.SetPanose(panose);
  aVarInstance.SetFamilyClass(sFamilyClass);
  // Hands over all the selection bits, including the typo metrics bit that GlobalMetricsImport
  // also extracts. On export the global setting decides that bit.
  aVarInstance.SetSelection(fsSelection);
}

// Fills the fields from the model so that SaveToStream can follow. The two optical sizes are not
// touched, and neither version chosen here writes them.
void TTableOS_2::ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                            const TVarInstance& aVarInstance, const TCalculatedProperties& aCalculatedProperties,
                            bool aIsSymbol) {
  // Version 1 ends after the code page ranges, so for a symbol font the heights, default
  // character, break character and context length set below are not saved.
  Version = aIsSymbol ? 1 : 4;
  xAvgCharWidth = Low16(aCalculatedProperties.AvgCharWidth);
  // The character range is clamped instead of cut: a last character of 0x1F600 is stored as
  // 0xFFFF, where cutting would give 0xF600.
  usFirstCharIndex = static_cast<uint16_t>(ClampToUInt16(aCalculatedProperties.FirstCharacter));
  usLastCharIndex = static_cast<uint16_t>(ClampToUInt16(aCalculatedProperties.LastCharacter));
  usBreakChar = static_cast<uint16_t>(aCalculatedProperties.BreakChar);

  usWeightClass = static_cast<uint16_t>(aVarInstance.WeightClass());
  usWidthClass = static_cast<uint16_t>(aVarInstance.WidthClass());
  sFamilyClass = Low16(aVarInstance.FamilyClass());
  panose = aVarInstance.Panose();
  fsSelection = static_cast<uint16_t>(aVarInstance.Selection());
  const uint16_t useTypoMetrics = 1u << kUseTypoMetricsBit;
  // Has to come after the selection is copied, which would otherwise overwrite the bit. With the
  // setting on, 0x0040 becomes 0x00C0; with it off, 0x00C0 becomes 0x0040.
  fsSelection = aGlobalMetrics.UseTypoMetrics() ? (fsSelection | useTypoMetrics) : (fsSelection & ~useTypoMetrics);

  fsType = static_cast<uint16_t>(aGlobalMetrics.FontEmbedding());
  ulUnicodeRange1 = aGlobalMetrics.UnicodeRange1();
  ulUnicodeRange2 = aGlobalMetrics.UnicodeRange2();
  ulUnicodeRange3 = aGlobalMetrics.UnicodeRange3();
  ulUnicodeRange4 = aGlobalMetrics.UnicodeRange4();
  achVendID = aGlobalMetrics.VendID();
  ulCodePageRange1 = aGlobalMetrics.CodePageRange1();
  ulCodePageRange2 = aGlobalMetrics.CodePageRange2();

  sTypoAscender = Low16(aVariationMetrics.TypoAscender());
  sTypoDescender = Low16(aVariationMetrics.TypoDescender());
  sTypoLineGap = Low16(aVariationMetrics.TypoLineGap());
  usWinAscent = Low16(aVariationMetrics.WinAscent());
  usWinDescent = Low16(aVariationMetrics.WinDescent());
  sxHeight = Low16(aVariationMetrics.xHeight());
  sCapHeight = Low16(aVariationMetrics.CapHeight());
  ySubscriptXSize = Low16(aVariationMetrics.SubscriptXSize());
  ySubscriptYSize = Low16(aVariationMetrics.SubscriptYSize());
  ySubscriptXOffset = Low16(aVariationMetrics.SubscriptXOffset());
  ySubscriptYOffset = Low16(aVariationMetrics.SubscriptYOffset());
  ySuperscriptXSize = Low16(aVariationMetrics.SuperscriptXSize());
  ySuperscriptYSize = Low16(aVariationMetrics.SuperscriptYSize());
  ySuperscriptXOffset = Low16(aVariationMetrics.SuperscriptXOffset());
  ySuperscriptYOffset = Low16(aVariationMetrics.SuperscriptYOffset());
  yStrikeoutSize = Low16(aVariationMetrics.StrikeoutSize());
  yStrikeoutPosition = Low16(aVariationMetrics.StrikeoutPosition());

  // An unset default character is written as 0.
  usDefaultChar = aGlobalMetrics.ReadValues().DefaultChar.value_or(0);
  usMaxContext = 0;
}

void TTableOS_2::AddGeneralFontInfo(TGeneralFontInfoItem& aGeneralFontInfoItem) const {
  aGeneralFontInfoItem.Weight = usWeightClass;
  aGeneralFontInfoItem.FontSelection = fsSelection;
  // Read from its own bit and not inferred from the absence of italic, so both flags can be false
  // for the same font.
  aGeneralFontInfoItem.IsRegular = (fsSelection >> kRegularBit & 1) != 0;
  aGeneralFontInfoItem.Italic = static_cast<uint8_t>(fsSelection >> kItalicBit & 1);
  // Only ever sets the flag, so a symbol mark already on the item is kept. Version 0 has no code
  // page ranges, hence the version test; a loaded version 0 table arrives here as version 4, but
  // with a range of 0, and so sets nothing either.
  if (Version != 0 && (ulCodePageRange1 >> kSymbolCodePageBit & 1) != 0) aGeneralFontInfoItem.IsSymbol = true;
}

}  // namespace glyphtide
