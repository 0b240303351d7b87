// The four-character OS/2 vendor identifiers (achVendID) with their vendor
// names, so that a font's vendor can be shown by name.
//
// Vendor list file: UTF-8 text (a byte-order mark is allowed), one vendor a
// line: the identifier, a tab or a blank, the name. Lines beginning with ";"
// are comments; lines without a tab or blank are skipped. In the name the
// first "&amp;" stands for "&".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontdata/number_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontVendor : public TObjectEx {
 public:
  TFontVendor(TText aId, TText aName) : Id(std::move(aId)), Name(std::move(aName)) {}

  TText Id;  // exactly 4 characters, blank-padded
  TText Name;
};

class TFontVendors : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(TheFontVendorList.size()); }
  // An index outside the list raises EListError.
  TFontVendor& Get(int32_t aIndex) const;
  void Clear() { TheFontVendorList.clear(); }

  // A missing file raises EFOpenError.
  void LoadFromFile(const std::filesystem::path& aFilename);
  // The listed vendors, then the built-in ones over them, sorted by Id
  // (ASCII letters without case). Bad lines are skipped; an unreadable
  // stream leaves only the built-in vendors.
  void LoadFromStream(TStream& aStream);

  // The last vendor whose Id is exactly aId, -1 when none.
  int32_t IndexOf(TTextView aId) const;
  // Its name, empty when none.
  TText GetVendor(TTextView aId) const;
  // Nothing for a blank aId; otherwise aId padded and cut to 4 characters
  // names an existing vendor, which gets the name, or a new appended one.
  void AddOrUpdateVendor(TTextView aId, TTextView aName);

 private:
  void AddBuiltInVendors();
  void AddLine(TTextView aLine);

  std::vector<std::unique_ptr<TFontVendor>> TheFontVendorList;
};

// The process-wide vendor list; empty until LoadFontVendors.
TFontVendors& FontVendors();
// Loads the process-wide list from "vendor.dat" among the data files when
// one is found, else from the embedded vendor list when the program carries
// one, else with the built-in vendors alone. Returns the file used, empty
// when none.
std::filesystem::path LoadFontVendors();

}  // namespace glyphtide
