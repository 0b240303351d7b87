// The help pages: short HTML pages in the data folder's "Help" folder, one
// per help topic, found by the topic's number (a dialog's help context).
#pragma once

#include <filesystem>
#include <span>

#include "foundation/text.h"

namespace glyphtide {

// The main window's own topics: its three steps and the generation run.
inline constexpr int kHelpContextEmptyTemplate = 1010;
inline constexpr int kHelpContextCompletedTemplate = 1020;
inline constexpr int kHelpContextFont = 1030;
inline constexpr int kHelpContextGeneration = 1095;

struct THelpTopic {
  int Context;
  const char16_t* Page;  // the file name in the "Help" folder
};

// Every topic with a page of its own, the contents (0) first.
std::span<const THelpTopic> HelpTopics();
// The file name of a topic's page; unknown topics get the contents page.
TText HelpPageName(int aHelpContext);
// The folder below a data folder that holds the pages.
inline constexpr char16_t kHelpFolderName[] = u"Help";
// The topic's page in the first data folder that has it; false, with the
// path it was looked for first, when none has.
bool FindHelpPage(int aHelpContext, std::filesystem::path& aPage);

}  // namespace glyphtide
