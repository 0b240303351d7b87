// Commands whose own files come later: the intake of completed pages. Each definition here moves to its own
// file then; until that, each does the least the window's life needs.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"

namespace glyphtide {

void TMainFormGlyphtide::ConnectIntakeCommands() {}

// Until pages can be opened, a queued file is dropped from the queue.
void TMainFormGlyphtide::OpenNextQueuedFile() {
  if (!FilesToBeOpened.empty()) FilesToBeOpened.pop_front();
}

void TMainFormGlyphtide::DropTarget1Drop(const std::vector<std::filesystem::path>& aFiles) {
  FilesToBeOpened.insert(FilesToBeOpened.end(), aFiles.begin(), aFiles.end());
  if (!FilesToBeOpened.empty()) ArmIdle();
}

void TMainFormGlyphtide::dragEnterEvent(QDragEnterEvent* aEvent) {
  if (aEvent->mimeData()->hasUrls()) aEvent->acceptProposedAction();
}

void TMainFormGlyphtide::dropEvent(QDropEvent* aEvent) {
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : aEvent->mimeData()->urls())
    if (url.isLocalFile()) files.emplace_back(FromQString(url.toLocalFile()));
  aEvent->acceptProposedAction();
  DropTarget1Drop(files);
}

}  // namespace glyphtide
