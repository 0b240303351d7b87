// Damaged inputs: the stored forms and the data files that a user's data
// folder may replace, mutated at random (with a fixed seed). The readers
// must neither crash nor read out of bounds (the sanitizers watch), and
// what they keep must still hold together.
#include <filesystem>
#include <random>

#include "fontdata/arabic_shaping.h"
#include "fontdata/code_pages.h"
#include "fontdata/resource_archive.h"
#include "fontdata/tests/character_data_support.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_mirroring.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"
#include "foundation/file_streams.h"
#include "foundation/stream_compression.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The generator is taken by reference so that its state advances: each call makes different
// damage, yet the whole run repeats exactly.
std::vector<uint8_t> Mutated(const std::vector<uint8_t>& aBytes, std::mt19937& aRandom) {
  std::vector<uint8_t> bytes = aBytes;
  const int edits = 1 + static_cast<int>(aRandom() % 8);
  // An erase or a cut can empty the buffer; the check then ends the loop before the modulo by a
  // size of zero.
  for (int i = 0; i < edits && !bytes.empty(); ++i) {
    const size_t at = aRandom() % bytes.size();
    switch (aRandom() % 4) {
      case 0:
        bytes[at] = static_cast<uint8_t>(aRandom());
        break;
      case 1:
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:
        // Inserts one of 23 characters, digits, letters and separators of the text files, so that
        // some damage still looks like valid syntax. The literal's terminating zero is outside the
        // range.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     static_cast<uint8_t>("0123456789ABCDEF;.# <>\n"[aRandom() % 23]));
        break;
      default:
        // Cuts the data at a random place; position 0 leaves nothing.
        bytes.resize(at);
        break;
    }
  }
  return bytes;
}

std::vector<uint8_t> Head(const std::filesystem::path& aFile, size_t aSize) {
  std::vector<uint8_t> bytes = ReadFileBytes(aFile);
  // The minimum keeps resize from lengthening a shorter file with zero bytes. The cut may fall
  // inside a line, which gives the readers an incomplete last line even before mutation.
  bytes.resize(std::min(bytes.size(), aSize));
  return bytes;
}

template <class TList>
void LoadMutated(TList& aList, const std::vector<uint8_t>& aBytes) {
  TMemoryStream data(aBytes);
  aList.LoadFromStream(data);
}

TEST(CharacterDataRobustness, DamagedDataFilesKeepConsistentLists) {
  const std::filesystem::path unicode = "/usr/share/unicode";
  const auto names = Head(unicode / "UnicodeData.txt", 6000);
  const auto blocks = Head(unicode / "Blocks.txt", 3000);
  const auto scripts = Head(unicode / "Scripts.txt", 6000);
  const auto mirroring = Head(unicode / "BidiMirroring.txt", 4000);
  const auto shaping = Head(unicode / "ArabicShaping.txt", 4000);
  // One generator feeds all the lists in turn, so adding, removing or reordering a Mutated call
  // changes the damage in everything after it.
  std::mt19937 random(20240615);
  for (int round = 0; round < 300; ++round) {
    TUnicodeNames namesList;
    LoadMutated(namesList, Mutated(names, random));
    for (int32_t i = 0; i < namesList.Count(); ++i) {
      if (i > 0) {
        // Equal neighbours are allowed, since a mutated digit can repeat a code; only descending
        // order fails.
        ASSERT_LE(namesList[i - 1].UnicodeValue, namesList[i].UnicodeValue);
      }
      // Compares values and not entries, because with duplicate codes the lookup may return
      // another entry of the same code.
      ASSERT_EQ(namesList.GetUnicodeCodePointInfo(namesList[i].UnicodeValue)->UnicodeValue, namesList[i].UnicodeValue);
    }
    ASSERT_LE(namesList.Canonicals().Count(), namesList.Count());

    TUnicodeBlocks blockList;
    LoadMutated(blockList, Mutated(blocks, random));
    // Sizes are computed against this round's damaged names, so both inputs of the calculation are
    // damaged.
    blockList.CalculateBlockSizes(namesList);
    for (int32_t i = 0; i < blockList.Count(); ++i) {
      ASSERT_GE(blockList[i].Size, 0);
      // The result is dropped on purpose: the call is there to run the lookup at the end of each
      // block, where an access outside the data would show.
      blockList.IsUndefinedCodepoint(blockList[i].EndCode, &namesList);
    }

    TUnicodeScripts scriptList;
    LoadMutated(scriptList, Mutated(scripts, random));
    for (int32_t i = 0; i < scriptList.Count(); ++i) {
      ASSERT_LE(scriptList[i].StartCode, scriptList[i].EndCode);
      if (i > 0) {
        ASSERT_LE(scriptList[i - 1].StartCode, scriptList[i].StartCode);
      }
    }

    TUnicodeOMPL pairs;
    LoadMutated(pairs, Mutated(mirroring, random));
    for (int32_t i = 0; i < pairs.Count(); ++i) {
      uint32_t mirror;
      ASSERT_TRUE(pairs.Exists(pairs[i].UnicodeValue, mirror));
    }

    TUnicodeArabicShapingEntries entries;
    LoadMutated(entries, Mutated(shaping, random));
    for (int32_t i = 0; i < entries.Count(); ++i) {
      ASSERT_LE(static_cast<int>(entries.GetArabicShapingEntry(entries[i].CodePoint)), 6);
    }

    TCodePageList list;
    // The code-page reader is given the mutated names data, and whatever it keeps must still
    // exclude Windows-1252 characters.
    LoadMutated(list, Mutated(names, random));
    for (int32_t i = 0; i < list.Count(); ++i) ASSERT_FALSE(IsWindows1252Character(list.GetUnicodeValue(i)));
  }
}

