/*
 * Derives page count, guide-line heights and cell contents from the stored numbers whenever they
 * are asked for, so a changed field takes effect at once. Characters fill the grid row by row and
 * page by page, while the signature takes the right end of one bottom row. NumPages,
 * PartOfSignature and GetCellCodepoint must agree on that reservation, so they share Signature and
 * SignatureColSpan. Copying and file access go through SaveToStream and LoadFromStream.
 */
#include "handwriting/font_template.h"

#include <algorithm>

#include "foundation/file_streams.h"

namespace glyphtide {

// Clear calls into Characters, so that object has to exist before the body runs.
TFontTemplate::TFontTemplate() : Characters(std::make_unique<TTemplateCharacters>()) { Clear(); }

void TFontTemplate::Clear() {
  Version = 1;
  FSignatureColSpan = 4;
  Basic = false;
  ReadOnly = false;
  Characters->Clear();
  SignatureCodepoint = 0;
  SignatureOnFirstPage = true;
  IsSymbol = false;
  ulUnicodeRange1 = ulUnicodeRange2 = ulUnicodeRange3 = ulUnicodeRange4 = 0;
  ulCodePageRange1 = 1;
  ulCodePageRange2 = 0;
  AutoCalcUnicodeRanges = true;
  AutoCalcCodePageRanges = true;
  PageRatioTopHeader = 1;
  PageRatioHeaderBottom = 15;
  CellCaptionPosition = 0;
  CellRatioCaption = 20.0;
  CellRatioHeaderAscender = 24;
  CellRatioAscenderxHeight = 12;
  CellRatioxHeightBaseline = 20;
  CellRatioBaselineDescender = 14;
  CellRatioDescenderBottom = 10;
}

void TFontTemplate::Assign(TFontTemplate& aSource) {
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  // Writing leaves the position at the end; without the rewind the load would find nothing to
  // read.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TFontTemplate::SaveToFile(const std::filesystem::path& aFileName) {
  TMemoryStream stream;
  SaveToStream(stream);
  SaveMemoryStreamToFile(stream, aFileName);
}

void TFontTemplate::LoadFromFile(const std::filesystem::path& aFileName) {
  TFileStream stream(aFileName, fmOpenRead);
  LoadFromStream(stream);
}

void TFontTemplate::SetName(TTextView aName) {
  size_t length = std::min<size_t>(aName.size(), kMaxNameLength);
  // Never keep half of a surrogate pair.
  if (length > 0 && length < aName.size() && aName[length - 1] >= 0xD800 && aName[length - 1] <= 0xDBFF) --length;
  // Trimming follows the cut, so a blank that the cut leaves at the end goes too.
  FName = Trim(aName.substr(0, length));
}

int32_t TFontTemplate::SignatureColSpan() const {
  // The limit is applied on reading, so the stored span survives a narrower grid: 4 reads as 3
  // with three columns and as 4 again with ten.
  if (FSignatureColSpan > TableColumns) return TableColumns;
  if (FSignatureColSpan <= 0) return 1;
  return FSignatureColSpan;
}

bool TFontTemplate::Signature() const {
  return SignatureCodepoint > 0 && !ContainsCharacter(*Characters, SignatureCodepoint);
}

int32_t TFontTemplate::NumPages() const {
  const int64_t cells = int64_t(TableColumns) * TableRows;
  if (cells <= 0) return 1;
  const int64_t n = int64_t(CharacterCount(*Characters)) + (Signature() ? SignatureColSpan() : 0);
  // Division rounded up: 107 characters and a span of 4 make 111, and 110 / 110 + 1 gives 2 pages
  // for 110 cells. An empty template still has one page.
  return int32_t(std::max<int64_t>(1, (n - 1) / cells + 1));
}

TText TFontTemplate::Title() const {
  const int32_t pages = NumPages();
  return SafeFormat(u"%s (%dx%d) %d %s", {FName, TableColumns, TableRows, pages, pages == 1 ? u"page" : u"pages"});
}

int32_t TFontTemplate::PageRatioTotal() const {
  return int32_t(std::max<int64_t>(1, int64_t(PageRatioTopHeader) + PageRatioHeaderBottom));
}

double TFontTemplate::PageHeader() const { return double(PageRatioTopHeader) / PageRatioTotal(); }

int32_t TFontTemplate::CellRatioTotal() const {
  const int64_t total = int64_t(CellRatioHeaderAscender) + CellRatioAscenderxHeight + CellRatioxHeightBaseline +
                        CellRatioBaselineDescender + CellRatioDescenderBottom;
  // The lower bound keeps GuideHeight from dividing by zero when the shares are all 0.
  return int32_t(std::clamp<int64_t>(total, 1, INT32_MAX));
}

double TFontTemplate::CellRatioCaptionTop() const { return CellCaptionPosition == 0 ? CellRatioCaption : 0.0; }

// Turns shares counted from the top into a fraction of the cell, leaving room for a caption band
// above or below. With the defaults, 24 of 80 shares is 0.3; a 20 percent band on top gives 0.2 +
// 0.3 * 0.8 = 0.44, one at the bottom 0.24. Captions at the sides take no height, so 0.3 stays.
double TFontTemplate::GuideHeight(int64_t aShares) const {
  const double h = double(aShares) / CellRatioTotal();
  const double c = CellRatioCaption / 100.0;
  if (CellCaptionPosition == 0) return c + h * (1 - c);
  if (CellCaptionPosition == 2) return h * (1 - c);
  return h;
}

double TFontTemplate::HeightCap() const { return GuideHeight(CellRatioHeaderAscender); }

double TFontTemplate::Heightx() const {
  return GuideHeight(int64_t(CellRatioHeaderAscender) + CellRatioAscenderxHeight);
}

double TFontTemplate::HeightBaseline() const {
  return GuideHeight(int64_t(CellRatioHeaderAscender) + CellRatioAscenderxHeight + CellRatioxHeightBaseline);
}

double TFontTemplate::HeightDescent() const {
  return GuideHeight(int64_t(CellRatioHeaderAscender) + CellRatioAscenderxHeight + CellRatioxHeightBaseline +
                     CellRatioBaselineDescender);
}

int32_t TFontTemplate::PartOfSignature(int32_t aPageIndex, int32_t xCount, int32_t yCount) const {
  if (!Signature()) return -1;
  const int32_t signaturePage = SignatureOnFirstPage ? 1 : NumPages();
  if (aPageIndex != signaturePage || yCount != TableRows - 1) return -1;
  // With 10 columns and a span of 4, column 6 gives 0, column 9 gives 3 and column 5 falls
  // outside.
  const int64_t p = int64_t(xCount) + SignatureColSpan() - TableColumns;
  return p >= 0 ? int32_t(p) : -1;
}

int32_t TFontTemplate::GetCellCodepoint(int32_t aPage, int32_t aColumn, int32_t aRow) const {
  int64_t index = int64_t(aColumn) + int64_t(TableColumns) * (int64_t(aRow) + int64_t(TableRows) * (aPage - 1));
  // Characters after page 1 move up by the cells the signature took there: with 110 cells and a
  // span of 4, the first cell of page 2 holds character 106, not 110. A signature on the last page
  // follows the characters and shifts nothing.
  if (Signature() && SignatureOnFirstPage && aPage > 1) index -= SignatureColSpan();
  if (index < 0 || index >= CharacterCount(*Characters)) return -1;
  return CharacterAt(*Characters, int32_t(index));
}

}  // namespace glyphtide
