// The editable font in memory: the ordered, owning list of its glyphs, the
// character map, the font-wide metrics and names, masters, axes, instances
// and the OpenType layout model. Changes are grouped by a counted update
// bracket; deleted glyphs and characters wait in holders until the
// outermost EndUpdate has reported them.
//
// Sections: font_container.cpp (lifecycle, bracket),
// font_container_glyphs.cpp (adding, moving, deleting glyphs),
// font_container_characters.cpp (character map, encoding),
// font_container_naming.cpp (display name, variation queries),
// font_container_glyph_lookup.cpp (glyph look-up by name, fast search),
// font_container_glyph_naming.cpp (basic, unique, valid and automatic names),
// font_container_glyph_name_info.cpp (name case, code point and name list),
// font_container_font_naming.cpp (name lists by id, variables, derived names),
// font_container_masters.cpp (axes, masters, instances),
// font_container_layers.cpp (the outlines' view of the font, members),
// font_container_changes.cpp (listeners, change flags, change report),
// font_container_char_ranges.cpp (character and Unicode ranges),
// font_container_gasp.cpp (default gasp ranges),
// font_container_glyph_order.cpp (sorting the glyph list),
// font_container_metrics.cpp (slant, line height, drawing options),
// font_container_statistics.cpp (calculated properties, boxes, heights),
// font_container_line_metrics.cpp (masters' vertical and script metrics),
// font_container_init.cpp (a new font's defaults),
// font_container_project_stream.cpp (the project stream's frame),
// font_container_project_sections.cpp (sections without objects, raw tables),
// font_container_undo_streams.cpp (undo pieces).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "container/character_list.h"
#include "container/component_action.h"
#include "container/font_container_events.h"
#include "container/font_metrics.h"
#include "container/font_palette.h"
#include "container/gasp_ranges.h"
#include "container/glyph_container.h"
#include "container/glyph_list_ex.h"
#include "container/glyph_name_searcher.h"
#include "container/glyph_order.h"
#include "container/kept_glyph_properties.h"
#include "container/open_contours.h"
#include "container/raw_table_lists.h"
#include "container/uni_var_sequences.h"
#include "container/unicode_ranges.h"
#include "fontdata/font_table.h"
#include "fontdata/global_metrics.h"
#include "fontdata/integer_list.h"
#include "fontdata/long_date_time.h"
#include "fontdata/tag_settings.h"
#include "foundation/string_list.h"
#include "variations/base_layer_instance.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/style_attributes.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"
#include "variations/vf_subsets.h"

namespace glyphtide {

class IFontLayout;
class TChangingMembers;
class TFontOutlineView;
class TGlyphNameData;
class TNewNames;
class TOpenTypeFeatureSet;

enum TGNCase { gncUndefined, gncUpper, gncLower, gncMixed };

// The letter case of a name's components and the name in the other case.
struct TGlyphNameExtendedInfo {
  TText GlyphName;
  TGNCase GNCase = gncUndefined;
  TText GNOtherCase;
  int32_t Members = 0;
};

class TFontContainer : public TGlyphListEx {
 public:
  // Passes of the change report; the font's own by default, an unassigned
  // one is skipped.
  struct TChangeReportPasses {
    // The layout model's glyph-flag pass (the feature set's MarkGlyphFlags).
    std::function<void(TFontContainer&, bool aRecalcOTType)> MarkGlyphFlags;
    // The composite and colour member flags (UpdateGlyphMemberFlags).
    std::function<void(TFontContainer&)> UpdateGlyphMemberFlags;
    // Automatic attachment of composite members (ProcessAutoAttach).
    std::function<void(TFontContainer&)> ProcessAutoAttach;
  };
  // A kerned pair's adjustments of the first glyph's advance and placement.
  struct TMemberKerning {
    int32_t XAdvance = 0;
    int32_t XPlacement = 0;
  };
  using TOnExtendedProgress =
      std::function<void(TFontContainer& aSender, TTextView aActivity, int32_t aPercentage, bool aForced)>;

  TFontContainer();
  ~TFontContainer() override;

  uint32_t FontId() const { return fFontId; }
  TGlobalMetrics& GlobalMetrics() const { return *fGlobalMetrics; }
  TCharacterList& Characters() const { return *fCharacters; }
  TTagSettings& Tags() const { return *fTags; }
  TBaseLayerInstance& LayerInstance() const { return *fLayerInstance; }
  TFontMasters& FontMasters() const { return *fFontMasters; }
  TVariationAxes& VariationAxes() const { return *fVariationAxes; }
  TVarInstances& VarInstances() const { return *fVarInstances; }
  TVFVariableFonts& VariableFonts() const { return *fVariableFonts; }
  TStyleAttributes& StyleAttributes() const { return *fStyleAttributes; }
  TItemVariationStore& ItemVariationStore() const { return *fItemVariationStore; }
  // The layout model: what the container asks of it, and the feature set
  // itself for the folders above.
  IFontLayout& Layout() const { return *fLayout; }
  TOpenTypeFeatureSet& FeatureSet() const { return *fFeatureSet; }
  TGaspRanges& GaspRanges() const { return *fGaspRanges; }

