/*
 * Builds the lists of built-in sample texts, one for each product. Longer texts are constants,
 * character sets are generated from code point ranges, and multi-line texts are joined with CR LF.
 * BuiltInSamples picks the list, and TSampleList::RestoreDefaults moves its entries into a sample
 * list and selects the first, so the order of the entries matters.
 */
#include "services/sample_text_sets.h"

#include <initializer_list>

namespace glyphtide {

namespace {

constexpr char16_t kLineBreak[] = u"\r\n";

// Used in the lists of both products, so a change here shows in both.
constexpr char16_t kLoremIpsum[] =
    u"Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt ut labore et dolore "
    u"magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo "
    u"consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla "
    u"pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit anim id est "
    u"laborum.";

constexpr char16_t kSnowWhite[] =
    u"Once upon a time, in the middle of winter, a queen sat sewing at a window framed in black ebony and wished for "
    u"a daughter as white as snow, as red as blood and as black as the wood of the window frame. Soon afterwards she "
    u"had a little girl, Snow White, but the queen died, and the king took a beautiful and proud new wife who could "
    u"not bear anyone to be fairer than she. When the princess grew lovelier each year, her envious stepmother took "
    u"away her fine clothes and made her work in the kitchen as a maid.";

// The break goes in front of a line once there is text, so the result has none at its end. Empty
// lines at the start leave no trace.
TText Joined(std::initializer_list<TText> aLines) {
  TText text;
  for (const TText& line : aLines) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

// Both ends are included; a first code point above the last gives empty text.
TText Range(char32_t aFirst, char32_t aLast) {
  TText text;
  for (char32_t c = aFirst; c <= aLast; ++c) text += FromCodepoint(c);
  return text;
}

std::vector<TBuiltInSample> GlyphtideSamples() {
  const TText defaultText = Joined({
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      u"abcdefghijklmnopqrstuvwxyz",
      u"0123456789",
      u"!\"%&':;.,?+-~=\u00B1#",
      u"$\u20AC\u00A3\u00A2[](){}<>\\*/",
      u"\u2122@\u00A9\u00AE_|\u2022\u00A4\u00A7\u00B0\u00B6\u2020\u2021^",
  });
  return {{u"Default", defaultText},
          {u"Lorem Ipsum", kLoremIpsum},
          {u"Snow White", kSnowWhite},
          {u"Template Character Set", u"<TemplateCharacterSet>"}};
}

// Starts with a semicolon and then runs through the Greek block from U+0384 to U+03CE. A plain
// Range would not do, because U+038B, U+038D and U+03A2 are unassigned and have no character to
// show.
TText GreekSample() {
  TText text = u";";
  for (char32_t c = 0x0384; c <= 0x03CE; ++c) {
    if (c != 0x038B && c != 0x038D && c != 0x03A2) text += FromCodepoint(c);
  }
  return text;
}

std::vector<TBuiltInSample> RackmereSamples() {
  const TText pangrams = Joined({
      u"The quick brown fox jumps over the lazy dog.",
      u"Jackdaws love my big sphinx of quartz.",
      u"Cozy lummox gives smart squid who asks for job pen.",
      u"How razorback-jumping frogs can level six piqued gymnasts!",
      u"Pack my box with five dozen liquor jugs.",
  });
  // The 94 printable ASCII characters without the space, on four lines: signs up to the slash,
  // digits up to the at sign, capitals up to the backquote, and small letters up to the tilde.
  const TText ascii = Joined({Range(0x21, 0x2F), Range(0x30, 0x40), Range(0x41, 0x60), Range(0x61, 0x7E)});
  return {{u"Pangrams", pangrams},
          {u"ASCII Character Set", ascii},
          {u"Latin Extended A", Range(0x0100, 0x017F)},
          {u"Greek", GreekSample()},
          {u"Geometric Shapes", Range(0x25A0, 0x25E6)},
          {u"From Any to Zanily",
           u"Any Bloke Can Define Eternity Formally Given a Humongous Identity Juxtaposed with Klutzy  Libations "
           u"Meritoriously Notarized Openly in Portentous yet Quizzically Rambunctious Stupefying Tantrums Undulating "
           u"Visually While Xylophones Yammer Zanily."},
          {u"Lorem Ipsum", kLoremIpsum}};
}

}  // namespace

std::vector<TBuiltInSample> BuiltInSamples(TAppTarget aTarget) {
  switch (aTarget) {
    case atGlyphtide:
      return GlyphtideSamples();
    case atRackmere:
      return RackmereSamples();
  }
  // The enum has a fixed underlying type, so a converted integer can match neither case and ends
  // here.
  return {};
}

}  // namespace glyphtide
