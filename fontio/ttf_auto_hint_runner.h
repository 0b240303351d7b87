// Runs the outside ttfautohint program on a written TrueType font: the
// argument vector from the caller's arguments, "--verbose" and the
// settings file "ttfautohint.ini", the input and output names last; its
// output followed for progress; its end reported with an exit code and a
// message. The events run on the runner's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/console_app_runner.h"

namespace glyphtide {

class TCustomIniFile;

inline constexpr char kAutoHinterSettingsFileName[] = "ttfautohint.ini";

using TOnWriteComplete = std::function<void(const std::string& aData)>;
using TOnHintingDone = std::function<void(uint32_t aCode, const TText& aMsg)>;
using TOnHintingProgress = std::function<void(uint8_t aProgress)>;

// The arguments of the "autohinting" section of aSettings (defaults for
// missing keys; an integer that is not a non-negative 32-bit number takes
// its default, with a warning).
std::vector<TText> AutoHintSettingsArguments(const TCustomIniFile& aSettings);

class TTTFAutoHintRunner : public TThreadedConsoleAppRunner {
 public:
  // aProgramFileName is used as given (no PATH search). The settings file
  // is "ttfautohint.ini" in the settings folder, else in the data folders.
  explicit TTTFAutoHintRunner(const std::filesystem::path& aProgramFileName);
  ~TTTFAutoHintRunner() override;

  // Arguments added before HintFont come first ("--symbol").
  void AddArgument(TTextView aArgument) { fParameters.emplace_back(aArgument); }
  // Appends the arguments and the absolute input and output names, then
  // starts the thread.
  void HintFont(const std::filesystem::path& aInputFileName, const std::filesystem::path& aOutputFileName);

  const std::vector<TText>& Arguments() const { return fParameters; }
  const std::filesystem::path& SettingsFileName() const { return fCFGName; }
  void SetSettingsFileName(std::filesystem::path aFileName) { fCFGName = std::move(aFileName); }

  TOnWriteComplete OnWriteComplete;
  TOnHintingDone OnHintingDone;
  TOnHintingProgress OnHintingProgress;

 protected:
  void DataReceived(const std::string& aText) override;
  void DoAppTerminated(uint32_t aExitCode, const TText& aError) override;

 private:
  void AppendSettingsArguments();
  void CompleteMessage();
  void CompleteToken();

  std::string fWriteData;  // the message collected since the last line break or blank chunk
  std::string fToken;      // the word being received
  bool fTokenTooLong = false;
  std::filesystem::path fCFGName;
};

}  // namespace glyphtide
