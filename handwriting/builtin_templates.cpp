// The four templates every installation offers.

#include "handwriting/font_templates.h"

namespace glyphtide {

namespace {

// Commas separate the entries, a dash joins the two ends of a range and $ marks hexadecimal, so
// $41-$5A here is what the basic list writes as 65-90. The list does not run in code point order,
// and it omits $5E, which AddBuiltInTemplates sets as the signature code point.
constexpr const char16_t* kExtendedCharacters =
    u"$41-$5A,$3F,$21,$25-$26,$61-$7A,$3A-$3B,$2E,$2C,$30-$39,$2B,$2D,$7E,$3D,$B1,$23-$24,$20AC,$A3,$A2,$5B,$5D,"
    u"$28-$29,$7B,$7D,$3C,$3E,$5C,$2F,$27,$22,$2A,$2122,$40,$A9,$AE,$5F,$7C,$2022,$A4,$A7,$B0,$B6,$2020-$2021,"
    u"$C0-$C5,$0104,$C7,$0106,$0108,$C8-$CB,$0114,$011C,$0124,$CC-$CF,$0134,$0141,$0143,$D1-$D6,$0150,$D8,$015A,"
    u"$015C,$0160,$D9-$DC,$016C,$0170,$DD,$0178-$0179,$017B,$017D,$E0-$E5,$0105,$E7,$0107,$0109,$E8-$EB,$0119,"
    u"$0192,$011D,$0125,$0131,$EC-$EF,$0135,$0142,$0144,$F1-$F6,$0151,$F8,$015B,$015D,$0161,$F9-$FC,$016D,$0171,"
    u"$FD,$FF,$017A,$017C,$017E,$C6,$0152,$D0,$DE-$DF,$E6,$0153,$F0,$FE,$B5,$BF,$A1,$AB,$BB,$AC,$B2";

// The same characters in the same order as the extended list up to $2021, mostly in decimal, so a
// change to the shared part has to be made in both to keep them alike.
constexpr const char16_t* kBasicCharacters =
    u"65-90,63,33,37,38,97-122,58,59,46,44,48-57,43,45,126,61,177,35,36,$20AC,163,162,91,93,40,41,123,125,60,62,92,"
    u"47,39,34,42,$2122,64,169,174,95,124,$2022,$A4,$A7,$B0,$B6,$2020,$2021";

// Nine letters, each as capital and small: 18 entries, exactly the 2 columns by 9 rows its
// template asks for.
constexpr const char16_t* kSignatureCharacters =
    u"$53, $73, $49, $69, $47, $67, $4E, $6E, $41, $61, $54, $74, $55, $75, $52, $72, $45, $65";

// The gap at $F05E is the symbol template's signature code point.
constexpr const char16_t* kSymbolCharacters = u"$F021-$F05D,$F05F-$F07E,$F080-$F0FF";

// Sets what all four templates state; any other field keeps its TFontTemplate default unless
// AddBuiltInTemplates changes it afterwards.
std::unique_ptr<TFontTemplate> BuiltIn(const char16_t* aName, bool aBasic, int32_t aColumns, int32_t aRows,
                                       const char16_t* aCharacters) {
  auto t = std::make_unique<TFontTemplate>();
  t->SetName(aName);
  t->Basic = aBasic;
  t->ReadOnly = true;
  t->TableColumns = aColumns;
  t->TableRows = aRows;
  AssignCharacters(*t->Characters, aCharacters);
  return t;
}

// The bits follow the OS/2 table of a font. The extended and basic templates differ only in bit 2
// of the first word (0x80000007 against 0x80000003), Latin Extended-A, from which the basic list
// has no letters.
void SetRanges(TFontTemplate& t, uint32_t aUnicode1, uint32_t aUnicode2, uint32_t aCodePage1) {
  t.ulUnicodeRange1 = aUnicode1;
  t.ulUnicodeRange2 = aUnicode2;
  t.ulCodePageRange1 = aCodePage1;
}

}  // namespace

void TFontTemplates::AddBuiltInTemplates() {
  auto extended = BuiltIn(u"Basic and Extended Characters", true, 10, 11, kExtendedCharacters);
  extended->SignatureCodepoint = 0x5E;
  SetRanges(*extended, 0x80000007, 0x0000000A, 1);
  // The move leaves the local pointer empty, so every field has to be set before this call.
  Add(std::move(extended));

  auto basic = BuiltIn(u"Basic Character Set", true, 10, 11, kBasicCharacters);
  basic->SignatureCodepoint = 0x5E;
  SetRanges(*basic, 0x80000003, 0x0000000A, 1);
  Add(std::move(basic));

  auto signatures = BuiltIn(u"Signatures", false, 2, 9, kSignatureCharacters);
  signatures->CellCaptionPosition = 1;
  signatures->CellRatioCaption = 7.0;
  signatures->CellRatioHeaderAscender = 0;
  signatures->CellRatioAscenderxHeight = 0;
  signatures->CellRatioxHeightBaseline = 50;
  signatures->CellRatioBaselineDescender = 18;
  signatures->CellRatioDescenderBottom = 0;
  Add(std::move(signatures));

  auto symbol = BuiltIn(u"Symbol or Dingbat", false, 8, 7, kSymbolCharacters);
  symbol->SignatureCodepoint = 0xF05E;
  symbol->SetSignatureColSpan(3);
  symbol->SignatureOnFirstPage = false;
  symbol->IsSymbol = true;
  SetRanges(*symbol, 0, 0, 0x80000000);
  Add(std::move(symbol));
}

}  // namespace glyphtide
