// File targets: names in a folder, existing files, the temporary file
// beside the target that replaces it when complete, and hinting with the
// outside ttfautohint program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontio/open_type_light.h"
#include "fontio/regular_file_stream.h"
#include "fontio/sfnt_file_directory.h"
#include "fontio/ttf_auto_hint_runner.h"
#include "foundation/rounding.h"
#include "fontio/open_type_exporter.h"
#include "fontio/woff_exporter.h"
#include "foundation/private_temp_folder.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "variations/var_instances.h"

namespace glyphtide {

namespace {

using TPath = std::filesystem::path;

// Looks at the name itself without following a symbolic link, so a link whose target is gone still
// counts as existing. When the status can't be read the answer is false.
bool PathExists(const TPath& aPath) {
  std::error_code error;
  return std::filesystem::symlink_status(aPath, error).type() != std::filesystem::file_type::not_found && !error;
}

// The hyphen is kept free to separate family from style in the file name: "Semi Bold-Italic"
// becomes "SemiBoldItalic".
TText WithoutBlanksAndHyphens(TTextView aText) {
  TText result;
  for (char16_t c : aText) {
    if (c != u'-' && c != u' ') result += c;
  }
  return Trim(result);
}

// The target with that extension; one the name has already, in any case,
// stays as typed.
TPath WithExtension(const TPath& aTarget, TTextView aExtension) {
  // aExtension must be given in lower case with its dot, since only the target's own extension is
  // lowered for the comparison.
  if (LowerCase(FromPath(aTarget.extension())) == aExtension) return aTarget;
  return TPath(aTarget).replace_extension(ToPath(TText(aExtension)));
}

// Bounds how long an abort or a progress change can go unnoticed while the hinter runs.
constexpr uint32_t kHintWaitSliceMs = 10;

// What the hinter's events report; they run on the runner's thread.
struct TAutoHintResult {
  // A single number that stands alone needs no lock; Code and Message must be read as a pair and
  // therefore share one.
  std::atomic<int> Percent{0};
  std::mutex Lock;  // guards Code and Message
  // Starts as a failure, so a hinter that ends without its done event is not taken for a success.
  uint32_t Code = TThreadedConsoleAppRunner::kNoExitCode;
  TText Message = u"The hinter did not report its end";
};

// The hinter's output counts only when it is a font whose directory reads.
bool IsUsableHintedFont(const TPath& aFile) {
  if (!TOpenTypeLight::IsValidOpenTypeFont(aFile)) return false;
  // A directory that can't be read is turned into a plain "no", which lets the export go on with
  // the unhinted font instead of ending it.
  try {
    TRegularFileStream file(aFile);
    ReadSfntFileDirectory(file, 0);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// A temporary file beside the target, created exclusively and removed
// again unless Keep is called.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(const TPath& aTarget) {
    // For Font.ttf the pattern is .Font.ttf.XXXXXX in the same folder, which keeps the final
    // replacement within one directory.
    std::string pattern = (aTarget.parent_path() / ("." + aTarget.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the six X's, so the buffer must be writable and the path
    // is taken from it only afterwards.
    const int file = mkstemp(pattern.data());
    if (file < 0) {
      throw FontException(SafeFormat(u"Can't create a temporary file beside \"%s\": %s",
                                     {FromPath(aTarget), FromUtf8(std::strerror(errno))}));
    }
    fFile = file;
    fPath = pattern;
    // A font is for every user of the machine, as any file written in place.
    ::fchmod(fFile, 0644);
  }
  // Runs on exceptions as well, so an aborted or failed export leaves no partial file beside the
  // target.
  ~TTemporaryFile() {
    Close();
    if (!fKept) ::unlink(fPath.c_str());
  }
  // A copy would close the same descriptor and remove the same file a second time.
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  const TPath& Path() const { return fPath; }
  // Writes all of aBytes and closes the file; raises EInOutError.
  void WriteAndClose(const std::vector<uint8_t>& aBytes) {
    const uint8_t* data = aBytes.data();
    size_t left = aBytes.size();
    while (left > 0) {
      // write may take fewer bytes than asked: of 100 bytes with 60 taken, the next round starts
      // 60 further on with 40 left.
      const ssize_t n = ::write(fFile, data, left);
      // A signal interrupted the call before anything was written; the same bytes are tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail();
      data += n;
      left -= static_cast<size_t>(n);
    }
    // The bytes are forced to disk before the file can take the target's place, so a full disk or
    // an I/O error shows up while the old file is still there.
    if (::fsync(fFile) != 0) Fail();
    // The member is cleared before closing, so when close fails and Fail raises, the destructor
    // does not close the descriptor again.
    const int file = fFile;
    fFile = -1;
    if (::close(file) != 0) Fail();
  }
  void Close() {
    if (fFile >= 0) ::close(fFile);
    fFile = -1;
  }
  // The file has moved elsewhere; nothing to remove.
  void Keep() { fKept = true; }

 private:
  // Reads errno, so it must be called directly after the failing call.
  [[noreturn]] void Fail() const {
    throw EInOutError(FromUtf8(std::strerror(errno)) + u": \"" + FromPath(fPath) + u"\"", fPath);
  }

  int fFile = -1;
  TPath fPath;
  bool fKept = false;
};

// Builds family-style plus extension: "My Font" and "Semi Bold" give MyFont-SemiBold.
// ExportAllMasters and single-instance names read fMasterDst, so it must be set before.
void TOpenTypeExporter::ExportNamedFile(const std::filesystem::path& aFolder) {
  TFontContainer& font = *fFontContainer;
  TText family = WithoutBlanksAndHyphens(font.GlobalMetrics().FontName().DefaultName());
  if (family.empty()) family = u"Font";
  TText style;
  switch (fOptions.ExportVar) {
    case evVariable:
      style = u"VF";
      break;
    case evAllMasters:
      style = fMasterDst->Name();
      break;
    case evAllInstances:
    case evFromAxisValues:
      style = font.GetDefaultVarInstance().StyleName().DefaultName();
      break;
    case evSingleInstance: {
      TVarInstance* instance = nullptr;
      // A single location takes the name of the instance at exactly these coordinates, and the
      // master's own name when there is none.
      style = font.VarInstances().FindByCoordinates(fMasterDst->Coordinates(), instance)
                  ? instance->StyleName().DefaultName()
                  : fMasterDst->Name();
      break;
    }
  }
  style = WithoutBlanksAndHyphens(style);
  // Tested after the blanks and hyphens are gone, since a style made only of those ends up empty
  // too.
  if (style.empty()) style = u"Regular";
  const TText name = TSystemUtils::GetValidFileName(family + u"-" + style + fOptions.FileExtension());
  ExportTarget(aFolder / ToPath(name));
}

void TOpenTypeExporter::ExportTarget(const std::filesystem::path& aTarget) {
  // The existing-file check is left to WriteWebFont, because the names written there have other
  // extensions than aTarget.
  if (fOptions.FontDestination == fdWeb) return ExportWebTarget(aTarget);
  // A copy, as CheckExistingFile may change the name to a unique one.
  std::filesystem::path target = aTarget;
  if (CheckExistingFile(target)) WriteFontFile(target);
}

// The sfnt font goes to a work file in a folder of the run's own, removed
// with it on every path; each web font then replaces its target when whole.
void TOpenTypeExporter::ExportWebTarget(const std::filesystem::path& aTarget) {
  const TPrivateTempFolder folder;
  const TPath work = folder.Path() / "font.ttf";
  WriteFontFile(work);
  TWOFFExporter converter;
  converter.AbortRequested = [this] { return fAborted.load(); };
  // The sfnt font is built and loaded once, and both web formats are made from it.
  converter.LoadTTFFromFile(work);
  const int32_t versions = fOptions.WOFFVersions;
  // 0 writes both formats, 1 only WOFF and 2 only WOFF2. Each has its own existing-file check, so
  // one may be skipped while the other is written.
  if (versions == 0 || versions == 1) WriteWebFont(converter, WithExtension(aTarget, u".woff"), false);
  if (versions == 0 || versions == 2) WriteWebFont(converter, WithExtension(aTarget, u".woff2"), true);
}

void TOpenTypeExporter::WriteWebFont(TWOFFExporter& aConverter, std::filesystem::path aTarget, bool aWoff2) {
  if (!CheckExistingFile(aTarget)) return;
  CheckAbort();
  ReportProgress(aWoff2 ? u"Writing WOFF2 file..." : u"Writing WOFF file...", 100);
  // The whole web font is made in memory first; a conversion that raises has not touched the
  // target's folder.
  TMemoryStream font;
  if (aWoff2) {
    aConverter.SaveWOFFToStreamWoff2(font);
  } else {
    aConverter.SaveWOFFToStreamWoff(font);
  }
  TTemporaryFile temporary(aTarget);
  temporary.WriteAndClose(font.Bytes());
  MoveIntoPlace(temporary, aTarget);
}

void TOpenTypeExporter::MoveIntoPlace(TTemporaryFile& aFile, const std::filesystem::path& aTarget) {
  // The last point at which an abort leaves the target as it was.
  CheckAbort();
  // Looked up again here rather than remembered from CheckExistingFile, since the target may have
  // appeared or gone while the font was built.
  if (fOptions.ExistingFiles == efaRenameExisting && PathExists(aTarget))
    TSystemUtils::ReplaceFileEx(aTarget, TSystemUtils::ForceUniqueFileName(aTarget));
  TSystemUtils::ReplaceFileEx(aFile.Path(), aTarget);
  // Reached only when the replacement succeeded; if it raises, the destructor still removes the
  // temporary file.
  aFile.Keep();
}

// Returns whether to write at all, and may change aName to the name to write to. Call it before
// the font is built, so skipped files cost nothing.
bool TOpenTypeExporter::CheckExistingFile(std::filesystem::path& aName) {
  if (!PathExists(aName)) return true;
  switch (fOptions.ExistingFiles) {
    case efaOverwrite:
      return true;
    case efaSkip:
      return false;
    case efaForceUnique:
      aName = TSystemUtils::ForceUniqueFileName(aName);
      return true;
    case efaRenameExisting:
      // Without a test callback no file counts as installed; without a message callback the
      // refusal is silent.
      if (IsInstalledFont && IsInstalledFont(aName)) {
        if (ShowMessage) {
          ShowMessage(SafeFormat(u"You can't rename a font file that is currently installed. Uninstall the currently "
                                 u"installed file\r\n\r\n\"%s\"\r\n\r\nor try to save the font file under a different "
                                 u"name.",
                                 {FromPath(aName)}));
        }
        return false;
      }
      return true;  // the existing file moves aside once the new font is complete
  }
  return false;
}

void TOpenTypeExporter::WriteFontFile(const std::filesystem::path& aTarget) {
  TMemoryStream font;
  WriteFontStream(font);
  TTemporaryFile temporary(aTarget);
  temporary.WriteAndClose(font.Bytes());
  const TTemporaryFile* result = &temporary;
  std::unique_ptr<TTemporaryFile> hinted;
  // Outlines written as CFF are left out, as ttfautohint works on TrueType outlines only.
  if (fOptions.IncludeHinting == tsvAlways && !fOptions.ExportAsCFF) {
    hinted = std::make_unique<TTemporaryFile>(aTarget);
    // Creating the file reserves a unique name; the descriptor is closed because the outside
    // program writes through the path.
    hinted->Close();
    // A failed hinter does not fail the export: the unhinted file is used, and HintingDone has
    // kept the code and message for the caller. The file not chosen is removed when its object
    // goes.
    if (RunAutoHinter(temporary.Path(), hinted->Path())) result = hinted.get();
  }
  MoveIntoPlace(*const_cast<TTemporaryFile*>(result), aTarget);
  ReportProgress(u"Finalizing...", 100);
}

// The hinter cannot tell a symbol font; it is told so unless the font has
// a lower-case o of an ordinary height.
bool TOpenTypeExporter::NeedsSymbolHinting() const {
  TFontContainer& font = *fFontContainer;
  if (font.IsSymbol()) return true;
  TGlyphContainer* glyph = nullptr;
  // Without an o or a master there is nothing to measure, so the font is treated as a symbol font.
  if (!font.GlyphByCodepoint(0x6F, glyph) || !glyph || !fMasterDst) return true;
  const TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(*fMasterDst);
  if (!layer) return true;
  const TDoubleRect box = layer->Outline().BoundingBoxInk();
  const double height = box.Bottom - box.Top;
  const double unitsPerEm = font.GlobalMetrics().UnitsPerEm();
  // At 1000 units per em an o must be more than 300 and less than 800 units high: 500 counts as
  // ordinary text, 250 or 850 as a symbol font.
  return !(height > 0.3 * unitsPerEm && height < 0.8 * unitsPerEm);
}

bool TOpenTypeExporter::RunAutoHinter(const std::filesystem::path& aInput, const std::filesystem::path& aOutput) {
  CheckAbort();
  ReportProgress(u"Generating hinting information...", 91);
  // Declared outside the block below because the runner's callbacks hold references to it; the
  // runner must be gone before it is.
  TAutoHintResult result;
  {
    TTTFAutoHintRunner runner(ToPath(fOptions.AutoHinterFileName));
    if (NeedsSymbolHinting()) runner.AddArgument(u"--symbol");
    // Only stores the number. ReportProgress is called from the waiting loop, so the caller's
    // progress handler runs on the exporting thread.
    runner.OnHintingProgress = [&result](uint8_t aProgress) { result.Percent = aProgress; };
    runner.OnHintingDone = [&result](uint32_t aCode, const TText& aMsg) {
      std::lock_guard guard(result.Lock);
      result.Code = aCode;
      result.Message = aMsg;
    };
    runner.HintFont(aInput, aOutput);
    int reported = 0;
    const auto report = [&] {
      const int percent = result.Percent.load();
      if (percent == reported) return;
      reported = percent;
      // Maps the hinter's 0 to 100 onto 91 to 99 of the whole export: 50 gives 95.
      ReportProgress(u"Generating hinting information...", 91 + RoundToInt((99 - 91) * percent / 100.0), false);
    };
    while (!runner.WaitFor(kHintWaitSliceMs)) {
      if (fAborted) {
        runner.Terminate();
        // Waits for the ended process before raising, so it no longer has the temporary files in
        // use when they are removed.
        runner.WaitFor(INFINITE);
        CheckAbort();
      }
      report();
    }
    // Picks up progress that arrived between the last slice and the end.
    report();
  }
  std::lock_guard guard(result.Lock);
  // Exit code 0 alone is not trusted: the output must also read as a font, otherwise the code is
  // replaced and the caller keeps the unhinted file.
  if (result.Code == 0 && !IsUsableHintedFont(aOutput)) {
    result.Code = TThreadedConsoleAppRunner::kNoExitCode;
    result.Message = SafeFormat(u"The hinter ended without error but wrote no valid font file: \"%s\"",
                                {FromPath(aOutput)});
  }
  HintingDone(static_cast<int32_t>(result.Code), result.Message);
  return result.Code == 0;
}

}  // namespace glyphtide
