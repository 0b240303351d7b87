// A scanner in memory for the scan tests: devices, the mode and resolution
// options, and frames of parameters and data with the statuses to answer.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/scanning/sane_api.h"

namespace glyphtide::testing_scan {

// One pass of a scan. Start copies the front frame out of the queue, so a test must finish setting
// it up before the scan starts. Nothing ties the size of Data to Parameters: a test may send too
// little or too much on purpose.
struct TFakeFrame {
  SANE_Parameters Parameters{};
  std::vector<uint8_t> Data;
  // Read sends the least of this, the caller's buffer and what is left: 10000 bytes into a large
  // buffer come as 4096, 4096 and 1808.
  SANE_Int Chunk = 4096;                    // bytes per read
  SANE_Status EndStatus = SANE_STATUS_EOF;  // once the data is sent
  // EndStatus is then not used: the waiting read ends with SANE_STATUS_CANCELLED.
  bool BlockAtEnd = false;                  // a read waits for Cancel instead
  // Changes the reported length alone; the bytes copied stay within the caller's buffer. Any
  // negative value reports the real count.
  SANE_Int ForcedLength = -1;               // a length to claim instead of the real one
};

// The descriptors and the device list hold pointers into this object's own members. A setter or
// GetDevices that rebuilds a list ends the life of the pointers given out before. The counters and
// flags that a scan thread changes while a test looks at them are atomic; the plain members need
// to be set before the scan runs.
class TFakeSaneApi : public ISaneApi {
 public:
  TFakeSaneApi() {
    // Any non-null address will do as a handle, as no method looks at it.
    fHandle = &fHandleMark;
    // The current values differ from the 300 dpi that the tests expect as the choice, so a preset
    // of 300 can't come from the current value.
    SetModeOption({"Lineart", "Gray", "Color"}, "Gray");
    SetResolutionWordList({75, 150, 300, 600}, 150);
  }

  // Devices: names with vendor and model.
  void AddDevice(std::string aName, std::string aVendor = "Fake", std::string aModel = "Scanner") {
    fDeviceStrings.push_back({std::move(aName), std::move(aVendor), std::move(aModel)});
  }
  SANE_Status DevicesStatus = SANE_STATUS_GOOD;
  SANE_Status OpenStatus = SANE_STATUS_GOOD;
  SANE_Status StartStatus = SANE_STATUS_GOOD;
  SANE_Status SetStatus = SANE_STATUS_GOOD;

  void SetModeOption(std::vector<std::string> aModes, std::string aCurrent) {
    // The strings are moved to their final place before their c_str() pointers are taken, since
    // moving a short string can move its characters too.
    fModes = std::move(aModes);
    fModeList.clear();
    for (const std::string& mode : fModes) fModeList.push_back(mode.c_str());
    // SANE ends a string list with a null pointer, not with a count.
    fModeList.push_back(nullptr);
    Mode = std::move(aCurrent);
    fModeDescriptor = {};
    fModeDescriptor.name = SANE_NAME_SCAN_MODE;
    fModeDescriptor.type = SANE_TYPE_STRING;
    // Bytes with the ending zero, and the same 32 that ControlOption writes when the mode is read.
    fModeDescriptor.size = 32;
    fModeDescriptor.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    fModeDescriptor.constraint_type = SANE_CONSTRAINT_STRING_LIST;
    fModeDescriptor.constraint.string_list = fModeList.data();
  }
  void SetResolutionWordList(std::vector<SANE_Word> aValues, SANE_Word aCurrent, bool aFixed = false) {
    // A SANE word list starts with its length: 75, 150, 300 and 600 are stored as 4, 75, 150, 300,
    // 600.
    fWordList = {SANE_Word(aValues.size())};
    // SANE_FIX scales by 65536, so 300 is stored as 19660800.
    for (SANE_Word value : aValues) fWordList.push_back(aFixed ? SANE_FIX(value) : value);
    // This clears the whole descriptor, so the constraint pointer has to be set after it.
    ResolutionDescriptor(aFixed, SANE_CONSTRAINT_WORD_LIST);
    fResolutionDescriptor.constraint.word_list = fWordList.data();
    Resolution = aFixed ? SANE_FIX(aCurrent) : aCurrent;
  }
  // The range and the current value are stored as given, also with aFixed, which here sets just
  // the option's type.
  void SetResolutionRange(SANE_Range aRange, SANE_Word aCurrent, bool aFixed = false) {
    fRange = aRange;
    ResolutionDescriptor(aFixed, SANE_CONSTRAINT_RANGE);
    fResolutionDescriptor.constraint.range = &fRange;
    Resolution = aCurrent;
  }
  // Setting the mode reloads the options with the resolution moved to
  // another index, as some backends do.
  bool ModeMovesResolution = false;
  // A list that claims more words than it holds beyond the cut.
  SANE_Word* WordList() { return fWordList.data(); }

