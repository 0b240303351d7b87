/*
 * Checks the registry of OpenType script tags and the functions around it: from Unicode script
 * names to tags, from tags to names, v.2 tags, neutral scripts, combining and writing direction.
 * Fixed tables cover the special cases. Two wider tests take the script names from the system's
 * Unicode data file, and one of them compares the answers with those of fontTools, which a
 * generated Python script prints as lines that are parsed back here. The small special values,
 * such as cScriptNone and cScriptCommon, share a type with the real tags, so many checks make sure
 * the two are not mixed up.
 */
#include "fontdata/ot_scripts.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// The array of five takes only literals of four characters plus the ending NUL, so a tag of the
// wrong length does not compile. Short tags have to be padded with blanks, as in "nko ".
TOpenTypeScriptTag Script(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }

// For tags known only at run time. A text that is no valid tag is recorded as a failure of the
// running test.
TOpenTypeScriptTag ScriptFromText(const std::string& aTag) {
  TOpenTypeScriptTag tag;
  EXPECT_TRUE(StringToTag(FromLatin1(aTag), tag)) << aTag;
  return tag;
}

std::string Describe(TOpenTypeScriptTag aScript) {
  // The special values are small numbers with no readable characters, so they are printed as
  // numbers.
  if (aScript.Signature <= 8) return "value " + std::to_string(aScript.Signature);
  return "'" + aScript.ToAnsiString2() + "'";
}

struct TUnicodeScriptCase {
  TText Name;
  TOpenTypeScriptTag Expected;
};

// Names in the registry match whatever their case and with or without underscores. The special
// names and those of the fallback list match only as written, which is why "common" and
// "canadian_aboriginal" give cScriptNone. Hiragana and Katakana share one tag.
TEST(OTScripts, UnicodeScriptNamesGiveTheirValues) {
  const TUnicodeScriptCase cases[] = {
      {u"Latin", Script("latn")},
      {u"latin", Script("latn")},
      {u"LATIN", Script("latn")},
      {u"Old_Italic", Script("ital")},
      {u"OldItalic", Script("ital")},
      {u"Nko", Script("nko ")},
      {u"Phags_Pa", Script("phag")},
      {u"Tai_Tham", Script("lana")},
      {u"Katakana", Script("kana")},
      {u"Hiragana", Script("kana")},
      {u"SignWriting", Script("sgnw")},
      {u"Nushu", Script("nshu")},
      {u"Yi", Script("yi  ")},
      {u"Han", Script("hani")},
      {u"Meetei_Mayek", Script("mtei")},
      {u"Kharoshthi", Script("khar")},
      {u"Old_Persian", Script("xpeo")},
      {u"Old_Turkic", Script("orkh")},
      {u"Mandaic", Script("mand")},
      {u"Cypriot", Script("cprt")},
      {u"Ugaritic", Script("ugar")},
      // Old Indic scripts give their v.2 tags, except Oriya.
      {u"Devanagari", Script("dev2")},
      {u"Bengali", Script("bng2")},
      {u"Gujarati", Script("gjr2")},
      {u"Gurmukhi", Script("gur2")},
      {u"Kannada", Script("knd2")},
      {u"Malayalam", Script("mlm2")},
      {u"Myanmar", Script("mym2")},
      {u"Tamil", Script("tml2")},
      {u"Telugu", Script("tel2")},
      {u"Oriya", Script("orya")},
      {u"Odia", Script("ory2")},
      // Rows match by their run-together display name too.
      {u"Bengali_v_2", Script("bng2")},
      {u"Default", Script("DFLT")},
      // Registered scripts whose Unicode names differ from the registry's
      // and that the fallback list gives the value of a script without a tag.
      {u"Canadian_Aboriginal", cScriptWithoutOTTag},
      {u"Cuneiform", cScriptWithoutOTTag},
      {u"canadian_aboriginal", cScriptNone},
      // Special values.
      {u"Common", cScriptCommon},
      {u"Inherited", cScriptInherited},
      {u"common", cScriptNone},
      {u"inherited", cScriptNone},
      // Unicode scripts without a registry row or a fallback entry.
      {u"Kawi", cScriptNone},
      {u"Nag_Mundari", cScriptNone},
      {u"Unknown", cScriptNone},
      {u"", cScriptNone},
      {u"_", cScriptNone},
      {u"Lat\u00EDn", cScriptNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeScriptToOTScriptTag(c.Name), c.Expected)
        << Show(c.Name) << " gave " << Describe(UnicodeScriptToOTScriptTag(c.Name));
  }
}

