/*
 * Exercises resources kept as a signature followed by a payload, either one plain block or a
 * compressed archive of named entries. A payload is put into the resource's memory stream,
 * WriteData turns it into the stored form and ReadData takes it back. For a group,
 * SaveResourceToStream then looks an entry up in the archive's directory. The helpers wrap these
 * steps so that the tests can compare whole byte vectors, damage stored bytes at known offsets,
 * and check the result against the output of the build's packer.
 */
#include "fontdata/resource_inline.h"

#include <filesystem>
#include <fstream>

#include "fontdata/embedded_resources.h"
#include "fontdata/resource_archive.h"
#include "foundation/file_streams.h"
#include "foundation/stream_compression.h"
#include "testing/test_support.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::Show;

std::vector<uint8_t> BytesOf(std::string_view aText) { return {aText.begin(), aText.end()}; }

std::vector<uint8_t> StoredForm(const TqvcResourceInline& aResource) {
  TMemoryStream data;
  aResource.WriteData(data);
  return data.TakeBytes();
}

void Load(TqvcResourceInline& aResource, std::vector<uint8_t> aStored) {
  TMemoryStream data(std::move(aStored));
  aResource.ReadData(data);
}

// The target starts with old bytes in it, so a save that appended or overwrote just the beginning
// would show up in the result. The position must end at the end of the data, for an empty entry
// too.
std::vector<uint8_t> Entry(const TqvcResourceGroupInline& aGroup, TTextView aName) {
  TMemoryStream target(BytesOf("left over"));
  aGroup.SaveResourceToStream(aName, target);
  EXPECT_EQ(target.Position(), target.Size());
  return target.TakeBytes();
}

