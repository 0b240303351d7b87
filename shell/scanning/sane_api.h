// The calls of the SANE scanner library the program makes, behind an
// interface, so that tests can stand in for a scanner. TSaneLibrary is the
// real library: it initialises SANE when made and ends it when destroyed.
//
// Everything a backend hands back (device lists, option descriptors, scan
// parameters and data) is outside input and is checked by the callers.
#pragma once

#include <sane/sane.h>
#include <sane/saneopts.h>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EScanError, Exception);

class ISaneApi {
 public:
  virtual ~ISaneApi() = default;

  virtual SANE_Status GetDevices(const SANE_Device*** aDeviceList) = 0;
  virtual SANE_Status Open(SANE_String_Const aName, SANE_Handle* aHandle) = 0;
  virtual void Close(SANE_Handle aHandle) = 0;
  virtual const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle aHandle, SANE_Int aOption) = 0;
  virtual SANE_Status ControlOption(SANE_Handle aHandle, SANE_Int aOption, SANE_Action aAction, void* aValue,
                                    SANE_Int* aInfo) = 0;
  virtual SANE_Status Start(SANE_Handle aHandle) = 0;
  virtual SANE_Status GetParameters(SANE_Handle aHandle, SANE_Parameters* aParameters) = 0;
  virtual SANE_Status Read(SANE_Handle aHandle, SANE_Byte* aData, SANE_Int aMaxLength, SANE_Int* aLength) = 0;
  // May be called from another thread while a Read waits.
  virtual void Cancel(SANE_Handle aHandle) = 0;
  virtual SANE_String_Const StrStatus(SANE_Status aStatus) = 0;
};

// SANE's message for aStatus, as text.
TText SaneStatusText(ISaneApi& aApi, SANE_Status aStatus);

class TSaneLibrary : public ISaneApi {
 public:
  // Raises EScanError with SANE's message when SANE cannot start.
  TSaneLibrary();
  ~TSaneLibrary() override;
  TSaneLibrary(const TSaneLibrary&) = delete;
  TSaneLibrary& operator=(const TSaneLibrary&) = delete;

  SANE_Status GetDevices(const SANE_Device*** aDeviceList) override;
  SANE_Status Open(SANE_String_Const aName, SANE_Handle* aHandle) override;
  void Close(SANE_Handle aHandle) override;
  const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle aHandle, SANE_Int aOption) override;
  SANE_Status ControlOption(SANE_Handle aHandle, SANE_Int aOption, SANE_Action aAction, void* aValue,
                            SANE_Int* aInfo) override;
  SANE_Status Start(SANE_Handle aHandle) override;
  SANE_Status GetParameters(SANE_Handle aHandle, SANE_Parameters* aParameters) override;
  SANE_Status Read(SANE_Handle aHandle, SANE_Byte* aData, SANE_Int aMaxLength, SANE_Int* aLength) override;
  void Cancel(SANE_Handle aHandle) override;
  SANE_String_Const StrStatus(SANE_Status aStatus) override;
};

// An open device, closed when it goes.
class TSaneDevice {
 public:
  // Raises EScanError with SANE's message when the device cannot be opened.
  TSaneDevice(ISaneApi& aApi, const std::string& aName);
  ~TSaneDevice();
  TSaneDevice(const TSaneDevice&) = delete;
  TSaneDevice& operator=(const TSaneDevice&) = delete;

  ISaneApi& Api() const { return fApi; }
  SANE_Handle Handle() const { return fHandle; }

 private:
  ISaneApi& fApi;
  SANE_Handle fHandle = nullptr;
};

}  // namespace glyphtide
