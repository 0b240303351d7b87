// Helpers of the export tests: a progress recorder, sfnt facts read back
// from written bytes, and the outside checks (ots-sanitize, fontTools).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fontio/export_progress.h"
#include "foundation/streams.h"
#include "tables/font_tables.h"

namespace glyphtide::testing {

// Records every step; raises the abort at the step given.
class TProgressRecorder : public IExportProgress {
 public:
  void CheckAbort() override;
  void ReportProgress(TTextView aActivity, int32_t aStep, bool aForce) override;
  void ReportPercent(int32_t aStep) override;

  int32_t AbortAtStep = -1;
  std::vector<int32_t> Steps;
  std::vector<TText> Activities;

 private:
  bool fAbort = false;
};

struct TSfntRecord {
  std::string Tag;
  uint32_t CheckSum = 0;
  uint32_t Offset = 0;
  uint32_t Length = 0;
};

// The directory of sfnt bytes, failing the test when it lies outside them.
std::vector<TSfntRecord> ReadSfntDirectory(const std::vector<uint8_t>& aFont);
// The wrapping sum of the big-endian words (a cut last word padded with zeros).
uint32_t SumWords(const std::vector<uint8_t>& aBytes);
// The tags in physical order.
std::vector<std::string> PhysicalOrder(const std::vector<uint8_t>& aFont);

// A raw table of the given bytes.
std::unique_ptr<TFontTable> RawTable(const char* aTag, const std::vector<uint8_t>& aBytes);
// The tables of an sfnt file as raw tables.
void AddTablesOfFile(TFontTables& aTables, const std::filesystem::path& aFont);

// "ots 0" when ots-sanitize accepts the file, else its output.
std::string RunOts(const std::filesystem::path& aFont);
// "ots 0" when ots-sanitize accepts the file without a word (no table
// dropped, nothing repaired), else its output.
std::string RunOtsSilent(const std::filesystem::path& aFont);
// Runs a fontTools script with the font's path as FONT; returns stdout.
std::string RunFontTools(const std::filesystem::path& aFont, const std::string& aScript);

std::vector<uint8_t> WriteToTempAndRead(const std::filesystem::path& aFolder, const std::vector<uint8_t>& aBytes,
                                        std::filesystem::path& aFile);

// Imports aSource as the program does (glyph names fixed where needed) and
// exports it to aExported with its own (production) glyph names.
void RoundTripWithProductionNames(const std::filesystem::path& aSource, const std::filesystem::path& aExported);

// The glyphs hb-shape gives for aText in aScript, each "name@x,y" with x the
// pen position plus the offset, then "width W"; hb-shape's error otherwise
// (a failed run fails the calling test).
std::string ShapedPositions(const std::filesystem::path& aFont, const char* aScript, const char* aText);

}  // namespace glyphtide::testing