  // Colour palettes; palette 0 defines the valid entry indexes.
  TPalettesList& Palettes() const { return *fPalettes; }
  int32_t PaletteColorsCount() const { return fPalettes->Count() > 0 ? fPalettes->Items(0).Count() : 0; }
  bool ValidPaletteId(int32_t aPaletteIndex) const {
    return (aPaletteIndex >= 0 && aPaletteIndex < PaletteColorsCount()) || aPaletteIndex == kForegroundPaletteEntry;
  }
  // The palette and entry an editor works with, reset to 0 when invalid.
  int32_t ColorPaletteIndex();
  void SetColorPaletteIndex(int32_t aValue);
  int32_t ColorPaletteEntryIndex();
  void SetColorPaletteEntryIndex(int32_t aValue) { fColorPaletteEntryIndex = aValue; }
  void AddDefaultPalette();
  // The default palette when there is none, then InitPaletteIndexes.
  void InitPalette();
  // Palette 0 and its entry nearest to blue; index error without palettes.
  void InitPaletteIndexes();
  TFontPalette& InsertPalette(int32_t aIndex) { return fPalettes->Insert(aIndex); }
  void DeletePalette(int32_t aIndex) { fPalettes->Delete(aIndex); }
  // Every palette gets the colour at aIndex; layers keep their colours.
  void InsertPaletteColor(int32_t aIndex, TAlphaColor aColor);
  void DeletePaletteColor(int32_t aIndex);
  // Appends the glyphs with a layer of entry aColorIndex; true when the list is not empty.
  bool ColorInUse(int32_t aColorIndex, std::vector<TGlyphContainer*>& aGlyphList) const;
  // The entry of the first layer drawing the glyph, else the entry nearest to blue.
  int32_t GetBestColorIndex(int32_t aGlyphIndex) const;
  void AddColorLayer(int32_t aBaseGlyphIndex, int32_t aGlyphIndex, int32_t aPaletteIndex);
  void ClearColorGlyphs();
  void RemoveDeletedGlyphsFromColor();
  // Every glyph without an SVG document gets its layers' SVG document.
  void ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine);
  // Binds the layer pairs read from a stream: pairs naming a glyph outside
  // the font or an invalid entry are skipped.
  void BindPendingColorLayers();
  bool IsUpdating() const { return fIsUpdating; }
  uint32_t UpdateCount() const { return fUpdateCount; }
  bool DirtyGlyphIndexes() const { return fDirtyGlyphIndexes; }
  bool HaveGlyphIndexesChanged() const { return fHaveGlyphIndexesChanged; }
  bool HaveEncodingChanged() const { return fHaveEncodingChanged; }
  bool SyncCoordinates() const { return fSyncCoordinates; }
  void SetSyncCoordinates(bool aValue) { fSyncCoordinates = aValue; }
  bool IncludesVertical() const { return fIncludesVertical; }
  void SetIncludesVertical(bool aValue) { fIncludesVertical = aValue; }
  bool AutoUpdateLinkedMetrics() const { return fAutoUpdateLinkedMetrics; }
  TOnExtendedProgress OnProgress;
  TChangeReportPasses ChangeReportPasses;
  TFontContainerEventManager& Events() const { return *fEvents; }

  TGlyphContainer* Glyph(int32_t aIndex) const { return Items(aIndex); }
  // Tables kept as read for the export: unknown tables, and the hinting
  // tables cvt, fpgm and prep.
  TUnknownTables& UnknownTables() { return fUnknownTables; }
  THintingTables& HintingTables() { return fHintingTables; }
  TUniVarSequences& UniVarSequences() const { return *fUniVarSequences; }

  // --- font_container.cpp
  void ClearAll();
  void Empty();
  void BeginUpdate();
  void EndUpdate(bool aDispatch = true);
  void DoProgress(TTextView aActivity, int32_t aPercentage);

