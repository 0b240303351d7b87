/*
 * Turns what a SANE backend reports into lists a user can choose from, and writes the choice back
 * to the device. ListScanDevices copies names and captions out of the backend's device array.
 * TScanSettings reads modes and resolutions once, in its constructor, and keeps a start index for
 * each list. Apply looks each option up again by name before setting it, so no descriptor pointer
 * or option index is held between calls. An option that is absent, inactive or not settable leaves
 * its list empty with index -1, and setting it does nothing.
 */
#include "shell/scanning/scan_options.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/text.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxDevices = 256;
constexpr size_t kMaxNameLength = 256;
// Resolutions offered from a range, where the range allows them.
constexpr int32_t kCommonResolutions[] = {75, 100, 150, 200, 240, 300, 400, 600, 1200, 2400};

// Reads at most aLimit characters, so a string without a terminator is cut there; null gives an
// empty string.
std::string BoundedString(const char* aText, size_t aLimit = kMaxNameLength) {
  if (!aText) return {};
  return std::string(aText, strnlen(aText, aLimit));
}

// Vendor "V", model "M1" and name "dev0" give "V M1 (dev0)"; with neither vendor nor model the
// caption is the bare name.
TText DeviceCaption(const SANE_Device& aDevice, const std::string& aName) {
  std::string caption = BoundedString(aDevice.vendor);
  const std::string model = BoundedString(aDevice.model);
  if (!model.empty()) caption += (caption.empty() ? "" : " ") + model;
  caption += caption.empty() ? aName : " (" + aName + ")";
  return FromUtf8(caption);
}

// A numeric SANE option may also be an array of words. One word is required because the callers
// pass the address of a single SANE_Word to ControlOption.
bool IsWordOption(const SANE_Option_Descriptor& aDescriptor) {
  return (aDescriptor.type == SANE_TYPE_INT || aDescriptor.type == SANE_TYPE_FIXED) &&
         aDescriptor.size == SANE_Int(sizeof(SANE_Word));
}

// SANE_TYPE_FIXED carries 16 fraction bits: the word 19660800 is 300.0. Rounding keeps a value
// such as 299.99 at 300.
int64_t WordToDpi(const SANE_Option_Descriptor& aDescriptor, SANE_Word aWord) {
  if (aDescriptor.type == SANE_TYPE_INT) return aWord;
  return std::llround(SANE_UNFIX(aWord));
}

SANE_Word DpiToWord(const SANE_Option_Descriptor& aDescriptor, int32_t aDpi) {
  return aDescriptor.type == SANE_TYPE_INT ? SANE_Word(aDpi) : SANE_FIX(aDpi);
}

// The limits are in the option's own unit, so dpi must go through DpiToWord first. With min 50 and
// quant 25, 75 passes (25 % 25 = 0) and 240 does not (190 % 25 = 15). The difference is taken in
// 64 bits because a negative min could overflow a word.
bool InRange(const SANE_Range& aRange, SANE_Word aWord) {
  if (aWord < aRange.min || aWord > aRange.max) return false;
  return aRange.quant <= 0 || (int64_t(aWord) - aRange.min) % aRange.quant == 0;
}

}  // namespace

std::vector<TScanDeviceInfo> ListScanDevices(ISaneApi& aApi) {
  const SANE_Device** list = nullptr;
  const SANE_Status status = aApi.GetDevices(&list);
  if (status != SANE_STATUS_GOOD) throw EScanError(SaneStatusText(aApi, status));
  std::vector<TScanDeviceInfo> devices;
  for (int32_t i = 0; list && i < kMaxDevices && list[i]; ++i) {
    const std::string name = BoundedString(list[i]->name);
    // The name is what opens the device, so an entry without one is of no use in the list.
    if (name.empty()) continue;
    devices.push_back({name, DeviceCaption(*list[i], name)});
  }
  return devices;
}

TScanSettings::TScanSettings(TSaneDevice& aDevice) : fDevice(aDevice) {
  ReadModes(FindOption(SANE_NAME_SCAN_MODE));
  ReadResolutions(FindOption(SANE_NAME_SCAN_RESOLUTION));
}

