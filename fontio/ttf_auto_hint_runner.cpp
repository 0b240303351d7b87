/*
 * Builds the ttfautohint command line, starts the program on a thread and turns its text output
 * into message, progress and end events. HintFont puts the fixed, configured and file name
 * arguments into fParameters in that order and then calls Start, so handlers and the settings path
 * have to be set before it. Output arrives in DataReceived, which feeds two buffers that outlive a
 * single chunk: fToken for the current word and fWriteData for the current message.
 * DoAppTerminated flushes both before it reports the end.
 */
#include "fontio/ttf_auto_hint_runner.h"

#include <limits>

#include "fontdata/warning_collector.h"
#include "foundation/file_streams.h"
#include "foundation/ini_file.h"
#include "foundation/streams.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

constexpr char16_t kSection[] = u"autohinting";
// A settings file larger than this is not read.
constexpr int64_t kMaxSettingsFileSize = 1 << 20;
// Longer words cannot be a percentage.
constexpr size_t kMaxTokenLength = 8;
// Longer messages are cut.
constexpr size_t kMaxMessageLength = 1 << 16;

bool IsBlank(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n'; }

// An empty text counts as blank too, so an empty chunk ends a message in DataReceived.
bool IsBlankText(const std::string& aText) {
  for (char c : aText)
    if (!IsBlank(c)) return false;
  return true;
}

std::string TrimBlanks(const std::string& aText) {
  size_t first = 0;
  size_t last = aText.size();
  while (first < last && IsBlank(aText[first])) ++first;
  while (last > first && IsBlank(aText[last - 1])) --last;
  return aText.substr(first, last - first);
}

// A non-negative decimal number of 32 bits; false for anything else.
bool ParseCount(TTextView aText, uint32_t& aValue) {
  const TText text = Trim(aText);
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint64_t>(c - u'0');
    // Checked after every digit, so value is at most 4294967295 before the next multiplication and
    // the 64-bit sum cannot overflow. "4294967295" passes, "4294967296" is refused, and aValue is
    // written only on success.
    if (value > std::numeric_limits<uint32_t>::max()) return false;
  }
  aValue = static_cast<uint32_t>(value);
  return true;
}

// A missing key reads as the default's own text, so one comparison covers both cases. Any value
// that does not match "true", such as "1" or "yes", leaves the switch out, even where the default
// is true.
void AddSwitch(const TCustomIniFile& aSettings, const char16_t* aKey, bool aDefault, std::vector<TText>& aArguments) {
  const TText value = aSettings.ReadString(kSection, aKey, aDefault ? u"true" : u"false");
  if (SameText(Trim(value), u"true")) aArguments.push_back(u"--" + TText(aKey));
}

void AddCount(const TCustomIniFile& aSettings, const char16_t* aKey, uint32_t aDefault,
              std::vector<TText>& aArguments) {
  uint32_t value = aDefault;
  // A missing key takes the default silently; a key that is present but empty fails ParseCount and
  // gives the warning.
  if (aSettings.ValueExists(kSection, aKey)) {
    const TText text = aSettings.ReadString(kSection, aKey, u"");
    if (!ParseCount(text, value)) {
      value = aDefault;
      TWarningCollector::AddFmt(u"ttfautohint.ini: \"%s\" is not a valid value of %s; %d is used",
                                {text, TText(aKey), static_cast<long long>(aDefault)});
    }
  }
  aArguments.push_back(u"--" + TText(aKey) + u"=" + IntToText(value));
}

std::filesystem::path FindSettingsFile() {
  std::filesystem::path path;
  TSystemUtils::GetBestDataPath({}, kAutoHinterSettingsFileName, path);
  return path;
}

}  // namespace

// With an empty section the result is --hinting-limit=200, --ignore-restrictions,
// --hinting-range-min=8, --hinting-range-max=50, --no-info, --stem-width-mode=qsq and
// --increase-x-height=14, in this order.
std::vector<TText> AutoHintSettingsArguments(const TCustomIniFile& aSettings) {
  std::vector<TText> arguments;
  AddSwitch(aSettings, u"latin-fallback", false, arguments);
  AddCount(aSettings, u"hinting-limit", 200, arguments);
  AddSwitch(aSettings, u"ignore-restrictions", true, arguments);
  AddCount(aSettings, u"hinting-range-min", 8, arguments);
  AddCount(aSettings, u"hinting-range-max", 50, arguments);
  AddSwitch(aSettings, u"no-info", true, arguments);
  arguments.push_back(u"--stem-width-mode=" + aSettings.ReadString(kSection, u"stem-width-mode", u"qsq"));
  AddCount(aSettings, u"increase-x-height", 14, arguments);
  const TText extra = Trim(aSettings.ReadString(kSection, u"extraparams", u""));
  if (!extra.empty()) arguments.push_back(extra);
  return arguments;
}

