// The file dialogs of the program's windows as one small interface, so a
// dialog asks for files the way the main window does and tests choose
// files without a dialog. The main window's prompts object implements it
// (shell/main_window/prompts.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/text.h"

class QWidget;

namespace glyphtide {

// A file dialog as the window sets it up. Filter: "Text|*.a;*.b|Text|*.c",
// a trailing "|" allowed.
struct TFileRequest {
  TText Title;
  TText Filter;
  int32_t FilterIndex = 1;  // the preselected type, from 1
  std::filesystem::path InitialDir;
  TText FileName;
  TText DefaultExt;  // without the dot
  bool MultiSelect = false;
  bool OverwritePrompt = true;
};

// What a file dialog answered: the names as chosen or typed, and the type
// selected when the dialog closed.
struct TFileAnswer {
  bool Accepted = false;
  std::vector<std::filesystem::path> FileNames;
  int32_t FilterIndex = 1;

  std::filesystem::path FileName() const { return FileNames.empty() ? std::filesystem::path() : FileNames.front(); }
};

class IFilePrompts {
 public:
  virtual ~IFilePrompts() = default;
  virtual TFileAnswer OpenFiles(QWidget* aOwner, const TFileRequest& aRequest) = 0;
  virtual TFileAnswer SaveFile(QWidget* aOwner, const TFileRequest& aRequest) = 0;
};

}  // namespace glyphtide
