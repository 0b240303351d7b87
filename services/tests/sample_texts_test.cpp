/*
 * Tests the list of sample texts: its built-in sets, its stored byte form, and how the selection
 * follows edits. The list keeps a current text and title beside its samples; selecting a sample
 * fills them, and they may then differ from it. The stored form holds the samples, the selected
 * index and that current pair, and data that cannot be read makes the list fall back to its
 * built-in set. Bytes writes this form value by value, so that a test can damage a single spot.
 */
#include "services/sample_texts.h"

#include "foundation/binary_writer.h"
#include "services/base64.h"
#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

// Turns hex digits, with optional spaces between the bytes, into bytes. Digits must come in pairs,
// since each step takes two characters at once.
std::vector<uint8_t> Hex(const char* aHex) {
  std::vector<uint8_t> bytes;
  for (const char* p = aHex; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return bytes;
}

// The serialised form written value by value, for damaged variants.
class Bytes {
 public:
  // The writers return the object itself so that calls can be chained into one record.
  Bytes& Int(int32_t aValue) {
    fWriter.WriteInteger(aValue);
    return *this;
  }
  Bytes& Text(TTextView aText) {
    fWriter.WriteString(aText);
    return *this;
  }
  Bytes& Raw(std::string_view aBytes) {
    // Unlike Int and Text, this adds no type byte, length or end mark, so the caller can supply a
    // malformed token in full.
    fWriter.WriteRaw(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    return *this;
  }
  std::string Get() const { return fWriter.AsRawByteString(); }

 private:
  TBinarySerializer fWriter;
};

// One sample whose title is the value given, selected, with the current
// text "c" and title "t".
std::string Valid(Bytes& aTitle) {
  // The leading 2 is the format version and the 1 is the sample count. The title's bytes are
  // spliced in as they are. Callers pass a chain on a temporary, which lives until the whole call
  // has ended.
  return Bytes().Int(2).Int(0).Int(1).Get() + aTitle.Get() + Bytes().Text(u"x").Int(0).Text(u"c").Text(u"t").Get();
}

void ExpectBuiltInSet(const TSampleList& aList, const std::string& aLabel) {
  // This ASSERT leaves only the helper, not the test that called it. The label tells which case
  // failed.
  ASSERT_EQ(aList.Count(), 4) << aLabel;
  EXPECT_EQ(aList.ItemIndex(), 0) << aLabel;
  EXPECT_EQ(Show(aList.CurrentTitle()), "Default") << aLabel;
  EXPECT_EQ(aList.CurrentText(), aList.GetTextSample(0).Text()) << aLabel;
}

TEST(SampleList, OneSelectedSampleSerialisesToTheStoredForm) {
  TSampleList list(atGlyphtide);
  list.Add(u"A", u"b");
  list.SetItemIndex(0);
  // A number is 69, four bytes with the lowest first, and 7C. A text is 55, its length in bytes,
  // its UTF-16 units with the low byte first, and 7C, so "A" becomes 55 02 00 00 00 41 00 7C.
  // After the sample come the index 0, the current text "b" and the current title "A", in that
  // order.
  const std::vector<uint8_t> expected =
      Hex("69 02 00 00 00 7C 69 00 00 00 00 7C 69 01 00 00 00 7C 55 02 00 00 00 41 00 7C 55 02 00 00 00 62 00 7C "
          "69 00 00 00 00 7C 55 02 00 00 00 62 00 7C 55 02 00 00 00 41 00 7C");
  EXPECT_EQ(list.Serialize2(), expected);
  EXPECT_EQ(list.Serialize(), std::string(expected.begin(), expected.end()));
}

TEST(SampleList, BuiltInSets) {
  TSampleList glyphtide(atGlyphtide);
  glyphtide.RestoreDefaults();
  ExpectBuiltInSet(glyphtide, "Glyphtide");
  EXPECT_EQ(Show(glyphtide.GetTextSample(3).Text()), "<TemplateCharacterSet>");
  EXPECT_EQ(glyphtide.GetTextSample(1).Text().size(), 446u);
  const TText& first = glyphtide.GetTextSample(0).Text();
  EXPECT_TRUE(StartsWith(first, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789\r\n!\"%&"));
  EXPECT_TRUE(EndsWith(first, u"\r\n\u2122@\u00A9\u00AE_|\u2022\u00A4\u00A7\u00B0\u00B6\u2020\u2021^"));

  TSampleList rackmere(atRackmere);
  rackmere.RestoreDefaults();
  ASSERT_EQ(rackmere.Count(), 7);
  EXPECT_EQ(Show(rackmere.CurrentTitle()), "Pangrams");
  EXPECT_EQ(rackmere.GetTextSample(2).Text().size(), 0x80u);
  // The sum is 1 + 75 - 3 = 73 units.
  EXPECT_EQ(rackmere.GetTextSample(3).Text().size(), 1u + (0x3CE - 0x384 + 1) - 3);
  EXPECT_EQ(rackmere.GetTextSample(4).Text().back(), u'\u25E6');
  EXPECT_EQ(rackmere.GetTextSample(6).Text(), glyphtide.GetTextSample(1).Text());

  // A target without a built-in set is left with an empty list and no selection.
  TSampleList other(static_cast<TAppTarget>(7));
  other.RestoreDefaults();
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(other.ItemIndex(), -1);
}

TEST(SampleList, ReadingStoredBytes) {
  // Three samples, but the stored index is 7. Reading must drop the index and still keep the
  // stored current text and title.
  const std::string full = Bytes()
                               .Int(2)
                               .Int(0)
                               .Int(3)
                               .Text(u"One")
                               .Text(u"1")
                               .Text(u"Two")
                               .Text(u"2")
                               .Text(u"Three")
                               .Text(u"3")
                               .Int(7)
                               .Text(u"stored text")
                               .Text(u"stored title")
                               .Get();
  struct Case {
    const char* name;
    std::string bytes;
    int32_t count;  // -1: the built-in set
    int32_t itemIndex;
    const char* currentTitle;
  };
  // Another version gives an empty list, not the built-in set. The cut at 40 keeps 18 bytes of
  // numbers, 12 for "One" and 8 for "1", and ends inside the length of "Two". Raw tokens with zero
  // bytes state their size, as a literal would end at the first zero. The split before "A" keeps
  // that letter out of the hex escape.
  const Case cases[] = {
      {"stored index beyond the samples", full, 3, -1, "stored title"},
      {"another format version", Bytes().Int(3).Int(0).Int(0).Get(), 0, -1, ""},
      {"empty", "", -1, 0, "Default"},
      {"truncated", full.substr(0, full.size() - 5), -1, 0, "Default"},
      {"cut in a text", full.substr(0, 40), -1, 0, "Default"},
      {"text length beyond the data",
       Bytes()
           .Int(2)
           .Int(0)
           .Int(1)
           .Raw("U\xFF\xFF\xFF\x7F"
                "A")
           .Get(),
       -1, 0, "Default"},
      // Valid but for one value, so only that value can make the read fail.
      {"odd text length", Valid(Bytes().Raw(std::string("U\x03\0\0\0A\0B|", 9))), -1, 0, "Default"},
      {"count of 2^31-1 over a short buffer", Bytes().Int(2).Int(0).Int(2147483647).Text(u"A").Get(), -1, 0, "Default"},
      {"wrong token end", Valid(Bytes().Raw(std::string("U\x02\0\0\0A\0#", 8))), -1, 0, "Default"},
      {"control: the same bytes undamaged", Valid(Bytes().Text(u"A")), 1, 0, "t"},
      {"text where a number belongs", Bytes().Int(2).Int(0).Text(u"1").Get(), -1, 0, "Default"},
  };
  for (const Case& c : cases) {
    TSampleList list(atGlyphtide);
    list.DeSerialize(c.bytes);
    // Rows with count -1 are checked by the helper, so their index and title columns are not read.
    if (c.count < 0) {
      ExpectBuiltInSet(list, c.name);
      continue;
    }
    EXPECT_EQ(list.Count(), c.count) << c.name;
    EXPECT_EQ(list.ItemIndex(), c.itemIndex) << c.name;
    EXPECT_EQ(Show(list.CurrentTitle()), c.currentTitle) << c.name;
  }
}

TEST(SampleList, StoredTextsAreKeptAsTheyStand) {
  TSampleList list(atGlyphtide);
  // The first text is longer than a sample may be and is cut to 2048 units on reading. Index -1
  // means that the current text and title belong to no sample, so they come from the stored values
  // alone.
  list.DeSerialize(Bytes()
                       .Int(2)
                       .Int(0)
                       .Int(2)
                       .Text(u"One")
                       .Text(TText(3000, u'x'))
                       .Text(u"Two")
                       .Text(u"2")
                       .Int(-1)
                       .Text(u"typed")
                       .Text(u"Mine")
                       .Get());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetTextSample(0).Text().size(), 2048u);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(Show(list.CurrentText()), "typed");
  EXPECT_EQ(Show(list.CurrentTitle()), "Mine");
}

TEST(SampleList, AFreshListRoundTripsThroughBase64) {
  TSampleList list(atGlyphtide);
  list.RestoreDefaults();
  std::string bytes;
  ASSERT_TRUE(Base64Decode(Base64Encode(list.Serialize()), bytes));
  TSampleList read(atGlyphtide);
  // Writing uses the string form and reading the byte vector form, so the two must agree on the
  // same bytes.
  read.DeSerialize2(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ExpectBuiltInSet(read, "round trip");
  for (int32_t i = 0; i < read.Count(); ++i) {
    EXPECT_EQ(read.GetTextSample(i).Title(), list.GetTextSample(i).Title());
    EXPECT_EQ(read.GetTextSample(i).Text(), list.GetTextSample(i).Text());
  }
}

TEST(SampleList, TextsAreCutAt2048Units) {
  TTextSample sample(u"T", TText(3000, u'a'));
  EXPECT_EQ(sample.Text(), TText(2048, u'a'));
  sample.SetText(TText(2048, u'b'));
  EXPECT_EQ(sample.Text().size(), 2048u);
  // The limit applies to the text; a title of 3000 units stays whole.
  sample.SetTitle(TText(3000, u't'));
  EXPECT_EQ(sample.Title().size(), 3000u);
}

TEST(SampleList, Selection) {
  TSampleList list(atGlyphtide);
  list.Add(u"A", u"a");
  list.Add(u"B", u"b");
  list.SetItemIndex(1);
  EXPECT_EQ(Show(list.CurrentTitle()), "B");
  // Dropping the selection clears the index but leaves the current text and title as they were.
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(Show(list.CurrentTitle()), "B");
  EXPECT_EQ(Show(list.CurrentText()), "b");
  list.SetItemIndex(0);
  // An index past the end acts like -1: the selection is gone, and the text "a" from the previous
  // selection remains.
  list.SetItemIndex(5);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(Show(list.CurrentText()), "a");
  list.SetItemIndex(-2);
  EXPECT_EQ(list.ItemIndex(), -1);
  // Selecting tolerates a bad index, but fetching a sample by one throws.
  EXPECT_THROW(list.GetTextSample(2), ESampleListError);
  EXPECT_THROW(list.GetTextSample(-1), ESampleListError);
}

TEST(SampleList, MovingKeepsTheSelectionOnItsSample) {
  struct Case {
    int32_t selected, from, to, expectedIndex;
  };
  // The target is the position after the move. With sample 1 selected, moving 0 to 2 takes A out
  // from before it, so it slides to 0. With sample 0 selected, moving 2 to 0 pushes it to 1. No
  // selection stays no selection.
  const Case cases[] = {{0, 0, 2, 2}, {1, 0, 2, 0}, {2, 0, 2, 1}, {0, 2, 0, 1}, {2, 2, 0, 0}, {-1, 0, 2, -1}};
  for (const Case& c : cases) {
    TSampleList list(atGlyphtide);
    for (const char16_t* title : {u"A", u"B", u"C"}) list.Add(title, TText(title) + u" text");
    list.SetItemIndex(c.selected);
    // Changes the current title only, not the selected sample, so the checks below can tell
    // whether it was reloaded.
    list.SetCurrentTitle(u"edited");
    list.MoveEx(c.from, c.to);
    EXPECT_EQ(list.ItemIndex(), c.expectedIndex) << c.selected << ": " << c.from << " to " << c.to;
    // Moving the selected sample itself selects it anew, which replaces "edited" by the sample's
    // own title. Moving another one only adjusts the index and keeps the edit.
    if (c.selected == c.from) {
      EXPECT_EQ(Show(list.CurrentTitle()), Show(list.GetTextSample(c.to).Title()));
      EXPECT_EQ(Show(list.CurrentText()), Show(list.GetTextSample(c.to).Title()) + " text");
    } else {
      EXPECT_EQ(Show(list.CurrentTitle()), "edited");
    }
  }
}

TEST(SampleList, DeletingKeepsTheSelectionOnItsSample) {
  TSampleList list(atGlyphtide);
  for (const char16_t* title : {u"A", u"B", u"C"}) list.Add(title, title);
  list.SetItemIndex(2);
  // Removing a sample in front shifts the selection from 2 to 1. Removing the selected one then
  // clears the index, while the current title "C" survives.
  list.Delete(0);
  EXPECT_EQ(list.ItemIndex(), 1);
  list.Delete(1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(Show(list.CurrentTitle()), "C");
  EXPECT_EQ(list.Count(), 1);
}

TEST(SampleList, AssignCopiesSelectionAndItems) {
  TSampleList source(atGlyphtide);
  source.Add(u"A", u"a");
  source.SetItemIndex(0);
  // Current text and sample text now differ ("typed" and "a"), so the copy must carry over both.
  source.SetCurrentText(u"typed");
  TSampleList copy(atGlyphtide);
  // Filled beforehand to show that Assign replaces the old samples instead of adding to them.
  copy.RestoreDefaults();
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.ItemIndex(), 0);
  EXPECT_EQ(Show(copy.CurrentText()), "typed");
  EXPECT_EQ(Show(copy.GetTextSample(0).Text()), "a");
  source.GetTextSample(0).SetText(u"changed");
  EXPECT_EQ(Show(copy.GetTextSample(0).Text()), "a") << "the items are copies";
}

}  // namespace
}  // namespace glyphtide::testing
