// Sheets that say what they are, and what poppler reads back of a PDF.
#pragma once

#include <string>

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include "shell/preview/print_preview.h"
#include "shell/preview/template_print_job.h"
#include "shell/preview/tests/command_output.h"

namespace glyphtide::testing {

// The text a sheet carries.
inline std::string SheetText(const TTemplateSheet& aSheet) {
  switch (aSheet.Mode) {
    case tsmUnderlay:
      return "Guidelines";
    case tsmInstructions:
      return "Instructions";
    case tsmInstructionsAlone:
      return "Instructions alone";
    default:
      return "Page " + std::to_string(aSheet.Page) + " of " + std::to_string(aSheet.Total);
  }
}

inline void DrawSheetText(TPrintPreview& aPreview, const TTemplateSheet& aSheet) {
  QFont font("DejaVu Sans");
  font.setPixelSize(600);
  aPreview.Canvas().setFont(font);
  aPreview.Canvas().drawText(QPoint(2000, 3000), QString::fromStdString(SheetText(aSheet)));
}

// pdftotext of one page, trailing line and page breaks dropped.
inline std::string PdfPageText(const std::string& aPdf, int32_t aPage) {
  int status = 0;
  const std::string n = std::to_string(aPage);
  std::string text = CommandOutput("pdftotext -f " + n + " -l " + n + " " + ShellQuoted(aPdf) + " -", status);
  EXPECT_EQ(status, 0) << "pdftotext (poppler-utils) missing or failed";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  return text;
}

// One field of pdfinfo ("Pages", "Title"), empty when missing.
inline std::string PdfInfoField(const std::string& aPdf, const std::string& aField) {
  int status = 0;
  const std::string info = CommandOutput("pdfinfo " + ShellQuoted(aPdf), status);
  EXPECT_EQ(status, 0) << "pdfinfo (poppler-utils) missing or failed";
  const size_t at = info.find(aField + ":");
  if (at == std::string::npos) return {};
  size_t begin = info.find_first_not_of(' ', at + aField.size() + 1);
  const size_t end = info.find('\n', begin);
  return info.substr(begin, end - begin);
}

// Every page's text in order, joined by " | ".
inline std::string PdfSheets(const std::string& aPdf) {
  const int32_t pages = std::stoi("0" + PdfInfoField(aPdf, "Pages"));
  std::string sheets;
  for (int32_t page = 1; page <= pages; ++page) {
    if (page > 1) sheets += " | ";
    sheets += PdfPageText(aPdf, page);
  }
  return sheets;
}

}  // namespace glyphtide::testing
