#include "container/changing_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/tests/layers_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetLayerExpression;
using testing::SetMembers;
using testing::TLayersFont;

// Glyph i's members on the default layer and, with two masters, on the bold one.
struct TStructure {
  std::string name;
  std::vector<std::vector<int>> regular;
  std::vector<std::vector<int>> bold;  // empty: one master
};

std::vector<TGlyphContainer*> Build(TLayersFont& aFont, const TStructure& aStructure) {
  std::vector<TGlyphContainer*> glyphs;
  for (size_t i = 0; i < aStructure.regular.size(); ++i) {
    glyphs.push_back(&aFont.Glyph(u"g" + IntToText(static_cast<int32_t>(i))));
    AddSquare(TLayersFont::Main(*glyphs.back()).Outline(), 0, 0, 10);
  }
  auto members = [&](const std::vector<int>& aIndexes) {
    std::vector<TGlyphContainer*> result;
    for (int index : aIndexes) result.push_back(glyphs[static_cast<size_t>(index)]);
    return result;
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    SetMembers(TLayersFont::Main(*glyphs[i]), members(aStructure.regular[i]));
    if (!aStructure.bold.empty())
      SetMembers(glyphs[i]->Layers()->ForceMaster(*aFont.bold, false), members(aStructure.bold[i]));
  }
  return glyphs;
}

// Glyph k uses glyph k-1 aUses times; glyph 0 has none.
TStructure Chain(int aGlyphs, int aUses) {
  TStructure s{"chain of " + std::to_string(aGlyphs) + " x" + std::to_string(aUses), {{}}, {}};
  for (int k = 1; k < aGlyphs; ++k) s.regular.push_back(std::vector<int>(static_cast<size_t>(aUses), k - 1));
  return s;
}

TEST(ChangingMembers, AnswersAsTheMemberWalkWhileGlyphsLeaveChanging) {
  const std::vector<TStructure> structures = {
      {"chain", {{}, {0}, {1}, {2}}, {}},
      {"diamond used twice", {{}, {0}, {0}, {1, 2}, {3, 3}}, {}},
      {"members later in the list", {{1}, {}, {0, 1}, {}}, {}},
      {"other members on the bold layer", {{}, {}, {1}, {2}}, {{}, {}, {0}, {}}},
  };
  for (const TStructure& s : structures) {
    const int n = static_cast<int>(s.regular.size());
    TLayersFont f(!s.bold.empty());
    const std::vector<TGlyphContainer*> glyphs = Build(f, s);
    f.font.BeginUpdate();
    for (int changing = 0; changing < (1 << n); ++changing) {
      for (int i = 0; i < n; ++i) {
        glyphs[static_cast<size_t>(i)]->ResetStates();
        if (changing & (1 << i)) glyphs[static_cast<size_t>(i)]->MarkChanging();
      }
      TChangingMembers members(f.font);
      ASSERT_TRUE(members.Usable()) << s.name;
      // The answers kept from one round must hold after glyphs left gsChanging.
      for (int left = 0; left <= n; ++left) {
        if (left > 0) glyphs[static_cast<size_t>(left - 1)]->MarkChanged();
        for (int i = 0; i < n; ++i)
          EXPECT_EQ(members.HasChangingMember(i), glyphs[static_cast<size_t>(i)]->HasChangingDependancy())
              << s.name << " changing " << changing << " left " << left << " glyph " << i;
      }
    }
    f.font.EndUpdate(false);
  }
}

TEST(ChangingMembers, NotUsableWhereTheWalkWouldRefuseAMember) {
  struct Case {
    TStructure structure;
    bool usable;
  };
  const std::vector<Case> cases = {
      {{"uses itself", {{}, {1}}, {}}, false},
      {{"two use each other", {{1}, {0}, {}}, {}}, false},
      {{"cycle only on the bold layer", {{}, {}, {}}, {{}, {2}, {1}}}, false},
      {Chain(33, 1), true},  // the last glyph's walk nests 32 deep
      {Chain(34, 1), false},
      {Chain(20, 2), true},  // the last glyph's walk enters 2^20 - 2 members
      {Chain(21, 2), false},
  };
  for (const Case& c : cases) {
    TLayersFont f(!c.structure.bold.empty());
    Build(f, c.structure);
    EXPECT_EQ(TChangingMembers(f.font).Usable(), c.usable) << c.structure.name;
  }
}

TEST(ChangingMembers, NotUsableWithAMemberOfAnotherFont) {
  TLayersFont f, other;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& foreign = other.Glyph(u"foreign");
  AddSquare(TLayersFont::Main(foreign).Outline(), 0, 0, 10);
  SetMembers(TLayersFont::Main(a), {&foreign});
  EXPECT_FALSE(TChangingMembers(f.font).Usable());
}

// What a walk leaves behind: each glyph's states, each layer's states and
// outline change count.
std::vector<uint64_t> Traces(const std::vector<TGlyphContainer*>& aGlyphs) {
  std::vector<uint64_t> traces;
  for (const TGlyphContainer* glyph : aGlyphs) {
    traces.push_back(glyph->States().Bits());
    for (const auto& layer : *glyph->Layers()) {
      traces.push_back(layer->States().Bits());
      traces.push_back(layer->Outline().ChangeCount());
    }
  }
  return traces;
}

const std::vector<TStructure>& AnswerStructures() {
  static const std::vector<TStructure> structures = {
      {"chain", {{}, {0}, {1}, {2}}, {}},
      {"diamond used twice", {{}, {0}, {0}, {1, 2}, {3, 3}}, {}},
      {"members later in the list", {{1}, {}, {0, 1}, {}}, {}},
      {"other members on the bold layer", {{}, {}, {1}, {2}}, {{}, {}, {0}, {}}},
  };
  return structures;
}

