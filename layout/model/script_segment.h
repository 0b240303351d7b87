// What a lookup needs of one script segment of a shaping run: the run index
// and direction, the positional-form filter, the time budget and the trace.
// The shaping engine implements it.
#pragma once

#include <cstdint>

namespace glyphtide {

class TAbstractFeatureSetLookupSub;

class TScriptSegment {
 public:
  virtual ~TScriptSegment() = default;

  // 0 forward, 1 backward.
  virtual void SetRunMode(int32_t aBackward) = 0;
  // On the first glyph, or the last in backward mode.
  virtual void ResetRunIndex() = 0;
  virtual bool Running() const = 0;
  virtual void NextRunIndex() = 0;
  virtual int32_t RunIndex() const = 0;
  // Whether the glyph at aIndex takes part for the feature.
  virtual bool DoProcess(uint32_t aFeatureTag, int32_t aIndex) = 0;
  virtual bool IsOutOfTime() const = 0;
  // After a right-to-left cursive lookup.
  virtual void AlignCursive() = 0;
  // The trace: the tag of the feature being applied (0 when none), and a
  // node for a subtable under the current lookup or rule.
  virtual uint32_t CurrentFeatureTag() const = 0;
  virtual void StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub) = 0;
};

}  // namespace glyphtide