  // --- font_container_glyphs.cpp
  TGlyphContainer* AddGlyph() { return InsertGlyph(Count()); }
  TGlyphContainer* InsertGlyph(int32_t aGlyphIndex);
  // InsertGlyph, named "_<index>", advance 0.6 em on the default master layer.
  TGlyphContainer* InsertGlyphEx(int32_t aGlyphIndex);
  std::unique_ptr<TGlyphContainer> CreateTempGlyph();
  void SetGlyphCount(int32_t aCount);
  void MoveGlyph(int32_t aCurIndex, int32_t aNewIndex);
  void MoveGlyphsMarkedForDeletion();
  void PrepareForGlyphDeletion();
  void DeleteMarkedGlyphs();
  void DataForUndoStored();
  void UpdateIndexes();
  void GlyphIndexesChanged();
  bool ValidGlyphId(int32_t aGlyphIndex) const { return aGlyphIndex >= 0 && aGlyphIndex < Count(); }
  void ClearFlags(TGlyphContainerFlags aFlags);
  void ClearReferences();
  void ClearValidationIssues();
  // Every layer's outline issues of every glyph are worked out again at
  // their next read: after a change that is not one glyph's own (check
  // settings, members that left the font).
  void InvalidateValidationIssues();

  // --- font_container_characters.cpp
  void AddCharacter(int64_t aCodepoint, int32_t aGlyphIndex);
  void AddCharacters(const TIntegerList& aCodepoints, int32_t aGlyphIndex);
  TGlyphContainer* AddCharacterEx(int32_t aCodepoint);
  void RemoveCharacter(TCharacterContainer* aCharacterContainer);
  void DeleteCharactersByCodepoint(const TIntegerList& aCodepoints);
  void DeleteByGlyph(TGlyphContainer* aGlyph);
  bool GlyphByCodepoint(int64_t aCodePoint, TGlyphContainer*& aGlyph);
  int32_t GlyphIndexByCodepoint(int64_t aCodepoint);
  bool IsSymbol() const { return fIsSymbol; }
  void SetIsSymbol(bool aValue);
  void EncodingChanged() { fHaveEncodingChanged = true; }

  // --- font_container_changes.cpp
  void AddListener(TFontContainerEventListenerRef aListener);
  void RemoveListener(const IFontContainerEventListener* aListener);
  void FontOptionsChanged() { fHaveOptionsChanged = true; }
  void AnchorsChanged() { fHaveOpenTypeFeaturesChanged = true; }
  void ForceSyncSelection() { fHaveGlyphSelectionChanged = true; }
  // Also reported as fsSettings and fsAxes (AxesChanged).
  void OpenTypeFeaturesChanged();
  // The layout model's glyph flags, then the member flags.
  void UpdateUsageFlags(bool aRecalcOTType);
  // The feature set's MarkGlyphFlags: gfOTLFGPOS and gfOTLFGSUB cleared,
  // the calculated classes started, then the used lookups flag the glyphs
  // they reach until a pass flags none.
  void MarkLayoutGlyphFlags(bool aRecalcOTType);

  // --- font_container_char_ranges.cpp
  TCharacterContainer* CharacterByCodepoint(int32_t aCodepoint);
  // The code point's position when mapped; otherwise the first greater one
  // (possibly Count) upwards, the one before it downwards (-1 when none).
  int32_t CharacterIndexByCodepoint(int32_t aCodepoint, bool aRoundUp);
  // Counts the mappings from start to end inclusive (none below U+0020, none
  // in a symbol font) and appends them to aCharacterRange when given.
  TCharRangeInfo GetCharacterRangeEx(int32_t aCodepointStart, int32_t aCodepointEnd, TCharacterRange* aCharacterRange);
  int32_t GetCharacterRange(int32_t aCodepointStart, int32_t aCodepointEnd, TCharacterRange* aCharacterRange);
  int32_t CharacterRangeCount(int32_t aCodepointStart, int32_t aCodepointEnd);
  // At least 1 % of the range's code points are mapped and defined.
  bool SupportsCharacterRange(int32_t aCodepointStart, int32_t aCodepointEnd);
  TUnicodeRanges CalculatedUnicodeRanges();
  // The Unicode and code-page ranges of the global metrics.
  void AutoCalcCharRanges();
  // The encoding, the instances' classification, then the ranges.
  void ConvertToSymbolEx();
  void ConvertToUnicodeEx();

  // --- font_container_gasp.cpp
  // Without ranges: the defaults of weight 400, their limits into the
  // primary masters.
  void UpdateGasp();

  // --- font_container_glyph_order.cpp
  // Reorders the whole font, the special leading glyphs first; reports
  // fsIndexes. gsbRecommended leaves each glyph's key in its SortName.
  void SortGlyphs(TGlyphSortBy aSortBy);
  // Every glyph's SortName := its recommended sort name.
  void CalcRecommendedSortNames();
  // Unmapped colour-layer glyphs get the key of their colour glyph's base;
  // true when any did.
  bool CalcColorLayerSortNames();

