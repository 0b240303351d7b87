// The main road's font in a main window, for the measuring programs of the
// font step: "Basic and Extended Characters" saved as 300-dpi pictures by
// the window, written in with DejaVu Sans glyphs, opened and generated as
// "E2E Hand" through the real setup dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "shell/main_window/main_form.h"

namespace glyphtide::bench {

void Require(bool aCondition, const char* aWhat);

// The program's start for a measuring program of the shell: the services
// and lookup classes registered and initialised as the program does, an
// offscreen application unless QT_QPA_PLATFORM says otherwise, aRun guarded.
int ShellBenchMain(int argc, char** argv, const char* aProgram, const std::function<int()>& aRun);

// A window with scripted prompts (TDataModules alive); settings and data
// folders under aHome.
std::unique_ptr<TMainFormGlyphtide> NewBenchWindow(const std::filesystem::path& aHome);

// The template's pages written in and opened in the window.
void FillMainRoadPages(TMainFormGlyphtide& aWindow, const std::filesystem::path& aFolder);

// Generates "E2E Hand" from the opened pages.
void GenerateMainRoadFont(TMainFormGlyphtide& aWindow);

}  // namespace glyphtide::bench
