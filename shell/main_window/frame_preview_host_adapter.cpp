/*
 * Hands the completed-page preview frame the main window's page image, current page slot and
 * update commands; it keeps no state of its own, only a reference to the window, which must
 * outlive it.
 */
#include "shell/main_window/frame_preview_host_adapter.h"

#include "shell/main_window/main_form.h"
#include "shell/mp_pages.h"

namespace glyphtide {

TBitmap32& TFramePreviewHostAdapter::CompletedTemplateImage() { return fWindow.FTemplateImage; }

// Null when there is no page list or its index lies outside 0 to GetCount() - 1, so callers must
// check.
TMPPage* TFramePreviewHostAdapter::CurrentCompletedPage() {
  TMPPages* pages = fWindow.FMPPages.get();
  if (pages == nullptr || pages->ItemIndex < 0 || pages->ItemIndex >= pages->GetCount()) return nullptr;
  return &pages->GetItem(pages->ItemIndex);
}

bool TFramePreviewHostAdapter::NewCompletedTemplate() { return fWindow.NewCompletedTemplate(); }

void TFramePreviewHostAdapter::UpdateCompletedTemplate() { fWindow.UpdateCompletedTemplate(); }

void TFramePreviewHostAdapter::UpdateGUI() { fWindow.UpdateGUI(); }

}  // namespace glyphtide