  // --- font_container_metrics.cpp
  // The caret offset and the italic angle at aLayer, or the 'slnt' axis's
  // user value there; the angle clamped to -60 .. 60 degrees.
  TSlantData SlantData(const TBaseLayer& aLayer);
  double ItalicAngle(const TBaseLayer& aLayer) { return SlantData(aLayer).SlantAngle; }
  int32_t GetSafeLineHeight(const TVariationMetrics& aActiveMetrics) const;
  void InitOutlineDrawOptions(TOutlineDrawOptions& aOutlineDrawOptions, int32_t aCurrentPPI,
                              TGlyphDrawMode aGlyphDrawMode, TGlyphOutlineMode aGlyphOutlineMode, bool aFilledOutline,
                              bool aInEditor) const;
  // Stroked for single and double strokes, else filled by the fill mode
  // (0: winding, any other: alternate).
  static TGlyphOutlineMode OutlineMode(TOpenContours aOpenContours, int32_t aGlyphOutlineFillMode);

  // --- font_container_statistics.cpp (every glyph measured at aLayer)
  // Glyphs whose kept part still holds are not measured again.
  TCalculatedProperties CalcCalculatedProperties(const TBaseLayer& aLayer);
  // The next calculation measures every glyph.
  void ForgetKeptPropertyParts() { fKeptPropertyParts.Clear(); }
  int32_t CalculateAvgCharWidth();
  // The first and last code point whose glyph index is above 0, with their
  // glyphs; 0, 0, -1, -1 when none.
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex);
  // The point box of every glyph with outlines and the glyphs at its edges.
  TBoundingBoxInfo CalculateFontBoundingBox(const TBaseLayer& aLayer);
  // The ink box of the glyphs mapped to 20..127 and 160..255 (all glyphs
  // but .notdef in a symbol font); the zero box when none has outlines.
  TDoubleRect CalculateMetricsBoundingBox(const TBaseLayer& aLayer);
  TDoubleRect CalculateMetricsBoundingBoxAll(const TBaseLayer& aLayer);
  int32_t CalcCapHeightAverage(const TBaseLayer& aLayer);
  int32_t CalcxHeightAverage(const TBaseLayer& aLayer);
  int32_t SuggestedAdditionalMetricsCapHeight(const TBaseLayer& aLayer);
  int32_t SuggestedAdditionalMetricsxHeight(const TBaseLayer& aLayer);

  // --- font_container_line_metrics.cpp
  // Cap height and x-height of every primary master.
  void PerformMetricsCapx();
  // Typographic, Windows and hhea line metrics of every primary master.
  void PerformMetricsHorizontal();
  // Sub- and superscript, strikeout and underline of the leading primary masters.
  void AutoCalcAdditionalMetrics();
  void CalcCaretOffset(TFontMaster& aMaster, TGlyphContainer& aGlyph);
  void CalcCaretOffsets();
  // The cached boxes of every master layer of every glyph are outdated.
  void ItalicAngleChanged();
  void FixLSB();

  // --- font_container_init.cpp
  // A new font: one master and instance, 2048 units per em, .notdef and space.
  void Init(bool aIsSymbol, int32_t aFontEmbedding);
  // The current time in UTC for the creation date; tests replace it.
  std::function<TDateTime()> InitClock;

  // --- font_container_glyph_lookup.cpp
  // The first glyph named exactly the trimmed aName, else false and nil.
  bool GlyphByName(TTextView aName, TGlyphContainer*& aGlyph) const;
  // The glyph a text denotes: a glyph name, else the glyph mapped to the
  // code point of a listed name, a number, a "uni" or a "u" name.
  bool GlyphFromDefinition(TTextView aText, TGlyphContainer*& aGlyph);
  // The definitions of the definition list aStrings that count: those whose
  // glyph exists, or with aKeepMissing those whose glyph does not. An
  // expansion stopped at its limit rewrites aStrings as the compact text of
  // what was expanded when aUpdateInput is set. Ranges are always expanded
  // (aRanges has no effect).
  int32_t CheckGlyphDefinitions(TStringList& aStrings, bool aUpdateInput, bool aKeepMissing, bool aRanges);
  // Creates (aNew, inserted at aIndex) or rebuilds the glyph at aIndex from a
  // definition such as "Aacute=A+acutecomb": its name, code point and
  // composite members; components that denote no glyph are skipped.
  void DoAddGlyphByDefinition(TTextView aDefinition, int32_t aIndex, bool aNew);
  // As GlyphByName, skipping aCurrent (not skipped inside a fast search).
  bool GlyphByNameEx(TTextView aName, TGlyphContainer*& aGlyph, const TGlyphContainer* aCurrent) const;
  int32_t GlyphIndexByName(TTextView aName) const;
  // Brackets nest; inside, look-ups use the names present when the
  // outermost bracket opened (a glyph that leaves the font leaves too).
  void BeginFastGlyphNameSearch();
  void EndFastGlyphNameSearch();
  bool FastGlyphNameSearch() const { return fFastGlyphNameSearchCount > 0; }

  // --- font_container_glyph_naming.cpp
  void ClearGlyphNames();
  // An index outside the list raises.
  TText GenerateGlyphNameBasic(int32_t aIndex);
  TText GenerateGlyphNameBasicCo(int32_t aIndex);
  void ForceBasicUniqueGlyphNames();
  TText ForceUniqueGlyphName(TGlyphContainer* aGlyph, TTextView aName) const;
  void ForceValidNames();
  // The names written into the font: each glyph's release name, or its
  // own name with aOwnNames (a round trip keeps the source's names); with
  // CFF rules for aAsCFF, unique either way.
  void ForceValidPostScriptNames(bool aAsCFF, bool aOwnNames = false);
  void AutoNameGlyphs();

  // --- font_container_glyph_name_info.cpp
  TGlyphNameExtendedInfo GetGlyphNameInfo(TTextView aName) const;
  // Cap height, x height and base from "H", "h" and "x" with the suffixes of
  // the layer's glyph, at the layer's location; empty without suffixes.
  TGlyphMetrics GetMetricsByGlyphName(const TBaseGlyphLayer& aLayer);
  // Without a suffix value the cap and x heights default to the master's.
  TGlyphMetrics GetMetricsByGlyphNameEx(const TBaseGlyphLayer& aLayer);
  // UTF-8 lines "XXXX;name" with CR LF; raises the file error.
  void StoreCodepointGlyphNamePairs(TTextView aFilename) const;

  // --- font_container_font_naming.cpp
  // The list of an OpenType name id; nil for 15 and ids outside 0..25.
  TSingleNameList* GetSingleNameListByNameID(int32_t aNameID) const;
  void AssignNameValuesByID(TSingleNameList& aSingleNameList, int32_t aNameID) const;
  void ForceNamingRecord(int32_t aLanguageID, int32_t aNameID, TTextView aContent);
  // The entry's text with every name variable expanded; the instance
  // variables stay without aVarInstance.
  TText GetSingleNameOutput(TVarInstance* aVarInstance, const TSingleName& aSingleName, int32_t aNameID) const;
  void ReplaceNameVariables();
  void AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames);
  void SetFontTestName(TTextView aFontName);
  TText CalcFileName() const;
  static bool ExcludeSubfamily(TTextView aSubfamily, bool aAsVariable);
  void FixFontNames();
  // The clock of "<Year>" and the zone of the version date; tests replace them.
  std::function<TDateTime()> NamingClock;
  std::function<TDateTime(TDateTime)> NamingZone;

  // --- font_container_layers.cpp
  // The font as its glyphs' outlines see it.
  IOutlineFont& OutlineFont() const;
  // In every glyph's default layer, moves the members that use aMember by (aDiffX, 0).
  void MoveCompositeMembers(const TGlyphContainer& aMember, double aDiffX);

  // --- font_container_composites.cpp: font-wide outline and composite
  // operations, in glyph order.
  void ForceQuadraticBezierCurves();
  void ForceCubicBezierCurves();
  void ConvertVariableComposites();
  void PerformSingleStroke();
  void PerformDoubleStroke();
  // Empties every glyph's anchor selection; each removed entry marks its
  // glyph gsAnchorSelectionChanged (inside an update bracket).
  void ClearAnchorSelections();
  void DecomposeHybrids();
  void DeleteOpenContours();
  void ForceSupportedComponents();
  void FlattenComponents();
  void RemoveAllGlyphOutlines();
  void UpdateUseMyMetrics();
  void SetUseMetricsExpressions();
  void ProcessComponentAction(TComponentAction aComponentAction);
  void DecomposeCompositesThatUseGlyph(int32_t aGlyphIndex);
  bool HasDependancy(int32_t GlyphIndex) const;
  // Members bind, self-references go, loading ends: three passes.
  void InitCompositeConnections();
  // Keeps the glyphs that have a master layer for aLayer and the glyphs
  // they are built from there; the others are deleted.
  void RemoveGlyphsWithoutLayer(const TBaseLayer& aLayer);
  // A box outline for the missing glyph when aGlyph has no contours.
  void ForceNotdefOutline(TGlyphContainer& aGlyph);
  void InitGlyphReordering();
  void AdjustKerningPairs(int32_t aGlyphIndex, int32_t aLeftAdjustment, int32_t aRightAdjustment);
  // Linked metrics brought up to date in dependency order; glyphs in a
  // cycle stay in gsChanging.
  void ProcessLinkedMetrics();
  void SetAutoUpdateLinkedMetrics(bool aValue);
  // Some layer of some glyph has an effective linked-metrics expression;
  // without one the passes order and mark the glyphs and change nothing.
  bool HasLinkedMetricsExpressions() const;
  // The kerning of two member glyphs at a master, as the font's "kern"
  // feature shapes them; unassigned or without an answer: not kerned. A
  // new container answers with ShapedMemberKerning.
  std::function<std::optional<TMemberKerning>(TGlyphContainer& aFirst, TGlyphContainer& aSecond,
                                              const TFontMaster& aMaster)>
      MemberKerning;
  // The two glyphs shaped at aMaster as one run with only the "kern"
  // feature, 2000 ms at most: the first glyph's advance and placement
  // adjustments. None unless the run is one segment that stays two
  // glyphs, and none when shaping fails (the layout model's answer).
  std::optional<TMemberKerning> ShapedMemberKerning(TGlyphContainer& aFirst, TGlyphContainer& aSecond,
                                                    const TFontMaster& aMaster);
  // Glyph anchors cleared, every glyph's members positioned once (auto-
  // attach glyphs), then the linked metrics when they update automatically.
  void ProcessAutoAttach();
  // Member flags cleared and set again from the default layers' members and
  // the colour layers.
  void UpdateGlyphMemberFlags();
  // Every glyph's share of the calculated OpenType class, in glyph order.
  void InitOTTypeCalc(bool aRecalcOTType);
  // The layers' combined states of every glyph (their compatibility goes
  // when an outline changed); the states are not kept.
  void CalcCombinedStates();

  // --- font_container_naming.cpp
  bool IsVariable() const;
  TVarInstance& GetDefaultVarInstance() const;
  TText DisplayName() const;

  // --- font_container_copies.cpp
  // This font becomes a deep copy of aSource, its layout model included,
  // reported to no one.
  void AssignTL14(const TFontContainer& aSource);
  // The source's glyph count, each glyph a copy of the source glyph of its index.
  void AssignGlyphs(const TFontContainer& aSource);

  // --- font_container_project_stream.cpp: the project stream. Reading
  // checks every offset and count against the stream and fills a new
  // container that replaces this one only on success; a damaged stream
  // raises and leaves this font as it was.
  void SaveToProjectStreamEx(TStream& aStream) const;
  void LoadFromProjectStreamEx(TStream& aStream);
  void SaveGlyphOutlinesToProjectStream(TStream& aStream) const;
  // Appends the section's glyphs; members bind afterwards.
  void LoadGlyphOutlinesFromStreamTL14(TStream& aStream);
  void SaveCharactersToStream(TStream& aStream) const;
  void LoadChararactersFromStream(TStream& aStream);
  void LoadFontNamesFromStream(TStream& aStream);
  // The layout section is the feature set's project stream; a test may put
  // a stand-in here.
  struct TProjectLayoutSection {
    std::function<void(const TFontContainer&, TStream&)> Save;
    std::function<void(TFontContainer&, TStream&)> Load;
  };
  TProjectLayoutSection ProjectLayoutSection;

  // --- font_container_project_sections.cpp: sections without objects of
  // their own yet (empty when written; content read fails as not supported
  // yet) and the raw table lists.
  void SaveStyleAttributesToStream(TStream& aStream) const;
  void LoadStyleAttributesFromStream(TStream& aStream);
  void SavePalettesToStream(TStream& aStream) const;
  // The palettes in the form of container version aVersion; the palette
  // indexes start at palette 0 and its entry nearest to blue.
  void LoadPalettesFromStream(TStream& aStream, int32_t aVersion);
  void SaveUVSToStream(TStream& aStream) const;
  void LoadUVSFromStream(TStream& aStream);
  void LoadUVSUndo(TStream& aStream);
  void SaveUnknownTablesToStream(TStream& aStream) const;
  void LoadUnknownTablesFromStream(TStream& aStream);
  void SaveHintingTablesToStream(TStream& aStream) const;
  void LoadHintingTablesFromStream(TStream& aStream);

  // --- font_container_undo_streams.cpp: the pieces of undo snapshots.
  // Readers check every count against the stream before changing anything.
  void SaveCharactersMarkedForDeletion(TStream& aStream) const;
  void LoadChararactersUndo(TStream& aStream);
  void SaveUVSMarkedForDeletion(TStream& aStream) const;
  // The layout model's glyph-deletion undo record.
  void SaveOTLFMarkedForDeletion(TStream& aStream) const;
  void LoadKerningPairsUndo(TStream& aStream);
  void SaveToUndoStreamAxis(TStream& aStream) const;
  void LoadFromUndoStreamAxis(TStream& aStream);
  void SaveToUndoStreamMasters(TStream& aStream) const;
  void LoadFromUndoStreamMasters(TStream& aStream);
  void SaveGlyphOrderToStream(TStream& aStream) const;
  void RestoreGlyphOrderFromStream(TStream& aStream);
  void SaveGlyphNamesToStream(TStream& aStream) const;
  void LoadGlyphNamesFromStream(TStream& aStream);
  void SaveGlyphColorToStream(TStream& aStream) const;
  void LoadGlyphColorFromStream(TStream& aStream, int32_t aGlyphCount);
  void SaveGlyphColorSVGToStream(TStream& aStream) const;
  void LoadGlyphColorSVGFromStream(TStream& aStream, int32_t aGlyphCount);
  // Each glyph's calculated OpenType class from the source glyph of its index.
  void AssignOtherFields(const TFontContainer& aSource);

  // --- font_container_masters.cpp
  // A used axis gets coordinate 0 at its location in every master, instance
  // and the layer instance; a global axis changes no coordinate list.
  TVariationAxis& AddVariationAxis(int32_t aIndex, bool aIsGlobal);
  TVarInstance& AddVarInstance();
  // An index outside its list raises that list's range error; nothing changes.
  void DeleteInstance(int32_t aIndex);
  void DeleteMaster(int32_t aIndex);
  void DeleteVariationAxis(int32_t aIndex);
  void MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo);
  void ForceDefault(TFontMaster& aMaster);
  // A font without masters gets its default master; a named instance at the
  // default location is found or made and selected either way.
  void ForceDefaultInstance();
  void ForceGlobalAxes();
  void ForceSingleInstance();
  void RemoveVar();
  void TruncateVariableFont();
  void ApplyVariations(const TBaseLayer& aLayer);
  TText GetLayerName(const TBaseLayer& aLayer) const;
  // The first import into an empty font copies the whole source; later ones
  // add a master and fill the empty layers of matching glyphs.
  TFontMaster& ImportMaster(TFontContainer& aSource, const TVarCoordinates& aCoordinates);
  void ImportMasterData(TFontMaster& aDstMaster, TFontContainer& aSrcContainer, TFontMaster& aSrcMaster);
  void ProcessFontMasters();
  void InvalidateVariations();
  void AxesChanged();
  void MastersChanged();
  void MastersLocationChanged();
  bool HaveMastersChanged() const { return fHaveMastersChanged; }
  bool HaveAxesChanged() const { return fHaveAxesChanged; }
  bool HaveSettingsChanged() const { return fHaveSettingsChanged; }
  void FontSettingsChanged() { fHaveSettingsChanged = true; }

 protected:
  // A glyph freed by the list leaves the glyph anchors with it.
  void Notify(TGlyphContainer* aItem, TObjectListNotification aAction) override;

 private:
  void NameUnnamedMasters();
  TFontMaster& AddImportedMaster(const TVarCoordinates& aCoordinates);
  void ImportDefaultInstance(TFontContainer& aSource, const TVarCoordinates& aCoordinates);
  void CopyFontContent(TFontContainer& aSource);
  void CopyCharacters(const TFontContainer& aSource);
  void CopyRawTables(const TFontContainer& aSource);
  TGlyphContainer* MatchingGlyph(TGlyphContainer& aSourceGlyph);
  void ExtractDeletedGlyphs(TGlyphListEx& aHolder);
  void ApplySubstitutionNames(TNewNames& aNames, std::vector<std::unique_ptr<TGlyphNameData>>& aNameData);
  void ForgetGlyphNames(const std::function<bool(const TGlyphContainer*)>& aLeaving);
  void ResetGlyphStates();
  void DispatchChanges(TGlyphListEx& aDeletedGlyphs);
  // DispatchChanges inside the event manager's bracket.
  void DispatchChangesInBracket(TGlyphListEx& aDeletedGlyphs);
  void ProcessAutoAttachPass();
  void ClassifyChanges(TGlyphListEx& aInserted, TGlyphListEx& aChanged, TGlyphListEx& aProperties,
                       TGlyphListEx& aSelection);
  TFontChangeStates PendingFontChangeStates() const;
  // Anything the outermost EndUpdate would report: deleted glyphs, font
  // changes, a glyph or layer state, a selection to sync.
  bool HasPendingChanges();
  // The report's member list while it stands, read again (when aRead) once
  // it does not; nullptr outside a report and where it cannot answer.
  TChangingMembers* StandingMembers(bool aRead);
  // The member list of the report being made (font_container_changes.cpp).
  std::optional<TChangingMembers>* fReportMembers = nullptr;
  void ReleaseHolders(std::unique_ptr<TGlyphListEx> aGlyphs, std::unique_ptr<TCharacterList> aCharacters);
  void ReadProjectStream(TStream& aStream);
  void SelectLoadedDefaults();
  void SaveLayoutToProjectStream(TStream& aStream) const;
  void LoadLayoutFromProjectStream(TStream& aStream);
  void LoadDefaultMasterNote(TStream& aStream);
  void ConvertToSymbol();
  void ConvertToUnicode();
  // The default master layer's advance := 0.6 em (nothing without the layer).
  void InitDefaultAdvanceWidth(TGlyphContainer& aGlyph) const;

  // Destroyed last of the fields: listeners may look at the font until then.
  std::unique_ptr<TFontContainerEventManager> fEvents;
  bool fIsUpdating = false;
  uint32_t fFontId = 0;
  bool fDirtyGlyphIndexes = false;
  bool fHaveOptionsChanged = false;
  bool fHaveSettingsChanged = false;
  bool fHaveGlyphIndexesChanged = false;
  bool fHaveEncodingChanged = false;
  bool fHaveOpenTypeFeaturesChanged = false;
  bool fHaveMastersChanged = false;
  bool fHaveAxesChanged = false;
  bool fHaveGlyphSelectionChanged = false;
  bool fHaveValidationChanged = false;
  uint32_t fUpdateCount = 0;
  uint32_t fFastGlyphNameSearchCount = 0;
  std::unique_ptr<TGlyphListEx> fDeletedGlyphList;
  std::unique_ptr<TCharacterList> fDeletedCharacters;
  std::unique_ptr<TCharacterList> fCharacters;
  std::unique_ptr<TGlobalMetrics> fGlobalMetrics;
  std::unique_ptr<TGaspRanges> fGaspRanges;
  std::unique_ptr<TPalettesList> fPalettes;
  int32_t fColorPaletteIndex = 0;
  int32_t fColorPaletteEntryIndex = 0;
  std::unique_ptr<TTagSettings> fTags;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unique_ptr<TVariationAxes> fVariationAxes;
  std::unique_ptr<TFontMasters> fFontMasters;
  std::unique_ptr<TVarInstances> fVarInstances;
  std::unique_ptr<TStyleAttributes> fStyleAttributes;
  std::unique_ptr<TItemVariationStore> fItemVariationStore;
  bool fIsSymbol = false;
  bool fSyncCoordinates = false;
  bool fIncludesVertical = false;
  std::unique_ptr<TVFVariableFonts> fVariableFonts;
  bool fAutoUpdateLinkedMetrics = true;
  std::unique_ptr<IFontLayout> fLayout;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;  // fLayout's own
  // The fast name search, with the names as they were when it was built
  // (font_container_glyph_lookup.cpp).
  TGlyphNameSearcher fGlyphNameSearcher2;
  bool fNameSearcherValid = false;
  bool NameSearcherStillCurrent() const;
  mutable std::unique_ptr<TFontOutlineView> fOutlineFont;
  TUnknownTables fUnknownTables;
  THintingTables fHintingTables;
  std::unique_ptr<TUniVarSequences> fUniVarSequences = std::make_unique<TUniVarSequences>(this);
  // The glyph list as the recommended sort last saw it whole: that look's
  // number and the glyph count (font_container_glyph_order.cpp).
  uint64_t fSortCacheEpoch = 0;
  int32_t fSortCacheCount = -1;
  // When the last recommended sort found every sort name current and the
  // list in order: the sort inputs epoch then, the Unicode tables read and
  // the glyph list (fSortCurrentEpoch 0: not so).
  uint64_t fSortCurrentEpoch = 0;
  const void* fSortCurrentTables[2] = {nullptr, nullptr};
  std::vector<TGlyphContainer*> fSortCurrentList;
  bool SortStillCurrent() const;
  void NoteSortCurrent();
  // Each glyph's part in the last calculated properties.
  TKeptGlyphParts fKeptPropertyParts;
  bool HasColorLayers() const;
};

}  // namespace glyphtide
