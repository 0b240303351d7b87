// Project and undo streams of the master list.
#include "fontdata/project_stream_values.h"
#include "foundation/member_structure_epoch.h"
#include "variations/font_masters.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int32_t kMastersStreamVersion = 5;
// Name count, primary flag, tuple count, the flags and the colour.
constexpr int64_t kMinMasterBytes = 4 + 1 + 4 + 3 + 4;

}  // namespace

void TFontMasters::LoadFromProjectStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  // A master takes at least 4 + 1 + 4 + 3 + 4 = 16 bytes, so a count of 10 needs 160 more bytes in
  // the stream.
  const int32_t count = ReadCheckedCount(aStream, kMinMasterBytes);
  // Masters are gathered here first. An exception midway frees them and fMasters has not been
  // touched.
  std::vector<std::unique_ptr<TFontMaster>> read;
  TFontMaster* flaggedDefault = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    auto master = std::make_unique<TFontMaster>(*this);
    // If several masters carry the default flag, the last one wins.
    if (master->LoadFromProjectStream(aStream, version)) flaggedDefault = master.get();
    read.push_back(std::move(master));
  }
  for (auto& master : read) fMasters.push_back(std::move(master));
  // Moving the owning pointers leaves the objects in place, so flaggedDefault is still valid.
  // Without a flagged master the former default stays, which may be null.
  if (flaggedDefault != nullptr) fDefaultMaster = flaggedDefault;
  MemberStructureChanged();
  RebuildIds();
}

void TFontMasters::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kMastersStreamVersion);
  WriteInteger(aStream, Count());
  for (const auto& master : fMasters) master->SaveToProjectStream(aStream);
}

// Tuples go out in list order without a count, so they must be read back into a list with the same
// number and order of masters.
void TFontMasters::SaveToUndoStreamAxis(TStream& aStream) const {
  for (const auto& master : fMasters) master->Tuple().SaveToStreamEx2(aStream);
}

void TFontMasters::LoadFromUndoStreamAxis(TStream& aStream) {
  std::vector<TVarTuple> tuples(fMasters.size());
  for (TVarTuple& tuple : tuples) {
    RequireStreamBytes(aStream, 4);
    tuple.LoadFromStreamEx2(aStream);
  }
  // All coordinates are computed before the first master is written, so an exception up to here
  // leaves each master's tuple and coordinates matching.
  std::vector<TVarCoordinates> coordinates(fMasters.size());
  for (size_t i = 0; i < tuples.size(); ++i) fVariationAxes->SetCoordinates(coordinates[i], tuples[i], false);
  for (size_t i = 0; i < fMasters.size(); ++i) {
    fMasters[i]->fTuple.Assign(tuples[i]);
    fMasters[i]->fCoordinates.Assign(coordinates[i]);
  }
}

}  // namespace glyphtide
