// The enumerations of the font model, in ordinal order from 0, and their set types.
#pragma once

#include <cstdint>

#include "fontdata/enum_set.h"

namespace glyphtide {

// One-byte scoped enumerations that form the shared vocabulary of the font model, each opened into
// the namespace by a using enum so that code can write gsLoading unqualified. The enumerator names
// therefore share one scope: a name used in two of these enumerations would not compile, and the
// prefixes keep them apart. Where values can be combined, a TEnumSet alias follows the
// enumeration. A value-initialized variable gets ordinal 0, so the first position acts as the
// default, and inserting a value in the middle renumbers those after it.
enum class TGlyphContainerState : uint8_t {
  gsLoading,
  gsDeletePending,
  gsStoreDataForUndo,
  gsNew,
  gsOutlineChanged,
  gsProcessedOutlineChanged,
  gsPropertyChanged,
  gsTagChanged,
  gsAnchorSelectionChanged,
  gsAnchorChanged,
  gsProcessedAnchors,
  gsAutoAttachProcessed,
  gsProcessedLinkedMetrics,
  gsChanging,
  gsChanged,
  gsProcessedChanged,
  gsGeneric
};
using enum TGlyphContainerState;
using TGlyphContainerStates = TEnumSet<TGlyphContainerState>;

enum class TDeleteRange : uint8_t { drNone, drSome, drAll };
using enum TDeleteRange;

enum class TTagType : uint8_t { ttNone, ttCustom, ttIndex };
using enum TTagType;

enum class TExpressionTarget : uint8_t { etGlyph, etLayer, etValue, etReset };
using enum TExpressionTarget;

enum class TMSIOperation : uint8_t { opUnion, opIntersection, opExclusion };
using enum TMSIOperation;

// Ordinals 1 to 4 match the OpenType GDEF glyph classes base, ligature, mark and component;
// gotUnassigned and gotAuto lie outside that range.
enum class TGlyphOpenTypeType : uint8_t { gotUnassigned, gotBase, gotLigature, gotMark, gotComponent, gotAuto };
using enum TGlyphOpenTypeType;

enum class TLayerCompatibilityIssue : uint8_t {
  lciOutlines,
  lciOutlineContourMismatch,
  lciOutlineContourFlavour,
  lciOutlineNodeType,
  lciOutlineGlyphMatrix,
  lciOutlineGlyphMismatch
};
using enum TLayerCompatibilityIssue;
using TInterpolationIssues = TEnumSet<TLayerCompatibilityIssue>;

// Counts from 0 again although the names share the lci prefix: lciOutlineContourDirection and
// lciOutlines are both 0. An ordinal alone does not tell which enumeration it belongs to, so the
// two have separate set types.
enum class TLayerCompatibilityIssueExtended : uint8_t {
  lciOutlineContourDirection,
  lciOutlineContourStart,
  lciOutlineContourSwapped,
  lciOutlineAngles,
  lciOutlineGlyphSwapped,
  lciAnchors
};
using enum TLayerCompatibilityIssueExtended;
using TInterpolationIssuesExtended = TEnumSet<TLayerCompatibilityIssueExtended>;

enum class TAnchorFlag : uint8_t { afLocked, afUsedBy, afInherited, afWasInherited };
using enum TAnchorFlag;
using TAnchorFlags = TEnumSet<TAnchorFlag>;

// Three states, so compare by name: hoYes (1) and hoNo (2) are both non-zero, and a truth test on
// the ordinal would mix them up.
enum class THasOverlap : uint8_t { hoUnknown, hoYes, hoNo };
using enum THasOverlap;

// The setters of TGlyphMetrics record these. The base line has only a suffix origin, and
// TGlyphMetrics::Base answers 0 unless moSuffixBase is in the set.
enum class TMetricsOrigin : uint8_t { moDefaultCap, moDefaultX, moSuffixCap, moSuffixX, moSuffixBase };
using enum TMetricsOrigin;
using TMetricsOrigins = TEnumSet<TMetricsOrigin>;

enum class TGlyphDrawMode : uint8_t {
  gdmMonochrome,
  gdmColorCOLR,
  gdmColorIfAvailable,
  gdmColorDev,
  gdmColorSVG,
  gdmColorSBIX
};
using enum TGlyphDrawMode;

enum class TGlyphOutlineMode : uint8_t { gomNotInitialized, gomFMX_Winding, gomFMX_Alternate, gomFMX_OpenContours };
using enum TGlyphOutlineMode;

enum class TOpenContourMode : uint8_t { ocmOpen, ocmClose, ocmExclude };
using enum TOpenContourMode;

enum class TLayerType : uint8_t { ltPrimaryMaster, ltIntermediateMaster, ltNamed, ltInterpolated };
using enum TLayerType;

enum class TOpenTypeJoiningTypes : uint8_t {
  OTJTUndefined,
  OTJTRightJoining,
  OTJTLeftJoining,
  OTJTDualJoining,
  OTJTJoinCausing,
  OTJTNonJoining,
  OTJTTransparent
};
using enum TOpenTypeJoiningTypes;

enum class TOffsetFormat : uint8_t { ofuint16, ofuint32 };
using enum TOffsetFormat;

enum class TFontDataType : uint8_t {
  fdtUnknown,
  fdtRaster,
  fdtVector,
  fdtPostScript,
  fdtTrueTypeCollectionTT,
  fdtTrueTypeCollectionCFF,
  fdtTrueType,
  fdtOpenTypeTT,
  fdtOpenTypeTTVar,
  fdtOpenTypeCFF,
  fdtOpenTypeCFFVar,
  fdtError,
  fdtPostScriptMM
};
using enum TFontDataType;

enum class TGlyphSortBy : uint8_t {
  gsbRecommended,
  gsbCodepoint,
  gsbName,
  gsbGlyphType,
  gsbAlphanumeric,
  gsbGlyphReorderIndex
};
using enum TGlyphSortBy;

// Plain ordinals, not style bits: fsfsItalic is 2 and fsfsBold is 3, and 2 | 3 gives 3, not
// fsfsBoldItalic (4).
enum class TFontSubfamilyStyle : uint8_t { fsfsVariable, fsfsRegular, fsfsItalic, fsfsBold, fsfsBoldItalic };
using enum TFontSubfamilyStyle;

enum class TGlyphPropertyFlag : uint8_t {
  gpAllLayers,
  gpActiveLayer,
  gpfName,
  gpNoteTagExport,
  gpType,
  gpOutline,
  gpOutlineDecomposed,
  gpMask,
  gpMetrics,
  gpExpressions,
  gpAnchors,
  gpOutlineColor,
  gpReservedLast
};
using enum TGlyphPropertyFlag;
using TGlyphPropertyFlags = TEnumSet<TGlyphPropertyFlag>;

enum class TMetricsPropertyFlag : uint8_t { mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH, mpORG };
using enum TMetricsPropertyFlag;
using TMetricsPropertyFlags = TEnumSet<TMetricsPropertyFlag>;

enum class TCharacterPropertyFlag : uint8_t { cpfNone, cpfKeep, cpfOverrule, cpfAdd };
using enum TCharacterPropertyFlag;

enum class TBitmapPositionType : uint8_t { bptImage, bptContours };
using enum TBitmapPositionType;

// Row by row from the top left, so the ordinal is row * 3 + column: bpoRightMid is 1 * 3 + 2 = 5.
// TCornerKind runs in the same order.
enum class TBitmapPositionOrigin : uint8_t {
  bpoLeftTop,
  bpoMidTop,
  bpoRightTop,
  bpoLeftMid,
  bpoMidMid,
  bpoRightMid,
  bpoLeftBottom,
  bpoMidBottom,
  bpoRightBottom
};
using enum TBitmapPositionOrigin;

enum class TCornerKind : uint8_t {
  ckLeftTop,
  ckTop,
  ckRightTop,
  ckLeft,
  ckMiddle,
  ckRight,
  ckLeftBottom,
  ckBottom,
  ckRightBottom
};
using enum TCornerKind;

// The gestures have other ordinals in the two selection modes below: resize is 2 here, 1 in
// TPointSelectionMode and 0 in TContourSelectionMode, so convert by name, not by cast.
enum class TUserSelector : uint8_t { usNone, usMove, usResize, usRotateAndSkew };
using enum TUserSelector;

enum class TPointSelectionMode : uint8_t { psmMove, psmResize, psmRotateAndSkew };
using enum TPointSelectionMode;

enum class TContourSelectionMode : uint8_t { csmResize, csmRotateAndSkew };
using enum TContourSelectionMode;

enum class TElementSelectionMode : uint8_t { smUnknown, smElement, smPoint, smColorCOLR, smColorSVG };
using enum TElementSelectionMode;

enum class TGlyphType : uint8_t { gtEmpty, gtSimple, gtComposite, gtHybrid };
using enum TGlyphType;

enum class TBezierCurve : uint8_t { bcQuadraticTTF, bcCubicCFF };
using enum TBezierCurve;

enum class TOutlineState : uint8_t { osRecursiveCheck };
using enum TOutlineState;
using TOutlineStates = TEnumSet<TOutlineState>;

}  // namespace glyphtide
