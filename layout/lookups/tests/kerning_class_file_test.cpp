// Kerning class definition files: columns, sides, members by character, by
// code point and by earlier class, strict mode's messages, the writer's
// round trip and hostile files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "foundation/streams.h"
#include "layout/lookups/kerning_class_file.h"

namespace glyphtide {
namespace {

// Glyph i + 1 maps the i-th character of "ocelAab@$," and U+1F600.
struct TClassFileFont {
  TFontContainer font;
  TClassFileFont() {
    const std::u32string characters = U"ocelAab@$,\U0001F600";
    // The text holds eleven characters, U+1F600 being a single char32_t, so the font gets twelve
    // glyphs: 'o' is glyph 1, U+1F600 glyph 11, and glyph 0 stays unmapped.
    font.SetGlyphCount(static_cast<int32_t>(characters.size()) + 1);
    for (size_t i = 0; i < characters.size(); ++i) font.AddCharacter(characters[i], static_cast<int32_t>(i) + 1);
  }
  TGlyphContainer* Glyph(char32_t aCodePoint) {
    TGlyphContainer* glyph = nullptr;
    font.GlyphByCodepoint(aCodePoint, glyph);
    return glyph;
  }
};

// The length is passed explicitly, so texts with zero bytes, such as the UTF-16 ones, arrive
// whole. The stream is rewound because writing leaves its position behind the last byte.
void Load(TFontKerningClasses& aClasses, const std::string& aBytes) {
  TMemoryStream stream;
  stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  stream.SetPosition(0);
  aClasses.LoadFromStream(stream);
}

// Copied into a vector so that EXPECT_EQ compares the members one by one, as glyph pointers and in
// order.
std::vector<TGlyphContainer*> GlyphsOf(const TFontKerningClass& aClass) {
  return std::vector<TGlyphContainer*>(aClass.Glyphs().begin(), aClass.Glyphs().end());
}

TEST(KerningClassFile, ALineNamesSideAndMembersInOrder) {
  TClassFileFont f;
  TFontKerningClasses classes(&f.font);
  // The comment and the blank line give no class. The last semicolon matters: it opens the empty
  // fourth column that the format expects. $0041 is a hexadecimal code point, here 'A'.
  Load(classes, "# comment\n\nBowl;l;o,c,e,$0041;\n");
  ASSERT_EQ(classes.Count(), 1);
  const TFontKerningClass& bowl = *classes.First();
  EXPECT_EQ(bowl.Name(), u"Bowl");
  EXPECT_EQ(bowl.Direction(), fkdLeft);
  EXPECT_EQ(GlyphsOf(bowl), (std::vector{f.Glyph('o'), f.Glyph('c'), f.Glyph('e'), f.Glyph('A')}));
}

TEST(KerningClassFile, OnlyExactLettersSelectASide) {
  struct TCase {
    const char* fLine;
    TFontKernDirection fDirection;
  };
  // Either case of l or r selects a side. A blank next to the letter, another letter or an empty
  // column gives fkdBoth.
  const TCase cases[] = {{"K;l;a,b;", fkdLeft}, {"K;L;a,b;", fkdLeft}, {"K;r;a,b;", fkdRight},
                         {"K;R;a,b;", fkdRight}, {"K;x;a,b;", fkdBoth}, {"K;;a,b;", fkdBoth},
                         {"K; L;a,b;", fkdBoth}, {"K;l ;a,b;", fkdBoth}};
  for (const TCase& c : cases) {
    TClassFileFont f;
    TFontKerningClasses classes(&f.font);
    Load(classes, c.fLine);
    ASSERT_EQ(classes.Count(), 1) << c.fLine;
    EXPECT_EQ(classes.First()->Direction(), c.fDirection) << c.fLine;
  }
}

TEST(KerningClassFile, MembersSplitAtCommasAndBlanks) {
  struct TCase {
    const char* fMembers;
    std::u32string fExpected;  // empty: no class
    bool fDefined;
  };
  // The first member decides more than the later ones: the unmapped 'z' in front costs the whole
  // class, while behind 'a' it is merely skipped. Items of several characters are passed over even
  // in front. A lone 'a' defines no class, yet an empty column defines an empty one. $110000 lies
  // just past the last Unicode code point, and a bare $ stands for itself.
  const TCase cases[] = {
      {"a b", U"ab", true},          {"a,b", U"ab", true},        {"a , b", U"ab", true},
      {"a", U"", false},             {"", U"", true},             {"z,a,b", U"", false},
      {"a,z,b", U"ab", true},        {"a,a,b", U"ab", true},      {"\"a,b\",a,b", U"ab", true},
      {"$41,$zz,b", U"Ab", true},    {"a,$110000,b", U"ab", true}, {"\xF0\x9F\x98\x80,a", U"\U0001F600a", true},
      {"ab,a,b", U"ab", true},       {"\"a,b", U"", false},       {"$,@", U"$@", true},
  };
  for (const TCase& c : cases) {
    TClassFileFont f;
    TFontKerningClasses classes(&f.font);
    Load(classes, std::string("K;;") + c.fMembers + ";");
    // Asserted before First() is used, since the undefined cases leave the list empty.
    ASSERT_EQ(classes.Count(), c.fDefined ? 1 : 0) << c.fMembers;
    if (!c.fDefined) continue;
    std::vector<TGlyphContainer*> expected;
    for (const char32_t cp : c.fExpected) expected.push_back(f.Glyph(cp));
    EXPECT_EQ(GlyphsOf(*classes.First()), expected) << c.fMembers;
  }
}

TEST(KerningClassFile, SubClassesNameEarlierLinesOnly) {
  TClassFileFont f;
  TFontKerningClasses classes(&f.font);
  // Early refers to Bowl one line too soon, and as its first member, so the line gives no class
  // and Bowl becomes item 0. In After the unknown name stands behind 'a', so only that member is
  // lost.
  Load(classes, "Early;;@Bowl,a,b;\nBowl;l;o,c;\nLate;;@Bowl,a,b;\nAfter;;a,@Nothing,b;\n");
  ASSERT_EQ(classes.Count(), 3);
  EXPECT_EQ(classes.Items(0)->Name(), u"Bowl");
  const TFontKerningClass& late = *classes.Items(1);
  ASSERT_EQ(late.SubClasses().Count(), 1);
  EXPECT_EQ(late.SubClasses().First(), classes.Items(0));
  // Only a and b are counted: the glyphs o and c of Bowl are reached through the sub-class and are
  // not copied into Late.
  EXPECT_EQ(late.Glyphs().Count(), 2);
  EXPECT_EQ(classes.Items(2)->SubClasses().Count(), 0);
  EXPECT_EQ(classes.Items(2)->Glyphs().Count(), 2);
  // The sub-class list does not own: the classes are freed once.
  EXPECT_FALSE(late.SubClasses().OwnsObjects());
}

TEST(KerningClassFile, FormatProblemsAreSkippedOrRaisedWithTheLineNumber) {
  struct TCase {
    const char* fText;
    const char16_t* fMessage;
  };
  const TCase cases[] = {
      {"# one\nA;l;a,b\n", u"Line 2 does not contain the right amount of columns (3 found 4 expected)"},
      {"A;l;a,b;;\n", u"Line 1 does not contain the right amount of columns (5 found 4 expected)"},
      {"\n\nA;l;a,$zz,b;\n", u"Invalid unicode value \"$zz\" on line 3"},
      {"A;l;a,,b;\n", u"Invalid fileformat! Empty item in members on line 1"},
      {"A;l;a,b,;\n", u"Invalid fileformat! Empty item in members on line 1"},
      {"A;l;$FFFFFFFFFFFF,a,b;\n", u"Invalid unicode value \"$FFFFFFFFFFFF\" on line 1"},
  };
  for (const TCase& c : cases) {
    TClassFileFont lenient;
    TFontKerningClasses skipped(&lenient.font);
    // A good line goes in front, so the count shows that a bad line does not cost the classes
    // before it. Whether the bad line itself still gives a class is left open by EXPECT_GE.
    Load(skipped, std::string("First;;a,b;\n") + c.fText);
    EXPECT_GE(skipped.Count(), 1) << c.fText;

    TClassFileFont f;
    TFontKerningClasses strict(&f.font);
    strict.SetStrict(true);
    try {
      // Loaded without the extra first line, so that the line numbers agree with the messages and
      // the list must stay empty.
      Load(strict, c.fText);
      ADD_FAILURE() << "no error for " << c.fText;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.fMessage);
    }
    EXPECT_EQ(strict.Count(), 0) << c.fText;
  }
}

TEST(KerningClassFile, StrictModeKeepsTheClassesBeforeTheError) {
  TClassFileFont f;
  TFontKerningClasses classes(&f.font);
  classes.SetStrict(true);
  EXPECT_THROW(Load(classes, "A;;a,b;\nB;;a,,b;\nC;;a,b;\n"), Exception);
  ASSERT_EQ(classes.Count(), 1);
  EXPECT_EQ(classes.First()->Name(), u"A");
}

TEST(KerningClassFile, ByteOrderMarksChooseTheEncoding) {
  // The lengths are given because the texts contain zero bytes, at which a plain C string would
  // end: two bytes of mark and seven characters of two bytes make 16.
  const std::string utf16le("\xFF\xFE" "K\0;\0;\0a\0,\0b\0;\0", 16);
  const std::string utf16be("\xFE\xFF" "\0K\0;\0;\0a\0,\0b\0;", 16);
  for (const std::string& text : {std::string("\xEF\xBB\xBFK;;a,b;"), utf16le, utf16be}) {
    TClassFileFont f;
    TFontKerningClasses classes(&f.font);
    Load(classes, text);
    ASSERT_EQ(classes.Count(), 1);
    // A mark taken for text would show up as an extra character in front of the name.
    EXPECT_EQ(classes.First()->Name(), u"K");
    EXPECT_EQ(classes.First()->Glyphs().Count(), 2);
  }
}

TEST(KerningClassFile, SavedClassesReadBackEqual) {
  TClassFileFont f;
  TFontKerningClasses classes(&f.font);
  // Signs lists '@', '$' and the comma by code point, characters that have a meaning of their own
  // in a member list. The other lines cover a quoted name with a blank, a sub-class and a class
  // without members.
  Load(classes, "Bowl;l;o,c,e;\nSigns;r;$40,$24,$2C,\xF0\x9F\x98\x80;\n\"Odd name\";;@Bowl,a;\nNone;;;\n");
  ASSERT_EQ(classes.Count(), 4);
  const TText text = classes.SaveToText();
  TMemoryStream stream;
  classes.SaveToStream(stream);
  stream.SetPosition(0);
  // Built on the same font, so the glyph pointers of both lists can be compared directly.
  TFontKerningClasses back(&f.font);
  back.LoadFromStream(stream);
  ASSERT_EQ(back.Count(), classes.Count()) << ToUtf8(text);
  for (int32_t i = 0; i < classes.Count(); ++i) {
    const TFontKerningClass& a = *classes.Items(i);
    const TFontKerningClass& b = *back.Items(i);
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Direction(), b.Direction());
    EXPECT_EQ(GlyphsOf(a), GlyphsOf(b)) << ToUtf8(a.Name());
    ASSERT_EQ(a.SubClasses().Count(), b.SubClasses().Count());
    // Sub-classes are different objects in the two lists, so their positions are compared instead
    // of their pointers.
    for (int32_t s = 0; s < a.SubClasses().Count(); ++s)
      EXPECT_EQ(classes.IndexOf(a.SubClasses().Items(s)), back.IndexOf(b.SubClasses().Items(s)));
  }
}

