/*
 * Checks ParseGenerateFontOptions on lists of the strings that follow the program name. The first
 * test compares the parsed fields with their defaults and then with given values; the second
 * expects faulty lists to be refused with the exact message.
 */
#include "generate_font_options.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace glyphtide {
namespace {

TEST(GenerateFontOptions, DefaultsAndEveryOption) {
  TGenerateFontOptions o;
  std::string error;
  // The shortest accepted list, an output and one page, so the checks below see what the parser
  // leaves alone.
  ASSERT_TRUE(ParseGenerateFontOptions({"out.ttf", "p1.png"}, o, error)) << error;
  EXPECT_EQ(o.TemplateName, u"Basic and Extended Characters");
  EXPECT_EQ(o.Threshold, -1);
  EXPECT_EQ(o.Filter, stNone);
  EXPECT_EQ(o.Scale, 100);
  EXPECT_EQ(o.FontName, u"My Handwriting");
  EXPECT_EQ(o.Style, fsfsRegular);
  EXPECT_FALSE(o.Copyright);
  EXPECT_TRUE(o.IncludeAccents);
  EXPECT_EQ(o.CellPauseMs, 0u);
  EXPECT_FALSE(o.FixedClocks);
  EXPECT_FALSE(o.Kerning);

  TGenerateFontOptions all;
  // The first text that belongs to no option is the output, the later ones are pages in their
  // order.
  ASSERT_TRUE(ParseGenerateFontOptions({"--template", "Basic Character Set", "--threshold", "170", "--filter",
                                        "extreme", "--scale", "125.5", "--name", "My Hand", "--style",
                                        "bold-italic", "--copyright", "(c) 2026 me", "--no-accents", "--cell-pause",
                                        "20", "--fixed-clocks", "--kerning", "font.ttf", "a.png", "b.tif"},
                                       all, error))
      << error;
  EXPECT_EQ(all.TemplateName, u"Basic Character Set");
  EXPECT_EQ(all.Threshold, 170);
  EXPECT_EQ(all.Filter, stExtreme);
  // 125.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(all.Scale, 125.5);
  EXPECT_EQ(all.FontName, u"My Hand");
  EXPECT_EQ(all.Style, fsfsBoldItalic);
  EXPECT_EQ(all.Copyright.value_or(u""), u"(c) 2026 me");
  EXPECT_FALSE(all.IncludeAccents);
  EXPECT_EQ(all.CellPauseMs, 20u);
  EXPECT_TRUE(all.FixedClocks);
  EXPECT_TRUE(all.Kerning);
  EXPECT_EQ(all.Output, "font.ttf");
  EXPECT_EQ(all.Pages, (std::vector<std::filesystem::path>{"a.png", "b.tif"}));
}

TEST(GenerateFontOptions, FaultsAreRefusedWithAMessage) {
  // Apart from the first, each list names an output and a page, so the message can be due only to
  // the option. 256 lies one above the range of --threshold, 20 lies below that of --scale, and
  // "Bold" shows that case counts.
  const struct {
    std::vector<std::string> Arguments;
    const char* Error;
  } cases[] = {
      {{"out.ttf"}, "an output file and at least one page are needed"},
      {{"--threshold", "256", "o.ttf", "p.png"}, "--threshold takes -1 or 0..255, not \"256\""},
      {{"--threshold", "$10", "o.ttf", "p.png"}, "--threshold takes -1 or 0..255, not \"$10\""},
      {{"--filter", "blur", "o.ttf", "p.png"}, "--filter takes none, smooth, super or extreme, not \"blur\""},
      {{"--scale", "20", "o.ttf", "p.png"}, "--scale takes a percentage 50..200, not \"20\""},
      {{"--scale", "1,5", "o.ttf", "p.png"}, "--scale takes a percentage 50..200, not \"1,5\""},
      {{"--style", "Bold", "o.ttf", "p.png"}, "--style takes regular, italic, bold or bold-italic, not \"Bold\""},
      {{"--name", "", "o.ttf", "p.png"}, "--name takes a text, not \"\""},
      {{"--fast", "o.ttf", "p.png"}, "unknown option --fast"},
      {{"o.ttf", "p.png", "--name"}, "--name needs a value"},
  };
  for (const auto& c : cases) {
    TGenerateFontOptions o;
    std::string error;
    EXPECT_FALSE(ParseGenerateFontOptions(c.Arguments, o, error)) << c.Error;
    EXPECT_EQ(error, c.Error);
  }
}

}  // namespace
}  // namespace glyphtide