TScanSettings::TFoundOption TScanSettings::FindOption(const char* aName) const {
  ISaneApi& api = fDevice.Api();
  // Option 0 of a SANE device holds the number of options, itself included, hence the loop from 1
  // to below count.
  const SANE_Option_Descriptor* first = api.GetOptionDescriptor(fDevice.Handle(), 0);
  if (!first || !IsWordOption(*first)) return {};
  SANE_Word count = 0;
  if (api.ControlOption(fDevice.Handle(), 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return {};
  // A zero or negative count needs no check of its own: the loop then does not run.
  count = std::min<SANE_Word>(count, kMaxOptions);
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* descriptor = api.GetOptionDescriptor(fDevice.Handle(), i);
    if (!descriptor || BoundedString(descriptor->name) != aName) continue;
    // The first option of that name decides; if it cannot be set, the search ends without a
    // result.
    if (!SANE_OPTION_IS_ACTIVE(descriptor->cap) || !SANE_OPTION_IS_SETTABLE(descriptor->cap)) return {};
    return {i, descriptor};
  }
  return {};
}

void TScanSettings::ReadResolutions(const TFoundOption& aOption) {
  if (!aOption.Descriptor || !IsWordOption(*aOption.Descriptor)) return;
  const SANE_Option_Descriptor& descriptor = *aOption.Descriptor;
  std::vector<int64_t> values;
  switch (descriptor.constraint_type) {
    case SANE_CONSTRAINT_WORD_LIST: {
      const SANE_Word* list = descriptor.constraint.word_list;
      if (!list) break;
      // The first word of a SANE word list is its length: {3, 100, 200, 300} offers three values.
      const SANE_Word count = std::clamp<SANE_Word>(list[0], 0, kMaxListEntries);
      for (SANE_Word i = 1; i <= count; ++i) values.push_back(WordToDpi(descriptor, list[i]));
      break;
    }
    case SANE_CONSTRAINT_RANGE: {
      const SANE_Range* range = descriptor.constraint.range;
      if (!range) break;
      for (const int32_t dpi : kCommonResolutions) {
        if (InRange(*range, DpiToWord(descriptor, dpi))) values.push_back(dpi);
      }
      break;
    }
    case SANE_CONSTRAINT_NONE:
      // Without a constraint the device names no values, so the common ones are offered unchecked.
      values.assign(std::begin(kCommonResolutions), std::end(kCommonResolutions));
      break;
    default:
      break;
  }
  SANE_Word current = 0;
  const bool hasCurrent = fDevice.Api().ControlOption(fDevice.Handle(), aOption.Index, SANE_ACTION_GET_VALUE, &current,
                                                      nullptr) == SANE_STATUS_GOOD;
  // The current value joins the list even if it is not a common one; a duplicate goes below, where
  // unique needs the sorted order.
  if (hasCurrent) values.push_back(WordToDpi(descriptor, current));
  std::erase_if(values, [](int64_t aDpi) { return aDpi <= 0 || aDpi > kMaxResolution; });
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  fResolutions.assign(values.begin(), values.end());

  // For 100, 200 and 600 with 200 current, 300 is missing and index 1 is chosen. If the current
  // value was unreadable or filtered out, the lowest one is taken.
  auto at = std::find(fResolutions.begin(), fResolutions.end(), kPreferredResolution);
  if (at == fResolutions.end() && hasCurrent) {
    at = std::find(fResolutions.begin(), fResolutions.end(), WordToDpi(descriptor, current));
  }
  if (at == fResolutions.end() && !fResolutions.empty()) at = fResolutions.begin();
  fResolutionIndex = at == fResolutions.end() ? -1 : int32_t(at - fResolutions.begin());
}

void TScanSettings::ReadModes(const TFoundOption& aOption) {
  if (!aOption.Descriptor) return;
  const SANE_Option_Descriptor& descriptor = *aOption.Descriptor;
  // The size is checked here because it sets the length of the buffer allocated below.
  if (descriptor.type != SANE_TYPE_STRING || descriptor.constraint_type != SANE_CONSTRAINT_STRING_LIST ||
      !descriptor.constraint.string_list || descriptor.size <= 0 || descriptor.size > kMaxStringSize) {
    return;
  }
  const SANE_String_Const* list = descriptor.constraint.string_list;
  for (int32_t i = 0; i < kMaxListEntries && list[i]; ++i) {
    std::string mode = BoundedString(list[i], size_t(kMaxStringSize));
    if (!mode.empty()) fModes.push_back(std::move(mode));
  }
  // One byte more than the backend may write, so the text ends in a zero even when the option
  // fills its whole size.
  std::vector<char> current(size_t(descriptor.size) + 1, '\0');
  std::string currentMode;
  if (fDevice.Api().ControlOption(fDevice.Handle(), aOption.Index, SANE_ACTION_GET_VALUE, current.data(), nullptr) ==
      SANE_STATUS_GOOD) {
    currentMode = BoundedString(current.data(), size_t(descriptor.size));
  }
  const auto at = std::find(fModes.begin(), fModes.end(), currentMode);
  // A current mode that is unreadable or not in the list falls back to the first entry.
  fModeIndex = fModes.empty() ? -1 : at == fModes.end() ? 0 : int32_t(at - fModes.begin());
}

void TScanSettings::Apply(const std::string& aMode, int32_t aResolution) {
  if (!aMode.empty()) SetMode(aMode);
  if (aResolution > 0) SetResolution(aResolution);
}

void TScanSettings::SetMode(const std::string& aMode) {
  const TFoundOption option = FindOption(SANE_NAME_SCAN_MODE);
  if (!option.Descriptor || option.Descriptor->type != SANE_TYPE_STRING) return;
  const SANE_Int size = option.Descriptor->size;
  // The option's size counts the terminating zero: "Gray" has 4 characters and needs a size of at
  // least 5.
  if (size <= 0 || size > kMaxStringSize || aMode.size() >= size_t(size)) {
    throw EScanError(u"The scanner does not take this mode.");
  }
  // The buffer has the option's full size, not the text's, since the backend may read all of it;
  // the rest stays zero.
  std::vector<char> value(size_t(size), '\0');
  std::memcpy(value.data(), aMode.data(), aMode.size());
  const SANE_Status status =
      fDevice.Api().ControlOption(fDevice.Handle(), option.Index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
  if (status != SANE_STATUS_GOOD) throw EScanError(SaneStatusText(fDevice.Api(), status));
}

void TScanSettings::SetResolution(int32_t aResolution) {
  const TFoundOption option = FindOption(SANE_NAME_SCAN_RESOLUTION);
  if (!option.Descriptor || !IsWordOption(*option.Descriptor)) return;
  SANE_Word value = DpiToWord(*option.Descriptor, aResolution);
  const SANE_Status status =
      fDevice.Api().ControlOption(fDevice.Handle(), option.Index, SANE_ACTION_SET_VALUE, &value, nullptr);
  if (status != SANE_STATUS_GOOD) throw EScanError(SaneStatusText(fDevice.Api(), status));
}

}  // namespace glyphtide
