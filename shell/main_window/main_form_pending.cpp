// Commands whose own files come later: the intake of completed pages, the
// font step and the template look. Each definition here moves to its own
// file then; until that, each does the least the window's life needs.

#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"

namespace glyphtide {

void TMainFormGlyphtide::ConnectFontCommands() {}

// Nothing can be saved yet: the save counts as cancelled.
bool TMainFormGlyphtide::SaveFontCommand() { return false; }

void TMainFormGlyphtide::RefreshPreviewFont() {
  FontPreview.Active = false;
  ApplyPreviewFont();
}

void TMainFormGlyphtide::ApplyPreviewFont() {
  if (fCreating) return;
  QFont font = mmFontPreview->font();
  if (FontPreview.Active) font.setFamily(ToQString(FontPreview.FullFontName));
  const int size = seFontSize->value();
  if (size >= seFontSize->minimum() && size <= seFontSize->maximum()) font.setPointSize(size);
  mmFontPreview->setFont(font);
}

void TMainFormGlyphtide::ApplyCodepointFormat() {}

void TMainFormGlyphtide::LoadCustomLogo() {}

}  // namespace glyphtide