// The names of Debian's Unicode script property file, in file order.
std::vector<std::string> DebianScriptNames() {
  // If the file cannot be opened, the loop does not run and the list stays empty; the callers
  // therefore check its size before they use it.
  std::ifstream file("/usr/share/unicode/Scripts.txt");
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::string line;
  while (std::getline(file, line)) {
    // Drops the comment at the end of the line; a line without one is kept whole. A line such as
    // "0041..005A ; Latin # L&" ends up as "Latin".
    line = line.substr(0, line.find('#'));
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    std::string name = line.substr(semicolon + 1);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t\r") + 1);
    // A script has many ranges and so many lines. The set drops the repeats while the vector keeps
    // the order of first appearance.
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

TEST(OTScripts, EveryDebianUnicodeScriptGivesATagOrASpecialValue) {
  const auto names = DebianScriptNames();
  // Without this check an unreadable file would let the loop below pass with nothing tested.
  ASSERT_GT(names.size(), 150u) << "no usable /usr/share/unicode/Scripts.txt";
  for (const auto& name : names) {
    const TOpenTypeScriptTag script = UnicodeScriptToOTScriptTag(FromLatin1(name));
    SCOPED_TRACE(name + " gave " + Describe(script));
    if (name == "Common") {
      EXPECT_EQ(script, cScriptCommon);
    } else if (name == "Inherited") {
      EXPECT_EQ(script, cScriptInherited);
    } else if (name == "Canadian_Aboriginal" || name == "Cuneiform") {
      EXPECT_EQ(script, cScriptWithoutOTTag);
    } else if (name == "Kawi" || name == "Nag_Mundari") {
      EXPECT_EQ(script, cScriptNone);
    } else {
      EXPECT_TRUE(ScriptTagExists(script));
      // The row for DFLT is in the registry too, so existence alone would not show that the name
      // found a script of its own.
      EXPECT_NE(script, cDefaultScriptTag);
    }
  }
}

// One line per Unicode script name and per registry row: kind, the name or
// tag asked about, fontTools' script code or "-", the script's name as
// Scripts.txt writes it and its OpenType tags, separated by tabs.
std::string FontToolsScriptsScript(const std::vector<std::string>& aNames) {
  // Each name and each tag has to print exactly one line, even when fontTools does not know it,
  // because the caller compares the number of lines with the number of questions.
  std::ostringstream script;
  script << "from fontTools import unicodedata as u\n"
            "from fontTools.unicodedata import Scripts\n"
            "names = [";
  for (const auto& name : aNames) script << "'" << name << "',";
  script << "]\ntags = [";
  // The tag 'kana' has two rows and is asked about twice, so the lines can be counted against the
  // rows.
  for (const auto& row : ScriptRegistry()) script << "'" << row.Script.ToAnsiString2() << "',";
  script << "]\n"
            "def show(kind, key, code):\n"
            "    if code is None:\n"
            "        print(kind, key, '-', '-', '-', sep='\\t')\n"
            "    else:\n"
            "        print(kind, key, code, Scripts.NAMES[code], ','.join(u.ot_tags_from_script(code)), sep='\\t')\n"
            "for n in names:\n"
            "    show('name', n, u.script_code(n, None))\n"
            "for t in tags:\n"
            "    show('tag', t, u.ot_tag_to_script(t))\n";
  return script.str();
}

struct TFontToolsLine {
  std::string Kind, Key, Code, Name;
  std::vector<std::string> Tags;
};

std::vector<TFontToolsLine> ParseFontToolsLines(const std::string& aOutput) {
  std::vector<TFontToolsLine> lines;
  std::istringstream in(aOutput);
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Splits at the tabs; the field behind the last tab is added after the loop.
    for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(text.substr(start, tab - start));
    }
    fields.push_back(text.substr(start));
    // Lines of another shape are dropped without a message, but a dropped answer still shows up in
    // the line count of the caller.
    if (fields.size() != 5) continue;
    TFontToolsLine line{fields[0], fields[1], fields[2], fields[3], {}};
    std::istringstream tags(fields[4]);
    for (std::string tag; std::getline(tags, tag, ',');) line.Tags.push_back(tag);
    lines.push_back(line);
  }
  return lines;
}

