// The program's version texts, as the main window's title, the about
// dialog and the update check use them.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

struct TFileVersionInfo {
  TText FullProductName;  // ProductName, a blank, Version
  TText CompanyName;
  TText ProductName;
  TText FileVersion;  // as written, for example "8.0.1.245"
  TText Version;      // the product version
  TText Copyright;
  TText Comments;
  TText FileVersionWithoutBuild;  // "8.0", or "8.0.1" when the third part is not "0"
  TText FileBuildVersion;         // the fourth part

  // Fills the record from the string values of a version description.
  static TFileVersionInfo FromStrings(TText aCompanyName, TText aProductName, TText aFileVersion, TText aVersion,
                                      TText aCopyright, TText aComments);
};

// The running program's record, filled from the build once; empty texts
// where the build says nothing.
const TFileVersionInfo& ApplicationVersionInfo();

}  // namespace glyphtide
