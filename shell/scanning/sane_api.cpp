/*
 * Forwards the scanner interface to the SANE C library and ties its lifetimes to objects.
 * TSaneLibrary spans sane_init to sane_exit, and TSaneDevice spans one open handle. The calls hand
 * SANE's status back unchanged, while the two constructors turn a bad status into EScanError. A
 * device keeps a reference to its interface and closes through it, so it must be destroyed before
 * the library object.
 */
#include "shell/scanning/sane_api.h"

#include <cstring>

#include "foundation/text.h"

namespace glyphtide {

namespace {

// Messages of SANE are short; a longer one is cut here.
constexpr size_t kMaxStatusTextLength = 200;

}  // namespace

TText SaneStatusText(ISaneApi& aApi, SANE_Status aStatus) {
  const char* text = aApi.StrStatus(aStatus);
  // Without a message the number stands in: status 4 gives "Scanner error 4."
  if (!text) return SafeFormat(u"Scanner error %d.", {int32_t(aStatus)});
  // The length search is bounded, so a text with no terminator in its first 200 bytes is read no
  // further than that.
  return FromUtf8(std::string_view(text, strnlen(text, kMaxStatusTextLength)));
}

TSaneLibrary::TSaneLibrary() {
  SANE_Int version = 0;
  // The null argument means that no authorisation callback is offered to SANE.
  const SANE_Status status = sane_init(&version, nullptr);
  // Passing *this is possible here because StrStatus already resolves to this class. A throw skips
  // the destructor, so sane_exit is not called.
  if (status != SANE_STATUS_GOOD) throw EScanError(SaneStatusText(*this, status));
}

TSaneLibrary::~TSaneLibrary() { sane_exit(); }

SANE_Status TSaneLibrary::GetDevices(const SANE_Device*** aDeviceList) {
  // SANE_FALSE is for the local-only argument, so network scanners are listed too.
  return sane_get_devices(aDeviceList, SANE_FALSE);
}

SANE_Status TSaneLibrary::Open(SANE_String_Const aName, SANE_Handle* aHandle) { return sane_open(aName, aHandle); }

void TSaneLibrary::Close(SANE_Handle aHandle) { sane_close(aHandle); }

const SANE_Option_Descriptor* TSaneLibrary::GetOptionDescriptor(SANE_Handle aHandle, SANE_Int aOption) {
  return sane_get_option_descriptor(aHandle, aOption);
}

SANE_Status TSaneLibrary::ControlOption(SANE_Handle aHandle, SANE_Int aOption, SANE_Action aAction, void* aValue,
                                        SANE_Int* aInfo) {
  return sane_control_option(aHandle, aOption, aAction, aValue, aInfo);
}

SANE_Status TSaneLibrary::Start(SANE_Handle aHandle) { return sane_start(aHandle); }

SANE_Status TSaneLibrary::GetParameters(SANE_Handle aHandle, SANE_Parameters* aParameters) {
  return sane_get_parameters(aHandle, aParameters);
}

SANE_Status TSaneLibrary::Read(SANE_Handle aHandle, SANE_Byte* aData, SANE_Int aMaxLength, SANE_Int* aLength) {
  return sane_read(aHandle, aData, aMaxLength, aLength);
}

void TSaneLibrary::Cancel(SANE_Handle aHandle) { sane_cancel(aHandle); }

SANE_String_Const TSaneLibrary::StrStatus(SANE_Status aStatus) { return sane_strstatus(aStatus); }

TSaneDevice::TSaneDevice(ISaneApi& aApi, const std::string& aName) : fApi(aApi) {
  SANE_Handle handle = nullptr;
  const SANE_Status status = fApi.Open(aName.c_str(), &handle);
  if (status != SANE_STATUS_GOOD) throw EScanError(SaneStatusText(fApi, status));
  // A good status with a null handle also counts as failure, so a constructed device has a handle
  // to use and close.
  if (!handle) throw EScanError(u"The scanner could not be opened.");
  fHandle = handle;
}

TSaneDevice::~TSaneDevice() { fApi.Close(fHandle); }

}  // namespace glyphtide
