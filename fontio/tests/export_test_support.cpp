/*
 * Checks exported fonts from the outside. The sfnt directory is parsed here, and PhysicalOrder and
 * AddTablesOfFile build on that, while ots-sanitize, fontTools and hb-shape are run as separate
 * programs and their output is handed back as text. Problems show up as test failures or in the
 * returned text, so a caller compares it with what it expects. The recorder lets a test follow an
 * export's progress and stop it at a chosen step.
 */
#include "fontio/tests/export_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/lookup_registration.h"
#include "foundation/file_streams.h"
#include "foundation/text.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

// Aborting takes two steps: ReportPercent sets the flag, and the exception comes only at the next
// call of this method.
void TProgressRecorder::CheckAbort() {
  if (fAbort) throw ETTFExportAborted();
}

void TProgressRecorder::ReportProgress(TTextView aActivity, int32_t aStep, bool) {
  Activities.emplace_back(aActivity);
  ReportPercent(aStep);
}

void TProgressRecorder::ReportPercent(int32_t aStep) {
  Steps.push_back(aStep);
  // Compares for equality, so a step that jumps past AbortAtStep does not abort.
  if (aStep == AbortAtStep) fAbort = true;
}

// The header is 12 bytes: a 4-byte version, the table count and three 2-byte search fields, which
// are skipped. Records of 16 bytes follow. A directory that is cut off fails the test and gives an
// empty list.
std::vector<TSfntRecord> ReadSfntDirectory(const std::vector<uint8_t>& aFont) {
  TFontReader file(aFont);
  file.Skip(4);
  const uint16_t count = file.ReadUInt16();
  file.Skip(6);
  std::vector<TSfntRecord> records;
  if (!file.CheckRecords(count, 16)) {
    ADD_FAILURE() << "the directory is cut off";
    return records;
  }
  for (uint16_t i = 0; i < count; ++i) {
    TSfntRecord record;
    record.Tag = file.ReadTag().AsString();
    record.CheckSum = file.ReadUInt32();
    record.Offset = file.ReadUInt32();
    record.Length = file.ReadUInt32();
    // Added in 64 bits, since an offset of 0xFFFFFFF0 and a length of 0x20 would wrap to 0x10 in
    // 32 bits and seem to fit. The record is listed even when this fails.
    if (uint64_t{record.Offset} + record.Length > aFont.size()) ADD_FAILURE() << record.Tag << " lies outside";
    records.push_back(record);
  }
  return records;
}

// The sfnt checksum: big-endian 32-bit words added modulo 2^32, the last one filled up with zero
// bytes. The bytes 1 2 3 4 5 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t SumWords(const std::vector<uint8_t>& aBytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < aBytes.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < aBytes.size() ? aBytes[i + k] : 0);
    sum += word;
  }
  return sum;
}

std::vector<std::string> PhysicalOrder(const std::vector<uint8_t>& aFont) {
  std::vector<TSfntRecord> records = ReadSfntDirectory(aFont);
  // Stable, so tables that share an offset keep their directory order.
  std::stable_sort(records.begin(), records.end(), [](auto& a, auto& b) { return a.Offset < b.Offset; });
  std::vector<std::string> tags;
  for (const TSfntRecord& record : records) tags.push_back(record.Tag);
  return tags;
}

std::unique_ptr<TFontTable> RawTable(const char* aTag, const std::vector<uint8_t>& aBytes) {
  auto table = std::make_unique<TTableStream>(aTag);
  table->Stream().WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  return table;
}

// Each table gets its own copy of its bytes, because the buffer of the whole file ends with this
// function.
void AddTablesOfFile(TFontTables& aTables, const std::filesystem::path& aFont) {
  const std::vector<uint8_t> font = ReadFileBytes(aFont);
  for (const TSfntRecord& record : ReadSfntDirectory(font)) {
    const auto first = font.begin() + record.Offset;
    aTables.Add(RawTable(record.Tag.c_str(), std::vector<uint8_t>(first, first + record.Length)));
  }
}

// The shell appends the exit code as a last line, so it arrives through the same pipe as the
// messages. On success the messages are dropped and "ots 0" is returned; otherwise the full text
// is, so that a failed comparison shows the reason.
std::string RunOts(const std::filesystem::path& aFont) {
  const std::string command = "ots-sanitize '" + aFont.string() + "' /dev/null 2>&1; echo \"ots $?\"";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output.ends_with("ots 0\n") ? "ots 0" : output;
}

// Stricter than RunOts, which accepts a font that passes with messages. The second run leaves out
// the exit code line, and anything said beyond the success line is returned in place of "ots 0".
std::string RunOtsSilent(const std::filesystem::path& aFont) {
  const std::string output = RunOts(aFont);
  if (output != "ots 0") return output;
  const std::string command = "ots-sanitize '" + aFont.string() + "' /dev/null 2>&1";
  std::string said;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
    pclose(pipe);
  }
  return said == "File sanitized successfully!\n" ? "ots 0" : said;
}

std::string RunFontTools(const std::filesystem::path& aFont, const std::string& aScript) {
  // A raw triple-quoted Python string, so backslashes in the path are kept as they are.
  const std::string script = "FONT = r'''" + aFont.string() + "'''\n" + aScript;
  std::string output;
  const int code = RunPython(script, output);
  EXPECT_EQ(code, 0) << output;
  return output;
}

std::vector<uint8_t> WriteToTempAndRead(const std::filesystem::path& aFolder, const std::vector<uint8_t>& aBytes,
                                        std::filesystem::path& aFile) {
  aFile = aFolder / "font.ttf";
  WriteFileBytes(aFile, aBytes);
  return ReadFileBytes(aFile);
}

// The lookup classes are registered before the import. Overwriting is chosen so that the result
// lies at exactly aExported, even when a file is there already.
void RoundTripWithProductionNames(const std::filesystem::path& aSource, const std::filesystem::path& aExported) {
  RegisterLookupClasses();
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.SetFixGlyphNames(fgnAuto);
  importer.ImportFromFile(aSource);
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter(font, options, nullptr).ExportToFile(aExported);
}

}  // namespace glyphtide::testing

namespace glyphtide::testing {

namespace {

// Adds up the advances so that each glyph is printed at its absolute place. Advances of 600 and 0
// with a dx of -100 on the second glyph print x values of 0 and 500 and a width of 600. Two fonts
// that split a shift differently between advance and offset can thus compare equal.
constexpr char kShapedPositions[] = R"(
import json, subprocess, sys
out = subprocess.run(['hb-shape', '--output-format=json', '--font-funcs=ot', '--script=' + sys.argv[2],
                      sys.argv[1], sys.argv[3]], capture_output=True, text=True, check=True).stdout
pen, placed = 0, []
for glyph in json.loads(out):
    placed.append('%s@%d,%d' % (glyph['g'], pen + glyph['dx'], glyph['dy']))
    pen += glyph['ax']
print(' '.join(placed) + ' width %d' % pen)
)";

}  // namespace

std::string ShapedPositions(const std::filesystem::path& aFont, const char* aScript, const char* aText) {
  std::string output;
  EXPECT_EQ(RunPython(kShapedPositions, {aFont.string(), aScript, aText}, output), 0) << output;
  const std::vector<std::string> lines = SplitLines(output);
  // The positions are the script's last line. Without any line the raw output is returned.
  return lines.empty() ? output : lines.back();
}

}  // namespace glyphtide::testing