// Turns a failed lookup into its message so tests can compare the text. A lookup that succeeds
// gives a marker that matches none of the expected messages.
TText LookupError(const TqvcResourceGroupInline& aGroup, TTextView aName) {
  TMemoryStream target;
  try {
    aGroup.SaveResourceToStream(aName, target);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"<found>";
}

// A group whose archive holds the given entries, taken through its stored form.
std::unique_ptr<TqvcResourceGroupInline> GroupOf(const std::vector<TResourceArchiveEntry>& aEntries) {
  // Going through WriteData and ReadData rather than using the writer directly means that lookups
  // run on an archive that has been compressed and expanded again.
  TqvcResourceGroupInline writer;
  WriteResourceArchive(aEntries, writer.Resource().MemoryStream());
  auto group = std::make_unique<TqvcResourceGroupInline>();
  Load(*group, StoredForm(writer));
  return group;
}

std::vector<uint8_t> CorruptPayload() {
  std::vector<uint8_t> bytes = {22, 0};
  for (char c : std::string_view(kCorruptResourceText)) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

// With the length byte in front, 63 characters make a header of exactly 64 bytes. The offsets used
// in the tests below rest on this.
TEST(ResourceInline, SignaturesAre63BlankPaddedCharactersNamingTheMaker) {
  for (const std::string* text : {&TqvcResourceInline::Signature(), &TqvcResourceGroupInline::Signature()}) {
    EXPECT_EQ(text->size(), 63u);
    EXPECT_NE(text->find("Quorvane"), std::string::npos);
    EXPECT_EQ(text->back(), ' ');
  }
  EXPECT_EQ(TqvcResourceInline::Signature().rfind("qvcResourceInline v1.0 - ", 0), 0u);
  EXPECT_EQ(TqvcResourceGroupInline::Signature().rfind("QvcResourceGroupInline v1.0 - ", 0), 0u);
}

TEST(ResourceInline, SingleResourceStoresItsPayloadUnchanged) {
  TqvcResourceInline resource;
  resource.Resource().MemoryStream().WriteBuffer("0041;LATIN", 10);
  // The write above left the position at 10, yet all ten bytes are stored, so WriteData does not
  // start from the current position.
  const std::vector<uint8_t> stored = StoredForm(resource);
  ASSERT_EQ(stored.size(), 64u + 10u);
  EXPECT_EQ(stored[0], 63);
  EXPECT_EQ(std::string(stored.begin() + 1, stored.begin() + 64), TqvcResourceInline::Signature());
  EXPECT_EQ(std::string(stored.begin() + 64, stored.end()), "0041;LATIN");

  TqvcResourceInline copy;
  Load(copy, stored);
  EXPECT_EQ(copy.Resource().MemoryStream().Bytes(), BytesOf("0041;LATIN"));
  // Loading rewinds the payload, so a caller can read it at once.
  EXPECT_EQ(copy.Resource().MemoryStream().Position(), 0);
}

// An empty group gets neither a length nor a zlib stream. Loading 64 bytes must therefore give an
// empty archive instead of a read error, and lookups in it report the name as not found.
TEST(ResourceInline, EmptyPayloadIsTheSignatureAlone) {
  TqvcResourceInline empty;
  EXPECT_EQ(StoredForm(empty).size(), 64u);
  TqvcResourceGroupInline emptyGroup;
  const std::vector<uint8_t> stored = StoredForm(emptyGroup);
  EXPECT_EQ(stored.size(), 64u);

  TqvcResourceGroupInline group;
  Load(group, stored);
  EXPECT_EQ(group.Resource().MemoryStream().Size(), 0);
  EXPECT_EQ(LookupError(group, u"accents.ttf"), u"Resource accents.ttf not found.");
}

TEST(ResourceInline, GroupPayloadIsLengthThenZlibStream) {
  TqvcResourceGroupInline group;
  WriteResourceArchive({{"a.txt", "src/a.txt", BytesOf("hello")}}, group.Resource().MemoryStream());
  const std::vector<uint8_t> archive = group.Resource().MemoryStream().Bytes();
  const std::vector<uint8_t> stored = StoredForm(group);
  ASSERT_GT(stored.size(), 70u);
  EXPECT_EQ(std::string(stored.begin() + 1, stored.begin() + 64), TqvcResourceGroupInline::Signature());
  // The length is that of the archive before compression, four bytes with the lowest first, at
  // offsets 64 to 67. The zlib stream follows at 68.
  const uint32_t length = stored[64] | stored[65] << 8 | stored[66] << 16 | stored[67] << 24;
  EXPECT_EQ(length, archive.size());
  EXPECT_EQ(stored[68], 0x78);  // zlib header, fastest level
  EXPECT_EQ(stored[69], 0x01);
}

// Names must match in full apart from case. When two entries differ just in case, the earlier one
// in the directory wins.
TEST(ResourceInline, GroupLookupFindsEntriesByNameWithoutCase) {
  const auto group = GroupOf({{"accents.ttf", "x/accents.ttf", BytesOf("font bytes")},
                              {"empty.dat", "", {}},
                              {"twice.dat", "", BytesOf("first")},
                              {"TWICE.DAT", "", BytesOf("second")}});
  EXPECT_EQ(Entry(*group, u"ACCENTS.TTF"), BytesOf("font bytes"));
  EXPECT_EQ(Entry(*group, u"accents.ttf"), BytesOf("font bytes"));
  EXPECT_EQ(Entry(*group, u"twice.dat"), BytesOf("first"));
  EXPECT_TRUE(Entry(*group, u"Empty.Dat").empty());
  EXPECT_EQ(LookupError(*group, u"accents"), u"Resource accents not found.");
  // The name is not trimmed before the search, and it goes into the message as given, hence the
  // two blanks.
  EXPECT_EQ(LookupError(*group, u"accents.ttf "), u"Resource accents.ttf  not found.");
}

// Counts and text lengths take two bytes, offsets and sizes four. The directory is 2 + 15 + 13 =
// 30 bytes long, so "xyz" starts at 30 and "Q" at 30 + 3 = 33; offsets count from the start of the
// archive.
TEST(ResourceInline, ArchiveEntriesFollowTheDirectoryInOrder) {
  TMemoryStream archive;
  WriteResourceArchive({{"ab", "s", BytesOf("xyz")}, {"c", "", BytesOf("Q")}}, archive);
  // count, ("ab", "s", offset, size), ("c", "", offset, size), bytes
  const std::vector<uint8_t> expected = {2, 0, 2,   0, 'a', 'b', 1, 0, 's', 30, 0, 0, 0, 3,   0,   0,   0,
                                         1, 0, 'c', 0, 0,   33,  0, 0, 0,   1,  0, 0, 0, 'x', 'y', 'z', 'Q'};
  EXPECT_EQ(archive.Bytes(), expected);
  const auto records = ReadResourceArchiveDirectory(archive.Memory(), archive.Bytes().size());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].fName, "c");
  EXPECT_EQ(records[1].fOffset, 33u);
}

