/*
 * Checks where TTableOptimizer puts deferred tables and what it writes into the offset words that
 * point to them. A test registers a node for the position of an offset word, leaves a placeholder
 * there, and then ProcessAll appends the node bytes to the stream and fills in the words. Expected
 * bytes are worked out by hand for small cases and by PackByDefinition, a plain search, for random
 * ones. Whether nodes are packed is a setting held outside the optimiser, so tests that depend on
 * a given value switch it through the scoped OptimizeStorage. The last test covers
 * TStreamRangeHelper, which compares byte ranges of two streams.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "fontdata/font_stream.h"
#include "foundation/file_streams.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/layout_storage_setting.h"
#include "layout/tables/stream_range_helper.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/tests/layout_writer_fixtures.h"
#include "variations/var_value_record.h"

namespace glyphtide {
namespace {

using testing::Words;

// Glyphs go in as listed and nothing sorts them here, so callers list them in ascending order.
TOpenTypeCoverageTable OptimizerCoverageOf(std::initializer_list<TGlyphID> aGlyphs) {
  TOpenTypeCoverageTable coverage(nullptr);
  for (TGlyphID g : aGlyphs) coverage.Add(g);
  return coverage;
}

// Reads a big-endian word straight from the bytes, leaving the stream's position alone. Bytes 0x01
// 0x02 give 0x0102, and at() throws if the word runs past the end.
uint32_t OptimizerWordAt(const TMemoryStream& aStream, int64_t aPosition) {
  const auto& b = aStream.Bytes();
  return (uint32_t{b.at(aPosition)} << 8) | b.at(aPosition + 1);
}

uint32_t LongAt(const TMemoryStream& aStream, int64_t aPosition) {
  return (OptimizerWordAt(aStream, aPosition) << 16) | OptimizerWordAt(aStream, aPosition + 2);
}

class OptimizeStorage {
 public:
  // fKeep is initialised before the body runs, so it holds the previous setting, which the
  // destructor puts back even when a failed ASSERT leaves the test early.
  explicit OptimizeStorage(bool aValue) : fKeep(OptimizeLayoutStorage()) { SetOptimizeLayoutStorage(aValue); }
  ~OptimizeStorage() { SetOptimizeLayoutStorage(fKeep); }

 private:
  bool fKeep;
};

// A "subtable" of format word and one coverage offset, with the optimiser's
// base set to its start as the writers do.
void WriteCoverageSubtable(TMemoryStream& aDest, TTableOptimizer& aOptimizer, const TOpenTypeCoverageTable& aCoverage) {
  aDest.Seek(0, soEnd);
  // Offsets registered from here on count from this subtable, so the base must be set before
  // OptStoreCoverage is called.
  aOptimizer.fSubOffset = aDest.Position();
  WriteUInt16BE(aDest, 1);
  // Position() is read before the word is written, so it names the very word that ProcessAll later
  // overwrites. Until then the word holds the returned placeholder.
  WriteUInt16BE(aDest, static_cast<int32_t>(aOptimizer.OptStoreCoverage(aDest, aDest.Position(), ofuint16, aCoverage)));
}

TEST(TableOptimizer, IdenticalCoveragesShareOneCopyOnlyWhenPacking) {
  struct TCase {
    bool fPack;
    int64_t fSize;
    uint32_t fSecondOffset;
  };
  // Two 4-byte subtables, then one (packed) or two 8-byte coverages.
  for (const TCase& c : {TCase{true, 8 + 8, 8 - 4}, TCase{false, 8 + 16, 16 - 4}}) {
    OptimizeStorage storage(c.fPack);
    TMemoryStream dest;
    TTableOptimizer optimizer(dest, 0);
    const TOpenTypeCoverageTable coverage = OptimizerCoverageOf({3, 9});
    WriteCoverageSubtable(dest, optimizer, coverage);
    WriteCoverageSubtable(dest, optimizer, coverage);
    optimizer.ProcessAll(dest, dest.Size());
    EXPECT_EQ(dest.Size(), c.fSize) << c.fPack;
    // The first subtable starts at 0, so its offset equals the coverage's position. The second
    // starts at 4: packed, it reaches the same copy with 8 - 4 = 4; unpacked, its own copy at 16
    // gives 12.
    EXPECT_EQ(OptimizerWordAt(dest, 2), 8u) << c.fPack;
    EXPECT_EQ(OptimizerWordAt(dest, 6), c.fSecondOffset) << c.fPack;
    EXPECT_EQ(std::vector<uint8_t>(dest.Bytes().begin() + 8, dest.Bytes().begin() + 16), Words({1, 2, 3, 9}));
    EXPECT_EQ(dest.Position(), dest.Size());
  }
}

// Registers plain nodes with the given bytes, each for an offset word of a
// 2-byte-per-node header written at the destination's start.
struct TPlainNodes {
  // The node is registered before its placeholder is written, so that the position is the one the
  // placeholder takes. Node i therefore owns the word at 2 * i, which OffsetOf relies on.
  explicit TPlainNodes(const std::vector<std::vector<uint8_t>>& aNodes) : optimizer(dest, 0) {
    for (const auto& bytes : aNodes) {
      const int64_t position = dest.Position();
      TTableOptimizerBase& node = optimizer.AddPlainNode(dest, position, ofuint16);
      node.fStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      WriteOffsetPlaceholder(dest, ofuint16);
    }
    // Must be taken before ProcessAll, which appends the nodes and so moves the end of the stream.
    // With three nodes it is 6, and it is also the smallest offset a node can have.
    header = dest.Size();
    optimizer.ProcessAll(dest, header);
  }
  std::vector<uint8_t> Area() const { return {dest.Bytes().begin() + header, dest.Bytes().end()}; }
  uint32_t OffsetOf(int32_t aIndex) const { return OptimizerWordAt(dest, 2 * aIndex); }

  TMemoryStream dest;
  // Declared after dest because members are built in declaration order and the optimiser is
  // constructed on dest.
  TTableOptimizer optimizer;
  int64_t header = 0;
};

TEST(TableOptimizer, PackingOrderAndOverlaps) {
  OptimizeStorage storage(true);
  struct TCase {
    const char* fName;
    std::vector<std::vector<uint8_t>> fNodes;
    std::vector<uint8_t> fArea;
    std::vector<uint32_t> fOffsets;  // from the header's start
  };
  // Each node is compared with the node written last, not with the whole area. In the tie case {1,
  // 6, 6} goes in at place 3, on the final 1 of the first node. {1, 5} is then compared with {1,
  // 6, 6}, shares nothing with its end, and goes at place 6 without saving a byte.
  const std::vector<TCase> cases = {
      // The first pass compares nothing: the longest goes first.
      {"no overlap", {{7, 8}, {1, 2, 3, 4}}, {1, 2, 3, 4, 7, 8}, {4 + 4, 4 + 0}},
      // A node starting with the last node's last two bytes begins inside it.
      {"starts on the tail", {{3, 4, 5}, {1, 2, 3, 4}}, {1, 2, 3, 4, 5}, {4 + 2, 4 + 0}},
      // Both overlap the first node by one byte: the longer is written first.
      {"tie goes to the longer", {{9, 9, 9, 1}, {1, 5}, {1, 6, 6}}, {9, 9, 9, 1, 6, 6, 1, 5}, {6 + 0, 6 + 6, 6 + 3}},
      // Equal sizes and scores: the first registered wins.
      {"first among equals", {{1, 2}, {3, 4}}, {1, 2, 3, 4}, {4 + 0, 4 + 2}},
      // A node inside the last one written takes no bytes.
      {"contained", {{5, 6, 7, 8}, {6, 7}}, {5, 6, 7, 8}, {4 + 0, 4 + 1}},
  };
  for (const TCase& c : cases) {
    TPlainNodes nodes(c.fNodes);
    EXPECT_EQ(nodes.Area(), c.fArea) << c.fName;
    for (size_t i = 0; i < c.fOffsets.size(); ++i)
      EXPECT_EQ(nodes.OffsetOf(static_cast<int32_t>(i)), c.fOffsets[i]) << c.fName << " node " << i;
  }
}

// The packing by its definition, every node left compared with the node
// written last on every pass: the area and each node's place in it.
struct TPacked {
  std::vector<uint8_t> Area;
  // Indexed as the input nodes are and counted from the area's start, so the offset word expected
  // for a node is the header size plus its place.
  std::vector<size_t> Places;
};

// Each pass drops the nodes that lie inside the last one written, then appends the one whose start
// overlaps that node's end the most. Ties go to the longer node, then to the earlier one. It stops
// when no node is left to write.
TPacked PackByDefinition(const std::vector<std::vector<uint8_t>>& aNodes) {
  TPacked packed;
  packed.Places.assign(aNodes.size(), 0);
  std::vector<size_t> firstOf(aNodes.size());
  std::vector<size_t> left;  // the first node of each distinct content
  for (size_t i = 0; i < aNodes.size(); ++i) {
    // Finds the first node with equal bytes, so duplicates never enter left. They get their place
    // from that first node at the end.
    firstOf[i] = static_cast<size_t>(std::find(aNodes.begin(), aNodes.end(), aNodes[i]) - aNodes.begin());
    if (firstOf[i] == i) left.push_back(i);
  }
  // A size of 0 turns off both comparisons on the first pass. All scores are then 0 and the
  // longest node wins.
  size_t lastStart = 0, lastSize = 0;  // the node written last
  while (!left.empty()) {
    std::vector<size_t> kept;
    size_t best = 0;
    int64_t bestScore = -1;
    for (const size_t node : left) {
      const std::vector<uint8_t>& bytes = aNodes[node];
      const auto tail = packed.Area.begin() + static_cast<std::ptrdiff_t>(lastStart);
      bool inside = false;
      // Without the lastSize test an empty node would count as inside before anything is written.
      // Afterwards it matches at once and takes the start of the last node as its place.
      for (size_t at = 0; lastSize > 0 && !inside && at + bytes.size() <= lastSize; ++at) {
        inside = std::equal(bytes.begin(), bytes.end(), tail + static_cast<std::ptrdiff_t>(at));
        if (inside) packed.Places[node] = lastStart + at;
      }
      if (inside) continue;
      int64_t score = 0;
      // Tries the longest overlap first and stops at the first match. With {1, 2, 3, 4} written
      // last, {3, 4, 5} fails at 3 bytes and matches at 2, so its score is 2.
      for (size_t overlap = std::min(lastSize, bytes.size()); overlap >= 1 && score == 0; --overlap)
        if (std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(overlap),
                       tail + static_cast<std::ptrdiff_t>(lastSize - overlap)))
          score = static_cast<int64_t>(overlap);
      kept.push_back(node);
      // Starting bestScore at -1 lets the first kept node win even with score 0, before best is
      // used to compare sizes. The strict comparisons leave a full tie with the node registered
      // earlier.
      if (score > bestScore || (score == bestScore && bytes.size() > aNodes[best].size())) {
        best = node;
        bestScore = score;
      }
    }
    if (kept.empty()) break;
    // The last node written ends where the area ends, so stepping back by the score lands on the
    // shared bytes, and just the rest is appended. In an area of 4 bytes a score of 2 gives place
    // 2.
    packed.Places[best] = packed.Area.size() - static_cast<size_t>(bestScore);
    packed.Area.insert(packed.Area.end(), aNodes[best].begin() + bestScore, aNodes[best].end());
    lastStart = packed.Places[best];
    lastSize = aNodes[best].size();
    // Erasing in place keeps the remaining nodes in registration order, which the tie rule depends
    // on.
    kept.erase(std::find(kept.begin(), kept.end(), best));
    left = std::move(kept);
  }
  // A first node maps to itself and never comes after its duplicates, so its place is final when
  // they copy it.
  for (size_t i = 0; i < aNodes.size(); ++i) packed.Places[i] = packed.Places[firstOf[i]];
  return packed;
}

// Random node sets over few byte values, so that overlaps, nodes inside
// others, equal nodes and ties are common.
TEST(TableOptimizer, PackingMatchesItsDefinitionOnRandomNodes) {
  OptimizeStorage storage(true);
  struct TShape {
    size_t fMaxNodes;
    size_t fMaxSize;
    uint32_t fValues;
    int fCases;
  };
  // The fixed seed gives the same node sets on each run, so a reported case number can be
  // reproduced.
  std::mt19937 random(7);
  for (const TShape& shape : {TShape{12, 6, 2, 300}, TShape{40, 10, 3, 200}, TShape{300, 24, 2, 20}}) {
    for (int c = 0; c < shape.fCases; ++c) {
      std::vector<std::vector<uint8_t>> contents(1 + random() % shape.fMaxNodes);
      for (auto& bytes : contents) {
        // Sizes run from 0 to fMaxSize, so empty nodes occur too. Even the largest shape stays
        // within 300 * 2 + 300 * 24 = 7800 bytes, far below the limit of a 16-bit offset.
        bytes.resize(random() % (shape.fMaxSize + 1));
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % shape.fValues);
      }
      const TPacked expected = PackByDefinition(contents);
      TPlainNodes nodes(contents);
      ASSERT_EQ(nodes.Area(), expected.Area) << "case " << c << " of " << shape.fMaxNodes;
      for (size_t i = 0; i < contents.size(); ++i)
        ASSERT_EQ(nodes.OffsetOf(static_cast<int32_t>(i)),
                  static_cast<uint32_t>(nodes.header + static_cast<int64_t>(expected.Places[i])))
            << "case " << c << " of " << shape.fMaxNodes << " node " << i;
    }
  }
}

TEST(TableOptimizer, WithoutPackingNodesFollowInRegistrationOrder) {
  OptimizeStorage storage(false);
  // The header is 6 bytes, and the repeated {7, 8} is stored again at 6 + 2 + 4 = 12.
  TPlainNodes nodes({{7, 8}, {1, 2, 3, 4}, {7, 8}});
  EXPECT_EQ(nodes.Area(), (std::vector<uint8_t>{7, 8, 1, 2, 3, 4, 7, 8}));
  EXPECT_EQ(nodes.OffsetOf(0), 6u);
  EXPECT_EQ(nodes.OffsetOf(1), 8u);
  EXPECT_EQ(nodes.OffsetOf(2), 12u);
}

// A subtable at the destination's start whose coverage lands aDistance
// bytes behind it.
void FillTo(TMemoryStream& aDest, int64_t aSize) {
  // aSize must not be below the current size, as a negative difference would turn into a huge
  // vector size. The zeros are written at the current position, so the stream has to stand at its
  // end.
  const std::vector<uint8_t> zeros(static_cast<size_t>(aSize - aDest.Size()), 0);
  aDest.WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
}

TEST(TableOptimizer, AnOffsetPastItsWidthRaisesWhileMeasuringReturnsTheSize) {
  struct TCase {
    bool fPack;
    int64_t fDistance;
    const char16_t* fMessage;
  };
  const std::vector<TCase> cases = {
      {true, 65535, nullptr},
      {true, 65536, u"TTableOptimizerBase Offset out of ofuint16 bounds (65536)!"},
      {false, 65536,
       u"TTableOptimizerBase Offset out of ofuint16 bounds (65536)! Do consider enabling Optimize storage of "
       u"OpenType layout features from the Options dialog, and then try again."},
  };
  for (const TCase& c : cases) {
    OptimizeStorage storage(c.fPack);
    TMemoryStream dest;
    TTableOptimizer optimizer(dest, 0);
    WriteCoverageSubtable(dest, optimizer, OptimizerCoverageOf({1}));
    // The subtable starts at 0 and the coverage is appended after the padding, so the stream size
    // is the offset to be stored. 65535 is the largest that fits into 16 bits.
    FillTo(dest, c.fDistance);
    // A null message marks the case that fits.
    if (!c.fMessage) {
      optimizer.ProcessAll(dest, dest.Size());
      EXPECT_EQ(OptimizerWordAt(dest, 2), 65535u);
      continue;
    }
    try {
      optimizer.ProcessAll(dest, dest.Size());
      ADD_FAILURE() << "no exception at " << c.fDistance;
    } catch (const TableOptimizerOffsetException& e) {
      EXPECT_EQ(e.Message(), c.fMessage);
    }
    // The measuring optimiser places the same node without complaint.
    TTableOptimizer measuring;
    TMemoryStream scratch;
    FillTo(scratch, 70000);
    EXPECT_EQ(measuring.OptStoreCoverage(scratch, 2, ofuint16, OptimizerCoverageOf({1})), kOffsetPlaceholder16);
    // One glyph makes a coverage of three words: format, count and glyph. The 70000 bytes of
    // scratch don't count, and scratch itself is not written to.
    EXPECT_EQ(measuring.StreamSize(), 6);
    EXPECT_FALSE(measuring.fDummyMode);
    EXPECT_EQ(scratch.Size(), 70000);
  }
}

TEST(TableOptimizer, ThirtyTwoBitOffsetsAndBases) {
  TMemoryStream dest;
  FillTo(dest, 10);
  TTableOptimizer optimizer(dest, 10);
  // Relative to the optimiser's base (10), then to a subtable at 14.
  WriteUInt32BE(dest, optimizer.OptStoreCoverage(dest, dest.Position(), ofuint32, OptimizerCoverageOf({5})));
  // This changes the base for later registrations alone. The coverage registered above keeps base
  // 10, as its expected offset of 16 - 10 shows.
  optimizer.fSubOffset = dest.Position();
  TVarValueRecord record;
  record.deltaSetOuterIndex = 2;
  record.deltaSetInnerIndex = 7;
  WriteUInt16BE(dest, static_cast<int32_t>(optimizer.OptStoreVariationIndex(dest, dest.Position(), ofuint16, record)));
  EXPECT_EQ(LongAt(dest, 10), kOffsetPlaceholder32);
  EXPECT_EQ(OptimizerWordAt(dest, 14), kOffsetPlaceholder16);
  optimizer.ProcessAll(dest, 0);
  // Both are 6 bytes: the coverage, registered first, goes first.
  ASSERT_EQ(dest.Size(), 16 + 6 + 6);
  EXPECT_EQ(LongAt(dest, 10), 16u - 10u);
  EXPECT_EQ(OptimizerWordAt(dest, 14), 22u - 14u);
  // Outer index, inner index, and the format word 0x8000 that marks a variation index table in
  // OpenType.
  EXPECT_EQ(std::vector<uint8_t>(dest.Bytes().begin() + 22, dest.Bytes().end()), Words({2, 7, 0x8000}));
}

TEST(TableOptimizer, InstantRegistrationsWriteThePlaceholder) {
  TMemoryStream dest;
  TTableOptimizer optimizer(dest, 0);
  TOTClassDef classDef;
  classDef.AddSingle(1, 4);
  // The instant calls write the placeholder themselves at the current position, so their order
  // fixes which word belongs to which table.
  optimizer.OptStoreInstantCoverage(dest, OptimizerCoverageOf({4}));
  optimizer.OptStoreInstantClassDefinition(dest, classDef);
  EXPECT_EQ(dest.Bytes(), Words({kOffsetPlaceholder16, kOffsetPlaceholder16}));
  optimizer.ProcessAll(dest, 0);
  // The ClassDef (format 1, 8 bytes, the longest) first; the coverage
  // (1, 1, 4) starts on its last two words.
  EXPECT_EQ(OptimizerWordAt(dest, 0), 4u + 4u);
  EXPECT_EQ(OptimizerWordAt(dest, 2), 4u);
  // The words 1, 4, 1, 1 are the ClassDef: format, start glyph, glyph count, class. The coverage
  // reuses the last two as its format and count and adds just glyph 4. This layout needs packing
  // to be on.
  EXPECT_EQ(std::vector<uint8_t>(dest.Bytes().begin() + 4, dest.Bytes().end()), Words({1, 4, 1, 1, 4}));
}

TEST(TableOptimizer, RegistrationChecksTheStreamAndAnEmptyOptimiserWritesNothing) {
  TMemoryStream dest;
  TMemoryStream other;
  TTableOptimizer optimizer(dest, 0);
  try {
    optimizer.OptStoreCoverage(other, 0, ofuint16, OptimizerCoverageOf({1}));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TTableOptimizer.CheckStream Mismatch!");
  }
  // The mismatch is raised before a node is added.
  EXPECT_EQ(optimizer.NodeCount(), 0);
  FillTo(dest, 3);
  dest.SetPosition(1);
  optimizer.ProcessAll(dest, 0);
  EXPECT_EQ(dest.Size(), 3);
  // A measuring optimiser takes any stream.
  TTableOptimizer measuring;
  measuring.OptStoreCoverage(other, 0, ofuint16, OptimizerCoverageOf({1}));
  measuring.OptStoreCoverage(dest, 0, ofuint16, OptimizerCoverageOf({1}));
  EXPECT_EQ(measuring.NodeCount(), 2);
  // Two nodes are registered, but with packing on the equal coverages share one 6-byte copy.
  EXPECT_EQ(measuring.StreamSize(), 6);
  measuring.ClearFull();
  EXPECT_EQ(measuring.NodeCount(), 0);
}

TEST(StreamRangeHelper, ComparesInPlaceAndInBlocks) {
  std::vector<uint8_t> bytes(10000);
  // Neighbouring bytes differ by 7, so a range shifted by one byte fails at its first byte.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  TMemoryStream memory(bytes);
  TMemoryStream shifted;
  shifted.WriteBuffer("xy", 2);
  shifted.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_TRUE(TStreamRangeHelper(memory).EqualRange(shifted, 0, 2, 10000));
  EXPECT_FALSE(TStreamRangeHelper(memory).EqualRange(shifted, 0, 3, 100));
  // The bytes line up here, but 10000 bytes from position 1 run past the end of memory, so the
  // result is false.
  EXPECT_FALSE(TStreamRangeHelper(memory).EqualRange(shifted, 1, 3, 10000));
  const auto path = std::filesystem::temp_directory_path() / "glyphtide_range_helper.bin";
  SaveMemoryStreamToFile(shifted, path);
  {
    TFileStream file(path, fmOpenRead);
    // An arbitrary position, which the comparisons have to leave as it was.
    file.SetPosition(5);
    EXPECT_TRUE(TStreamRangeHelper(file).EqualRange(memory, 2, 0, 10000));
    EXPECT_FALSE(TStreamRangeHelper(file).EqualRange(memory, 2, 1, 9000));
    EXPECT_FALSE(TStreamRangeHelper(file).EqualRange(memory, 3, 0, 10000));
    EXPECT_EQ(file.Position(), 5);
  }
  // The inner scope has ended the file stream by now, as Windows can refuse to remove a file that
  // is still open.
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace glyphtide
