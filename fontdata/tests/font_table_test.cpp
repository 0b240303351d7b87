/*
 * Checks how font tables take bytes from a stream, give them back and compare. Raw loading ignores
 * the source's position and takes the whole stream, while saving writes at the target's current
 * position. The project form puts a little-endian 32-bit byte count first, which lets a table end
 * before its stream does. Loads that run short raise EReadError and leave the table empty, so
 * earlier content is not kept.
 */
#include "fontdata/font_table.h"

#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(FontTable, TagAsGivenAndNeverEmpty) {
  TTableStream table("cvt");
  EXPECT_EQ(table.TableTag(), TTag("cvt"));  // not padded
  EXPECT_EQ(table.TableTag().Length(), 3u);
  EXPECT_FALSE(table.IsEmpty());  // even without bytes
  const TFontTableClass make = CreateFontTable<TStreamTable>;
  const auto created = make("glyf");
  EXPECT_EQ(created->TableTag(), TTag("glyf"));
  // The factory returns a base pointer, so the cast is what proves that the requested class was
  // created.
  EXPECT_NE(dynamic_cast<TStreamTable*>(created.get()), nullptr);
}

TEST(FontTable, StreamTableLoadsFromFirstByteAndSavesAtPosition) {
  TMemoryStream source(Bytes{1, 2, 3, 4, 5});
  source.SetPosition(3);
  TStreamTable table("fpgm");
  table.LoadFromStream(source);
  EXPECT_EQ(table.MemoryStream().Bytes(), (Bytes{1, 2, 3, 4, 5}));

  TMemoryStream target(Bytes{9, 9});
  // Saving from position 1 overwrites the second 9 and then extends the target from 2 bytes to 1 +
  // 5 = 6.
  target.SetPosition(1);
  table.SaveToStream(target);
  EXPECT_EQ(target.Bytes(), (Bytes{9, 1, 2, 3, 4, 5}));
}

TEST(FontTable, AssignCopiesBytesEqualsIgnoresTags) {
  TStreamTable a("glyf");
  TMemoryStream bytes(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00});
  a.LoadFromStream(bytes);
  TTableStream b("prep");
  b.Assign(a);
  EXPECT_EQ(b.Stream().Bytes(), a.MemoryStream().Bytes());
  EXPECT_EQ(b.TableTag(), TTag("prep"));
  // The tags glyf and prep differ here, so equality rests on the bytes. An object that is no table
  // compares unequal.
  EXPECT_TRUE(a.Equals(&b));
  TMemoryStream other(Bytes{0xDE, 0xAD});
  b.LoadFromStream(other);
  EXPECT_FALSE(a.Equals(&b));
  TObjectEx plain;
  EXPECT_FALSE(a.Equals(&plain));
  EXPECT_TRUE(a.Equals(&a));
}

TEST(FontTable, CopyFromCountsAndShortSource) {
  TMemoryStream source(Bytes{1, 2, 3, 4, 5, 6});
  source.SetPosition(2);
  TStreamTable table("avar");
  table.CopyFrom(source, 3);
  EXPECT_EQ(table.MemoryStream().Bytes(), (Bytes{3, 4, 5}));
  source.SetPosition(4);
  table.CopyFrom(source, 0);  // all of the stream from its start
  EXPECT_EQ(table.MemoryStream().Size(), 6);
  source.SetPosition(4);
  // From position 4 of 6 two bytes remain, one fewer than requested. The six bytes copied before
  // are gone after the failure.
  EXPECT_THROW(table.CopyFrom(source, 3), EReadError);
  EXPECT_EQ(table.MemoryStream().Size(), 0);
}

TEST(FontTable, TableStreamProjectForm) {
  TTableStream empty("hdmx");
  TMemoryStream raw;
  empty.SaveToStream(raw);
  EXPECT_EQ(raw.Size(), 0);
  TMemoryStream project;
  empty.SaveToStreamEx(project);
  EXPECT_EQ(project.Bytes(), (Bytes{0, 0, 0, 0}));
  // A byte after the count shows that loading stops where the table ends: the position must be 4,
  // not 5.
  project.Write("\x7F", 1);
  project.SetPosition(0);
  TTableStream loaded("hdmx");
  loaded.LoadFromStreamEx(project);
  EXPECT_EQ(loaded.Stream().Size(), 0);
  EXPECT_EQ(project.Position(), 4);

  TTableStream full("LTSH");
  TMemoryStream content(Bytes{7, 8, 9});
  full.LoadFromStream(content);
  TMemoryStream round;
  full.SaveToStreamEx(round);
  EXPECT_EQ(round.Bytes(), (Bytes{3, 0, 0, 0, 7, 8, 9}));
  round.SetPosition(0);
  loaded.LoadFromStreamEx(round);
  EXPECT_EQ(loaded.Stream().Bytes(), (Bytes{7, 8, 9}));
}

TEST(FontTable, TableStreamCountPastTheEndRaisesBeforeCopying) {
  TMemoryStream project(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});  // two billion bytes announced
  TTableStream table("kern");
  TMemoryStream old(Bytes{5});
  table.LoadFromStream(old);
  EXPECT_THROW(table.LoadFromStreamEx(project), EReadError);
  EXPECT_EQ(table.Stream().Size(), 0);
  // These four bytes read as -1, which counts as no bytes and does not raise.
  TMemoryStream negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1});
  table.LoadFromStreamEx(negative);
  EXPECT_EQ(table.Stream().Size(), 0);
}

}  // namespace
}  // namespace glyphtide