// Two fonts of the same structure and changes: one asked through the
// elements, one through the member list, glyph by glyph in list order.
// Returns and traces must agree for every set of glyphs with changes.
template <typename TSetUp, typename TWalk, typename TList>
void CompareWithTheWalks(const char* aWhat, TSetUp&& aSetUp, TWalk&& aWalk, TList&& aList) {
  for (const TStructure& s : AnswerStructures()) {
    const int n = static_cast<int>(s.regular.size());
    for (int changes = 0; changes < (1 << n); ++changes) {
      TLayersFont walked(!s.bold.empty()), listed(!s.bold.empty());
      const std::vector<TGlyphContainer*> a = Build(walked, s), b = Build(listed, s);
      walked.font.BeginUpdate();
      listed.font.BeginUpdate();
      for (int i = 0; i < n; ++i) {
        const bool changed = (changes & (1 << i)) != 0;
        aSetUp(*a[static_cast<size_t>(i)], changed);
        aSetUp(*b[static_cast<size_t>(i)], changed);
      }
      TChangingMembers members(listed.font);
      ASSERT_TRUE(members.Usable()) << s.name;
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(aWalk(*a[static_cast<size_t>(i)], i), aList(members, i))
            << aWhat << " " << s.name << " changes " << changes << " glyph " << i;
      EXPECT_EQ(Traces(a), Traces(b)) << aWhat << " " << s.name << " changes " << changes;
      walked.font.EndUpdate(false);
      listed.font.EndUpdate(false);
    }
  }
}

TEST(ChangingMembers, MemberChangesAsTheWalks) {
  // The glyphs with changes have a changed main outline.
  auto setUp = [](TGlyphContainer& aGlyph, bool aChanged) {
    aGlyph.ResetStates();
    if (aChanged) TLayersFont::Main(aGlyph).Outline().Changed();
  };
  // Both entry points, glyph and layers, in turn.
  CompareWithTheWalks(
      "member changes", setUp,
      [](TGlyphContainer& aGlyph, int aIndex) {
        return aIndex % 2 == 0 ? aGlyph.HasMemberChanges() : aGlyph.Layers()->HasMemberChanges();
      },
      [](TChangingMembers& aMembers, int aIndex) {
        return aIndex % 2 == 0 ? aMembers.GlyphMemberChanges(aIndex) : aMembers.LayersMemberChanges(aIndex);
      });
}

TEST(ChangingMembers, ChangedDependenciesAsTheWalks) {
  auto setUp = [](TGlyphContainer& aGlyph, bool aChanged) {
    aGlyph.ResetStates();
    if (aChanged) aGlyph.DoStateChange({gsChanged}, {});
  };
  CompareWithTheWalks(
      "changed dependencies", setUp,
      [](TGlyphContainer& aGlyph, int) { return aGlyph.Layers()->HasChangedDependancy(); },
      [](TChangingMembers& aMembers, int aIndex) { return aMembers.LayersChangedDependancy(aIndex); });
}

TEST(ChangingMembers, HoldWhileNoMemberOrGlyphMoved) {
  TLayersFont f;
  const std::vector<TGlyphContainer*> glyphs = Build(f, {"chain", {{}, {0}, {1}}, {}});
  TChangingMembers members(f.font);
  EXPECT_TRUE(members.Holds(f.font));

  TOutlineElements& elements = TLayersFont::Main(*glyphs[2]).Outline().Elements();
  elements[elements.Count() - 1]->AsComponent()->Component().SetGlyph(glyphs[0]);
  EXPECT_FALSE(members.Holds(f.font));  // a member bound to another glyph
  members.Confirm();
  EXPECT_TRUE(members.Holds(f.font));

  TChangingMembers again(f.font);
  f.Glyph(u"new");
  EXPECT_FALSE(again.Holds(f.font));  // one glyph more
}

// Without the hook the passes keep the members' answers (where the walk
// would refuse nothing); with it every answer comes from the walk. Both
// leave every glyph in the same states.
TEST(LinkedMetricsOrder, WithoutExpressionsEveryGlyphEndsAsWithThem) {
  const std::vector<TStructure> structures = {
      {"diamond after its users", {{3, 3}, {2}, {}, {1, 2}}, {}},
      {"a cycle beside a chain", {{}, {0}, {3}, {2}, {1}}, {}},
      {"bold members", {{}, {}, {1}, {2, 0}}, {{}, {0}, {}, {1}}},
      Chain(34, 1),
  };
  for (const TStructure& s : structures) {
    std::vector<std::vector<TGlyphContainerStates>> ends;
    for (bool expressions : {true, false}) {
      TLayersFont f(!s.bold.empty());
      const std::vector<TGlyphContainer*> glyphs = Build(f, s);
      // An expression that refers to its own side is invalid and changes
      // nothing, but the passes then ask every answer afresh.
      if (expressions) SetLayerExpression(*glyphs.back(), edLSB, u"lsb()");
      f.font.BeginUpdate();
      // Only the first glyph's outline changed: its users find member changes.
      for (TGlyphContainer* glyph : glyphs) glyph->ResetStates();
      TLayersFont::Main(*glyphs[0]).Outline().Changed();
      for (TGlyphContainer* glyph : glyphs) glyph->MarkChanging();
      f.font.ProcessLinkedMetrics();
      std::vector<TGlyphContainerStates> states;
      for (TGlyphContainer* glyph : glyphs) states.push_back(glyph->States());
      ends.push_back(states);
      f.font.EndUpdate(false);
    }
    EXPECT_EQ(ends[0], ends[1]) << s.name;
  }
}

}  // namespace
}  // namespace glyphtide
