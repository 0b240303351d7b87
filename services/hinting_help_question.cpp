/*
 * Turns an export that succeeded without its hinting into a yes-or-no warning; the thread is only
 * read, so its results must be final before the call.
 */
#include "services/hinting_help_question.h"

#include "fontio/font_export_thread.h"
#include "foundation/format.h"
#include "services/message_buttons.h"
#include "services/message_dialog.h"
#include "services/web_links.h"

namespace glyphtide {

void AskForHintingHelp(const TAbstractFontExportThread& aThread) {
  // What passes is a font that was written but lacks hinting, as the message says.
  if (aThread.ExportAborted() || aThread.FinishedState() != tfCompleted || !aThread.HinterFailed()) return;
  const TText message = SafeFormat(
      u"The font file has been exported, but hinting could not be added. Do you want to go to our forum for "
      u"possible solutions?\r\n\r\nThe error message was: %s",
      {aThread.HinterFailMsg()});
  if (TranslatedMessageDlg(message, mtWarning, {mbYes, mbNo}) == mrYes) OpenWebLink(wlForum, false);
}

}  // namespace glyphtide
