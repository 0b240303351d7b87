// The scanners SANE finds and the two settings the scan dialog offers of
// an open one: the resolution and the scan mode. Device lists and option
// descriptors come from the backend and are read with bounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/scanning/sane_api.h"

namespace glyphtide {

struct TScanDeviceInfo {
  std::string Name;  // SANE's device name, for opening
  TText Caption;     // vendor, model and name, for the list
};

// Raises EScanError with SANE's message when the list cannot be had.
std::vector<TScanDeviceInfo> ListScanDevices(ISaneApi& aApi);

class TScanSettings {
 public:
  static constexpr int32_t kPreferredResolution = 300;
  // Limits on what a backend's option lists are read to.
  static constexpr int32_t kMaxOptions = 1024;
  static constexpr int32_t kMaxListEntries = 256;
  static constexpr int32_t kMaxStringSize = 1024;
  static constexpr int32_t kMaxResolution = 100000;

  // Reads the device's options. A device without a settable resolution or
  // mode offers none of it.
  explicit TScanSettings(TSaneDevice& aDevice);

  // Offered dots per inch, ascending; ResolutionIndex is 300 where
  // offered, else the device's current value (-1 when none is offered).
  const std::vector<int32_t>& Resolutions() const { return fResolutions; }
  int32_t ResolutionIndex() const { return fResolutionIndex; }
  // Offered modes in the device's order; ModeIndex is the current one.
  const std::vector<std::string>& Modes() const { return fModes; }
  int32_t ModeIndex() const { return fModeIndex; }

  // Sets the mode, then the resolution (a mode may change the options);
  // a value of an empty list is left alone. Raises EScanError with SANE's
  // message when the device refuses one.
  void Apply(const std::string& aMode, int32_t aResolution);

 private:
  struct TFoundOption {
    SANE_Int Index = -1;
    const SANE_Option_Descriptor* Descriptor = nullptr;
  };
  TFoundOption FindOption(const char* aName) const;
  void ReadResolutions(const TFoundOption& aOption);
  void ReadModes(const TFoundOption& aOption);
  void SetResolution(int32_t aResolution);
  void SetMode(const std::string& aMode);

  TSaneDevice& fDevice;
  std::vector<int32_t> fResolutions;
  int32_t fResolutionIndex = -1;
  std::vector<std::string> fModes;
  int32_t fModeIndex = -1;
};

}  // namespace glyphtide
