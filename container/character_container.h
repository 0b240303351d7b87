// One character of the character map: a code point mapped to a glyph. The
// character keeps the glyph's CodePoints in step with itself.
#pragma once

#include <cstdint>

namespace glyphtide {

class TGlyphContainer;

class TCharacterContainer {
 public:
  // Appends aCodepoint to the glyph's CodePoints.
  TCharacterContainer(int64_t aCodepoint, TGlyphContainer* aGlyph);
  // Removes the code point (when >= 0) from the glyph's CodePoints.
  ~TCharacterContainer();
  TCharacterContainer(const TCharacterContainer&) = delete;
  TCharacterContainer& operator=(const TCharacterContainer&) = delete;

  int64_t Codepoint() const { return fCodepoint; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  void MarkForDeletion() { fMarkedForDeletion = true; }
  // Re-points the character; -1 takes it out of the glyph's CodePoints.
  void SetCodepoint(int64_t aCodepoint);
  void InvalidateStates() { fUpdateRequired = true; }

  bool IsNonVisualChar();
  bool MissingOutlines() { return !IsNonVisualChar(); }
  bool IsIncomplete();
  bool IsOvercomplete();
  bool IsInvalid();
  bool IsUndefined();

 private:
  void UpdateStates();

  int64_t fCodepoint;
  TGlyphContainer* fGlyph;  // not owned
  bool fUpdateRequired = true;
  bool fIsNonVisualChar = false;
  bool fIsInvalid = false;
  bool fIsUndefined = false;
  bool fMarkedForDeletion = false;
};

}  // namespace glyphtide
