// The completed page on screen, its slot in the page store, and the
// generated font it leads to.
#include "container/font_container.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {

namespace snip = main_form_snippets;

// Redraws the completed page and guards the font made from it. UpdateCompletedTemplate files the
// current image in the selected slot, rewrites that slot's list caption and shows the image. The
// font half hangs on ConfirmDiscardFont, whose answer decides whether DiscardFont goes on to
// DropFont.
void TMainFormGlyphtide::UpdateCompletedTemplate() {
  if (FMPPages->ItemIndex >= lbCompletedTemplate->count()) return;
  try {
    TPrintPreview& preview = *FPreviewFrame->ppTemplateCompleted;
    preview.Clear();
    preview.SetUnits(mmPixel);
    preview.SetPaperSize(kCompletedPaperWidth, kCompletedPaperHeight);
    if (!IsSinglePage() && FMPPages->ItemIndex >= 0) {
      const int32_t slot = FMPPages->ItemIndex;
      TMPPage& page = FMPPages->GetItem(slot);
      const TText word = TranslateSnippet(snip::kPage);
      TText line;
      if (FTemplateImage.Empty()) {
        page.Clear();
        line = Format(u"%s %d - <%s>", {word, slot + 1, TranslateSnippet(snip::kEmpty)});
      } else {
        // An unchanged, valid slot is not written again. With a 2550 by 3300 image in slot 0, the
        // caption ends in "1 - 2550 x 3300".
        if (!page.Valid() || page.Changed()) page.SaveTemp(FTemplateImage);
        line = Format(u"%s %d - %d x %d", {word, slot + 1, FTemplateImage.Width(), FTemplateImage.Height()});
      }
      if (QListWidgetItem* item = lbCompletedTemplate->item(slot)) item->setText(ToQString(line));
    }
    FPreviewFrame->ShowCompletedPage(FTemplateImage);
  } catch (...) {
  }
  // Placed after the catch so the controls are refreshed even when drawing fails.
  UpdateGUI();
}

bool TMainFormGlyphtide::NewCompletedTemplate() { return DiscardFont(); }

bool TMainFormGlyphtide::ConfirmDiscardFont() {
  // With no font, or one not newly generated, nothing is asked.
  if (!fFontContainer || !FIsNewGeneratedFont) return true;
  const TText question = TranslateSnippetFmt(snip::kSaveFontQuestion, {TheFullFontName2});
  switch (Prompts().MessageDlg(this, question, mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes:
      // The save's own result is the answer, so false keeps the font.
      return SaveFontCommand();
    case mrNo:
      return true;
    default:
      return false;
  }
}

// The container goes first, so both refreshes already see no font.
void TMainFormGlyphtide::DropFont() {
  fFontContainer.reset();
  FIsNewGeneratedFont = false;
  RefreshPreviewFont();
  UpdateGUI();
}

bool TMainFormGlyphtide::DiscardFont() {
  if (!ConfirmDiscardFont()) return false;
  DropFont();
  return true;
}

void TMainFormGlyphtide::SetPreviewCaption(const QString& aCaption) {
  FPreviewFrame->gbCompletedTemplatePreview->setTitle(aCaption);
}

}  // namespace glyphtide