  // Start takes one frame per call, so a three-pass scan needs three. With none left it answers
  // SANE_STATUS_NO_DOCS.
  std::deque<TFakeFrame> Frames;

  // What the tests look at.
  std::string Mode;
  SANE_Word Resolution = 0;
  // Not reset by Start: after one Cancel each later Read answers SANE_STATUS_CANCELLED, so a
  // further scan needs a new fake.
  std::atomic<int> Cancels{0};
  std::atomic<int> Starts{0};
  std::atomic<bool> CancelledWhileReading{false};
  std::atomic<bool> Waiting{false};  // a read waits for Cancel
  int Opens = 0;
  int Closes = 0;

  SANE_Status GetDevices(const SANE_Device*** aDeviceList) override {
    fDevices.clear();
    fDevicePointers.clear();
    for (const auto& strings : fDeviceStrings) {
      fDevices.push_back({strings[0].c_str(), strings[1].c_str(), strings[2].c_str(), "flatbed scanner"});
    }
    // The addresses are taken once fDevices is complete, because growing the vector could move its
    // elements.
    for (const SANE_Device& device : fDevices) fDevicePointers.push_back(&device);
    fDevicePointers.push_back(nullptr);
    *aDeviceList = fDevicePointers.data();
    // The list is filled in even when the status is a failure, so a caller that ignores the status
    // would see devices.
    return DevicesStatus;
  }
  SANE_Status Open(SANE_String_Const, SANE_Handle* aHandle) override {
    if (OpenStatus != SANE_STATUS_GOOD) return OpenStatus;
    // Counts successful opens, so a test can compare it with Closes to find a handle left open.
    ++Opens;
    *aHandle = fHandle;
    return SANE_STATUS_GOOD;
  }
  void Close(SANE_Handle) override { ++Closes; }
  // Option 0 is the count, 2 the mode and 3 the resolution, or 5 once it has moved. The remaining
  // indexes below 6 give a filler option, which a search by name has to pass over. Other indexes
  // give null, as SANE does past the end.
  const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle, SANE_Int aOption) override {
    if (aOption == 0) return &fCountDescriptor;
    if (aOption == ModeIndex()) return &fModeDescriptor;
    if (aOption == ResolutionIndex()) return &fResolutionDescriptor;
    if (aOption > 0 && aOption < kOptionCount) return &fOtherDescriptor;
    return nullptr;
  }
  SANE_Status ControlOption(SANE_Handle, SANE_Int aOption, SANE_Action aAction, void* aValue,
                            SANE_Int* aInfo) override {
    // Stays 0 even when the mode moves the resolution, so the caller gets no hint to reload the
    // options.
    if (aInfo) *aInfo = 0;
    if (aAction == SANE_ACTION_GET_VALUE) {
      if (aOption == 0) *static_cast<SANE_Word*>(aValue) = kOptionCount;
      // strncpy fills all 32 bytes, with zeros after the text, so the caller's buffer must have
      // the full size of the option.
      if (aOption == ModeIndex()) std::strncpy(static_cast<char*>(aValue), Mode.c_str(), 32);
      if (aOption == ResolutionIndex()) *static_cast<SANE_Word*>(aValue) = Resolution;
      return SANE_STATUS_GOOD;
    }
    // Reading values still works with a failing SetStatus: a dialog can show its settings and be
    // refused when it applies them.
    if (SetStatus != SANE_STATUS_GOOD) return SetStatus;
    if (aOption == ModeIndex()) {
      Mode = static_cast<const char*>(aValue);
      // From here on the resolution is option 5, and setting the old index 3 gives
      // SANE_STATUS_INVAL.
      if (ModeMovesResolution) fResolutionMoved = true;
      return SANE_STATUS_GOOD;
    }
    if (aOption == ResolutionIndex()) {
      Resolution = *static_cast<const SANE_Word*>(aValue);
      return SANE_STATUS_GOOD;
    }
    return SANE_STATUS_INVAL;
  }
  SANE_Status Start(SANE_Handle) override {
    // Counted before the checks, so refused starts count too.
    ++Starts;
    if (StartStatus != SANE_STATUS_GOOD) return StartStatus;
    if (Frames.empty()) return SANE_STATUS_NO_DOCS;
    fFrame = Frames.front();
    Frames.pop_front();
    // Each pass is read from its first byte.
    fSent = 0;
    return SANE_STATUS_GOOD;
  }
  SANE_Status GetParameters(SANE_Handle, SANE_Parameters* aParameters) override {
    *aParameters = fFrame.Parameters;
    return SANE_STATUS_GOOD;
  }
  SANE_Status Read(SANE_Handle, SANE_Byte* aData, SANE_Int aMaxLength, SANE_Int* aLength) override {
    *aLength = 0;
    if (Cancels > 0) return SANE_STATUS_CANCELLED;
    if (fSent >= fFrame.Data.size()) {
      if (!fFrame.BlockAtEnd) return fFrame.EndStatus;
      // Cancel changes the counter under the same mutex. It can't slip in between the test of the
      // condition and the sleep, where its wake-up would be lost.
      std::unique_lock lock(fMutex);
      Waiting = true;
      // The condition also covers a Cancel that came before the wait: it then returns at once.
      fCancelled.wait(lock, [this] { return Cancels > 0; });
      CancelledWhileReading = true;
      return SANE_STATUS_CANCELLED;
    }
    const size_t count = std::min({size_t(aMaxLength), size_t(fFrame.Chunk), fFrame.Data.size() - fSent});
    std::memcpy(aData, fFrame.Data.data() + fSent, count);
    fSent += count;
    *aLength = fFrame.ForcedLength >= 0 ? fFrame.ForcedLength : SANE_Int(count);
    return SANE_STATUS_GOOD;
  }
  void Cancel(SANE_Handle) override {
    {
      std::lock_guard lock(fMutex);
      ++Cancels;
    }
    // Wakes the reader after the lock is released, so it need not wait for the mutex again.
    fCancelled.notify_all();
  }
  SANE_String_Const StrStatus(SANE_Status aStatus) override { return sane_strstatus(aStatus); }

