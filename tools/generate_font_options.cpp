/*
 * Turns the command line of the font generator into its options. A table maps each option that
 * takes a value to a setter and a description of what it accepts; the setter converts, checks and
 * stores the text, and the description completes the error message when it refuses. Flags without
 * a value are handled before the table is consulted, and what is left over becomes the output file
 * followed by the pages. Parsing stops at the first error, with the options before it already
 * stored.
 */
#include "generate_font_options.h"

#include <functional>
#include <map>

#include "foundation/integer_text.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

const char* const kGenerateFontUsage =
    "usage: generate_font [--template NAME] [--threshold N] [--filter none|smooth|super|extreme]\n"
    "                     [--scale PERCENT] [--name TEXT] [--style regular|italic|bold|bold-italic]\n"
    "                     [--copyright TEXT] [--no-accents] [--cell-pause MS] [--fixed-clocks] [--kerning]\n"
    "                     OUTPUT.ttf PAGE...\n";

namespace {

// The bounds go to the parser with the text, so the callers can narrow the result to 32 bits
// without a check of their own.
bool ParseInteger(const std::string& aText, int64_t aMin, int64_t aMax, int64_t& aValue) {
  TIntegerTextFormat format;
  format.Hexadecimal = false;
  format.Min = aMin;
  format.Max = aMax;
  return TryParseIntegerText(FromUtf8(aText), format, aValue);
}

// Leaves aValue as it was when the text is not among the choices; the match is exact, capitals
// included.
template <class T>
bool Choose(const std::string& aText, const std::map<std::string, T>& aChoices, T& aValue) {
  const auto found = aChoices.find(aText);
  if (found == aChoices.end()) return false;
  aValue = found->second;
  return true;
}

}  // namespace

bool ParseGenerateFontOptions(const std::vector<std::string>& aArguments, TGenerateFontOptions& o,
                              std::string& aError) {
  using TSetter = std::function<bool(const std::string&)>;
  // The setters capture the options by reference and live only for this call. In the numeric ones
  // the comma expression stores the number after the checks have passed and yields true.
  const std::map<std::string, std::pair<TSetter, const char*>> valued = {
      {"--template", {[&](const std::string& v) { return !(o.TemplateName = FromUtf8(v)).empty(); }, "a name"}},
      {"--threshold",
       {[&](const std::string& v) {
          int64_t n;
          return ParseInteger(v, -1, 255, n) && (o.Threshold = int32_t(n), true);
        },
        "-1 or 0..255"}},
      {"--filter",
       {[&](const std::string& v) {
          return Choose<TSmoothType>(v, {{"none", stNone}, {"smooth", stSmooth}, {"super", stSuper},
                                         {"extreme", stExtreme}},
                                     o.Filter);
        },
        "none, smooth, super or extreme"}},
      {"--scale",
       {[&](const std::string& v) {
          double d;
          // With 250 the upper bound fails, Scale keeps its value and the message reads: --scale
          // takes a percentage 50..200, not "250".
          return TryInvariantStrToFloat(FromUtf8(v), d) && d >= 50 && d <= 200 && (o.Scale = d, true);
        },
        "a percentage 50..200"}},
      {"--name", {[&](const std::string& v) { return !(o.FontName = FromUtf8(v)).empty(); }, "a text"}},
      {"--style",
       {[&](const std::string& v) {
          return Choose<TFontSubfamilyStyle>(v, {{"regular", fsfsRegular}, {"italic", fsfsItalic},
                                                 {"bold", fsfsBold}, {"bold-italic", fsfsBoldItalic}},
                                             o.Style);
        },
        "regular, italic, bold or bold-italic"}},
      {"--copyright", {[&](const std::string& v) { return (o.Copyright = FromUtf8(v), true); }, "a text"}},
      {"--cell-pause",
       {[&](const std::string& v) {
          int64_t n;
          return ParseInteger(v, 0, 10000, n) && (o.CellPauseMs = uint32_t(n), true);
        },
        "milliseconds 0..10000"}},
  };
  std::vector<std::string> positional;
  for (size_t i = 0; i < aArguments.size(); ++i) {
    const std::string& a = aArguments[i];
    if (a == "--no-accents") {
      o.IncludeAccents = false;
      continue;
    }
    if (a == "--fixed-clocks") {
      o.FixedClocks = true;
      continue;
    }
    if (a == "--kerning") {
      o.Kerning = true;
      continue;
    }
    const auto option = valued.find(a);
    if (option == valued.end()) {
      // A single "-" is too short to be an option and counts as a file name.
      if (a.size() > 1 && a[0] == '-') {
        aError = "unknown option " + a;
        return false;
      }
      positional.push_back(a);
      continue;
    }
    if (i + 1 >= aArguments.size()) {
      aError = a + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it begins with, which lets "--threshold -1"
    // work. Advancing i here keeps the loop from reading it again as an option.
    const std::string& value = aArguments[++i];
    if (!option->second.first(value)) {
      aError = a + " takes " + option->second.second + ", not \"" + value + "\"";
      return false;
    }
  }
  if (positional.size() < 2) {
    aError = "an output file and at least one page are needed";
    return false;
  }
  // Options may stand between the file names, since only the order of the positional ones matters:
  // "out.ttf --kerning a.png b.png" gives the output out.ttf and two pages.
  o.Output = positional[0];
  o.Pages.assign(positional.begin() + 1, positional.end());
  return true;
}

}  // namespace glyphtide