TEST(CharacterDataRobustness, DamagedStoredFormsRaiseOrGiveNothingOutsideTheArchive) {
  TqvcResourceGroupInline writer;
  WriteResourceArchive({{"accents.ttf", "a", std::vector<uint8_t>(300, 'x')}, {"b.dat", "b", {1, 2, 3}}},
                       writer.Resource().MemoryStream());
  TMemoryStream stored;
  writer.WriteData(stored);
  // Two starting points: stored is what WriteData wrote, archive is the bare resource archive held
  // in memory.
  const std::vector<uint8_t> archive = writer.Resource().MemoryStream().Bytes();

  std::mt19937 random(7);
  int raised = 0, read = 0;
  for (int round = 0; round < 400; ++round) {
    TqvcResourceGroupInline group;
    try {
      // Odd rounds damage the stored form, even rounds the bare archive. Only the two exception
      // types below count as a proper refusal; another one escapes and fails the test.
      TMemoryStream data(Mutated(round % 2 ? stored.Bytes() : archive, random));
      group.ReadData(data);
      ++read;
    } catch (const EReadError&) {
      ++raised;
      continue;
    } catch (const EZDecompressionError&) {
      ++raised;
      continue;
    }
    // Reached only when ReadData accepted its input. The payload is then replaced directly, so
    // that damage reaches the archive lookup without having to pass ReadData.
    if (round % 2 == 0) {  // a damaged archive as the payload itself
      const std::vector<uint8_t> bytes = Mutated(archive, random);
      group.Resource().MemoryStream().Clear();
      group.Resource().MemoryStream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    // "Corrupt" was never written to the archive, so the lookup of a missing name is exercised as
    // well.
    for (const char16_t* name : {u"accents.ttf", u"b.dat", u"Corrupt"}) {
      TMemoryStream target;
      try {
        group.SaveResourceToStream(name, target);
      } catch (const Exception& e) {
        // Failure is allowed in one form only: the message must name the resource that was asked
        // for.
        ASSERT_EQ(e.Message(), u"Resource " + TText(name) + u" not found.");
        continue;
      }
      // An extracted resource can't be larger than the archive holding it; a damaged length that
      // got through would break this.
      ASSERT_LE(target.Size(), group.Resource().MemoryStream().Size());
    }
  }
  // Both outcomes must occur, or the loop would have tested only refusals or only successes.
  EXPECT_GT(raised, 0);
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace glyphtide