// A bad header does not raise: a single resource gets a substitute payload, and a group behaves as
// one without the entry. The cases are no data, an empty signature, a length beyond the data, a
// full-length signature without the maker's name, and a signature one character short.
TEST(ResourceInline, BadStoredFormsGiveTheCorruptDataText) {
  const std::string signature = TqvcResourceInline::Signature();
  std::vector<uint8_t> noMaker = {63};
  for (size_t i = 0; i < 63; ++i) noMaker.push_back('x');
  std::vector<uint8_t> shortSignature = {63};
  // The dropped character is a padding blank, so the maker's name is still there and the case
  // fails on length alone.
  for (size_t i = 0; i < 62; ++i) shortSignature.push_back(static_cast<uint8_t>(signature[i]));
  const std::vector<std::vector<uint8_t>> cases = {{}, {0}, {200, 'Q'}, noMaker, shortSignature};
  for (const auto& stored : cases) {
    TqvcResourceInline single;
    Load(single, stored);
    EXPECT_EQ(single.Resource().MemoryStream().Bytes(), CorruptPayload()) << stored.size();
    EXPECT_EQ(single.Resource().MemoryStream().Position(), 0);
    TqvcResourceGroupInline group;
    Load(group, stored);
    EXPECT_EQ(LookupError(group, u"Corrupt"), u"Resource Corrupt not found.");
  }
}

// The length byte decides where the payload starts, here 1 + 12 = 13, so neither the usual 63
// characters nor the usual wording is required.
TEST(ResourceInline, AnySignatureNamingTheMakerIsAccepted) {
  std::vector<uint8_t> stored = {12};
  for (char c : std::string_view("by Quorvane!")) stored.push_back(static_cast<uint8_t>(c));
  stored.push_back('z');
  TqvcResourceInline resource;
  Load(resource, stored);
  EXPECT_EQ(resource.Resource().MemoryStream().Bytes(), BytesOf("z"));
}

// Once the signature is accepted, a broken group payload raises while loading, unlike a bad
// signature.
TEST(ResourceInline, DamagedGroupPayloadRaises) {
  TqvcResourceGroupInline writer;
  WriteResourceArchive({{"a", "", std::vector<uint8_t>(5000, 'a')}}, writer.Resource().MemoryStream());
  const std::vector<uint8_t> stored = StoredForm(writer);

  std::vector<uint8_t> damaged = stored;
  // Offsets 68 and 69 are the zlib header, so flipping 70 and 71 harms the compressed data while
  // the header and the length stay intact.
  damaged[70] ^= 0xFF;
  damaged[71] ^= 0xFF;
  TqvcResourceGroupInline group;
  EXPECT_THROW(Load(group, damaged), EZDecompressionError);

  // Keeps the length and the first seven bytes of the zlib stream, so the data runs out before the
  // promised size is reached.
  std::vector<uint8_t> truncated(stored.begin(), stored.begin() + 75);
  EXPECT_THROW(Load(group, truncated), EReadError);

  std::vector<uint8_t> overstated = stored;
  // This is the highest length byte. The real length is 15 + 5000 = 5015, or 0x1397, and becomes
  // 0x7F001397.
  overstated[67] = 0x7F;  // claims about 2 GiB
  EXPECT_THROW(Load(group, overstated), EReadError);

  // Leaves two of the four length bytes.
  std::vector<uint8_t> noLength(stored.begin(), stored.begin() + 66);
  EXPECT_THROW(Load(group, noLength), EReadError);
}

TEST(ResourceInline, RecordsOutsideTheArchiveAreNotFound) {
  TqvcResourceGroupInline group;
  // A reference to the group's own payload, so the edits below change what the lookups see without
  // a new load.
  TMemoryStream& archive = group.Resource().MemoryStream();
  WriteResourceArchive({{"big", "", BytesOf("0123456789")}}, archive);
  std::vector<uint8_t> bytes = archive.Bytes();
  // The count takes bytes 0 and 1, the name 2 to 6, the empty source 7 and 8, and the offset 9 to
  // 12, so 13 is the low byte of the size. An entry at 17 with 200 bytes would pass the end of a
  // 27-byte archive.
  bytes[13] = 200;  // size beyond the end
  archive.Clear();
  archive.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(LookupError(group, u"big"), u"Resource big not found.");

  // Nine bytes end just before the record's offset field. The incomplete record is dropped, which
  // leaves an empty directory.
  archive.SetSize(9);  // directory cut short
  EXPECT_EQ(LookupError(group, u"big"), u"Resource big not found.");
  EXPECT_TRUE(ReadResourceArchiveDirectory(archive.Memory(), 9).empty());
}