TEST(KerningClassFile, AClassThatCannotBeWrittenRaisesBeforeAnyByte) {
  TClassFileFont f;
  TFontKerningClasses classes(&f.font);
  Load(classes, "Bowl;l;o,c;\n");
  auto bad = std::make_unique<TFontKerningClass>();
  bad->SetName(u"semi;colon");
  // The bad class comes last, behind one that can be written. An empty stream therefore shows that
  // the names are checked before Bowl is written.
  classes.Add(std::move(bad));
  TMemoryStream stream;
  EXPECT_THROW(classes.SaveToStream(stream), Exception);
  EXPECT_EQ(stream.Size(), 0);
}

TEST(KerningClassFile, HostileFilesEndCleanlyAndQuickly) {
  std::vector<std::string> files;
  // One member of ten million characters; the next file has two million members that name just two
  // glyphs.
  files.push_back("K;;" + std::string(10'000'000, 'a') + ";");
  {
    std::string members;
    for (int i = 0; i < 1'000'000; ++i) members += "a,b ";
    files.push_back("K;;" + members + ";");
  }
  files.push_back(std::string(100'000, ';'));
  files.push_back("K;;$FFFFFFFFFFFF,$-1,$,@;");
  files.push_back("@");
  // Twenty bytes: the mark and nine UTF-16 units, of which the fourth is 0xD800. The file after it
  // has the same surrogate as three UTF-8 bytes in the name column.
  files.push_back(std::string("\xFF\xFE" "K\0;\0;\0\x00\xD8,\0a\0,\0b\0;\0", 20));  // a lone surrogate
  files.push_back("\xED\xA0\x80;;a,b;");
  files.push_back("\xEF\xBB\xBF");
  files.push_back("\xFF\xFE");
  {
    std::string chain = "C0;;a,b;\n";
    // Each class names the one before it, as in "C1;;@C0,a;", which makes a chain 10,000 deep.
    for (int i = 1; i < 10'000; ++i) chain += "C" + std::to_string(i) + ";;@C" + std::to_string(i - 1) + ",a;\n";
    files.push_back(chain);
  }
  for (const std::string& file : files) {
    TClassFileFont f;
    TFontKerningClasses classes(&f.font);
    EXPECT_NO_THROW(Load(classes, file));
    // The font maps eleven characters, so a class that holds each glyph once cannot have more,
    // however long its member list is.
    for (const TFontKerningClass* item : classes) EXPECT_LE(item->Glyphs().Count(), 11);
  }
  TClassFileFont f;
  TFontKerningClasses chain(&f.font);
  // Relies on the chain being the last file added above; a file pushed behind it would break the
  // checks that follow.
  Load(chain, files.back());
  ASSERT_EQ(chain.Count(), 10'000);
  EXPECT_EQ(chain.Last()->SubClasses().First(), chain.Items(9'998));
  TMemoryStream saved;
  chain.SaveToStream(saved);
  saved.SetPosition(0);
  TFontKerningClasses back(&f.font);
  // The chain loads again only if the classes were saved in list order, because a name must be
  // defined before it is used.
  back.LoadFromStream(saved);
  ASSERT_EQ(back.Count(), 10'000);
  EXPECT_EQ(back.Last()->SubClasses().First(), back.Items(9'998));
}

}  // namespace
}  // namespace glyphtide
