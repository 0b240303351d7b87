#include "shell/main_window/help_pages.h"

#include <array>

#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// The dialogs' numbers are those of their Help buttons (font setup 1090,
// adjust metrics 1185, template editor 1181, guide lines 1182, naming
// field 287) and of the options pages (1150 to 1188).
constexpr std::array<THelpTopic, 16> kTopics{{
    {0, u"index.html"},
    {kHelpContextEmptyTemplate, u"step-1-empty-template.html"},
    {kHelpContextCompletedTemplate, u"step-2-completed-template.html"},
    {kHelpContextFont, u"step-3-font.html"},
    {1090, u"font-setup.html"},
    {kHelpContextGeneration, u"generating.html"},
    {1185, u"adjust-metrics.html"},
    {1150, u"options-general.html"},
    {1160, u"options-template.html"},
    {1188, u"options-rebrand.html"},
    {1183, u"options-personalize.html"},
    {1184, u"options-sample.html"},
    {1170, u"options-warnings.html"},
    {1181, u"template-editor.html"},
    {1182, u"guide-lines.html"},
    {287, u"naming.html"},
}};

}  // namespace

std::span<const THelpTopic> HelpTopics() { return kTopics; }

TText HelpPageName(int aHelpContext) {
  for (const THelpTopic& topic : kTopics)
    if (topic.Context == aHelpContext) return topic.Page;
  return kTopics.front().Page;
}

bool FindHelpPage(int aHelpContext, std::filesystem::path& aPage) {
  return TSystemUtils::GetBestSourceDataPath(std::filesystem::path(kHelpFolderName),
                                             std::filesystem::path(HelpPageName(aHelpContext)), aPage);
}

}  // namespace glyphtide
