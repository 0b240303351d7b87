// A handwriting template: a grid of character cells on one or more pages,
// the character written in each cell, an optional signature span, the
// vertical proportions of the page and of each cell (guide lines) and the
// OS/2 ranges a font made from it declares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "handwriting/template_characters.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EFontTemplateException, Exception);

class TFontTemplate : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EFontTemplateException)

  static constexpr int32_t kMaxNameLength = 32;
  // CellCaptionPosition of cells without a caption band.
  static constexpr int32_t kNoCaptionBand = 4;

  TFontTemplate();
  TFontTemplate(const TFontTemplate&) = delete;
  TFontTemplate& operator=(const TFontTemplate&) = delete;

  // Resets every field to its default except the name, the grid and the
  // version-1 caption height.
  void Clear();
  // Copies what the template's XML form holds (by writing and reading it):
  // Basic and ReadOnly become false, and aSource's Version becomes 2.
  void Assign(TFontTemplate& aSource);

  // The XML form (template_xml.cpp). Saving sets Version to 2 first;
  // loading clears the template, then reads the document.
  void SaveToStream(TStream& aStreamData);
  void LoadFromStream(TStream& aStreamData);
  void SaveToFile(const std::filesystem::path& aFileName);
  void LoadFromFile(const std::filesystem::path& aFileName);

  // Cut to kMaxNameLength UTF-16 units, then trimmed of blanks and control
  // characters at both ends.
  const TText& Name() const { return FName; }
  void SetName(TTextView aName);

  // The stored span limited to the column count; 1 when it is 0 or less.
  int32_t SignatureColSpan() const;
  void SetSignatureColSpan(int32_t aSpan) { FSignatureColSpan = aSpan; }

  // The signature gets its own cells: a code point that is not among the characters.
  bool Signature() const;
  int32_t NumPages() const;
  // "<name> (<columns>x<rows>) <pages> page(s)".
  TText Title() const;

  int32_t PageRatioTotal() const;
  double PageHeader() const;  // share of the frame height above the cells
  int32_t CellRatioTotal() const;
  double CellRatioCaptionTop() const;

  // Fractions of a cell's height from its top down to the guide lines.
  double HeightCap() const;
  double Heightx() const;
  double HeightBaseline() const;
  double HeightDescent() const;

  // Position of a cell in the signature span: 0 for its leftmost cell, -1
  // outside it. Pages count from 1, columns and rows from 0.
  int32_t PartOfSignature(int32_t aPageIndex, int32_t xCount, int32_t yCount) const;
  // The code point written in a cell, -1 when the cell holds none.
  int32_t GetCellCodepoint(int32_t aPage, int32_t aColumn, int32_t aRow) const;

  int32_t Version = 1;
  int32_t CellRatioTopHeader_Old = 0;
  bool Basic = false;
  bool ReadOnly = false;
  int32_t TableColumns = 10;
  int32_t TableRows = 11;
  std::unique_ptr<TTemplateCharacters> Characters;
  int32_t SignatureCodepoint = 0;
  bool SignatureOnFirstPage = true;
  bool IsSymbol = false;
  uint32_t ulUnicodeRange1 = 0;
  uint32_t ulUnicodeRange2 = 0;
  uint32_t ulUnicodeRange3 = 0;
  uint32_t ulUnicodeRange4 = 0;
  uint32_t ulCodePageRange1 = 1;
  uint32_t ulCodePageRange2 = 0;
  bool AutoCalcUnicodeRanges = true;
  bool AutoCalcCodePageRanges = true;
  int32_t PageRatioTopHeader = 1;
  int32_t PageRatioHeaderBottom = 15;
  int32_t CellCaptionPosition = 0;  // 0 top, 1 left, 2 bottom, 3 right, 4 none (kNoCaptionBand)
  double CellRatioCaption = 20.0;   // percent of the cell's height or width
  int32_t CellRatioHeaderAscender = 24;
  int32_t CellRatioAscenderxHeight = 12;
  int32_t CellRatioxHeightBaseline = 20;
  int32_t CellRatioBaselineDescender = 14;
  int32_t CellRatioDescenderBottom = 10;

 private:
  double GuideHeight(int64_t aShares) const;

  int32_t FSignatureColSpan = 4;
  TText FName;
};

}  // namespace glyphtide
