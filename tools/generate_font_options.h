// The command line of generate_font:
//   generate_font [options] OUTPUT.ttf PAGE...
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/text.h"
#include "handwriting/cell_extraction.h"

namespace glyphtide {

struct TGenerateFontOptions {
  TText TemplateName = u"Basic and Extended Characters";
  int32_t Threshold = -1;  // -1 detects it on the first page
  TSmoothType Filter = stNone;
  double Scale = 100.0;  // FontGenerationScale, percent
  TText FontName = u"My Handwriting";
  TFontSubfamilyStyle Style = fsfsRegular;
  // None: the FontCopyright setting with "<year>" replaced.
  std::optional<TText> Copyright;
  bool IncludeAccents = true;  // IncludePredefinedMiacriticalMarks
  uint32_t CellPauseMs = 0;
  // Every clock of the run fixed, so that runs over the same pages agree.
  bool FixedClocks = false;
  // Add Kerning on the generated font before it is written.
  bool Kerning = false;
  std::filesystem::path Output;
  std::vector<std::filesystem::path> Pages;
};

// Parses the arguments after the program name. On a fault answers false
// with aError set to a one-line message.
bool ParseGenerateFontOptions(const std::vector<std::string>& aArguments, TGenerateFontOptions& aOptions,
                              std::string& aError);

extern const char* const kGenerateFontUsage;

}  // namespace glyphtide
