// The whole of generate_font without its command line: a font made as the
// main window makes it (Init with the template's symbol flag and the
// embedding bits of the settings), every stage of the template-to-font
// thread, the export over the output file, and the time of each stage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "generate_font_options.h"

namespace glyphtide {

struct TStageTime {
  std::string Name;
  double Ms = 0;
};

struct TPageWarning {
  int32_t Page = 0;
  TText Message;
};

struct TGenerateFontResult {
  bool Succeeded = false;
  int32_t ErrorCode = 0;
  int32_t ErrorPage = -1;
  TText ErrorMessage;
  std::vector<TPageWarning> Warnings;  // pages the run put right, in order
  std::vector<TStageTime> Stages;  // in the order they first ran
  int32_t Pages = 0;               // pages analysed
  int32_t Glyphs = 0;              // glyphs written
  double TotalMs = 0;
};

// The settings are read from aSettingsFolder (a fresh folder gives the
// defaults); the options replace the scale and the accent switch. On an
// error no file is written.
TGenerateFontResult GenerateFont(const TGenerateFontOptions& aOptions, const std::filesystem::path& aSettingsFolder);

// "warning page=P message=TEXT" per warning, then "stage NAME ms=T" per
// stage and "pages=N glyphs=G total_ms=T"; on an error the warnings and
// the line "error code=C page=P message=TEXT".
std::vector<std::string> ResultLines(const TGenerateFontResult& aResult);

}  // namespace glyphtide
