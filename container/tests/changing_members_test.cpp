#include "container/changing_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/tests/layers_test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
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

// Without the hook the passes keep the members' answers (where the walk
// would refuse nothing); with it every answer comes from the walk. Both
// leave every glyph in the same states.
TEST(LinkedMetricsOrder, WithoutTheHookEveryGlyphEndsAsWithIt) {
  const std::vector<TStructure> structures = {
      {"diamond after its users", {{3, 3}, {2}, {}, {1, 2}}, {}},
      {"a cycle beside a chain", {{}, {0}, {3}, {2}, {1}}, {}},
      {"bold members", {{}, {}, {1}, {2, 0}}, {{}, {0}, {}, {1}}},
      Chain(34, 1),
  };
  for (const TStructure& s : structures) {
    std::vector<std::vector<TGlyphContainerStates>> ends;
    for (bool hook : {true, false}) {
      TLayersFont f(!s.bold.empty());
      const std::vector<TGlyphContainer*> glyphs = Build(f, s);
      if (hook) f.font.OnUpdateLinkedMetrics = [](TGlyphContainer&, bool) {};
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