TTTFAutoHintRunner::TTTFAutoHintRunner(const std::filesystem::path& aProgramFileName) : fCFGName(FindSettingsFile()) {
  fFileName = FromPath(aProgramFileName);
}

TTTFAutoHintRunner::~TTTFAutoHintRunner() {
  // The thread calls this class's overrides and uses its buffers and handlers, so it has to end
  // here, before those members are destroyed.
  Terminate();
  WaitFor(INFINITE);
}

void TTTFAutoHintRunner::AppendSettingsArguments() {
  TMemIniFile settings;
  std::error_code error;
  // The error_code overloads keep a missing file from throwing; settings then stays empty and
  // every key takes its default.
  const auto size = std::filesystem::file_size(fCFGName, error);
  if (!error && std::filesystem::is_regular_file(fCFGName, error)) {
    if (size > static_cast<uintmax_t>(kMaxSettingsFileSize)) {
      TWarningCollector::AddFmt(u"%s is too large and is not read", {FromPath(fCFGName)});
    } else {
      // A failed read becomes a warning and the run goes on, because the arguments are appended
      // after this block in either case.
      try {
        const std::vector<uint8_t> bytes = ReadFileBytes(fCFGName);
        settings.SetText(FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
      } catch (const Exception& e) {
        TWarningCollector::Add(e.Message());
      }
    }
  }
  for (TText& argument : AutoHintSettingsArguments(settings)) fParameters.push_back(std::move(argument));
}

void TTTFAutoHintRunner::HintFont(const std::filesystem::path& aInputFileName,
                                  const std::filesystem::path& aOutputFileName) {
  // Arguments are appended to whatever AddArgument stored earlier, and fParameters is not cleared
  // here, so a second call would repeat them.
  fParameters.push_back(u"--verbose");
  AppendSettingsArguments();
  std::error_code error;
  fParameters.push_back(FromPath(std::filesystem::absolute(aInputFileName, error)));
  fParameters.push_back(FromPath(std::filesystem::absolute(aOutputFileName, error)));
  Start();
}

void TTTFAutoHintRunner::CompleteMessage() {
  const std::string message = TrimBlanks(fWriteData);
  // Cleared even when the message is blank or has no handler, so that the next message starts
  // empty.
  fWriteData.clear();
  if (!message.empty() && OnWriteComplete) OnWriteComplete(message);
}

// A word of one or two digits and "%" reports that percentage; 100 comes
// from the program's successful end.
void TTTFAutoHintRunner::CompleteToken() {
  // An overlong word is replaced by an empty one, which the length test below rejects; its first
  // eight characters alone could mislead.
  const std::string token = fTokenTooLong ? std::string() : fToken;
  fToken.clear();
  fTokenTooLong = false;
  const size_t n = token.size();
  // Two or three characters including the sign, so "7%" reports 7 and "45%" reports 45, while "%"
  // and "100%" are ignored.
  if (n < 2 || n > 3 || token[n - 1] != '%') return;
  int value = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (token[i] < '0' || token[i] > '9') return;
    value = value * 10 + (token[i] - '0');
  }
  if (OnHintingProgress) OnHintingProgress(static_cast<uint8_t>(value));
}

void TTTFAutoHintRunner::DataReceived(const std::string& aText) {
  if (IsBlankText(aText)) {
    // The word goes first, so a percentage is reported before the message that contains it.
    CompleteToken();
    CompleteMessage();
    return;
  }
  // Words may be split between chunks: "4" followed by "5% " still reports 45, as fToken is
  // completed only at a blank or at the end.
  for (char c : aText) {
    if (c == '\n' || c == '\r') {
      CompleteToken();
      CompleteMessage();
      continue;
    }
    if (IsBlank(c)) {
      CompleteToken();
    } else if (fToken.size() < kMaxTokenLength) {
      fToken += c;
    } else {
      fTokenTooLong = true;
    }
    // Only the message is cut at the limit; word tracking above goes on, so progress still arrives
    // during a very long line.
    if (fWriteData.size() < kMaxMessageLength) fWriteData += c;
  }
}

void TTTFAutoHintRunner::DoAppTerminated(uint32_t aExitCode, const TText& aError) {
  // Output may end without a line break, so the rest is delivered before the final events.
  CompleteToken();
  CompleteMessage();
  if (aExitCode == 0 && OnHintingProgress) OnHintingProgress(100);
  if (OnHintingDone) OnHintingDone(aExitCode, aError);
}

}  // namespace glyphtide
