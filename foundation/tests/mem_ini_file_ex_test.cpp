/*
 * Checks when TMemIniFileEx raises its change event. The fixture counts the events of one ini
 * object, and the tests compare that count after writes, deletions and update brackets. Outside
 * the section temp, a write notifies at once while the update count is 0; inside brackets the
 * event waits for the EndUpdate that brings the count back to 0.
 */
#include "foundation/mem_ini_file_ex.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

class MemIniFileExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.SetOnChange([this](TMemIniFileEx& aSender) {
      EXPECT_EQ(&aSender, &ini);
      ++changes;
    });
  }
  TMemIniFileEx ini;
  int changes = 0;
};

TEST_F(MemIniFileExTest, WritesNotifyExceptInTheExactSectionTemp) {
  struct Case {
    const char16_t* section;
    int changes;
  } cases[] = {{u"temp", 0}, {u"Temp", 1}, {u"TEMP", 1}, {u"options", 1}, {u"temp2", 1}};
  for (const Case& c : cases) {
    // The cases share one ini object, so the count starts again from 0 for each; a write to temp
    // must stay silent yet still store its value.
    changes = 0;
    ini.WriteString(c.section, u"k", u"v");
    EXPECT_EQ(changes, c.changes) << Show(c.section);
    EXPECT_EQ(Show(ini.ReadString(c.section, u"k", u"")), "v");
  }
}

TEST_F(MemIniFileExTest, TypedWritersNotifyAndDeletionsDoNot) {
  ini.WriteInteger(u"s", u"i", 1);
  ini.WriteBool(u"s", u"b", true);
  ini.WriteInt64(u"s", u"f", 1LL << 40);
  EXPECT_EQ(changes, 3);
  ini.DeleteKey(u"s", u"i");
  ini.EraseSection(u"s");
  EXPECT_EQ(changes, 3);
}

TEST_F(MemIniFileExTest, NestedBracketsNotifyOnceAtTheOuterEnd) {
  ini.BeginUpdate();
  ini.WriteString(u"s", u"a", u"1");
  ini.BeginUpdate();
  ini.WriteString(u"s", u"b", u"2");
  ini.EndUpdate();
  // The inner EndUpdate only lowers the count from 2 to 1, so nothing is raised yet.
  EXPECT_EQ(changes, 0);
  ini.WriteString(u"s", u"c", u"3");
  ini.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ini.UpdateCount(), 0);
}

TEST_F(MemIniFileExTest, EndUpdateNoNotifyClosesSilently) {
  ini.BeginUpdate();
  ini.WriteString(u"s", u"a", u"1");
  ini.EndUpdateNoNotify();
  EXPECT_EQ(changes, 0);
  ini.WriteString(u"s", u"a", u"2");
  // A count of 1, not 2, shows that the write inside the silent bracket is not reported later.
  EXPECT_EQ(changes, 1);
}

TEST_F(MemIniFileExTest, AnUnmatchedEndUpdateSilencesWritesUntilTheCountIsBack) {
  ini.EndUpdate();  // the count is now -1, which is not 0: no notification
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ini.UpdateCount(), -1);
  ini.WriteString(u"s", u"a", u"1");
  EXPECT_EQ(changes, 0);
  ini.BeginUpdate();  // back at 0
  ini.WriteString(u"s", u"a", u"2");
  EXPECT_EQ(changes, 1);
}

TEST(MemIniFileEx, AWriteWithoutAnEventOnlyStores) {
  TMemIniFileEx ini;
  ini.WriteString(u"s", u"a", u"1");
  EXPECT_EQ(Show(ini.ReadString(u"s", u"a", u"")), "1");
}

}  // namespace
}  // namespace glyphtide
