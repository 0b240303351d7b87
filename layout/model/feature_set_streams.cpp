// The feature set's own stream forms: the project stream (version 11 with
// eight sections, versions 2 to 10 with the older four or five), the
// glyph-deletion undo record and the per-master undo record. Reading never
// leaves a half-read set: a project stream fills the set after a copy was
// kept, which comes back on failure; an undo record is first read into a
// copy, and only when that succeeds into the set itself.
#include <vector>

#include "container/font_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

constexpr uint32_t kOldestVersion = 2;
// The first older version that carries feature parameters.
constexpr uint32_t kParamsVersion = 9;

// Ids of the classes the GDEF lists name, so that they can be named again
// after the set was rebuilt from a copy.
std::vector<int32_t> ClassIds(const TGlyphClassReferenceList& aList) {
  std::vector<int32_t> ids;
  for (const TGlyphClass* glyphClass : aList) ids.push_back(glyphClass->Id234());
  return ids;
}

void RestoreClasses(TGlyphClassReferenceList& aList, const std::vector<int32_t>& aIds,
                    const TGlyphClassList& aClasses) {
  aList.Clear();
  for (const int32_t id : aIds)
    if (aClasses.ValidIndex(id)) aList.AddRef(aClasses.Items(id));
}

}  // namespace

// The tables the font had, one bit each, after the sections of version 12.
constexpr uint8_t kHadGSUB = 1;
constexpr uint8_t kHadGPOS = 2;

void TOpenTypeFeatureSet::SaveToProjectStreamEx(TStream& aStream) {
  stream_bytes::WriteLittleEndian<4>(aStream, fTablesHad.Any() ? kTablesHadVersion : kVersion);
  RebuildIds();
  SaveToProjectStream(aStream);
  if (!fTablesHad.Any()) return;
  const uint8_t bits = (fTablesHad.GSUB ? kHadGSUB : 0) | (fTablesHad.GPOS ? kHadGPOS : 0);
  stream_bytes::WriteLittleEndian<1>(aStream, bits);
}

void TOpenTypeFeatureSet::LoadTablesHad(TStream& aStream) {
  const uint8_t bits = project_stream::ReadUInt8(aStream);
  if ((bits & ~(kHadGSUB | kHadGPOS)) != 0) RaiseError(u"Unknown layout tables %.2x", {static_cast<uint32_t>(bits)});
  fTablesHad.GSUB = (bits & kHadGSUB) != 0;
  fTablesHad.GPOS = (bits & kHadGPOS) != 0;
}

void TOpenTypeFeatureSet::SaveToProjectStream(TStream& aStream) const {
  fAnchorClasses->SaveToStreamTL14(aStream);
  fAnchors->SaveToProjectStream(aStream);
  fGlyphClasses->SaveToProjectStream(aStream);
  fLookups->SaveToProjectStream(aStream);
  fFeatures->SaveToProjectStream(aStream);
  fScripts->SaveToProjectStream(aStream);
  fFeatureParams->SaveToProjectStream(aStream);
  fVariations->SaveToProjectStream(aStream);
}

void TOpenTypeFeatureSet::LoadFromProjectStreamTL14(TStream& aStream) {
  fAnchorClasses->LoadFromStreamTL14(aStream);
  fAnchors->LoadFromStreamTL14(aStream);
  fGlyphClasses->LoadFromProjectStream(aStream);
  fLookups->LoadFromProjectStream(aStream);
  fFeatures->LoadFromProjectStream(aStream);
  fScripts->LoadFromProjectStream(aStream);
  fFeatureParams->LoadFromProjectStreamTL14(aStream);
  fVariations->LoadFromProjectStream(aStream);
}