TEST(ResourceInline, SetResourceCopiesTheStream) {
  TqvcResource source;
  source.MemoryStream().WriteBuffer("abc", 3);
  TqvcResourceInline resource;
  resource.SetResource(source);
  source.MemoryStream().Clear();
  EXPECT_EQ(resource.Resource().MemoryStream().Bytes(), BytesOf("abc"));
}

// The build's packer and this reader agree, and the packer's stored forms
// are byte for byte what WriteData produces.
TEST(ResourceInline, PythonPackerRoundTrips) {
  testing::TempDir dir;
  const auto entries = dir.path() / "entries";
  std::filesystem::create_directories(entries);
  std::ofstream(entries / "accents.ttf", std::ios::binary) << "\x00\x01\x00\x00 font";
  std::ofstream(entries / "zero.dat", std::ios::binary) << "";
  std::ofstream(dir.path() / "single.txt", std::ios::binary) << "0000;<control>;Cc\n";
  // The script exits with the packer's own exit code, so a packer failure reaches the assertion
  // below together with its output.
  const std::string script = "import subprocess, sys\nsys.exit(subprocess.call(['/usr/bin/python3', '" +
                             std::string(GLYPHTIDE_SOURCE_DIR) + "/resources/pack_resources.py', '--stored-forms', '" +
                             dir.path().string() + "/out', 'single:riSingle=" + (dir.path() / "single.txt").string() +
                             "', 'group:rgEntries=" + entries.string() + "']))\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;

  TqvcResourceInline single;
  Load(single, ReadFileBytes(dir.path() / "out" / "riSingle.bin"));
  EXPECT_EQ(single.Resource().MemoryStream().Bytes(), BytesOf("0000;<control>;Cc\n"));
  EXPECT_EQ(StoredForm(single), ReadFileBytes(dir.path() / "out" / "riSingle.bin"));

  TqvcResourceGroupInline group;
  const std::vector<uint8_t> stored = ReadFileBytes(dir.path() / "out" / "rgEntries.bin");
  Load(group, stored);
  EXPECT_EQ(Entry(group, u"ACCENTS.TTF"), ReadFileBytes(entries / "accents.ttf"));
  EXPECT_TRUE(Entry(group, u"zero.dat").empty());
  // Equal bytes need the same compression settings on both sides as well as the same archive
  // layout.
  EXPECT_EQ(StoredForm(group), stored);
  const auto& archive = group.Resource().MemoryStream();
  const auto records = ReadResourceArchiveDirectory(archive.Memory(), archive.Bytes().size());
  ASSERT_EQ(records.size(), 2u);
  // The recorded source is relative and starts at the packed directory's name, so the temporary
  // path stays out of the archive.
  EXPECT_EQ(records[0].fSource, "entries/accents.ttf");
}

TEST(EmbeddedResources, CarryTheCharacterDataAndCodePages) {
  TqvcResourceInline unicode;
  LoadEmbeddedResource(unicode, u"RIUNICODE");
  const std::vector<uint8_t>& text = unicode.Resource().MemoryStream().Bytes();
  // Compares with the copy installed on the machine, so the test needs that file, with the same
  // content as was embedded.
  EXPECT_EQ(text, ReadFileBytes("/usr/share/unicode/UnicodeData.txt"));

  TqvcResourceGroupInline codePages;
  LoadEmbeddedResource(codePages, u"qvcrgiCodepages");
  const std::vector<uint8_t> cp932 = Entry(codePages, u"mswc932.DAT");
  EXPECT_GT(cp932.size(), 50000u);
  EXPECT_EQ(LookupError(codePages, u"MSWC708.dat"), u"Resource MSWC708.dat not found.");

  try {
    LoadEmbeddedResource(unicode, u"riNothing");
    // Reached when the load does not raise; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Resource riNothing not found.") << Show(e.Message());
  }
}

}  // namespace
}  // namespace glyphtide