// Our answer for a Unicode script agrees with fontTools' first tag for it
// (the v.2 tag of an Indic script); Oriya keeps its first tag 'orya', which
// fontTools lists second; Canadian_Aboriginal and Cuneiform give 4, and
// scripts without a registry row 0.
void ExpectAgreesWithFontTools(const TFontToolsLine& aLine) {
  // Asks by the name that fontTools gives, not by the key. A tag line thus checks the way back,
  // from the tag to its Unicode script and from there to our tag.
  const TOpenTypeScriptTag ours = UnicodeScriptToOTScriptTag(FromLatin1(aLine.Name));
  SCOPED_TRACE(aLine.Kind + " " + aLine.Key + ": " + aLine.Name + " gave " + Describe(ours));
  if (aLine.Code == "Zyyy" || aLine.Code == "Zinh") {
    EXPECT_TRUE(IsNeutralScript(ours));
    // cScriptNone is neutral as well, so the check above would also accept a name that was not
    // found.
    EXPECT_NE(ours, cScriptNone);
    return;
  }
  // Registered, but given the value of a script without a tag.
  if (aLine.Name == "Canadian_Aboriginal" || aLine.Name == "Cuneiform") {
    EXPECT_EQ(aLine.Tags, (std::vector<std::string>{aLine.Name == "Cuneiform" ? "xsux" : "cans"}));
    // The tag of these two is in the registry, and still the answer is the value for a script
    // without a tag.
    EXPECT_TRUE(ScriptTagExists(ScriptFromText(aLine.Tags.front())));
    EXPECT_EQ(ours, cScriptWithoutOTTag);
    return;
  }
  bool registered = false;
  // One registered tag is enough, since a script can have an old tag and a v.2 tag.
  for (const auto& tag : aLine.Tags) registered = registered || ScriptTagExists(ScriptFromText(tag));
  if (!registered) {
    EXPECT_EQ(ours, cScriptNone);
    return;
  }
  ASSERT_FALSE(aLine.Tags.empty());
  if (aLine.Name == "Oriya") {
    EXPECT_EQ(aLine.Tags, (std::vector<std::string>{"ory2", "orya"}));
    EXPECT_EQ(ours, Script("orya"));
  } else {
    EXPECT_EQ(ours, ScriptFromText(aLine.Tags.front()));
  }
}

TEST(OTScripts, AgreesWithFontToolsForEveryScript) {
  const auto names = DebianScriptNames();
  ASSERT_GT(names.size(), 150u);
  std::string output;
  ASSERT_EQ(testing::RunPython(FontToolsScriptsScript(names), output), 0) << output;
  const auto lines = ParseFontToolsLines(output);
  // One line per question; a lost or extra line would otherwise leave a script unchecked
  // unnoticed.
  ASSERT_EQ(lines.size(), names.size() + ScriptRegistry().size());

  std::set<std::string> withoutUnicodeScript;
  for (const auto& line : lines) {
    if (line.Kind == "name") {
      ASSERT_NE(line.Code, "-") << "fontTools does not know " << line.Key;
      // Both sources have to spell the name alike, or the comparison that follows would ask about
      // another script.
      EXPECT_EQ(line.Name, line.Key);
      ExpectAgreesWithFontTools(line);
    } else if (line.Code == "-") {
      withoutUnicodeScript.insert(line.Key);
    } else {
      ExpectAgreesWithFontTools(line);
    }
  }
  // Registry rows that name no Unicode script.
  EXPECT_EQ(withoutUnicodeScript, (std::set<std::string>{"DFLT", "byzm", "math", "musc"}));
}

TEST(OTScripts, IndicTagsToV2) {
  const std::pair<const char*, const char*> v2[] = {
      {"beng", "bng2"}, {"deva", "dev2"}, {"gujr", "gjr2"}, {"guru", "gur2"}, {"knda", "knd2"},
      {"mlym", "mlm2"}, {"mymr", "mym2"}, {"orya", "ory2"}, {"taml", "tml2"}, {"telu", "tel2"},
  };
  for (const auto& [old, next] : v2) {
    EXPECT_EQ(IndicScriptTagToV2(ScriptFromText(old)), ScriptFromText(next)) << old;
    // A v.2 tag maps to itself, so applying the function twice does no harm.
    EXPECT_EQ(IndicScriptTagToV2(ScriptFromText(next)), ScriptFromText(next)) << next;
  }
  EXPECT_EQ(IndicScriptTagToV2(Script("latn")), Script("latn"));
  // Tags without a v.2 form come back unchanged, and so do the special values.
  EXPECT_EQ(IndicScriptTagToV2(Script("sinh")), Script("sinh"));
  EXPECT_EQ(IndicScriptTagToV2(cScriptCommon), cScriptCommon);
}

