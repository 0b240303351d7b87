// One print of the empty template: the chosen template pages, as many
// copies as asked (collated or not, unless the printer makes the copies),
// then the extra sheets once: the guideline underlay and, on the first
// print, the instruction page. The sheets go through the preview's direct
// printing onto a paged device, drawn by the caller's page drawer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace glyphtide {

class TPrintPreview;

enum TPrintRangeKind : int32_t { prAllPages = 0, prPageNums = 1, prSelection = 2 };

// What the print dialog answered.
struct TPrintAnswer {
  TPrintRangeKind Range = prAllPages;
  int32_t FromPage = 1;
  int32_t ToPage = 1;
  int32_t Copies = 1;
  bool Collate = false;
  // The printer makes the copies itself.
  bool PrinterMakesCopies = false;
};

// The answer a print dialog left in aPrinter: range, copies, collation and
// whether the printer copies by itself.
TPrintAnswer PrintAnswerOf(const QPrinter& aPrinter);

// What a sheet shows: a template page, the underlay, the instruction page
// in its first-print form (with the paragraph on the first print) or alone.
enum TTemplateSheetMode : int32_t { tsmPage = 0, tsmUnderlay = 1, tsmInstructions = 2, tsmInstructionsAlone = 3 };

struct TTemplateSheet {
  int32_t Page = 0;   // template page from 1; 0 for the extra sheets
  int32_t Total = 0;  // template pages; 0 for the extra sheets
  TTemplateSheetMode Mode = tsmPage;
  bool operator==(const TTemplateSheet&) const = default;
};

// Draws one sheet on the preview's canvas.
using TTemplateSheetDrawer = std::function<void(TPrintPreview& aPreview, const TTemplateSheet& aSheet)>;

class TTemplatePrintJob {
 public:
  TTemplatePrintJob(int32_t aTemplatePages, bool aUnderlay, bool aInstructions);

  // Underlay and instruction page: 0 to 2.
  int32_t ExtraPages() const { return int32_t(fUnderlay) + int32_t(fInstructions); }
  // The dialog's last page: the template pages and the extra ones.
  int32_t LastDialogPage() const { return fTemplatePages + ExtraPages(); }

  // The sheets in print order. The template pages are those of the range
  // from its first page (at least 1) to its last less the extra pages; the
  // extra sheets come once, after every copy.
  std::vector<TTemplateSheet> Sheets(const TPrintAnswer& aAnswer) const;

  // Prints the sheets onto aPrinter through aPreview's direct printing,
  // each on its own page; the document is ended also when drawing fails,
  // and direct printing is off again afterwards. Nothing is printed when
  // there are no sheets. Returns the sheets printed.
  std::vector<TTemplateSheet> Print(TPrintPreview& aPreview, QPagedPaintDevice& aPrinter, const TPrintAnswer& aAnswer,
                                    const TTemplateSheetDrawer& aDraw) const;

 private:
  int32_t fTemplatePages;
  bool fUnderlay;
  bool fInstructions;
};

// Draws aSheets onto aPrinter through aPreview's direct printing, one page
// each, as TTemplatePrintJob::Print does.
void PrintSheets(TPrintPreview& aPreview, QPagedPaintDevice& aPrinter, const std::vector<TTemplateSheet>& aSheets,
                 const TTemplateSheetDrawer& aDraw);

}  // namespace glyphtide
