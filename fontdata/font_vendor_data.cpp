// The process-wide vendor list and where it is loaded from.
#include <filesystem>
#include <mutex>

#include "fontdata/embedded_resources.h"
#include "fontdata/font_vendors.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

constexpr char16_t cVendorResource[] = u"riVendors";

std::mutex& VendorLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

TFontVendors& FontVendors() {
  static TFontVendors vendors;
  return vendors;
}

std::filesystem::path LoadFontVendors() {
  std::lock_guard guard(VendorLock());
  TFontVendors& vendors = FontVendors();
  std::filesystem::path file;
  if (TSystemUtils::GetBestDataPath({}, "vendor.dat", file)) {
    try {
      vendors.LoadFromFile(file);
      return file;
    } catch (const EStreamError&) {
      // A file that cannot be opened counts as none.
    }
  }
  if (FindEmbeddedResource(cVendorResource)) {
    TqvcResourceInline resource(cVendorResource);
    LoadEmbeddedResource(resource, cVendorResource);
    TMemoryStream& data = resource.Resource().MemoryStream();
    data.SetPosition(0);
    vendors.LoadFromStream(data);
  } else {
    TMemoryStream empty;
    vendors.LoadFromStream(empty);
  }
  return {};
}

}  // namespace glyphtide