TEST(OTScripts, NamesAndTrimmedText) {
  EXPECT_EQ(ScriptTagToName(Script("latn")), u"Latin");
  EXPECT_EQ(ScriptTagToName(Script("kana")), u"Hiragana");  // the first of its two rows
  // The display name keeps its accented letter, unlike the match name of the same row.
  EXPECT_EQ(ScriptTagToName(Script("nshu")), u"N\u00FCshu");
  EXPECT_EQ(ScriptTagToName(Script("mand")), u"Mandaic, Mandaean");
  EXPECT_EQ(ScriptTagToName(Script("DFLT")), u"Default");
  EXPECT_EQ(ScriptTagToName(Script("dev2")), u"Devanagari v.2");
  EXPECT_EQ(ScriptTagToName(Script("zyyy")), u"Unknown");
  // Tags are compared exactly, so capital letters make another tag.
  EXPECT_EQ(ScriptTagToName(Script("LATN")), u"Unknown");
  EXPECT_EQ(ScriptTagToName(cScriptCommon), u"Unknown");

  EXPECT_EQ(OTTagToTrimmedString(Script("DFLT")), u"DFLT");
  EXPECT_EQ(OTTagToTrimmedString(Script("dev2")), u"dev2");
  EXPECT_EQ(OTTagToTrimmedString(Script("lao ")), u"lao");
  EXPECT_EQ(OTTagToTrimmedString(Script("yi  ")), u"yi");
  // Blanks are cut at both ends, and a special value gives an empty text instead of its control
  // characters.
  EXPECT_EQ(OTTagToTrimmedString(Script(" ab ")), u"ab");
  EXPECT_EQ(OTTagToTrimmedString(cScriptNone), u"");
  EXPECT_EQ(OTTagToTrimmedString(cScriptCommon), u"");
}

TEST(OTScripts, KnownTags) {
  EXPECT_TRUE(ScriptTagExists(Script("DFLT")));
  EXPECT_TRUE(IsKnownScriptTag(Script("latn")));
  EXPECT_TRUE(IsKnownScriptTag(Script("nko ")));
  EXPECT_FALSE(IsKnownScriptTag(Script("zyyy")));
  EXPECT_FALSE(ScriptTagExists(Script("dflt")));
  // Short tags are filled up with blanks; the same letters with a zero byte at the end are a
  // different tag.
  EXPECT_FALSE(ScriptTagExists(Script("nko\0")));
  for (const auto value : {cScriptNone, cScriptCommon, cScriptInherited, cScriptWithoutOTTag, cScriptMixed}) {
    EXPECT_FALSE(ScriptTagExists(value)) << value.Signature;
    TOpenTypeScriptTag parsed;
    EXPECT_FALSE(StringToTag(value.ToString(), parsed)) << value.Signature;  // no special value is a valid tag
  }
}