 private:
  // Counts option 0 too: the valid indexes are 0 to 5.
  static constexpr SANE_Int kOptionCount = 6;
  SANE_Int ModeIndex() const { return 2; }
  SANE_Int ResolutionIndex() const { return fResolutionMoved ? 5 : 3; }
  void ResolutionDescriptor(bool aFixed, SANE_Constraint_Type aConstraint) {
    fResolutionDescriptor = {};
    fResolutionDescriptor.name = SANE_NAME_SCAN_RESOLUTION;
    fResolutionDescriptor.type = aFixed ? SANE_TYPE_FIXED : SANE_TYPE_INT;
    fResolutionDescriptor.unit = SANE_UNIT_DPI;
    fResolutionDescriptor.size = sizeof(SANE_Word);
    fResolutionDescriptor.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    fResolutionDescriptor.constraint_type = aConstraint;
  }

  int fHandleMark = 0;
  SANE_Handle fHandle;
  std::vector<std::array<std::string, 3>> fDeviceStrings;
  std::vector<SANE_Device> fDevices;
  std::vector<const SANE_Device*> fDevicePointers;
  std::vector<std::string> fModes;
  std::vector<SANE_String_Const> fModeList;
  std::vector<SANE_Word> fWordList;
  SANE_Range fRange{};
  bool fResolutionMoved = false;
  SANE_Option_Descriptor fCountDescriptor{
      SANE_NAME_NUM_OPTIONS, "", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
      SANE_CONSTRAINT_NONE,  {}};
  SANE_Option_Descriptor fOtherDescriptor{"other",
                                          "",
                                          "",
                                          SANE_TYPE_BOOL,
                                          SANE_UNIT_NONE,
                                          sizeof(SANE_Word),
                                          SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                                          SANE_CONSTRAINT_NONE,
                                          {}};
  SANE_Option_Descriptor fModeDescriptor{};
  SANE_Option_Descriptor fResolutionDescriptor{};
  TFakeFrame fFrame;
  size_t fSent = 0;
  std::mutex fMutex;
  std::condition_variable fCancelled;
};

// Parameters of a frame.
inline SANE_Parameters FrameParameters(SANE_Frame aFormat, int32_t aDepth, int32_t aWidth, int32_t aLines,
                                       int32_t aBytesPerLine, bool aLast = true) {
  SANE_Parameters parameters{};
  parameters.format = aFormat;
  parameters.last_frame = aLast ? SANE_TRUE : SANE_FALSE;
  parameters.depth = aDepth;
  parameters.pixels_per_line = aWidth;
  parameters.lines = aLines;
  parameters.bytes_per_line = aBytesPerLine;
  return parameters;
}

}  // namespace glyphtide::testing_scan
