// Python's json module as the outside reader and writer of the settings file.
#include "services/tests/settings_fixture.h"

#include <filesystem>

namespace glyphtide::testing {
namespace {

// key TAB type TAB value per member, in Python's own terms.
std::string ExpectedPythonView(TAppSettings& aSettings) {
  // std::visit picks the overload by the type held in the member's Target and needs one for each
  // alternative, so a new member type does not compile until it is handled here. Dates have a
  // wrapper type of their own, which makes them "str" and not "float".
  struct Visitor {
    std::string operator()(bool* aValue) const { return std::string("bool\t") + (*aValue ? "True" : "False"); }
    std::string operator()(int32_t* aValue) const { return "int\t" + std::to_string(*aValue); }
    // std::to_string would print six fixed decimals and turn 1e-7 into 0.000000; the JSON dump
    // gives 1e-07, as Python does.
    std::string operator()(double* aValue) const { return "float\t" + nlohmann::json(*aValue).dump(); }
    std::string operator()(TText* aValue) const { return "str\t" + ToUtf8(*aValue); }
    std::string operator()(TDateTimeMember aValue) const { return "str\t" + DateTimeToSettingsText(*aValue.Value); }
  };
  // The map orders keys by their bytes, which for UTF-8 is the code point order that Python's
  // sorted() uses, so both views list the members in the same order.
  std::map<std::string, std::string> lines;
  for (const TSettingsMember& member : aSettings.Members()) {
    lines[std::string(member.Key)] = std::visit(Visitor{}, member.Target);
  }
  std::string view;
  for (const auto& [key, line] : lines) view += key + "\t" + line + "\n";
  return view;
}

TEST_F(SettingsTest, PythonReadsOurFileToTheSameValuesAndTypes) {
  auto settings = Create();
  // The values are ones that are easily damaged on the way: negative integers, 0.1 with no exact
  // binary form, 1e-7 with an exponent, and a character above U+FFFF that takes two UTF-16 units.
  settings->RunCounter = -12;
  settings->TemplatePrintMarginTop = 0.1;
  settings->FontGenerationScale = 1e-7;
  settings->FontDesigner = u"Zo\u00EB \U0001F58B";
  settings->TemplateGuideLineBaselineColor = -16777201;
  ASSERT_TRUE(settings->SaveToFile());
  std::string output;
  // The codec utf-8-sig accepts the file with or without a byte order mark. Writing bytes to
  // sys.stdout.buffer keeps the console's encoding and newline handling out of the comparison.
  ASSERT_EQ(RunPython("import json, sys\n"
                      "data = json.load(open('" +
                          SettingsFile().string() +
                          "', encoding='utf-8-sig'))\n"
                          "out = ''.join(f'{k}\\t{type(v).__name__}\\t{v}\\n' for k, v in sorted(data.items()))\n"
                          "sys.stdout.buffer.write(out.encode('utf-8'))\n",
                      output),
            0);
  // Python prints doubles by repr, which matches the shortest form of ours.
  EXPECT_EQ(output, ExpectedPythonView(*settings));
}

TEST_F(SettingsTest, AFileFromPythonReadsBackUnchanged) {
  // Python's open() creates no folders, and nothing has been saved here yet.
  std::filesystem::create_directories(SettingsFolder());
  std::string output;
  ASSERT_EQ(RunPython("import json\n"
                      "data = {'Language': 'de', 'FontCopyright': 'Copyright \\u00a9 2024 Ann',\n"
                      "        'RunCounter': 42, 'FirstRun': False, 'TemplatePrintMarginTop': 2.5,\n"
                      "        'FontGenerationScale': 120, 'FirstRunDate': '2023-01-02T03:04:05.678',\n"
                      "        'TemplateGuideLineAscenderColor': 255, 'LastKnownFolderSaveFont': '/srv/f\\u00f6nts'}\n"
                      "with open('" +
                          SettingsFile().string() +
                          "', 'w', encoding='utf-8') as f:\n"
                          "    json.dump(data, f, ensure_ascii=False, indent=4)\n",
                      output),
            0);
  ASSERT_NE(ReadBytes(SettingsFile()).find("\xC2\xA9"), std::string::npos) << "written as raw UTF-8";
  auto settings = Create();
  settings->LoadFromFile();
  EXPECT_EQ(Show(settings->Language), "de");
  EXPECT_EQ(Show(settings->FontCopyright), "Copyright \u00A9 2024 Ann");
  EXPECT_EQ(settings->RunCounter, 42);
  EXPECT_FALSE(settings->FirstRun);
  EXPECT_EQ(settings->TemplatePrintMarginTop, 2.5);
  // Python wrote 120 without a decimal point, so this member also shows that a JSON integer is
  // accepted for a double.
  EXPECT_EQ(settings->FontGenerationScale, 120.0);
  EXPECT_EQ(settings->FirstRunDate, EncodeDateTime(2023, 1, 2, 3, 4, 5, 678));
  EXPECT_EQ(settings->TemplateGuideLineAscenderColor, 255);
  EXPECT_EQ(Show(settings->LastKnownFolderSaveFont), "/srv/f\u00F6nts");
  // The file holds only nine keys, and that alone does not make it a bad file.
  EXPECT_TRUE(settings->BadFileCopy().empty());
}

}  // namespace
}  // namespace glyphtide::testing
