/*
 * Checks the list of variation sequences and the lists of raw tables through their text, stream
 * and copy forms. The sequence tests build small fonts with the same glyph order and flatten each
 * list to a string, so that lists of different fonts can be compared although their glyph pointers
 * differ. Data is saved from one font and loaded into another, damaged input is checked for what
 * it leaves in place, and a staged glyph deletion shows when a sequence leaves the list and what
 * the undo data keeps of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "container/font_container.h"
#include "container/raw_table_lists.h"
#include "container/tests/container_test_support.h"
#include "container/uni_var_sequences_file.h"
#include "fontdata/font_stream_helper.h"
#include "foundation/value_formatting.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// A font of .notdef, zero, zero.slashed and A.
struct TSequenceFont {
  TFontContainer font;
  TSequenceFont() {
    // The order of the names matters, because streams and the expected strings hold glyph indexes:
    // 1 is zero, 2 is zero.slashed and 3 is A.
    font.SetGlyphCount(4);
    const char16_t* names[] = {u".notdef", u"zero", u"zero.slashed", u"A"};
    for (int32_t i = 0; i < 4; ++i) font.Glyph(i)->SetName(names[i]);
    font.AddCharacter(0x30, 1);
  }
  TUniVarSequences& Sequences() { return font.UniVarSequences(); }
};

// Numbers come out in decimal, so 0xFE00 shows as 65024 and 0xE0100 as 917760. Entries keep their
// list order, which makes a comparison check the order too.
std::string Lines(const TUniVarSequences& aSequences) {
  std::string text;
  for (const TUniVarSequence& s : aSequences)
    text += std::to_string(s.Base) + "," + std::to_string(s.Selector) + "," + std::to_string(s.Glyph->GlyphIndex()) + ";";
  return text;
}

// The temporary stream closes at the end of the statement, so the file is complete when the caller
// loads it. Binary mode keeps the line ends as given.
void WriteText(const fs::path& aFile, const std::string& aText) { std::ofstream(aFile, std::ios::binary) << aText; }

TEST(UniVarSequences, TextFileLinesAndRoundTrip) {
  TSequenceFont f;
  testing::TempDir dir;
  const fs::path file = dir.path() / "uvs.txt";
  WriteText(file,
            "# comment\n"
            "\n"
            " 0x0030 0xFE00 zero\n"            // begins with a blank: skipped
            "0x0030 0xFE00 zero.slashed\n"     // added
            "48 $FE01 zero.slashed trailing\n" // the name ends at its blank
            "0x0030 0xFE02 missing\n"          // no such glyph
            "-48 0xFE00 zero\n"                // negative base
            "0x0030 x zero\n"                  // selector not a number
            "$41 $FE00 A\n");
  LoadUniVarSequencesFromFile(f.Sequences(), file);
  // Three of the lines survive, in file order because loading does not sort: 0x0030 and 48 are the
  // same base, and $41 is 65.
  EXPECT_EQ(Lines(f.Sequences()), "48,65024,2;48,65025,2;65,65024,3;");
  EXPECT_TRUE(f.Sequences().Exists(0x30, 0xFE00));
  EXPECT_FALSE(f.Sequences().Exists(0x30, 0xFE02));

  // Saved in hexadecimal display (two digits below 256) and read back.
  const TNumberDisplayMode mode = NumberDisplayMode();
  // The display mode is shared by the whole program, so the earlier mode is put back right after
  // saving.
  SetNumberDisplayMode(ndmZeroXHex);
  const fs::path saved = dir.path() / "saved.txt";
  SaveUniVarSequencesToFile(f.Sequences(), saved);
  SetNumberDisplayMode(mode);
  std::ifstream in(saved);
  std::string header1, header2, first;
  std::getline(in, header1);
  std::getline(in, header2);
  std::getline(in, first);
  // getline removes only the line feed, so the carriage return stays in the string; the three
  // bytes in front are the UTF-8 byte order mark.
  EXPECT_EQ(header1, "\xEF\xBB\xBF# Unicode Variation Sequences\r");
  EXPECT_EQ(first, "0x30 0xFE00 zero.slashed\r");
  TSequenceFont g;
  LoadUniVarSequencesFromFile(g.Sequences(), saved);
  EXPECT_EQ(Lines(g.Sequences()), Lines(f.Sequences()));
  // The path is a directory, which cannot be opened as a file.
  EXPECT_THROW(LoadUniVarSequencesFromFile(g.Sequences(), dir.path()), EFOpenError);
}

TEST(UniVarSequences, StreamsCopiesAndDeletion) {
  TSequenceFont f;
  f.Sequences().AddSequence(0x41, 0xFE01, f.font.Glyph(3));
  f.Sequences().AddSequence(0x30, 0xFE00, f.font.Glyph(2));
  f.Sequences().AddSequence(0x30, 0xE0100, f.font.Glyph(1));
  // Added with the highest base first; sorting puts base 0x30 in front and, within it, selector
  // 0xFE00 before 0xE0100.
  f.Sequences().SortByBase();
  EXPECT_EQ(Lines(f.Sequences()), "48,65024,2;48,917760,1;65,65025,3;");

  // The project section reads back; a triple of a glyph the font lacks is
  // skipped, a count beyond the bytes fails before anything is read.
  TMemoryStream stream;
  f.font.SaveUVSToStream(stream);
  WriteInt32BE(stream, 0);
  stream.SetPosition(0);
  TSequenceFont g;
  g.font.LoadUVSFromStream(stream);
  EXPECT_EQ(Lines(g.Sequences()), Lines(f.Sequences()));
  EXPECT_TRUE(g.Sequences().EqualsBinary(f.Sequences()));
  TMemoryStream bad;
  // Three triples need 36 bytes but only 20 follow. The three sequences loaded before have to
  // survive the failure.
  WriteUInt32BE(bad, 3);
  for (int32_t v : {1, 2, 99, 1, 2}) WriteInt32BE(bad, v);
  bad.SetPosition(0);
  EXPECT_THROW(g.font.LoadUVSUndo(bad), std::exception);
  EXPECT_EQ(g.Sequences().Count(), 3);
  TMemoryStream outside;
  // Index 99 is beyond the four glyphs. A count still at 3 also shows that this load keeps the
  // sequences already in the list.
  WriteUInt32BE(outside, 1);
  for (int32_t v : {1, 2, 99}) WriteInt32BE(outside, v);
  outside.SetPosition(0);
  g.font.LoadUVSUndo(outside);
  EXPECT_EQ(g.Sequences().Count(), 3);

  // A copy onto a font too small for a glyph changes nothing.
  TFontContainer small;
  small.SetGlyphCount(2);
  small.UniVarSequences().AddSequence(1, 2, small.Glyph(1));
  // The first sequence of f uses glyph 2, while the small font ends at glyph 1.
  EXPECT_THROW(small.UniVarSequences().Assign(f.Sequences()), EArgumentOutOfRangeException);
  EXPECT_EQ(small.UniVarSequences().Count(), 1);

  // The staged deletion of zero.slashed drops its sequence.
  f.font.BeginUpdate();
  // The order matters: the sequences of marked glyphs are saved after the preparation and before
  // EndUpdate, while they can still be written with glyph index 2.
  f.font.Glyph(2)->MarkForDeletion();
  f.font.PrepareForGlyphDeletion();
  TMemoryStream undo;
  f.font.SaveUVSMarkedForDeletion(undo);
  f.font.DataForUndoStored();
  f.font.EndUpdate();
  EXPECT_EQ(f.Sequences().Count(), 2);
  EXPECT_FALSE(f.Sequences().Exists(0x30, 0xFE00));
  // The undo piece holds the dropped sequence.
  EXPECT_EQ(undo.Bytes(), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0x30, 0, 0, 0xFE, 0, 0, 0, 0, 2}));
}

TEST(RawTableLists, TagsVersionsAndCopies) {
  TUnknownTables tables;
  const auto add = [&tables](const char* aTag, const std::string& aBytes) {
    auto table = std::make_unique<TTableStream>(TTag(std::string_view(aTag)));
    table->Stream().WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    tables.push_back(std::move(table));
  };
  add("abc ", "1");
  add("abc", "2");
  add("BASE", "3");
  add("abc", "4");
  // Two tables bear this tag and the first one added is returned. A trailing blank makes a
  // different tag, yet "BASEx" finds BASE, as only four characters count.
  EXPECT_EQ(tables.TableByTag("abc")->Stream().Bytes(), std::vector<uint8_t>{'2'});
  EXPECT_EQ(tables.TableByTag("abc ")->Stream().Bytes(), std::vector<uint8_t>{'1'});
  EXPECT_EQ(tables.TableByTag("BASEx")->Stream().Bytes(), std::vector<uint8_t>{'3'});
  EXPECT_EQ(tables.TableByTag("ab"), nullptr);
  // Both "abc" tables go, not just the one a lookup returns, which leaves "abc " and BASE.
  tables.RemoveTable("abc");
  ASSERT_EQ(tables.size(), 2u);

  TMemoryStream stream;
  tables.SaveToStream(stream);
  stream.SetPosition(0);
  TUnknownTables copy;
  copy.push_back(std::make_unique<TTableStream>(TTag("keep")));
  copy.LoadFromStream(stream);  // appends
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[2]->TableTag(), TTag("BASE"));

  // Version 1, and version 2 with no tables, leave the list; a cut section
  // fails and appends nothing.
  for (const std::vector<int32_t>& section : {std::vector<int32_t>{1}, std::vector<int32_t>{2, 0}}) {
    TMemoryStream s;
    for (int32_t v : section) WriteInteger(s, v);
    s.SetPosition(0);
    THintingTables hinting;
    hinting.AddCopy(*copy[0]);
    hinting.LoadFromStream(s);
    EXPECT_EQ(hinting.size(), 1u);
  }
  const std::vector<uint8_t>& bytes = stream.Bytes();
  // Just the last byte is missing, so a loader that appended tables while reading would leave some
  // in target.
  TMemoryStream cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
  TUnknownTables target;
  EXPECT_THROW(target.LoadFromStream(cut), std::exception);
  EXPECT_TRUE(target.empty());
}

}  // namespace
}  // namespace glyphtide