TEST(OTScripts, NeutralScriptsAndCombining) {
  EXPECT_TRUE(IsNeutralScript(cScriptNone));
  EXPECT_TRUE(IsNeutralScript(cScriptCommon));
  EXPECT_TRUE(IsNeutralScript(cScriptInherited));
  EXPECT_FALSE(IsNeutralScript(cScriptWithoutOTTag));
  EXPECT_FALSE(IsNeutralScript(cScriptMixed));
  EXPECT_FALSE(IsNeutralScript(Script("latn")));

  const TOpenTypeScriptTag latn = Script("latn"), grek = Script("grek");
  // cScriptNone gives way to the other side, and a neutral script gives way to a real one. Common
  // wins over Inherited in either order. Two different real scripts give cScriptMixed, which then
  // stays whatever real script is added. cScriptWithoutOTTag counts as a real script: with 'latn'
  // it gives mixed, with Common it stays itself.
  const struct {
    TOpenTypeScriptTag A, B, Expected;
  } cases[] = {
      {cScriptCommon, cScriptInherited, cScriptCommon},
      {cScriptInherited, cScriptCommon, cScriptCommon},
      {latn, grek, cScriptMixed},
      {cScriptMixed, latn, cScriptMixed},
      {latn, cScriptMixed, cScriptMixed},
      {cScriptNone, cScriptNone, cScriptNone},
      {cScriptNone, latn, latn},
      {grek, cScriptNone, grek},
      {cScriptInherited, latn, latn},
      {latn, cScriptInherited, latn},
      {cScriptCommon, latn, latn},
      {latn, cScriptCommon, latn},
      {cScriptNone, cScriptInherited, cScriptInherited},
      {latn, latn, latn},
      {cScriptWithoutOTTag, latn, cScriptMixed},
      {cScriptWithoutOTTag, cScriptCommon, cScriptWithoutOTTag},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombineScripts(c.A, c.B), c.Expected) << Describe(c.A) << " + " << Describe(c.B);
  }
}

TEST(OTScripts, WritingDirection) {
  // The keys have to match the four-character text of the tag, so 'nko ' needs its blank. The loop
  // runs over the whole registry, so a new right-to-left script has to be added here too.
  const std::set<std::string> rightToLeft = {"adlm", "arab", "hebr", "mand", "nko ", "samr", "syrc", "thaa"};
  for (const auto& row : ScriptRegistry()) {
    const bool rtl = rightToLeft.count(row.Script.ToAnsiString2()) > 0;
    SCOPED_TRACE(row.Script.ToAnsiString2());
    EXPECT_EQ(IsRightToLeftScript(row.Script), rtl);
    // Direction 0 accepts scripts that run left to right and 1 those that run right to left; the
    // values 2 and 255 accept both.
    EXPECT_EQ(ScriptMatchesDirection(row.Script, 0), !rtl);
    EXPECT_EQ(ScriptMatchesDirection(row.Script, 1), rtl);
    EXPECT_TRUE(ScriptMatchesDirection(row.Script, 2));
    EXPECT_TRUE(ScriptMatchesDirection(row.Script, 255));
  }
  EXPECT_FALSE(IsRightToLeftScript(Script("ARAB")));
  EXPECT_FALSE(IsRightToLeftScript(cScriptCommon));
  // A neutral script is not right-to-left and so matches direction 0.
  EXPECT_TRUE(ScriptMatchesDirection(cScriptCommon, 0));
}

// The match name is the display name's words run together, each beginning
// with a capital letter, ASCII letters and digits only.
std::string RunTogether(TTextView aName) {
  std::string result;
  bool wordStart = true;
  for (const char16_t c : aName) {
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    // Anything but an ASCII letter or digit is left out and starts a new word, even in the middle
    // of one: the apostrophe in "N'Ko" makes the K a word start, and "v.2" becomes "V2".
    if (!alnum) {
      wordStart = true;
      continue;
    }
    result.push_back(char(wordStart ? AsciiUpper(c) : c));
    wordStart = false;
  }
  return result;
}

TEST(OTScripts, RegistryRows) {
  const auto rows = ScriptRegistry();
  // A row added to the registry changes this number and the number of distinct tags below.
  ASSERT_EQ(rows.size(), 174u);
  EXPECT_EQ(rows.front().Script, Script("adlm"));
  EXPECT_EQ(rows.back().Script, Script("zanb"));
  std::set<uint32_t> tags;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Script.ToAnsiString2());
    tags.insert(row.Script.Signature);
    TOpenTypeScriptTag parsed;
    EXPECT_TRUE(StringToTag(row.Script.ToString(), parsed));
    // The text of a tag, with its blanks, has to parse back to the same tag.
    EXPECT_EQ(parsed, row.Script);
    // The accented letter in the display name of 'nshu' would count as a break and give "NShu", so
    // that row has its match name spelled out.
    EXPECT_EQ(row.MatchName, row.Script == Script("nshu") ? "Nushu" : RunTogether(row.Name));
  }
  EXPECT_EQ(tags.size(), 173u);  // 'kana' twice
  EXPECT_EQ(RunTogether(u"N'Ko"), "NKo");
  EXPECT_EQ(RunTogether(u"Bengali v.2"), "BengaliV2");
}

}  // namespace
}  // namespace glyphtide