// Each list empties itself before it reads; anchors and the variations'
// conditions stay. What referred to the replaced objects lets go first:
// the GDEF class lists, the replacement features and the substitutions.
void TOpenTypeFeatureSet::LoadFromProjectStreamTL13(TStream& aStream) {
  fAttachClasses->Clear();
  fFilterClasses->Clear();
  fVarFeatures->Clear();
  for (TOpenTypeFeatureVariation* variation : *fVariations) variation->Substitutions().Clear();
  fGlyphClasses->LoadFromProjectStream(aStream);
  fLookups->LoadFromProjectStream(aStream);
  fFeatures->LoadFromProjectStream(aStream);
  fScripts->LoadFromProjectStream(aStream);
  if (fVersion >= kParamsVersion) fFeatureParams->LoadFromProjectStreamTL13(aStream);
}

void TOpenTypeFeatureSet::LoadFromProjectStreamEx(TStream& aStream) {
  const uint32_t version = project_stream::ReadUInt32LittleEndian(aStream);
  if (version < kOldestVersion || version > kTablesHadVersion)
    RaiseError(u"Unsupported OpenType feature format %.8x", {version});
  const bool keep = !IsEmpty() || fAnchors->Count() > 0 || !fVariations->Empty() || !fFeatureParams->IsEmpty() ||
                    fTablesHad.Any();
  std::unique_ptr<TOpenTypeFeatureSet> before;
  std::vector<int32_t> attach;
  std::vector<int32_t> filter;
  if (keep) {
    before = std::make_unique<TOpenTypeFeatureSet>(fFontContainer);
    before->AssignTL14(*this);
    attach = ClassIds(*fAttachClasses);
    filter = ClassIds(*fFilterClasses);
  }
  BeginUpdate();
  try {
    fVersion = version;
    if (version >= kVersion) {
      Clear(true);
      LoadFromProjectStreamTL14(aStream);
      if (version == kTablesHadVersion) LoadTablesHad(aStream);
    } else {
      LoadFromProjectStreamTL13(aStream);
    }
  } catch (...) {
    fVersion = kVersion;
    Clear(true);
    if (before) {
      AssignTL14(*before);
      RestoreClasses(*fAttachClasses, attach, *fGlyphClasses);
      RestoreClasses(*fFilterClasses, filter, *fGlyphClasses);
    }
    EndUpdate();
    throw;
  }
  fVersion = kVersion;
  EndUpdate();
}

void TOpenTypeFeatureSet::SaveToUndoStream(TStream& aStream) {
  PrepareForGlyphDeletion();
  fGlyphClasses->SaveToUndoStream(aStream);
  for (const TAbstractFeatureSetLookup* lookup : *fLookups) lookup->SaveToUndoStream(aStream);
  fAnchors->SaveToUndoStream(aStream);
}

void TOpenTypeFeatureSet::ReadUndoStream(TStream& aStream) {
  fGlyphClasses->LoadFromUndoStream(aStream);
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->LoadFromUndoStream(aStream);
  fAnchors->LoadFromUndoStream(aStream);
}

// The record is read into a copy first: a damaged one changes nothing.
void TOpenTypeFeatureSet::LoadFromUndoStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  {
    TOpenTypeFeatureSet check(fFontContainer);
    check.AssignTL14(*this);
    check.ReadUndoStream(aStream);
  }
  aStream.SetPosition(start);
  InUpdate([&] { ReadUndoStream(aStream); });
}

void TOpenTypeFeatureSet::SaveToUndoStreamMasters(TStream& aStream) {
  RebuildIds();
  for (const TAbstractFeatureSetLookup* lookup : *fLookups) lookup->SaveToUndoStreamMasters(aStream);
  fAnchors->SaveToUndoStreamMasters(aStream);
}

void TOpenTypeFeatureSet::ReadUndoStreamMasters(TStream& aStream) {
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->LoadFromUndoStreamMasters(aStream);
  fAnchors->LoadFromUndoStreamMasters(aStream);
}

void TOpenTypeFeatureSet::LoadFromUndoStreamMasters(TStream& aStream) {
  RebuildIds();
  const int64_t start = aStream.Position();
  {
    TOpenTypeFeatureSet check(fFontContainer);
    check.AssignTL14(*this);
    check.ReadUndoStreamMasters(aStream);
  }
  aStream.SetPosition(start);
  ReadUndoStreamMasters(aStream);
}

}  // namespace glyphtide
