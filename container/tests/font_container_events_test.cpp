/*
 * Closes update brackets on a font and compares the calls its listeners receive with expected
 * lists of text lines. Changes made between BeginUpdate and EndUpdate gather as flags and states,
 * and closing the bracket turns them into one report, framed by Begin and End, after which they
 * are reset. Most tests therefore prepare glyphs in an earlier bracket and register the listener
 * last, so that the setup does not show up in its log. The follow-up passes of a report are hooks
 * of the font, which some tests replace to count them, to rebind a member or to throw.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/tests/container_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {
namespace {

using Calls = std::vector<std::string>;
using testing::Listen;
using testing::TRecordingListener;

// A font of named glyphs whose states are reset (no longer new).
void AddGlyphs(TFontContainer& aFont, std::initializer_list<const char16_t*> aNames) {
  // One bracket around all the additions makes them a single report; a listener registered
  // beforehand gets "Inserted x,y" once, not a line per glyph.
  aFont.BeginUpdate();
  for (const char16_t* name : aNames) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate();
}

// The shared log shows the order across listeners: Begin and End go in order of registration,
// while the glyph lists go to the last registered first.
TEST(FontContainerEvents, LaterListenersFirstAndOneMayLeaveDuringItsCall) {
  TFontContainer font;
  Calls log;
  auto a = std::make_shared<TRecordingListener>("A:");
  auto b = std::make_shared<TRecordingListener>("B:");
  a->fShared = b->fShared = &log;
  font.AddListener(a);
  font.AddListener(b);
  AddGlyphs(font, {u"x", u"y"});
  EXPECT_EQ(log, (Calls{"A:Begin", "B:Begin", "B:Inserted x,y", "A:Inserted x,y", "A:End", "B:End"}));

  log.clear();
  // The callback holds a raw pointer because it is stored in the listener itself; a shared_ptr
  // captured here would keep the listener alive through its own member, and weakA would never
  // expire.
  a->OnDeleted = [&font, self = a.get()] { font.RemoveListener(self); };
  std::weak_ptr<TRecordingListener> weakA = a;
  a.reset();  // the font holds the only reference now
  font.BeginUpdate();
  font.Items(0)->MarkForDeletion();
  font.DataForUndoStored();
  font.EndUpdate();
  EXPECT_TRUE(weakA.expired());  // released once its call returned
  // A took part in Begin but left during Deleted, so it gets no End, while B still gets its own.
  EXPECT_EQ(log, (Calls{"A:Begin", "B:Begin", "B:Deleted x", "A:Deleted x", "B:End"}));
  font.RemoveListener(b.get());
}

TEST(FontContainerEvents, SyncSelectionAloneIsFramedByOneBracket) {
  TFontContainer font;
  AddGlyphs(font, {u"a"});
  auto listener = Listen(font);
  font.BeginUpdate();
  font.ForceSyncSelection();
  font.EndUpdate();
  EXPECT_EQ(listener->fCalls, (Calls{"Begin", "Sync", "End"}));
  font.BeginUpdate();
  font.EndUpdate();  // the request was cleared
  // The first bracket gave three lines and the empty one adds Begin and End without Sync, 3 + 2 =
  // 5. A request that survived would make it six.
  EXPECT_EQ(listener->fCalls.size(), 5u);
  font.RemoveListener(listener.get());
}

// Each change is made alone on a new font, so the reported ordinals belong to that call. One call
// can raise several states: OpenTypeFeaturesChanged gives 0, 3 and 7 in a single Font line.
TEST(FontContainerEvents, ChangeFlagsAreReportedAsFontChangeStates) {
  struct TCase {
    const char* fName;
    void (*fChange)(TFontContainer&);
    const char* fReported;
  };
  const TCase cases[] = {
      {"options", [](TFontContainer& f) { f.FontOptionsChanged(); }, "Font 4"},
      {"settings", [](TFontContainer& f) { f.FontSettingsChanged(); }, "Font 0"},
      {"encoding", [](TFontContainer& f) { f.EncodingChanged(); }, "Font 2"},
      {"validation", [](TFontContainer& f) { f.ClearValidationIssues(); }, "Font 5"},
      {"anchors", [](TFontContainer& f) { f.AnchorsChanged(); }, "Font 3"},
      {"layout", [](TFontContainer& f) { f.OpenTypeFeaturesChanged(); }, "Font 0,3,7"},
      {"masters", [](TFontContainer& f) { f.MastersChanged(); }, "Font 0,6"},
      {"axes", [](TFontContainer& f) { f.AxesChanged(); }, "Font 0,7"},
  };
  for (const TCase& c : cases) {
    TFontContainer font;
    auto listener = Listen(font);
    font.BeginUpdate();
    c.fChange(font);
    font.EndUpdate();
    EXPECT_EQ(listener->fCalls, (Calls{"Begin", c.fReported, "End"})) << c.fName;
    font.BeginUpdate();
    font.EndUpdate();
    // Three lines from the change plus Begin and End of an empty bracket; a flag still set would
    // add another Font line.
    EXPECT_EQ(listener->fCalls.size(), 5u) << c.fName << ": the flag was not cleared";
    font.RemoveListener(listener.get());
  }
}

// Each of the four old glyphs takes a different kind of change, or none, and must appear just in
// the lists that fit it; "quiet" appears in none.
TEST(FontContainerEvents, GlyphsGoToTheListsTheirStatesSay) {
  TFontContainer font;
  AddGlyphs(font, {u"outline", u"anchor", u"prop", u"quiet"});
  TGlyphLayerMaster& outline = testing::GiveLayers(*font.Items(0));
  testing::GiveLayers(*font.Items(1));
  TGlyphLayerMaster& prop = testing::GiveLayers(*font.Items(2));
  font.BeginUpdate();
  font.EndUpdate();  // the new layers' states are reset
  // Every glyph with layers needs an interpolator before the changes, otherwise the checks at the
  // end could not tell a dropped one from one that never existed.
  for (TGlyphContainer* glyph : font) glyph->Layers()->ForceInterpolator();
  auto listener = Listen(font);

  font.BeginUpdate();
  outline.DoStateChange({lsOutlineChanged}, {});
  font.Items(1)->AnchorsChanged();
  font.Items(2)->TypePropertyChanged();
  prop.DoStateChange({lsSelectionChanged}, {});
  // Insertion covers the property change, so "new" is missing from the Properties list, but its
  // anchor selection is still reported in the Selection list.
  TGlyphContainer* added = font.AddGlyph();
  added->SetName(u"new");
  added->TypePropertyChanged();
  added->AnchorSelectionChanged();
  font.EndUpdate();

  EXPECT_EQ(listener->fCalls, (Calls{"Begin", "Inserted new", "Changed outline,anchor", "Properties prop",
                                     "Selection prop,new", "End"}));
  EXPECT_FALSE(font.Items(0)->Layers()->HasInterpolator());  // dropped with the outline change
  EXPECT_TRUE(font.Items(1)->Layers()->HasInterpolator());   // an anchor change keeps it
  EXPECT_TRUE(font.Items(2)->Layers()->HasInterpolator());
  EXPECT_TRUE(outline.States().Empty());  // reset after the report
  font.RemoveListener(listener.get());
}

// No bracket is opened by the test, and no glyph is touched after its interpolator is made: the
// axes change alone must reach all glyphs.
TEST(FontContainerEvents, AxesChangesDropEveryInterpolation) {
  TFontContainer font;
  AddGlyphs(font, {u"a", u"b"});
  for (TGlyphContainer* glyph : font) {
    testing::GiveLayers(*glyph);
    glyph->Layers()->ForceInterpolator();
  }
  font.AxesChanged();
  EXPECT_FALSE(font.Items(0)->Layers()->HasInterpolator());
  EXPECT_FALSE(font.Items(1)->Layers()->HasInterpolator());
}

// Which passes run, listeners or not.
struct TPassLog {
  // Counts the calls of each pass; fRecalc and fBracketInAutoAttach keep the value seen by the
  // latest call.
  int fMarks = 0;
  bool fRecalc = false;
  int fMemberFlags = 0;
  int fAutoAttach = 0;
  uint32_t fBracketInAutoAttach = 0;

  // The hooks capture this, so the log must neither move nor die while the font can still run a
  // report.
  void Install(TFontContainer& aFont) {
    aFont.ChangeReportPasses.MarkGlyphFlags = [this](TFontContainer&, bool aRecalc) {
      ++fMarks;
      fRecalc = aRecalc;
    };
    aFont.ChangeReportPasses.UpdateGlyphMemberFlags = [this](TFontContainer&) { ++fMemberFlags; };
    aFont.ChangeReportPasses.ProcessAutoAttach = [this](TFontContainer& aSender) {
      ++fAutoAttach;
      // Read inside the pass, where the count shows whether the bracket is still held while
      // attachments are processed.
      fBracketInAutoAttach = aSender.UpdateCount();
    };
  }
};

TEST(FontContainerEvents, FollowUpPassesRunWithoutListeners) {
  struct TCase {
    const char* fName;
    void (*fChange)(TFontContainer&);
    int fMarks;
    bool fRecalc;
    int fAutoAttach;
  };
  // Recalculation is asked for when a glyph is new or its type or anchors changed, but not for
  // encoding, layout or deletion. A new glyph alone does not start the auto attach pass, and a tag
  // change starts no pass at all.
  const TCase cases[] = {
      {"nothing", [](TFontContainer&) {}, 0, false, 0},
      {"new glyph", [](TFontContainer& f) { f.AddGlyph(); }, 1, true, 0},
      {"property", [](TFontContainer& f) { f.Items(0)->TypePropertyChanged(); }, 1, true, 1},
      {"anchor", [](TFontContainer& f) { f.Items(0)->AnchorsChanged(); }, 1, true, 1},
      {"tag only", [](TFontContainer& f) { f.Items(0)->TagPropertyChanged(); }, 0, false, 0},
      {"encoding", [](TFontContainer& f) { f.EncodingChanged(); }, 1, false, 0},
      {"layout", [](TFontContainer& f) { f.OpenTypeFeaturesChanged(); }, 1, false, 1},
      {"deleted",
       [](TFontContainer& f) {
         f.Items(0)->MarkForDeletion();
         f.DataForUndoStored();
       },
       1, false, 1},
  };
  for (const TCase& c : cases) {
    TFontContainer font;
    AddGlyphs(font, {u"a"});
    TPassLog log;
    // Installed after the glyph was added and reported, so the counters start at zero for the
    // change under test.
    log.Install(font);
    font.BeginUpdate();
    c.fChange(font);
    font.EndUpdate();
    EXPECT_EQ(log.fMarks, c.fMarks) << c.fName;
    // The member flags are updated exactly as often as the glyph flags are marked, so both share
    // one expected number.
    EXPECT_EQ(log.fMemberFlags, c.fMarks) << c.fName;
    EXPECT_EQ(log.fRecalc, c.fRecalc) << c.fName;
    EXPECT_EQ(log.fAutoAttach, c.fAutoAttach) << c.fName;
    // The pass runs with the bracket still at 1, so changes it makes do not open a report of their
    // own.
    if (c.fAutoAttach > 0) EXPECT_EQ(log.fBracketInAutoAttach, 1u) << c.fName;
    EXPECT_EQ(font.UpdateCount(), 0u) << c.fName;
  }
}

// Unlike an anchor change, an outline change marks the glyph flags without a recalculation, yet it
// still starts the auto attach pass.
TEST(FontContainerEvents, AnOutlineChangeUpdatesUsageAndAttaches) {
  TFontContainer font;
  AddGlyphs(font, {u"a", u"b"});
  TGlyphLayerMaster& a = testing::GiveLayers(*font.Items(0));
  TPassLog log;
  log.Install(font);
  font.BeginUpdate();
  a.DoStateChange({lsOutlineChanged}, {});
  font.EndUpdate();
  EXPECT_EQ(log.fMarks, 1);
  EXPECT_FALSE(log.fRecalc);
  EXPECT_EQ(log.fAutoAttach, 1);
}

// The report reads the members once for its walks; a pass that binds a
// member to another glyph must not leave the classification with the old one.
TEST(FontContainerEvents, AMemberBoundAnewInAPassIsClassifiedByItsNewGlyph) {
  // Glyph x uses b as a member and only a is changed. Without rebinding x is unaffected; with it,
  // x uses a by the time glyphs are classified and must be listed too.
  for (bool rebind : {false, true}) {
    TFontContainer font;
    AddGlyphs(font, {u"a", u"b", u"x"});
    font.BeginUpdate();
    for (int32_t i = 0; i < 3; ++i) testing::AddSquare(testing::GiveLayers(*font.Items(i)).Outline(), 0, 0, 10);
    testing::SetMembers(testing::GiveLayers(*font.Items(2)), {font.Items(1)});
    font.EndUpdate();
    auto listener = Listen(font);
    font.ChangeReportPasses.ProcessAutoAttach = [rebind](TFontContainer& aFont) {
      aFont.ProcessAutoAttach();
      if (!rebind) return;
      TOutlineElements& elements = aFont.Items(2)->Layers()->DefaultMaster()->Outline().Elements();
      // The square is element 0 and the member was added after it, so the last element is the
      // component; AsComponent would not fit the path.
      elements[elements.Count() - 1]->AsComponent()->Component().SetGlyph(aFont.Items(0));
    };
    font.BeginUpdate();
    testing::GiveLayers(*font.Items(0)).Outline().Changed();
    font.EndUpdate();
    EXPECT_EQ(listener->fCalls, (Calls{"Begin", rebind ? "Changed a,x" : "Changed a", "End"})) << rebind;
    font.RemoveListener(listener.get());
  }
}

// The exception must reach the caller of EndUpdate, yet both the font's count and the dispatcher's
// return to zero. Listeners still get the End that matches their Begin, but no Font line, since
// the pass fails before that is sent.
TEST(FontContainerEvents, AFailingAutoAttachLowersTheBracketAgain) {
  TFontContainer font;
  AddGlyphs(font, {u"a"});
  auto listener = Listen(font);
  font.ChangeReportPasses.ProcessAutoAttach = [](TFontContainer&) { throw Exception(u"attach failed"); };
  font.BeginUpdate();
  font.OpenTypeFeaturesChanged();
  EXPECT_THROW(font.EndUpdate(), Exception);
  EXPECT_EQ(font.UpdateCount(), 0u);
  EXPECT_FALSE(font.IsUpdating());
  EXPECT_EQ(font.Events().UpdateCount(), 0);
  EXPECT_EQ(listener->fCalls, (Calls{"Begin", "End"}));
  font.RemoveListener(listener.get());
}

// A surplus End must not take the count below zero, or the next Begin would not be seen as the
// outermost. Nested pairs reach the listeners once.
TEST(FontContainerEvents, AnUnmatchedEndDispatchChangesNothing) {
  TFontContainer font;
  auto listener = Listen(font);
  font.Events().EndDispatch();
  EXPECT_EQ(font.Events().UpdateCount(), 0);
  EXPECT_TRUE(listener->fCalls.empty());
  font.Events().BeginDispatch();
  font.Events().BeginDispatch();
  font.Events().EndDispatch();
  font.Events().EndDispatch();
  EXPECT_EQ(listener->fCalls, (Calls{"Begin", "End"}));
  font.RemoveListener(listener.get());
}

// Registrations are counted, not merged, so each needs its own removal. A dispatch made outside a
// bracket frames itself with Begin and End.
TEST(FontContainerEvents, RegisteringTwiceCallsTwiceAndRemovingTakesOne) {
  TFontContainer font;
  auto listener = std::make_shared<TRecordingListener>();
  font.AddListener(listener);
  font.AddListener(listener);
  font.Events().DispatchGlyphSyncSelection();
  EXPECT_EQ(listener->fCalls, (Calls{"Begin", "Begin", "Sync", "Sync", "End", "End"}));
  font.RemoveListener(listener.get());
  EXPECT_EQ(font.Events().ListenerCount(), 1);
  font.RemoveListener(listener.get());
  font.RemoveListener(listener.get());  // not registered: nothing
  EXPECT_EQ(font.Events().ListenerCount(), 0);
}

}  // namespace
}  // namespace glyphtide
